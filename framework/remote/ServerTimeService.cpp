/*
 * Turns the device clock into server time by an offset and polls the back-end to refresh that
 * offset while listening and logged in. ServiceUpdate decides when to ask, RequestServerTime sends
 * the query, and AwaitServerTime hands the reply to a closure that updates m_difference and
 * reports the outcome. OnCompleteInitialisation has to find an ILoginState before ServiceUpdate
 * can poll. The shared m_alive flag lets a late reply notice that the service has been
 * unregistered or destroyed.
 */
#include "framework/remote/ServerTimeService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/FileSystem.h"
#include "framework/remote/ILoginState.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace CoreFramework
{
    namespace
    {
        using Location = FileSystem::Location;

        // Both parameters are taken by value, so the coroutine frame keeps the reply and the
        // continuation alive across the suspension.
        Platform::Routine AwaitServerTime(std::shared_ptr<Platform::BackendReply<Platform::DateTime>> reply,
                                          std::function<void(const Platform::BackendReply<Platform::DateTime>&)> then)
        {
            std::function<bool()> done = [reply] { return reply->IsDone(); };
            Platform::WaitUntil untilDone(done);
            co_await untilDone;
            then(*reply);
        }
    }

    ServerTimeService::ServerTimeService() = default;

    ServerTimeService::~ServerTimeService() { *m_alive = false; }

    Platform::DateTime ServerTimeService::GetCurrentTime() const { return Platform::Time::Now() + m_difference; }

    void ServerTimeService::StartListening()
    {
        // A full timer makes the next logged-in update ask at once instead of after 15 seconds.
        m_timer = k_delay;
        m_startListening = true;
    }

    void ServerTimeService::StopListening() { m_startListening = false; }

    void ServerTimeService::RequestServerTime(ResponseCallback callback)
    {
        LoadDifference();
        std::weak_ptr<bool> alive = m_alive;
        auto answer = [this, alive, callback](const Platform::BackendReply<Platform::DateTime>& reply) {
            auto living = alive.lock();
            // After OnUnregister the object may still exist, so the flag is tested as well as the
            // pointer; in either case the callback is not run.
            if (!living || !*living) return;
            bool answered = !reply.IsError();
            // A server at 12:00:30 against a device at 12:00:00 gives +30 s, so at 12:10:00 on the
            // device GetCurrentTime returns 12:10:30.
            if (answered) m_difference = reply.Result() - Platform::Time::Now();
            if (callback) callback(answered);
        };
        auto reply = Platform::Backend::Instance().GetServerTime();
        if (!reply || !GlobalDirector::ExecuteRoutine(AwaitServerTime(reply, answer)))
        {
            if (callback) callback(false);
        }
    }

    void ServerTimeService::OnCompleteInitialisation()
    {
        // The login state is published by the online layer, which stands above
        // the framework: find whichever service of the director publishes it.
        if (ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr)
        {
            for (size_t i = 0; i < services->Count() && !m_connectionService; ++i)
                m_connectionService = dynamic_cast<const ILoginState*>(services->At(i));
        }
        if (!m_connectionService) Platform::Log::Warning("ServerTimeService found no login state; the clock is never polled");
        LoadDifference();
    }

    void ServerTimeService::ServiceUpdate()
    {
        if (!m_startListening || !IsLoggedIn()) return;
        m_timer += Platform::Time::DeltaTime();
        if (m_timer < k_delay || m_requesting) return;
        // Set before the call, because RequestServerTime runs the callback at once when the query
        // cannot start; set afterwards, it would stay true and end the polling.
        m_requesting = true;
        RequestServerTime([this](bool answered) {
            m_requesting = false;
            // The 15 seconds count from the reply, not from the sending.
            m_timer = 0;
            // The state begins as false, so a first failure raises nothing while a first answer
            // raises true.
            if (answered == m_serverResponded) return;
            m_serverResponded = answered;
            OnConnectionChanged.Invoke(answered);
        });
    }

    void ServerTimeService::OnServicePause()
    {
        m_startListening = false;
        SaveDifference();
    }

    void ServerTimeService::OnServiceResume()
    {
        if (!IsLoggedIn()) return;
        m_timer = k_delay;
        m_startListening = true;
    }

    void ServerTimeService::OnUnregister()
    {
        *m_alive = false;
        m_connectionService = nullptr;
    }

    void ServerTimeService::LoadDifference()
    {
        if (!FileSystem::DoesFileExist(k_timeFilename, Location::Cache)) return;
        std::optional<std::string> text = FileSystem::ReadTextFile(k_timeFilename, Location::Cache);
        // A failed read and text that does not parse both end as nullopt, which leaves the current
        // offset in place.
        std::optional<Platform::TimeSpan> difference = text ? Platform::TimeSpan::Parse(*text) : std::nullopt;
        if (!difference)
        {
            Platform::Log::Warning("Could not read server time from file");
            return;
        }
        m_difference = *difference;
    }

    void ServerTimeService::SaveDifference() const
    {
        FileSystem::WriteTextFile(m_difference.ToString(), k_timeFilename, Location::Cache);
    }

    bool ServerTimeService::IsLoggedIn() const { return m_connectionService && m_connectionService->IsLoggedIn(); }
}
