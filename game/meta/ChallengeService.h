#pragma once

#include "framework/core/Service.h"
#include "game/meta/ChallengeData.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LocalNotificationService;
    class MetricsService;
    class ServerDataService;
}

namespace Murro
{
    class ChallengeModel;
    class GameProgressService;

    // The timed goals of the title data "Challenges": read once per run
    // after the connection flow, counted by type as the game reports its
    // actions ("Upgrade", "Baby", "Release", ...), kept per challenge in the
    // progress record ("CH"), with two reminders before a challenge ends.
    // The challenge banner and popup, and claiming rewards, come with them.
    //
    // Main thread only.
    class ChallengeService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(ChallengeService, "Murro.ChallengeService")

        static constexpr const char* k_keyChallenges = "Challenges";
        static constexpr const char* k_toastChallenge = "ToastChallenge";
        static constexpr const char* k_popupChallenge = "Challenge";
        static constexpr const char* k_typeUpgrade = "Upgrade";
        static constexpr const char* k_typeBaby = "Baby";
        static constexpr const char* k_typeRelease = "Release";
        static constexpr const char* k_typeSurvey = "Survey";
        static constexpr const char* k_typePrints = "Prints";

        // Whether banners and popups may show now (an engaged player);
        // written by the park map and the enclosure scene as they build.
        static inline bool s_canShowChallenge = true;
        // Challenges whose popup opened by itself in this run.
        static inline std::vector<std::string> s_shownChallenges;
        // A new run (tests).
        static void ResetStatics();

        // A challenge's progress left the record (its popup closed with nothing left to claim).
        Platform::Event<const std::string&> OnChallengeRemoved;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The park map's welcome step: the current challenge's popup once per
        // run, while challenges may show; otherwise the callback at once.
        void RequestCurrentChallengePopup(Platform::Action callback);
        // The popup of that challenge (the banner's button); the callback when
        // it is dismissed, or at once when none may show.
        void RequestChallengePopup(const std::string& id, Platform::Action callback);
        // The challenge the park shows: an ended one whose progress is still
        // kept wins at once; otherwise the last running one; null without any.
        const ChallengeData* GetCurrentChallenge() const;
        // Banks the objective's reward and claims the objective in one write,
        // then flies the reward from the screen's centre to the top panel;
        // once it has landed the claim is reported, then the callback. False,
        // and nothing done, for an index beyond the objectives or one claimed.
        bool ClaimReward(const ChallengeData& challenge, int32_t index, Platform::Action callback);
        // Drops the challenge's progress and cancels its own reminders; the
        // banners showing it hide. Nothing without saved progress.
        void RemoveChallenge(const std::string& id);

        // Cancels the reminders and reads the definitions from the title data.
        void RetrieveChallenges();
        // Adds the amount to every active challenge of the type; a toast for
        // each objective newly reached in this run.
        void LogProgress(const std::string& type, int32_t amount);

        const ChallengeData* GetChallengeData(const std::string& id) const;
        ChallengeModel* GetChallengeModel(const std::string& id) const;
        const std::vector<ChallengeData>& Challenges() const { return m_challenges; }

        // Reads the title data's answer. None is a value that is not an
        // object: a failed request, the saved progress kept.
        void ReadChallenges(const CoreFramework::Json::JsonDictionary* challenges);
        // Expires when the service leaves its director (a banner may outlive it).
        std::weak_ptr<int> Alive() const { return m_alive; }
        // The reminders scheduled for the challenge in this run.
        std::vector<int> NotificationIDs(const std::string& id) const;

    private:
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::ConnectionService* m_connectionService = nullptr;
        DazudodarUvevoro::ServerDataService* m_serverDataService = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_localNotificationService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameProgressService* m_gameProgressService = nullptr;
        std::vector<ChallengeData> m_challenges;
        std::map<std::string, std::vector<int>> m_notificationIDs;
        // Objectives whose reward is flying to the top panel.
        std::set<std::pair<std::string, int32_t>> m_claiming;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
