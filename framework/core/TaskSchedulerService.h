#pragma once

#include "framework/core/Service.h"

#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

namespace CoreFramework
{
    // Where thread-pool work leaves and re-enters the main thread. Main-thread
    // tasks wait in a locked queue until the scheduler's next update.
    class TaskSchedulerService : public Service
    {
    public:
        PLATFORM_TYPE(TaskSchedulerService, "CoreFramework.TaskSchedulerService")

        using Task = std::function<void()>;

        class ITaskHandler
        {
        public:
            virtual ~ITaskHandler() = default;
            virtual void Update() = 0;
            virtual bool IsMainThread() const = 0;
            virtual void ScheduleBackgroundTask(Task task) = 0;
            virtual void ScheduleMainThreadTask(Task task) = 0;
        };

        class TaskHandlerThreaded : public ITaskHandler
        {
        public:
            TaskHandlerThreaded();
            void Update() override;
            bool IsMainThread() const override;
            void ScheduleBackgroundTask(Task task) override;
            void ScheduleMainThreadTask(Task task) override;

        private:
            std::queue<Task> m_queuedTasks;
            std::mutex m_lock;
            std::thread::id m_mainThread;
        };

        TaskSchedulerService();
        ~TaskSchedulerService() override;

        // Runs the task on a thread-pool thread; nothing comes back but what the
        // task itself queues for the main thread.
        void ScheduleBackgroundTask(Task task) { m_taskHandler->ScheduleBackgroundTask(std::move(task)); }
        // Queues the task for the main thread; callable from any thread.
        void ScheduleMainThreadTask(Task task) { m_taskHandler->ScheduleMainThreadTask(std::move(task)); }
        bool IsMainThread() const { return m_taskHandler->IsMainThread(); }

        void ServiceUpdate() override { m_taskHandler->Update(); }

    private:
        std::unique_ptr<ITaskHandler> m_taskHandler;
    };
}
