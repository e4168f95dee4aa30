#pragma once

#include "overlay/core/ui/PageView.h"
#include "overlay/social/LeaderboardListing.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <optional>
#include <string>
#include <vector>

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    class NavigationButton;

    // The leaderboard page: a pair of two-state buttons for everybody or
    // the friends, a pair of tabs for the top ten or the places around the
    // player, a title, one text line per listing line (the player's own in
    // its colour), and an error object for a listing that could not be read.
    class LeaderboardPageView : public PageView
    {
    public:
        PLATFORM_TYPE(LeaderboardPageView, "DazudodarUvevoro.LeaderboardPageView")

        static constexpr const char* k_leaderboardEntryFormat = "{0}. {1} - {2}";
        static constexpr const char* k_leaderboardStatFormat = "{0:n0}";

        Platform::Event<> OnRequestGlobal;
        Platform::Event<> OnRequestFriends;
        Platform::Event<> OnRequestPlayerLocal;
        Platform::Event<> OnRequestTop10;

        // Without a listing the error object shows and the title stays empty;
        // lines beyond the listing stay empty.
        void RefreshLeaderboardListings(const std::optional<std::vector<LeaderboardListing>>& leaderboardListings,
                                        const std::optional<std::string>& leaderboardTitle);
        // Every line and the title empty, the error object hidden.
        void HideText();

        // Bound to the buttons and tabs.
        void OnGlobalLeaderboardsPressed();
        void OnFriendLeaderboardsPressed();
        void OnTop10Pressed();
        void OnPlayeLocalPressed();

        Platform::UI::Label* Title() const { return m_leaderboardTitle.Get(); }
        Platform::GameObject* ErrorObject() const { return m_leaderboardErrorText.Get(); }
        std::vector<Platform::UI::Label*> Lines() const;
        NavigationButton* GlobalButton() const { return m_leaderboardGlobalButton.Get(); }
        NavigationButton* FriendsButton() const { return m_leaderboardFriendsButton.Get(); }
        NavigationButton* Top10Tab() const { return m_tabPlayerTop10.Get(); }
        NavigationButton* LocalTab() const { return m_tabLocalTop10.Get(); }

        // What the template sets (the colours keep their defaults unless it sets others).
        Platform::Color32 m_playerStandingColour{255, 255, 255, 255};
        Platform::Color32 m_otherPlayerStandingColour{0, 254, 136, 255};
        struct Parts
        {
            Platform::UI::Label* title = nullptr;
            Platform::GameObject* errorText = nullptr;
            // Shown over a board that came back with nobody on it.
            Platform::GameObject* emptyText = nullptr;
            NavigationButton* globalButton = nullptr;
            NavigationButton* friendsButton = nullptr;
            NavigationButton* top10Tab = nullptr;
            NavigationButton* localTab = nullptr;
            std::vector<Platform::UI::Label*> lines;
        };
        void SetParts(const Parts& parts);

    protected:
        // The page opens on everybody's top ten: those two show selected.
        void Start() override;

    private:
        void ClearLines();
        static void Select(NavigationButton* pressed, NavigationButton* other);
        void PlayButtonSound() const;

        Platform::Handle<Platform::UI::Label> m_leaderboardTitle;
        Platform::Handle<Platform::GameObject> m_leaderboardErrorText;
        Platform::Handle<Platform::GameObject> m_emptyText;
        Platform::Handle<NavigationButton> m_leaderboardGlobalButton;
        Platform::Handle<NavigationButton> m_leaderboardFriendsButton;
        Platform::Handle<NavigationButton> m_tabPlayerTop10;
        Platform::Handle<NavigationButton> m_tabLocalTop10;
        std::vector<Platform::Handle<Platform::UI::Label>> m_leaderboardPositionText;
    };
}
