#pragma once

#include "framework/core/GlobalDirector.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPool.h"
#include "platform/engine/Routine.h"

#include <atomic>

#include <functional>
#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    // Small operations on back-end replies that the online services share.
    class PlayFabExtension
    {
    public:
        PlayFabExtension() = delete;

        // Whether a server function's result carries no error: neither the
        // back-end's function error nor {"success": false} in its result.
        static bool IsSuccess(const Platform::BackendFunctionResult& result);

        // Whether the error says the call never reached the back-end (no
        // connection, the service unavailable, no session), so that trying
        // again later can still succeed.
        static bool IsUnreached(const Platform::BackendError& error);

        // Calls `then` on the main thread, in the frame in which the call (a
        // back-end reply or an HTTP request) is found done, unless `owner` has
        // expired by then (the service or container that asked has gone). The
        // wait is a routine of the global director; without one nothing is
        // called and false is answered.
        template <class Call>
        static bool WhenDone(std::shared_ptr<Call> call, std::weak_ptr<void> owner, std::function<void(const Call&)> then)
        {
            if (!call) return false;
            if (!CoreFramework::GlobalDirector::HasInstance())
            {
                Platform::Log::Error("No global director to wait for a back-end call");
                return false;
            }
            return static_cast<bool>(CoreFramework::GlobalDirector::ExecuteRoutine(AwaitCall<Call>(std::move(call), std::move(owner), std::move(then))));
        }

        // The result of work done on the thread pool; done once `value` is set.
        template <class T>
        struct BackgroundResult
        {
            std::atomic<bool> done{false};
            T value{};
            bool IsDone() const { return done.load(std::memory_order_acquire); }
        };

        // Runs the work on the thread pool; wait for the result with WhenDone.
        // The work must own everything it reads. A failing work item leaves the
        // default value.
        template <class T>
        static std::shared_ptr<BackgroundResult<T>> RunInBackground(std::function<T()> work)
        {
            auto result = std::make_shared<BackgroundResult<T>>();
            Platform::ThreadPool::Shared().Enqueue([result, work = std::move(work)] {
                try
                {
                    result->value = work();
                }
                catch (...)
                {
                    Platform::Log::Error("A background step of a back-end transfer failed");
                }
                result->done.store(true, std::memory_order_release);
            });
            return result;
        }

    private:
        template <class Call>
        static Platform::Routine AwaitCall(std::shared_ptr<Call> call, std::weak_ptr<void> owner, std::function<void(const Call&)> then)
        {
            std::function<bool()> done = [call] { return call->IsDone(); };
            Platform::WaitUntil untilDone(done);
            co_await untilDone;
            if (owner.expired() || !then) co_return;
            then(*call);
        }
    };
}
