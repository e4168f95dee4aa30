/*
 * Checks the services that depend on the frame loop: tasks handed to the main thread, the back
 * key, and stopping a delayed routine. Tasks and key presses are set up first and take effect when
 * a test calls Step. The services come from the global director that the fixture starts, so the
 * pointers are fetched after that start.
 */
#include "framework/core/InputService.h"
#include "framework/core/RoutineExtension.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/ui/SceneService.h"
#include "platform/core/ThreadPool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "support/DirectorFixture.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace CoreFramework;

class SchedulerTest : public Testing::DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        StartGlobalDirector<SceneService, TaskSchedulerService, InputService>();
        m_scheduler = GlobalDirector::Service<TaskSchedulerService>();
        m_input = GlobalDirector::Service<InputService>();
    }
    TaskSchedulerService* m_scheduler = nullptr;
    InputService* m_input = nullptr;
};

TEST_F(SchedulerTest, TasksFromWorkersRunInOrderAtTheNextUpdate)
{
    std::vector<std::string> ran;
    // Starts as true, so the check for false below also fails if the worker never ran.
    std::atomic<bool> onMainInWorker{true};
    m_scheduler->ScheduleBackgroundTask([&] {
        onMainInWorker = m_scheduler->IsMainThread();
        for (const char* name : {"A", "B", "C"})
            m_scheduler->ScheduleMainThreadTask([&ran, name, this] {
                ran.push_back(name);
                if (std::string(name) == "A") m_scheduler->ScheduleMainThreadTask([&ran] { ran.push_back("queued by A"); });
            });
    });
    // Waits until the worker has queued its tasks; otherwise Step could run before they are there.
    // The tasks themselves run on the main thread, so ran needs no lock.
    Platform::ThreadPool::Shared().WaitIdle();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(onMainInWorker);
    EXPECT_TRUE(m_scheduler->IsMainThread());
    Step();
    // The task queued by A while the queue is being run waits for the next update, so a task that
    // requeues itself cannot keep one frame from ending.
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C"}));
    Step();
    EXPECT_EQ(ran.back(), "queued by A");
}

TEST_F(SchedulerTest, AFailingTaskDoesNotDropTheOnesAfterIt)
{
    std::vector<int> ran;
    m_scheduler->ScheduleMainThreadTask([&] { ran.push_back(1); });
    m_scheduler->ScheduleMainThreadTask([] { throw std::runtime_error("broken"); });
    m_scheduler->ScheduleMainThreadTask([&] { ran.push_back(3); });
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "broken"));
}

TEST_F(SchedulerTest, BackKeyReachesTheLatestListenerOfTheActiveScene)
{
    Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
    Platform::SceneManager::RegisterScene("Overlay", [](Platform::Scene&) {});
    Platform::SceneManager::LoadSceneImmediate("Park");
    std::vector<std::string> heard;
    // Kept in variables because removal is given the same callback that was added.
    Platform::Action l1 = [&] { heard.push_back("L1"); };
    Platform::Action l2 = [&] { heard.push_back("L2"); };
    Platform::Action top = [&] { heard.push_back("top"); };
    m_input->AddBackButtonListener(l1);
    m_input->AddBackButtonListener(l2);
    auto press = [&] {
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        Step();
    };
    press();
    m_input->RemoveBackButtonListener(l2);
    press();

    Platform::SceneManager::LoadSceneImmediate("Overlay", Platform::LoadSceneMode::Additive);
    Platform::SceneManager::SetActiveScene(Platform::SceneManager::GetSceneByName("Overlay"));
    m_input->AddBackButtonListener(top);
    m_input->AddBackButtonListener(l1); // the same callback in two scenes
    press();
    m_input->RemoveBackButtonListener(l1);
    press();
    Platform::SceneManager::SetActiveScene(Platform::SceneManager::GetSceneByName("Park"));
    press(); // l1 left both lists: nothing in the park any more
    // Five presses give four lines. In the park L2 is the latest, then L1 once L2 is removed. In
    // the overlay L1 was added last, then top remains after its removal. The fifth press finds the
    // park's list empty.
    EXPECT_EQ(heard, (std::vector<std::string>{"L2", "L1", "L1", "top"}));
}

TEST_F(SchedulerTest, RoutineStopIsHarmlessOnceTheDirectorIsGone)
{
    int ran = 0;
    auto handle = GlobalDirector::WaitFor(0.1, [&] { ++ran; });
    // Stopped before a frame has passed, so the routine must not run in the ten frames that
    // follow.
    RoutineExtension::Stop(handle);
    Step(10);
    EXPECT_EQ(ran, 0);
    Platform::Engine::Instance().Quit();
    // The handle now outlives the director that issued it, and the next call passes one that never
    // stood for a routine. Both calls just have to return.
    RoutineExtension::Stop(handle);
    RoutineExtension::Stop({});
    SUCCEED();
}
