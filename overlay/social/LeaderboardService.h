#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "overlay/social/LeaderboardData.h"
#include "overlay/social/LeaderboardListing.h"
#include "overlay/social/LeaderboardType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    struct BackendLeaderboardEntry;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LoginService;
    class ProfileService;

    // The leaderboards of the build settings' statistics: one best-score
    // record per configured name, posted through a queue that the saved file
    // keeps across restarts, one post at a time, 60 seconds of game time
    // after a post that failed or could not be made (no profile yet); and
    // the four listings of a statistic for the leaderboard page. Registered
    // only when the build enables leaderboards.
    //
    // Main thread only.
    class LeaderboardService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(LeaderboardService, "DazudodarUvevoro.LeaderboardService")

        using Listings = std::vector<LeaderboardListing>;
        // (listings, title); both none when the listing could not be read.
        using ListingCallback = std::function<void(const std::optional<Listings>& listings, const std::optional<std::string>& title)>;

        static constexpr const char* k_keyLeaderboards = "Leaderboards";
        static constexpr float k_postDelayTime = 60.0f;
        // Entries a listing asks for.
        static constexpr int k_listingSize = 10;

        LeaderboardService();
        ~LeaderboardService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        // Posts the first queued record when online and no post is under way.
        void ServiceUpdate() override;

        // The statistic of the configured record at that position; "" (with
        // a warning) when there is none, as after Clear or with no name configured.
        std::string GetLeaderboardName(int leaderboardIndex) const;
        void RetrieveLeaderboard(LeaderboardType type, const std::string& leaderboardName, const std::string& leaderboardTitle,
                                 ListingCallback callback);
        // Takes a higher score and queues its post, also when the record
        // still waits to be posted.
        void SetNewScore(const std::string& leaderboardName, int32_t score);
        void PostScore(LeaderboardData& record);
        // Entries of 0 are left out; each name loses every occurrence of its player id.
        static Listings ParseLeaderboard(const std::vector<Platform::BackendLeaderboardEntry>& entries);

        const std::vector<LeaderboardData>& GetLeaderboards() const { return m_leaderboards; }
        // The records waiting to be posted, first first; one can stand there more than once.
        std::vector<const LeaderboardData*> GetPostQueue() const;
        const Listings& GetListings() const { return m_leaderboardListings; }
        float GetPostDelay() const { return m_postDelay; }
        bool IsPostInProgress() const { return m_postInProgress; }

        // --- ISavable: {"Leaderboards": [records]} ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override;

    private:
        void OnPosted(size_t recordIndex, bool success);
        void Save();

        ConnectionService* m_connectionService = nullptr;
        LoginService* m_loginService = nullptr;
        ProfileService* m_profileService = nullptr;
        Listings m_leaderboardListings;
        std::vector<LeaderboardData> m_leaderboards;
        // Positions in m_leaderboards: a post sends the record's value at the
        // time it goes out.
        std::vector<size_t> m_leaderboardPostQueue;
        float m_postDelay = 0;
        bool m_postInProgress = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
