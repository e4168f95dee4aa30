// The game's start-up scene on the test clock: the curtain, the connecting
// popup, the connection (driven by hand) ending before or after the
// curtain's "Intro", the reminders set once the progress record is read,
// and the park map loading under the curtain and uncovered as it lifts.
#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameUtils.h"
#include "game/meta/DailyRewardService.h"
#include "game/model/GameStartupLocalDirector.h"
#include "game/model/PopupStartup.h"
#include "game/world/MainLocalDirector.h"
#include "game/world/MainSceneController.h"
#include "game/world/MainMenuScenery.h"
#include "game/world/MainSceneView.h"
#include "platform/engine/Camera.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/PopupConnecting.h"
#include "overlay/social/LocalNotificationService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/image/Sprite.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/ui/Image.h"
#include "support/DirectorFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // The progress record, read when the test hands it over rather than
    // fetched from the server's data: the test decides when it arrives.
    class HeldProgressService : public GameProgressService
    {
    public:
        PLATFORM_TYPE(HeldProgressService, "Testing.HeldProgressService")

        void RetrieveProgress() override { m_asked = true; }
        // The base class gets the record's address; the temporaries the tests pass live just until
        // this call ends.
        void Read(const Json::JsonDictionary& record) { OnRecordRead(&record); }

        // Shows that the record was requested. Nothing follows from the request by itself, as the
        // record arrives only through Read.
        bool m_asked = false;
    };

    // Tuning whose downloaded file the test hands over.
    class TunedSettingsService : public GameSettingsService
    {
    public:
        // GetBaseType names GameSettingsService, under which a test looks the service up although
        // the fixture registers this class.
        PLATFORM_TYPE(TunedSettingsService, "Testing.TunedSettingsService")

        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<GameSettingsService>(); }
        using GameSettingsService::LoadSettings;
    };

    // The tests take one Step to last this long when they turn seconds into frames.
    constexpr float k_frame = 1.0f / 60.0f;

    // Start-up touches process-wide state: singletons, default loaders, the device's
    // notifications, the frame rate and the intro flag. SetUp puts it in a known state and
    // TearDown puts it back. The services are started by the tests themselves, after SetUp,
    // because they need different sets and some start them more than once.
    class StartupSceneTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            GameSettings::ResetInstance();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
            auto notifications = std::make_unique<Platform::LocalNotifications>();
            // The pointer has to be taken before the move, which leaves the unique_ptr empty. It
            // serves until TearDown installs null.
            m_device = notifications.get();
            Platform::Notifications::Install(std::move(notifications));
            Platform::Time::SetNow(Platform::DateTime(2025, 6, 2, 9, 0, 0));
            // What the start-up must change.
            Platform::Application::SetTargetFrameRate(30);
            MainLocalDirector::s_playIntro = true;
            PopupStartup::RegisterTemplate();
            PopupConnecting::RegisterTemplate(PopupIdentifiers::k_gameConnecting);
            Platform::SceneManager::RegisterScene(SceneIdentifiers::k_startup, [](Platform::Scene&) {
                Platform::GameObject* loading = Platform::GameObject::Create("Loading");
                loading->SetActive(false);
                Platform::GameObject::Create("StartupDirector")->AddComponent<GameStartupLocalDirector>()->SetLoadingObject(loading);
            });
            // The park map as the game builds it, on the services of the test.
            MainMenuScenery::RegisterScene();
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            // m_device must not be used after this, as the object it points to is no longer
            // installed.
            Platform::Notifications::Install(nullptr);
            GameSettings::ResetInstance();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            MetadataService::ClearDefaultLoaders();
            MainLocalDirector::s_playIntro = true;
            Platform::Application::SetTargetFrameRate(60);
        }

        // The services the scene looks up, in the global director's order;
        // the texts loaded and the notifications' file read, as the start
        // has done by the time the scene opens.
        void StartServices(bool withDailyReward)
        {
            // The registration must be stored before the director starts, because the start runs
            // it.
            TestGlobalDirectorWith(withDailyReward);
            StartGlobalDirectorWithRegistration();
            m_texts = GlobalDirector::Service<LocalisationService>();
            m_texts->LoadCategories();
            m_connection = GlobalDirector::Service<ConnectionService>();
            m_connection->MarkInitialised();
            m_notifications = GlobalDirector::Service<LocalNotificationService>();
            SavableExtension::Load(m_notifications);
            m_progress = GlobalDirector::Service<HeldProgressService>();
            m_popups = GlobalDirector::Service<PopupService>();
        }

        static void TestGlobalDirectorWith(bool withDailyReward)
        {
            // Captured by value: the function is kept in a static and runs after this method has
            // returned.
            Testing::TestGlobalDirector::s_register = [withDailyReward](ServiceSupplier& services, FactorySupplier&) {
                services.RegisterService<SaveService>();
                services.RegisterService<TaskSchedulerService>();
                services.RegisterService<SceneService>();
                services.RegisterService<InputService>();
                services.RegisterService<PopupService>();
                services.RegisterService<AudioService>();
                services.RegisterService<MetadataService>();
                services.RegisterService<LocalisationService>();
                services.RegisterService<ConnectionService>();
                services.RegisterService<LocalNotificationService>();
                services.RegisterService<TunedSettingsService>();
                // Registered only on request: with it the first reminder can use the premium
                // texts, without it the plain ones are expected.
                if (withDailyReward) services.RegisterService<DailyRewardService>();
                services.RegisterService<HeldProgressService>();
            };
        }

        // Loads the start-up scene and gives its director up to 10 frames to become ready. The
        // result may be null, which callers check. The check here is an EXPECT because a fatal
        // ASSERT cannot be used in a function that returns a value.
        GameStartupLocalDirector* EnterStartup()
        {
            Platform::SceneManager::LoadSceneImmediate(SceneIdentifiers::k_startup);
            auto* director = Platform::SceneManager::FindObjectOfType<GameStartupLocalDirector>();
            for (int frame = 0; frame < 10 && director && !director->IsReady(); ++frame) Step();
            EXPECT_TRUE(director && director->IsReady());
            return director;
        }

        // Rounds to the nearest frame: 0.5 seconds are 30 steps. Plain truncation could lose a
        // frame when the float division lands just below a whole number.
        void Seconds(float seconds) { Step(static_cast<int>(seconds / k_frame + 0.5f)); }

        static std::string ActiveScene()
        {
            Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
            return scene ? scene->GetName() : std::string();
        }

        // Reads what the device was given, while Pending reads the service's own list; the first
        // test checks both, so the two cannot drift apart unnoticed.
        std::vector<std::string> Titles(const std::string& type)
        {
            std::vector<std::string> titles;
            for (const Platform::LocalNotifications::Entry& entry : m_device->Scheduled())
                if (entry.channelId == type) titles.push_back(entry.notification.title);
            return titles;
        }

        // Time passes between scheduling and this call, so a reminder for day 7 may be slightly
        // less than 7 days off. Rounding to hundredths of a day, which forgives about 7 minutes
        // either way, brings it back to 7.
        std::vector<double> DaysAhead(const std::string& type)
        {
            std::vector<double> days;
            for (const Platform::LocalNotifications::Entry& entry : m_device->Scheduled())
                if (entry.channelId == type)
                    days.push_back(std::round((entry.notification.fireTime - Platform::Time::Now()).TotalDays() * 100) / 100);
            return days;
        }

        // A category with no entry counts as 0; find is used so that asking does not add one.
        size_t Pending(const std::string& type) const
        {
            auto found = m_notifications->Notifications().find(type);
            return found == m_notifications->Notifications().end() ? 0 : found->second.size();
        }

        // Null until the map is loaded. It is looked up anew on each call, so no pointer outlives
        // a change of scene.
        static MainLocalDirector* Park() { return Platform::SceneManager::FindObjectOfType<MainLocalDirector>(); }

        Platform::LocalNotifications* m_device = nullptr;
        LocalisationService* m_texts = nullptr;
        ConnectionService* m_connection = nullptr;
        LocalNotificationService* m_notifications = nullptr;
        HeldProgressService* m_progress = nullptr;
        PopupService* m_popups = nullptr;
    };

    // The texts' keys: the test loads no texts, and a text without its file is its key.
    const std::vector<std::string> k_plainApp = {"RetentionTitleDay1", "RetentionTitleDay3", "RetentionTitleDay5"};
    // Four offers, a week apart: the first has its own text and the other three share one.
    const std::vector<std::string> k_offers = {"NotificationRetentionOffer1Title", "NotificationRetentionOffer2Title",
                                               "NotificationRetentionOffer2Title", "NotificationRetentionOffer2Title"};
}

// The handover needs two things, the curtain down and the connection done, and the two cases let
// each of them come last. The rest of the flow must be the same in both.
TEST_F(StartupSceneTest, TheCurtainFallsThenTheConnectionHandsOverToTheParkMapUnderTheCurtainWhichLifts)
{
    struct Case
    {
        const char* name;
        // Seconds after the scene is ready at which the connection flow is done.
        float doneAt;
    } cases[] = {
        {"the connection ends while the curtain falls", 0.3f},
        {"the connection ends after the curtain is down", 2.0f},
    };
    const float intro = 1.0f; // the length of "Intro" in the curtain's graph
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp runs once for both cases, so the second must clear the engine and director itself
        // and put the frame rate back to 30; otherwise the 60 from the first case would hide
        // whether start-up sets it.
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Application::SetTargetFrameRate(30);
        StartServices(false);
        // An earlier start's reminders, to be replaced (and none of the case before).
        m_notifications->CancelAll();
        // Delays and titles differ from those start-up sets, so a leftover would show in the lists
        // compared later.
        m_notifications->ScheduleAppNotification(Platform::TimeSpan(2, 0, 0, 0), "Old", "Old");
        m_notifications->ScheduleNotification(NotificationCategories::k_retention, Platform::TimeSpan(9, 0, 0, 0), "Old offer", "Old");

        GameStartupLocalDirector* director = EnterStartup();
        ASSERT_NE(director, nullptr);
        PopupStartup* curtain = director->GetPopupStartup();
        PopupConnecting* connecting = director->GetPopupConnecting();
        ASSERT_TRUE(curtain && connecting);
        EXPECT_EQ(m_popups->NormalQueue(), (std::vector<PopupView*>{curtain, connecting})) << "the connecting popup over the curtain";
        EXPECT_TRUE(curtain->IsShown());
        EXPECT_TRUE(connecting->IsShown());
        EXPECT_FALSE(curtain->IsBackButtonEnabled());
        EXPECT_EQ(connecting->BodyBaseText(), "PopupConnecting") << "the framework's text, here its key";
        EXPECT_EQ(Platform::Tweens::TweenCapacity(), 500u);
        EXPECT_EQ(Platform::Tweens::SequenceCapacity(), 125u);
        EXPECT_TRUE(GlobalDirector::Service<AudioService>()->IsMusicPlaying("Menu"));
        // Lowered by start-up so that the map does not pan while the curtain still covers it; it
        // is raised again once the curtain lifts.
        EXPECT_FALSE(MainLocalDirector::s_playIntro);

        // The curtain's picture is one of the entrance animals' babies.
        const auto& entrance = GlobalDirector::Service<GameSettingsService>()->EntranceAnimals();
        const auto& shownTexture = curtain->AnimalImage()->GetSprite()->GetTexture();
        // Compared by texture, and a match with one of the entrance animals is enough, as the test
        // does not settle which is chosen.
        EXPECT_TRUE(std::any_of(entrance.begin(), entrance.end(),
                                [&](const std::string& id) { return GameUtils::GetBabySprite(id)->GetTexture() == shownTexture; }));

        float at = 0;
        bool done = false;
        // Steps to an absolute time since the scene was ready, because the clock variable lives
        // outside the lambda and carries on between calls. The connection is ended on the way, and
        // the flag makes that happen once.
        auto until = [&](float seconds) {
            for (; at < seconds; at += k_frame)
            {
                if (!done && at >= c.doneAt)
                {
                    done = true;
                    m_connection->EnterDone();
                }
                Step();
            }
        };
        // Stops at 0.9 seconds. In the first case the connection ended at 0.3, yet the handover
        // must still wait for the curtain.
        until(intro - 0.1f);
        EXPECT_EQ(Platform::Application::TargetFrameRate(), 30) << "nothing before the curtain is down";
        EXPECT_TRUE(connecting->IsShown());
        EXPECT_LT(curtain->CurtainLift(), 0.5f) << "falling";
        // Whichever comes last decides: 1.05 seconds in the first case and 2.05 in the second.
        until(std::max(intro, c.doneAt) + 0.05f);
        EXPECT_EQ(Platform::Application::TargetFrameRate(), 60);
        EXPECT_EQ(m_popups->NormalQueue(), std::vector<PopupView*>{curtain}) << "the connecting popup is gone";
        EXPECT_FLOAT_EQ(curtain->CurtainLift(), 0) << "down";
        EXPECT_TRUE(m_progress->m_asked);
        // The 1 is the old reminder, still in place although the record has been asked for.
        EXPECT_EQ(Pending("App"), 1u) << "no reminder before the record is read";

        // The park map loads under the curtain without waiting for the record.
        Step(3);
        ASSERT_EQ(ActiveScene(), SceneIdentifiers::k_mainMenu);
        MainLocalDirector* park = Park();
        ASSERT_NE(park, nullptr);
        EXPECT_TRUE(park->GetMainSceneView()->IsCoverShown());
        EXPECT_EQ(park->GetMainSceneController(), nullptr) << "the map's controller is built from the record, once read";
        EXPECT_TRUE(curtain->IsShown());

        // The controller exists as soon as this call returns; no frame is stepped before the
        // checks.
        m_progress->Read(Json::JsonDictionary{});
        ASSERT_NE(park->GetMainSceneController(), nullptr);
        EXPECT_EQ(park->GetMainSceneController()->PlayedIntros(), 0);
        EXPECT_EQ(Titles("App"), k_plainApp) << "the old reminder is replaced";
        EXPECT_EQ(DaysAhead("App"), (std::vector<double>{1, 3, 5}));
        EXPECT_EQ(Titles("Retention"), k_offers) << "the old offer is replaced";
        EXPECT_EQ(DaysAhead("Retention"), (std::vector<double>{7, 14, 21, 28}));
        EXPECT_EQ(Pending("App"), 3u);
        EXPECT_EQ(Pending("Retention"), 4u);

        // The curtain lifts: first the cover goes, then the map pans.
        ASSERT_TRUE(StepUntil([&] { return !park->GetMainSceneView()->IsCoverShown(); }, 3.0));
        // The cover is gone but the pan has not begun, which fixes the order of the two.
        EXPECT_EQ(park->GetMainSceneController()->PlayedIntros(), 0);
        EXPECT_FALSE(MainLocalDirector::s_playIntro);
        ASSERT_TRUE(StepUntil([&] { return park->GetMainSceneController()->PlayedIntros() == 1; }, 3.0));
        // True again, so that the map pans at once when it is next opened by itself.
        EXPECT_TRUE(MainLocalDirector::s_playIntro);
        EXPECT_TRUE(curtain->IsShown());
        Seconds(0.5f);
        EXPECT_EQ(m_popups->NormalQueue(), std::vector<PopupView*>{}) << "the curtain is dismissed at its animation's end";
        Step(2);
        // An empty queue is not enough: the curtain's object must be gone too, and it is given two
        // frames for that.
        EXPECT_EQ(Platform::SceneManager::FindObjectOfType<PopupStartup>(true), nullptr);
        EXPECT_EQ(park->GetMainSceneController()->PlayedIntros(), 1);
    }
}

// The record comes while the curtain is still falling, the reverse of the first test, and must be
// kept until it is down.
TEST_F(StartupSceneTest, AfterTheOfferOnlyTheAppRemindersAreSetAndTheDailyRewardChoosesTheFirstText)
{
    StartServices(true);
    m_notifications->ScheduleNotification(NotificationCategories::k_retention, Platform::TimeSpan(9, 0, 0, 0), "Old offer", "Old");
    ASSERT_NE(EnterStartup(), nullptr);
    m_connection->EnterDone();
    // A record read before the curtain is down: the reminders follow at once when it is.
    Step();
    m_progress->Read(Json::JsonDictionary{{"RO", true}, {"TutoDone", true}});
    EXPECT_EQ(Pending("Retention"), 1u) << "not before the curtain is down";
    Seconds(1.1f);
    // Only the first of the three titles changes; the other two are those of the plain set.
    EXPECT_EQ(Titles("App"), (std::vector<std::string>{"RetentionTitlePremium", "RetentionTitleDay3", "RetentionTitleDay5"}))
        << "a first daily reward, tomorrow's, pays premium";
    EXPECT_EQ(Titles("Retention"), std::vector<std::string>{});
    // The old offer is cancelled although no new one takes its place.
    EXPECT_EQ(Pending("Retention"), 0u);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "Retention reminders set: 3 App (the first with the premium texts), no Retention"));
}

TEST_F(StartupSceneTest, TheCurtainKeepsItsPictureWithoutAnEntranceAnimalItCanShow)
{
    // An empty list, an entry that is a path and not an animal, and an unknown animal must all end
    // with the default picture.
    for (const char* list : {"[]", R"(["../Images/Startup/Medallion"])", R"(["NoSuchAnimal"])"})
    {
        SCOPED_TRACE(list);
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        StartServices(false);
        Json::JsonDictionary tuning{{"EntranceAnimals", Json::JsonWrapper::Deserialize(list)}};
        // Must come before the scene is entered, as the curtain has chosen its picture by the time
        // the director is ready.
        GlobalDirector::Service<TunedSettingsService>()->LoadSettings(tuning);
        GameStartupLocalDirector* director = EnterStartup();
        ASSERT_TRUE(director && director->GetPopupStartup());
        const auto& sprite = director->GetPopupStartup()->AnimalImage()->GetSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetTexture(), Platform::Resources::LoadTexture(PopupStartup::k_defaultAnimalPath));
    }
}

TEST_F(StartupSceneTest, WithoutACurtainTheParkMapIsUncoveredAtOnceAndTheOtherPopupTakenAway)
{
    StartServices(false);
    // A template of another kind under the curtain's id.
    m_popups->RegisterPopupTemplate(PopupIdentifiers::k_startup, [](Platform::GameObject& root) { root.AddComponent<PopupView>(); });
    // The plain PopupView opens under the curtain's id but is not a PopupStartup, so the director
    // has no curtain and logs an error.
    GameStartupLocalDirector* director = EnterStartup();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->GetPopupStartup(), nullptr);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "is no curtain"));
    // No wait for an intro: with no curtain to fall, the map may load as soon as the connection is
    // done.
    m_connection->EnterDone();
    m_progress->Read(Json::JsonDictionary{});
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIdentifiers::k_mainMenu && Park() && Park()->IsReady(); }, 3.0));
    Step(2);
    EXPECT_FALSE(Park()->GetMainSceneView()->IsCoverShown());
    // Without a lift to wait for, the cover goes and the pan starts on their own, and the flag
    // ends up raised as after a normal start.
    EXPECT_EQ(Park()->GetMainSceneController()->PlayedIntros(), 1);
    EXPECT_TRUE(MainLocalDirector::s_playIntro);
    EXPECT_EQ(m_popups->NormalQueue(), std::vector<PopupView*>{});
}

TEST_F(StartupSceneTest, TheParkMapOpenedByItselfPansAtOnceAndUncoversWhenIdle)
{
    StartServices(false);
    // Back from another scene: connected and the record read since the start.
    m_connection->OnConnected();
    m_progress->Read(Json::JsonDictionary{});
    // Raised, this flag lets the map pan without waiting for a curtain.
    MainLocalDirector::s_playIntro = true;
    Platform::SceneManager::LoadSceneImmediate(SceneIdentifiers::k_mainMenu);
    ASSERT_TRUE(StepUntil([] { return Park() && Park()->IsReady(); }, 3.0));
    Step(2);
    ASSERT_NE(Park()->GetMainSceneController(), nullptr);
    EXPECT_EQ(Park()->GetMainSceneController()->PlayedIntros(), 1);
    // Here the cover outlasts the start of the pan, while under the curtain it goes first.
    EXPECT_TRUE(Park()->GetMainSceneView()->IsCoverShown());
    // The extra tenth of a second takes the clock past the end of the pan.
    Seconds(MainSceneController::k_introDuration + 0.1f);
    EXPECT_FALSE(Park()->GetMainSceneView()->IsCoverShown());
    const Platform::Vector3 camera = Platform::Camera::Main()->GetGameObject().GetTransform().Position();
    // The pan ends with the camera at the entrance's height; only y is compared.
    EXPECT_NEAR(camera.y, Park()->GetMainSceneView()->Entrance()->Position().y, 1e-4f) << "at the entrance";
}
