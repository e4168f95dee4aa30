#pragma once

#include "overlay/core/ui/PageController.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class LeaderboardPageView;
    class LeaderboardService;
    class LocalisationService;

    // The leaderboard page (page type 4): the listing of the first
    // configured statistic, of everybody or of the friends, from the first
    // place or around the player, read behind the loading cover. Without a
    // statistic (none configured, or the records cleared by an account
    // reset) the page shows its error object and asks nothing.
    class LeaderboardPageController : public PageController
    {
    public:
        LeaderboardPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        // The same as a refresh.
        void Reset(Platform::Action callback);
        void RefreshLeaderboard(Platform::Action callback);
        void RequestGlobalLeaderboards(Platform::Action callback);
        void RequestFriendLeaderboards(Platform::Action callback);

        void OnRequestTop10();
        void OnRequestPlayerLocal();
        void OnRequestGlobal();
        void OnRequestFriends();

        const std::string& GetLeaderboardName() const { return m_leaderboardName; }
        bool IsSurroundingPlayer() const { return m_surroundPlayer; }
        bool IsShowingGlobal() const { return m_showGlobalLeaderboard; }

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void OnDispose() override;

    private:
        void Subscribe(bool subscribe);
        void Request(bool friends, Platform::Action callback);

        Platform::Handle<LeaderboardPageView> m_leaderboardPageView;
        LeaderboardService* m_leaderboardService = nullptr;
        LocalisationService* m_localisationService = nullptr;
        bool m_surroundPlayer = false;
        bool m_showGlobalLeaderboard = true;
        std::string m_leaderboardName;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
