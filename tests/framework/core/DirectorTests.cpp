/*
 * Checks the life of the global director and of scene directors: creation, start-up spread over
 * frames, pause, quit, scene unload, service lookup and timed callbacks. Recording services and a
 * scene director write each life-cycle call to a shared log, prefixed with the frame number, so
 * the tests can compare both the order of calls and the frame they fall in. Expected frame numbers
 * depend on how each test starts its directors and how many frames it steps before the check.
 */
#include "framework/core/ControllerService.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "support/DirectorFixture.h"

#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    std::vector<std::string> g_log;

    // Gives lines such as "2 S1 pause": the frame count, a space, then the event.
    void Record(const std::string& what) { g_log.push_back(std::to_string(Platform::Time::FrameCount()) + " " + what); }

    // The number makes each instance a separate C++ type, so several can be registered and looked
    // up side by side. They all share the platform type name "Tests.Recording", so a logged
    // message with that name doesn't tell which one it means.
    template <int N>
    class Recording : public Service
    {
    public:
        PLATFORM_TYPE(Recording, "Tests.Recording")
        Recording() { OnServiceReady.Add([] { Record(Name() + " ready"); }); }
        static std::string Name() { return "S" + std::to_string(N); }
        void OnCompleteInitialisation() override { Record(Name() + " init"); }
        void ServiceUpdate() override { Record(Name() + " update"); }
        void OnServicePause() override { Record(Name() + " pause"); }
        void OnServiceResume() override { Record(Name() + " resume"); }
        void OnUnregister() override { Record(Name() + " unregister"); }
    };

    class SceneDirector : public LocalDirector
    {
    public:
        PLATFORM_TYPE(SceneDirector, "Tests.SceneDirector")

    protected:
        void OnRegisteringLocalServices() override
        {
            Record("scene registers");
            m_serviceSupplier->RegisterService<Recording<10>>();
        }
        void StartInitialisedState() override { Record("scene ready"); }
    };

    class DirectorTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            g_log.clear();
            // The hook is static and runs in the global director's first update, so it has to be
            // set before that. A test that wants other services replaces it before starting the
            // director.
            Testing::TestGlobalDirector::s_register = [](ServiceSupplier& services, FactorySupplier&) {
                Record("global registers");
                services.RegisterService<Recording<1>>();
                services.RegisterService<Recording<2>>();
            };
            Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) { Platform::GameObject::Create("Director")->AddComponent<SceneDirector>(); });
        }

        // Returns the events of one frame without their prefix. The space in the prefix matters:
        // "1 " doesn't match a line of frame 10, where a bare "1" would.
        std::vector<std::string> Frame(long frame)
        {
            std::vector<std::string> result;
            std::string prefix = std::to_string(frame) + " ";
            for (auto& line : g_log)
                if (line.rfind(prefix, 0) == 0) result.push_back(line.substr(prefix.size()));
            return result;
        }
    };
}

TEST_F(DirectorTest, FirstSceneMakesTheGlobalDirectorAndBothStartFrameByFrame)
{
    Platform::SceneManager::LoadSceneImmediate("Park");
    // Asked for before any service is registered, so the callback is kept until frame 3, where it
    // runs after the services' own ready events.
    GlobalDirector::CallWhenReady([] { Record("global ready event"); });
    Step(4);

    // Frame 1: the scene director looks for the global director, which is made from its template.
    EXPECT_TRUE(Frame(1).empty());
    ASSERT_NE(Platform::SceneManager::FindObjectOfType<GlobalDirector>(), nullptr);
    // Frame 2: the global director's first update registers and initialises its services.
    EXPECT_EQ(Frame(2), (std::vector<std::string>{"global registers", "S1 init", "S2 init"}));
    // Frame 3: services updated, found ready, the ready event; then the scene director registers.
    EXPECT_EQ(Frame(3), (std::vector<std::string>{"S1 update", "S2 update", "S1 ready", "S2 ready", "global ready event",
                                                  "scene registers", "S10 init"}));
    // Frame 4: the scene director becomes ready one update later.
    EXPECT_EQ(Frame(4), (std::vector<std::string>{"S1 update", "S2 update", "S10 update", "S10 ready", "scene ready"}));

    auto* scene = Platform::SceneManager::FindObjectOfType<SceneDirector>();
    ASSERT_NE(scene, nullptr);
    // The scene director's own hook registers only S10, yet slot 0 holds the controller service:
    // it goes in first. As services unregister in reverse order, it also goes last.
    EXPECT_NE(scene->GetServiceSupplier()->At(0), nullptr);
    EXPECT_EQ(scene->GetServiceSupplier()->At(0)->GetType().name, "CoreFramework.ControllerService");

    // After ready, CallWhenReady runs before it returns.
    bool ran = false;
    GlobalDirector::CallWhenReady([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(DirectorTest, PauseIsIgnoredUntilReadyThenRelayedInOrder)
{
    GlobalDirector::GetInstance();
    Step(); // registered, not ready
    g_log.clear();
    Platform::Engine::Instance().SetApplicationPaused(true);
    Platform::Engine::Instance().SetApplicationPaused(false);
    // The pause that came too early is dropped, not saved up: the log is cleared again after the
    // next step, and later only the second pause and resume show.
    EXPECT_TRUE(g_log.empty());
    Step();
    ASSERT_TRUE(GlobalDirector::IsGlobalDirectorReady());
    g_log.clear();
    Platform::Engine::Instance().SetApplicationPaused(true);
    Platform::Engine::Instance().SetApplicationPaused(false);
    // Still frame 2, since no step comes between: the calls are relayed inside
    // SetApplicationPaused. Pause and resume both go in registration order, unlike unregistering,
    // which runs backwards.
    EXPECT_EQ(g_log, (std::vector<std::string>{"2 S1 pause", "2 S2 pause", "2 S1 resume", "2 S2 resume"}));
}

TEST_F(DirectorTest, QuitDisposesSceneDirectorsBeforeTheGlobalDirector)
{
    Platform::SceneManager::LoadSceneImmediate("Park");
    Step(4);
    g_log.clear();
    Platform::Engine::Instance().Quit();
    // The scene's service goes first, then the global ones in reverse of registration. All carry
    // frame 4 because Quit does the work before it returns.
    EXPECT_EQ(g_log, (std::vector<std::string>{"4 S10 unregister", "4 S2 unregister", "4 S1 unregister"}));
    EXPECT_FALSE(GlobalDirector::HasInstance());
    EXPECT_FALSE(GlobalDirector::IsGlobalDirectorReady());
}

TEST_F(DirectorTest, DisposedGlobalDirectorAnswersNullInsteadOfReachingThroughNothing)
{
    GlobalDirector* director = StartGlobalDirectorWithRegistration();
    director->Dispose();
    director->Dispose(); // a second disposal does nothing
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "2 S1 unregister"), 1);
    // Drops what start-up and disposal logged, so the errors checked below can only come from the
    // calls made after disposal.
    m_log.Clear();
    EXPECT_FALSE(GlobalDirector::IsGlobalDirectorReady());
    EXPECT_FALSE(GlobalDirector::WaitFor(0, [] {}));
    EXPECT_FALSE(GlobalDirector::WaitForFrame([] {}));
    EXPECT_EQ(GlobalDirector::Service<Recording<1>>(), nullptr);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "The GlobalDirector has been already disposed"));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Cannot access 'Tests.Recording' until the GlobalDirector is fully initialised"));
}

TEST_F(DirectorTest, ASecondGlobalDirectorRemovesItself)
{
    GlobalDirector* first = StartGlobalDirectorWithRegistration();
    Platform::GameObject* extra = Platform::GameObject::Create("Extra");
    extra->AddComponent<Testing::TestGlobalDirector>();
    Step(3);
    EXPECT_EQ(GlobalDirector::GetInstance(), first);
    EXPECT_EQ(extra->GetComponent<GlobalDirector>(), nullptr) << "only the duplicate component goes";
    EXPECT_TRUE(Platform::Handle<Platform::GameObject>(extra));
    // Both components share the static hook, so a second entry would mean the duplicate had
    // registered services before it removed itself. Matching the end of the line ignores the frame
    // number.
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](auto& line) { return line.ends_with("global registers"); }), 1);
}

TEST_F(DirectorTest, MissingTemplateIsReportedAndLookupsFail)
{
    // No scene here holds a global director, so without the template GetInstance has nothing to
    // find and nothing to build from.
    Platform::Resources::RemoveTemplate(GlobalDirector::k_defaultDirectorPath);
    EXPECT_EQ(GlobalDirector::GetInstance(), nullptr);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Failed to find a GlobalDirector - and to create a default one"));
    bool ran = false;
    GlobalDirector::CallWhenReady([&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(DirectorTest, UnloadingASceneUnregistersItsServicesControllerServiceLast)
{
    Platform::SceneManager::RegisterScene("Empty", [](Platform::Scene&) {});
    Platform::SceneManager::LoadSceneImmediate("Park");
    Step(4);
    g_log.clear();
    Platform::SceneManager::LoadSceneAsync("Empty", Platform::LoadSceneMode::Single);
    Step();
    // The four steps ended in frame 4, so the unload falls in frame 5. Only the first entry is
    // compared because the global services outlive the scene and go on logging updates.
    EXPECT_EQ(g_log.front(), "5 S10 unregister");
    EXPECT_TRUE(GlobalDirector::IsGlobalDirectorReady());
}

TEST_F(DirectorTest, ServiceLookupDuringRegistrationFindsEarlierServicesOnly)
{
    struct Probe : Service
    {
        // The lookups sit in the constructor, so they run while RegisterService is making the
        // probe: S1 is already in, S2 not yet.
        PLATFORM_TYPE(Probe, "Tests.Probe")
        Probe()
        {
            earlier = GlobalDirector::Service<Recording<1>>() != nullptr;
            later = GlobalDirector::Service<Recording<2>>() != nullptr;
        }
        // Each starts at the opposite of the expected value, so a constructor that never did the
        // lookups would fail the test.
        bool earlier = false, later = true;
    };
    Probe* probe = nullptr;
    Testing::TestGlobalDirector::s_register = [&](ServiceSupplier& services, FactorySupplier&) {
        services.RegisterService<Recording<1>>();
        probe = services.RegisterService<Probe>();
        services.RegisterService<Recording<2>>();
    };
    StartGlobalDirectorWithRegistration();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->earlier);
    EXPECT_FALSE(probe->later);
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Service Tests.Recording not registered - returns null"));
}

TEST_F(DirectorTest, TimedCallbacksOutliveScenesAndNeverRunWithinTheCall)
{
    StartGlobalDirectorWithRegistration();
    int scaled = 0, real = 0, frame = 0;
    // A wait of zero still doesn't run inside the call; it comes with the next step.
    GlobalDirector::WaitFor(0, [&] { ++scaled; });
    GlobalDirector::WaitForFrame([&] { ++frame; });
    // At half speed a one-second WaitFor needs two real seconds, while WaitForRealTime takes no
    // notice of the scale.
    Platform::Time::SetTimeScale(0.5f);
    GlobalDirector::WaitFor(1.0, [&] { ++scaled; });
    GlobalDirector::WaitForRealTime(1.0, [&] { ++real; });
    // Would be due after 0.2 real seconds, well within the 60 frames below, and would push the
    // count from 1 to 101 if the cancelling failed.
    auto cancelled = GlobalDirector::WaitFor(0.1, [&] { scaled += 100; });
    GlobalDirector::CancelRoutine(cancelled);
    EXPECT_EQ(scaled + real + frame, 0);
    Step();
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(frame, 1);
    Step(60); // one second of real time, half a second of game time
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 1);
    Step(60);
    // By now 121 frames have passed, just over two real seconds and so just over one of game time,
    // which makes the scaled one-second wait due.
    EXPECT_EQ(scaled, 2);
}
