/*
 * Runs queued work on a fixed set of threads. Enqueue adds an item and wakes one worker; Run takes
 * items from the front, executes them outside the lock and reports when nothing is left. The mutex
 * guards the queue, the running count and the stop flag.
 */
#include "platform/core/ThreadPool.h"

#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace Platform
{
    ThreadPool::ThreadPool(unsigned threads)
    {
        if (threads == 0) threads = 1;
        for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { Run(); });
    }

    ThreadPool::~ThreadPool()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock so that a worker about to sleep cannot miss the wake-up.
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& thread : m_threads) thread.join();
    }

    void ThreadPool::Enqueue(std::function<void()> work)
    {
        if (!work) return;
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(work));
        }
        m_wake.notify_one();
    }

    void ThreadPool::WaitIdle()
    {
        std::unique_lock lock(m_mutex);
        // Must not be called from a work item, which counts as running itself and would wait
        // forever.
        m_idle.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
    }

    bool ThreadPool::IsIdle()
    {
        std::lock_guard lock(m_mutex);
        return m_queue.empty() && m_running == 0;
    }

    ThreadPool& ThreadPool::Shared()
    {
        static ThreadPool pool(4);
        return pool;
    }

    void ThreadPool::Run()
    {
        for (;;)
        {
            std::function<void()> work;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                // Stopping workers leave only once the queue is empty, so the destructor's join
                // waits for queued work too.
                if (m_queue.empty()) return; // stopping
                work = std::move(m_queue.front());
                m_queue.pop_front();
                // Counted under the same lock as the removal, so an item in transit never looks
                // idle.
                ++m_running;
            }
            try
            {
                work();
            }
            catch (const std::exception& e)
            {
                Log::Error(std::string("Background task failed: ") + e.what());
            }
            catch (...)
            {
                Log::Error("Background task failed with an unknown error");
            }
            {
                std::lock_guard lock(m_mutex);
                --m_running;
                if (m_queue.empty() && m_running == 0) m_idle.notify_all();
            }
        }
    }
}
