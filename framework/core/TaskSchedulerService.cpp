/*
 * Sends work to the shared thread pool and runs follow-up work from a queue drained once per
 * update. The threads meet in that queue, which is touched only under m_lock. Results reach the
 * main thread only if a background task schedules them there itself.
 */
#include "framework/core/TaskSchedulerService.h"

#include "platform/core/Log.h"
#include "platform/core/ThreadPool.h"

#include <exception>
#include <string>

namespace CoreFramework
{
    TaskSchedulerService::TaskSchedulerService() : m_taskHandler(std::make_unique<TaskHandlerThreaded>()) {}

    // Background tasks hold on to the scheduler to hand their results back.
    TaskSchedulerService::~TaskSchedulerService() { Platform::ThreadPool::Shared().WaitIdle(); }

    // Whichever thread constructs the handler counts as the main thread from then on.
    TaskSchedulerService::TaskHandlerThreaded::TaskHandlerThreaded() : m_mainThread(std::this_thread::get_id()) {}

    void TaskSchedulerService::TaskHandlerThreaded::Update()
    {
        std::queue<Task> tasks;
        {
            std::lock_guard lock(m_lock);
            // Taking the whole queue keeps the lock short and leaves it free while tasks run. A
            // task that schedules another would otherwise lock the same non-recursive mutex twice;
            // its new task waits for the next update instead.
            std::swap(tasks, m_queuedTasks);
        }
        // Each task runs in its own guard: one failing task must not drop the
        // tasks queued after it.
        while (!tasks.empty())
        {
            Task task = std::move(tasks.front());
            tasks.pop();
            try
            {
                // Empty tasks can get into this queue, and calling an empty std::function throws.
                if (task) task();
            }
            catch (const std::exception& e)
            {
                Platform::Log::Error(std::string("Main-thread task failed: ") + e.what());
            }
            catch (...)
            {
                Platform::Log::Error("Main-thread task failed with an unknown error");
            }
        }
    }

    bool TaskSchedulerService::TaskHandlerThreaded::IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    void TaskSchedulerService::TaskHandlerThreaded::ScheduleBackgroundTask(Task task)
    {
        // Empty tasks are dropped here, before they reach the pool.
        if (task) Platform::ThreadPool::Shared().Enqueue(std::move(task));
    }

    void TaskSchedulerService::TaskHandlerThreaded::ScheduleMainThreadTask(Task task)
    {
        std::lock_guard lock(m_lock);
        m_queuedTasks.push(std::move(task));
    }
}
