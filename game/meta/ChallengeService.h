#pragma once

#include "framework/core/Service.h"
#include "game/meta/ChallengeData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LocalNotificationService;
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
        static constexpr const char* k_typeUpgrade = "Upgrade";
        static constexpr const char* k_typeBaby = "Baby";
        static constexpr const char* k_typeRelease = "Release";
        static constexpr const char* k_typeSurvey = "Survey";
        static constexpr const char* k_typePrints = "Prints";

        // Whether the park map may show the challenge widget (an engaged
        // player); written by the park map.
        static inline bool s_canShowChallenge = false;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The park map's welcome step of the current challenge. Its popup
        // comes with the challenge banner; until then it calls back at once.
        void RequestCurrentChallengePopup(Platform::Action callback);

        // Cancels the reminders and reads the definitions from the title data.
        void RetrieveChallenges();
        // Adds the amount to every active challenge of the type; a toast for
        // each objective newly reached in this run.
        void LogProgress(const std::string& type, int32_t amount);

        const ChallengeData* GetChallengeData(const std::string& id) const;
        ChallengeModel* GetChallengeModel(const std::string& id) const;
        const std::vector<ChallengeData>& Challenges() const { return m_challenges; }

        // Reads a "Challenges" object (none: an empty one) as the title data's answer does.
        void ReadChallenges(const CoreFramework::Json::JsonDictionary* challenges);

    private:
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::ConnectionService* m_connectionService = nullptr;
        DazudodarUvevoro::ServerDataService* m_serverDataService = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_localNotificationService = nullptr;
        GameProgressService* m_gameProgressService = nullptr;
        std::vector<ChallengeData> m_challenges;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
