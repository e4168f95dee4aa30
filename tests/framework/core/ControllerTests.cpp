/*
 * Checks when controllers are updated and disposed by the scene director they belong to. The
 * fixture starts a global director, then a scene director with one extra service, and each probe
 * writes its updates and its disposal to one shared log. The tests step frames, dispose probes or
 * destroy the director, and compare the whole log, so order, gaps and repeats all matter.
 */
#include "framework/core/ControllerService.h"
#include "framework/core/LocalDirector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/DirectorFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    // Shared by the probes and the extra service, so their entries interleave in true order. It
    // outlives a test, which is why SetUp empties it.
    std::vector<std::string> g_log;

    class Probe : public Controller
    {
    public:
        Probe(LocalDirector* director, std::string name) : Controller(director), m_name(std::move(name)) {}
        void Update() override
        {
            g_log.push_back(m_name);
            if (onUpdate) onUpdate();
        }
        // Lets a test act in the middle of an update pass, after the probe has logged its name.
        std::function<void()> onUpdate;

    protected:
        void OnDispose() override { g_log.push_back("dispose " + m_name); }

    private:
        std::string m_name;
    };

    class Unregistering : public Service
    {
    public:
        PLATFORM_TYPE(Unregistering, "Tests.Unregistering")
        void OnUnregister() override { g_log.push_back("other service unregistered"); }
    };

    class Director : public LocalDirector
    {
    public:
        PLATFORM_TYPE(Director, "Tests.Director")

    protected:
        void OnRegisteringLocalServices() override { m_serviceSupplier->RegisterService<Unregistering>(); }
    };

    class ControllerTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            g_log.clear();
            StartGlobalDirector<>();
            m_director = Platform::GameObject::Create("Director")->AddComponent<Director>();
            Step(2);
            // A fatal failure in SetUp keeps the test body from running, so the tests can count on
            // a ready director.
            ASSERT_TRUE(m_director->IsReady());
        }
        LocalDirector* m_director = nullptr;
    };
}

TEST_F(ControllerTest, UpdatedInSubscriptionOrderWhileActive)
{
    auto a = Controller::Create<Probe>(m_director, "A");
    auto b = Controller::Create<Probe>(m_director, "B");
    Step();
    m_director->SetUpdateState(false);
    Step();
    m_director->SetUpdateState(true);
    Step();
    // Three frames but two passes: the frame stepped with updates switched off adds nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "A", "B"}));
}

TEST_F(ControllerTest, AddedDuringAPassRunsInItAndSelfDisposalSkipsTheNextOnce)
{
    auto a = Controller::Create<Probe>(m_director, "A");
    auto b = Controller::Create<Probe>(m_director, "B");
    auto c = Controller::Create<Probe>(m_director, "C");
    std::shared_ptr<Probe> late;
    a->onUpdate = [&] {
        a->Dispose();
        a->onUpdate = nullptr;
    };
    c->onUpdate = [&] {
        if (!late) late = Controller::Create<Probe>(m_director, "Late");
    };
    Step();
    Step();
    // First pass: A disposes itself, the list closes up and B, now in A's place, is passed over; C
    // runs and adds Late, which the same pass still reaches. Second pass: B, C and Late run
    // normally.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "dispose A", "C", "Late", "B", "C", "Late"}));
}

TEST_F(ControllerTest, DisposeRunsOnceAndUnloadDisposesTheRestAfterOtherServices)
{
    auto a = Controller::Create<Probe>(m_director, "A");
    auto b = Controller::Create<Probe>(m_director, "B");
    a->Dispose();
    a->Dispose();
    Platform::Object::Destroy(&m_director->GetGameObject());
    Step();
    // A appears once despite two Dispose calls. B, still live at the unload, is disposed only
    // after the director's other service has unregistered.
    EXPECT_EQ(g_log, (std::vector<std::string>{"dispose A", "other service unregistered", "dispose B"}));
    EXPECT_TRUE(b->IsDisposed());
}

TEST_F(ControllerTest, ControllerWithoutDirectorIsNeverUpdatedAndDisposesSafely)
{
    auto orphan = Controller::Create<Probe>(nullptr, "orphan");
    Step();
    orphan->Dispose();
    EXPECT_EQ(g_log, (std::vector<std::string>{"dispose orphan"}));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "without a scene director"));
}

TEST_F(ControllerTest, ControllerOwnedOnlyByTheServiceSurvivesItsOwnDisposal)
{
    // Made and forgotten: the service is the only owner, and the controller
    // disposes itself from outside an update pass (a button, a timed callback).
    std::weak_ptr<Probe> weak = Controller::Create<Probe>(m_director, "solo");
    ASSERT_FALSE(weak.expired());
    // A raw pointer, because a shared_ptr kept here would be a second owner and hide what is
    // tested. It dangles once Dispose returns, so it must not be used after that.
    Probe* self = weak.lock().get();
    self->Dispose();
    EXPECT_TRUE(weak.expired()) << "the service let go of it";
    EXPECT_EQ(g_log, (std::vector<std::string>{"dispose solo"}));
}
