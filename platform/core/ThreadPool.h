#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{
    // A small fixed pool of worker threads. Every work item runs inside a guard:
    // an exception is logged and the worker goes on.
    class ThreadPool
    {
    public:
        explicit ThreadPool(unsigned threads = 4);
        ~ThreadPool();
        ThreadPool(const ThreadPool&) = delete;
        ThreadPool& operator=(const ThreadPool&) = delete;

        void Enqueue(std::function<void()> work);
        // Blocks until the queue is empty and no work item runs (tests, shutdown).
        void WaitIdle();
        // Nothing queued and no work item running.
        bool IsIdle();

        // The process-wide pool.
        static ThreadPool& Shared();

    private:
        void Run();

        std::mutex m_mutex;
        std::condition_variable m_wake;
        std::condition_variable m_idle;
        std::deque<std::function<void()>> m_queue;
        std::vector<std::thread> m_threads;
        unsigned m_running = 0;
        bool m_stopping = false;
    };
}
