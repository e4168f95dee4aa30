#pragma once

#include "framework/core/GlobalDirector.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/engine/Routine.h"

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
