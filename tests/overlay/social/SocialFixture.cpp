#include "overlay/social/SocialFixture.h"

#include "framework/core/InputService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/ToastAchievement.h"
#include "platform/net/HttpRequest.h"

#include <filesystem>

namespace Testing
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    // Opens its own back-end object on the fixture's database file, which is how the two players
    // see each other's data. Checks here are EXPECT, since GoogleTest's fatal assertions cannot be
    // used in a constructor.
    OtherPlayer::OtherPlayer(StepUntil stepUntil, const std::string& database, const std::string& customID, const std::string& titleID)
        : m_stepUntil(std::move(stepUntil))
    {
        Platform::LocalBackend::Options options;
        options.databaseFile = database;
        options.folder = std::filesystem::path(database).parent_path().string();
        options.titleDataResource.clear();
        options.publisherDataResource.clear();
        m_backend = std::make_unique<Platform::LocalBackend>(options);
        EXPECT_TRUE(m_backend->Open());
        Platform::BackendLoginRequest login;
        login.credential = Platform::BackendCredential::CustomId;
        login.id = customID;
        login.titleId = titleID;
        // Lets a custom id that was never used before log in without a separate registration.
        login.createAccount = true;
        auto reply = m_backend->Login(login);
        // The result is read only after a successful wait; otherwise the id stays empty and the
        // next line reports it.
        if (Wait(reply)) m_playerID = reply->Result().playerId;
        EXPECT_FALSE(m_playerID.empty());
    }

    // Steps until the reply is done and returns true only if it ended without an error. Both a
    // timeout and an error are recorded as non-fatal failures, so the caller goes on and must look
    // at the result if it depends on it.
    template <class Reply>
    bool OtherPlayer::Wait(const std::shared_ptr<Reply>& reply)
    {
        EXPECT_TRUE(m_stepUntil([&] { return reply->IsDone(); }));
        if (reply->IsError()) ADD_FAILURE() << reply->Name() << ": " << reply->Error().message;
        return reply->IsDone() && !reply->IsError();
    }

    bool OtherPlayer::Call(const std::string& function, const std::string& argumentJson)
    {
        auto reply = m_backend->ExecuteFunction(function, argumentJson);
        // A failed request fails the test inside Wait, while a function that ran and reported an
        // error only gives false. A test can therefore expect a refusal without failing.
        return Wait(reply) && !reply->Result().error;
    }

    void OtherPlayer::SetDisplayName(const std::string& name)
    {
        // Stored as the game stores it: the name followed by the player id.
        Wait(m_backend->UpdateTitleDisplayName(name + m_playerID));
    }

    void OtherPlayer::PostStatistic(const std::string& name, int32_t value) { Wait(m_backend->UpdatePlayerStatistics({{name, value}})); }

    // The order is fixed: the ticket supplies the URL, the PUT sends the bytes to it, and
    // finalizing completes the upload. The assertions return from this helper only, so the calling
    // test continues after a failure.
    void OtherPlayer::PublishGlobalData(const std::string& json)
    {
        const Platform::BackendEntityKey entity{m_playerID, Platform::BackendEntityType::k_masterPlayerAccount};
        auto ticket = m_backend->InitiateFileUpload(entity, "GlobalData.json");
        ASSERT_TRUE(Wait(ticket));
        // The PUT is a plain HTTP request and not a back-end reply, so Wait cannot serve it; it is
        // stepped and checked for network and HTTP errors separately.
        auto put = Platform::HttpRequest::Put(ticket->Result().uploadUrl, Platform::HttpRequest::Bytes(json.begin(), json.end()));
        put->Send();
        ASSERT_TRUE(m_stepUntil([&] { return put->IsDone(); }));
        ASSERT_FALSE(put->IsNetworkError() || put->IsHttpError()) << "the upload's PUT failed: " << put->Error();
        ASSERT_TRUE(Wait(m_backend->FinalizeFileUpload(entity, "GlobalData.json")));
        // The resource names this player's own file, so for the id "ABC" it ends in
        // "!ABC/Profile/Files/GlobalData.json". The "*" principal opens reading to other players.
        Platform::BackendPolicyStatement everyone{"Read", "Allow", "pfrn:data--master_player_account!" + m_playerID + "/Profile/Files/GlobalData.json",
                                                  "*", "", ""};
        ASSERT_TRUE(Wait(m_backend->SetProfilePolicy(entity, {everyone})));
    }

    void SocialFixture::SetUp()
    {
        OnlineFixture::SetUp();
        auto analytics = std::make_unique<Platform::LocalAnalytics>();
        m_analytics = analytics.get();
        Platform::Analytics::Install(std::move(analytics));
        auto ads = std::make_unique<Platform::LocalAds>();
        m_ads = ads.get();
        Platform::Ads::Install(std::move(ads));
        auto notifications = std::make_unique<Platform::LocalNotifications>();
        m_notifications = notifications.get();
        Platform::Notifications::Install(std::move(notifications));
        auto deepLinks = std::make_unique<Platform::LocalDeepLinks>();
        m_deepLinks = deepLinks.get();
        Platform::DeepLinks::Install(std::move(deepLinks));
        // A fresh instance keeps settings changed by an earlier test from reaching this one.
        GameSettings::ResetInstance();
        ASSERT_NE(GameSettings::Instance(), nullptr);
        GameSettings::Instance()->m_gameID = k_gameID;
        // The test loaders have to be the defaults before a device starts, or the casts at the end
        // of StartSocialDevice give null.
        MetadataService::ClearDefaultLoaders();
        MetadataService::SetDefaultLoader<GameData, TestGameDataLoader>();
        MetadataService::SetDefaultLoader<AchievementData, TestAchievementDataLoader>();
        PopupService::ResetStatics();
    }

    void SocialFixture::TearDown()
    {
        OnlineFixture::TearDown();
        MetadataService::ClearDefaultLoaders();
        GameSettings::ResetInstance();
        Platform::Analytics::Install(nullptr);
        Platform::Ads::Install(nullptr);
        Platform::Notifications::Install(nullptr);
        Platform::DeepLinks::Install(nullptr);
        Platform::PushMessages::Install(nullptr);
    }

    // Can be called again to restart the device. The m_with flags are read only here, so a later
    // change waits for the next start, and a service pointer that a test copied earlier must not
    // be used after it.
    void SocialFixture::StartSocialDevice()
    {
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::DeviceStore::Close();
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<TestGlobalDirector>(); });
        PopupView::RegisterTemplate();
        PopupYesNoView::RegisterTemplate();
        ToastAchievement::RegisterTemplate(AchievementService::k_defaultToastID);
        InstallBackend();
        SignIn();
        auto push = std::make_unique<Platform::LocalPushMessages>();
        m_push = push.get();
        Platform::PushMessages::Install(std::move(push));
        // The flags are copied because the registration function is kept in a static and must not
        // depend on the fixture's lifetime. The same copies decide the optional lookups below, so
        // these agree with what was registered.
        const bool withAds = m_withAds;
        const bool withScenes = m_withScenes;
        const bool withMultiplayer = m_withMultiplayer;
        const bool withSignIn = m_withSignIn;
        TestGlobalDirector::s_register = [withAds, withScenes, withMultiplayer, withSignIn](ServiceSupplier& services, FactorySupplier& factories) {
            if (withScenes) services.RegisterService<SceneService>();
            services.RegisterService<SaveService>();
            services.RegisterService<TaskSchedulerService>();
            services.RegisterService<PopupService>();
            services.RegisterService<MetadataService>();
            services.RegisterService<ServerDataService>();
            services.RegisterService<CloudScriptService>();
            services.RegisterService<ConnectionService>();
            services.RegisterService<LoginService>();
            services.RegisterService<ProfileService>();
            services.RegisterService<FriendsService>();
            services.RegisterService<AchievementService>();
            services.RegisterService<MetricsService>();
            services.RegisterService<AttributionService>();
            services.RegisterService<PushService>();
            services.RegisterService<LocalNotificationService>();
            if (withSignIn) services.RegisterService<GooglePlayService>();
            if (withMultiplayer) services.RegisterService<MultiplayerService>();
            if (withAds) services.RegisterService<AdService>();
            factories.RegisterFactory<UserMessageFactory>();
            auto* inbox = services.RegisterService<UserMessageService>();
            inbox->RegisterHandler<InviteHandler>(UserMessageIdentifiers::k_typeInvite);
            inbox->RegisterHandler<TitleNewsHandler>(UserMessageIdentifiers::k_typeNews);
            services.RegisterService<BankService>();
            // This registration is what makes the static_cast of the PlayerProgressionService
            // below valid.
            services.RegisterService<TestProgressService>();
            if (withScenes)
            {
                services.RegisterService<InputService>();
                services.RegisterService<AudioService>();
            }
        };
        // Runs the registration set above, so the lookups must follow it.
        StartGlobalDirectorWithRegistration();
        m_save = GlobalDirector::Service<SaveService>();
        m_save->SetNoJobSleepTime(std::chrono::milliseconds(5));
        m_data = GlobalDirector::Service<ServerDataService>();
        m_scripts = GlobalDirector::Service<CloudScriptService>();
        m_connection = GlobalDirector::Service<ConnectionService>();
        m_login = GlobalDirector::Service<LoginService>();
        // The same id that SetUp gave to GameSettings; the two have to agree.
        m_login->SetGameID(k_gameID);
        // Looked up with FindService, unlike its neighbours, since the sign-in service is
        // registered only with m_withSignIn.
        m_social = GlobalDirector::FindService<SocialService>();
        m_progress = static_cast<TestProgressService*>(GlobalDirector::Service<PlayerProgressionService>());
        m_bank = GlobalDirector::Service<BankService>();
        m_popups = GlobalDirector::Service<PopupService>();
        m_profile = GlobalDirector::Service<ProfileService>();
        m_friends = GlobalDirector::Service<FriendsService>();
        m_metrics = GlobalDirector::Service<MetricsService>();
        m_attribution = GlobalDirector::Service<AttributionService>();
        m_localNotifications = GlobalDirector::Service<LocalNotificationService>();
        m_adService = withAds ? GlobalDirector::Service<AdService>() : nullptr;
        m_inbox = GlobalDirector::Service<UserMessageService>();
        m_pushService = GlobalDirector::Service<PushService>();
        m_multiplayer = withMultiplayer ? GlobalDirector::Service<MultiplayerService>() : nullptr;
        m_catalogue = dynamic_cast<TestGameDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<GameData>());
        m_definitions = dynamic_cast<TestAchievementDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<AchievementData>());
        m_achievements = GlobalDirector::Service<AchievementService>();
    }

    bool SocialFixture::ConnectDevice() { return Connect(); }

    void SocialFixture::LoadCatalogue(const std::vector<std::pair<std::string, std::string>>& games)
    {
        ASSERT_NE(m_catalogue, nullptr);
        for (const auto& [id, json] : games) m_catalogue->AddGame(id, json);
        // Signalled once after the entries are in, so listeners find the whole catalogue. An empty
        // list still counts as loaded.
        m_catalogue->OnDataLoaded.SafeInvoke();
    }

    // JSON that is not an object adds no definitions, yet the loader still reports that it has
    // loaded.
    void SocialFixture::LoadDefinitions(const std::string& json)
    {
        ASSERT_NE(m_definitions, nullptr);
        m_definitions->LoadDefinitions(json);
    }

    // Needs a started device, since m_popups is null before the first start.
    PopupView* SocialFixture::FrontPopup() const
    {
        std::vector<PopupView*> queue = m_popups->NormalQueue();
        return queue.empty() ? nullptr : queue.front();
    }

    void SocialFixture::Dismiss(PopupView* popup)
    {
        ASSERT_NE(popup, nullptr);
        // The handle turns null once the popup is destroyed, so the wait never touches the raw
        // pointer; the caller must not use it afterwards either.
        Platform::Handle<PopupView> handle(popup);
        popup->RequestDismiss();
        EXPECT_TRUE(StepUntil([&] { return !handle.Get(); }));
    }

    // Calls the button handler directly instead of tapping, then waits as Dismiss does. The popup
    // is expected to close itself on either answer.
    void SocialFixture::Answer(PopupYesNoView* popup, bool confirm)
    {
        ASSERT_NE(popup, nullptr);
        Platform::Handle<PopupView> handle(popup);
        if (confirm) popup->OnConfirmButtonPressed();
        else popup->OnCancelButtonPressed();
        EXPECT_TRUE(StepUntil([&] { return !handle.Get(); }));
    }
}
