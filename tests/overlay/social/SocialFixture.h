#pragma once

#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/OnlineFixture.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AdService.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/InviteHandler.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/MultiplayerService.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/PushService.h"
#include "overlay/social/TitleNewsHandler.h"
#include "overlay/social/UserMessageFactory.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "overlay/social/UserMessageService.h"
#include "platform/ads/LocalAds.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/attribution/LocalDeepLinks.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/push/LocalPushMessages.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Testing
{
    // The games catalogue as a test fills it: nothing is downloaded, and the
    // test says when it has loaded.
    class TestGameDataLoader : public DazudodarUvevoro::GameDataLoader
    {
    public:
        PLATFORM_TYPE(TestGameDataLoader, "Testing.TestGameDataLoader")

        void AddGame(const std::string& id, const std::string& json)
        {
            auto game = std::make_shared<DazudodarUvevoro::GameData>();
            game->SetId(id);
            game->Deserialize(CoreFramework::Json::JsonWrapper::Deserialize(json));
            AddItem(game, "");
        }

    protected:
        void Init() override { m_loaderBehaviour = LoaderBehaviour::LoadAllDelayed; }
    };

    // The achievement definitions as a test gives them: nothing is
    // downloaded; each file is read as a download is, then the loader has loaded.
    class TestAchievementDataLoader : public DazudodarUvevoro::AchievementDataLoader
    {
    public:
        PLATFORM_TYPE(TestAchievementDataLoader, "Testing.TestAchievementDataLoader")

        void LoadDefinitions(const std::string& json)
        {
            const CoreFramework::Json::JsonValue file = CoreFramework::Json::JsonWrapper::Deserialize(json);
            if (const CoreFramework::Json::JsonDictionary* entries = file.TryObject()) HandleDownloadedDictionary(*entries);
            OnDataLoaded.SafeInvoke();
        }

    protected:
        void Init() override { m_loaderBehaviour = LoaderBehaviour::LoadAllDelayed; }
    };

    // A player of the shared back-end who is not on this device: a client
    // of its own, which logs in, publishes a cross-game file readable by
    // everyone, and calls the friendship functions.
    class OtherPlayer
    {
    public:
        using StepUntil = std::function<bool(const std::function<bool()>&)>;

        OtherPlayer(StepUntil stepUntil, const std::string& database, const std::string& customID, const std::string& titleID = "TestGame");

        // False when the call failed or the function refused it.
        bool Call(const std::string& function, const std::string& argumentJson);
        // The name other players see.
        void SetDisplayName(const std::string& name);
        void PublishGlobalData(const std::string& json);
        // Posts a value of a statistic of the game it logged in to.
        void PostStatistic(const std::string& name, int32_t value);

        std::string m_playerID;

    private:
        template <class Reply>
        bool Wait(const std::shared_ptr<Reply>& reply);

        StepUntil m_stepUntil;
        std::unique_ptr<Platform::LocalBackend> m_backend;
    };

    // Devices running the online core with the social services, in the
    // global director's order, against the shared local back-end, and with
    // the phone-service stand-ins installed.
    class SocialFixture : public OnlineFixture
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Starts (or restarts) the current device with the social services.
        void StartSocialDevice();
        // Logs the device in and runs the start-up flow to Done; false when
        // the data could not be loaded.
        bool ConnectDevice();

        // Another player of the shared back-end.
        std::unique_ptr<OtherPlayer> MakeOtherPlayer(const std::string& customID)
        {
            return std::make_unique<OtherPlayer>([this](const std::function<bool()>& condition) { return StepUntil(condition); }, m_database,
                                                 customID);
        }

        // The games catalogue: loaded with these entries ({id: entry}).
        void LoadCatalogue(const std::vector<std::pair<std::string, std::string>>& games);
        // This game's achievement definitions, as "GameAchievements.json" holds them.
        void LoadDefinitions(const std::string& json);

        // The front popup of the normal queue; null when none.
        CoreFramework::PopupView* FrontPopup() const;
        // Dismisses the popup and steps until its dismiss sequence has ended.
        void Dismiss(CoreFramework::PopupView* popup);
        void Answer(CoreFramework::PopupYesNoView* popup, bool confirm);

        Platform::LocalAnalytics* m_analytics = nullptr;
        Platform::LocalAds* m_ads = nullptr;
        Platform::LocalNotifications* m_notifications = nullptr;
        Platform::LocalDeepLinks* m_deepLinks = nullptr;
        // The current device's push stand-in, new at every start.
        Platform::LocalPushMessages* m_push = nullptr;
        TestGameDataLoader* m_catalogue = nullptr;
        TestAchievementDataLoader* m_definitions = nullptr;
        DazudodarUvevoro::AchievementService* m_achievements = nullptr;
        CoreFramework::PopupService* m_popups = nullptr;
        DazudodarUvevoro::ProfileService* m_profile = nullptr;
        DazudodarUvevoro::FriendsService* m_friends = nullptr;
        DazudodarUvevoro::MetricsService* m_metrics = nullptr;
        DazudodarUvevoro::AttributionService* m_attribution = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_localNotifications = nullptr;
        DazudodarUvevoro::AdService* m_adService = nullptr;
        DazudodarUvevoro::UserMessageService* m_inbox = nullptr;
        DazudodarUvevoro::PushService* m_pushService = nullptr;
        DazudodarUvevoro::MultiplayerService* m_multiplayer = nullptr;
        // Registered only when set before StartSocialDevice.
        bool m_withAds = false;
        // The scene, back-key and audio services, for devices that show scenes.
        bool m_withScenes = false;
        bool m_withMultiplayer = false;
        // The platform sign-in; a device without one when cleared.
        bool m_withSignIn = true;
    };
}
