#pragma once

#include "framework/core/Service.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <functional>
#include <memory>

namespace CoreFramework
{
    class ILoginState;

    // The offset between the back-end's clock and the device's, so that the
    // framework dates things in server time even when the device clock is
    // wrong, and whether the back-end answers at all. While listening and
    // logged in it asks the back-end for its time every k_delay seconds of
    // scaled frame time; a change between answering and not answering raises
    // OnConnectionChanged. The offset is kept in "ServerTime.json" in the
    // cache folder as time-span text and written on pause.
    //
    // Main thread only.
    class ServerTimeService : public Service
    {
    public:
        PLATFORM_TYPE(ServerTimeService, "CoreFramework.ServerTimeService")

        using ResponseCallback = std::function<void(bool answered)>;

        static constexpr const char* k_timeFilename = "ServerTime.json";
        static constexpr float k_delay = 15.0f;

        ServerTimeService();
        ~ServerTimeService() override;

        // Raised with the new state when the back-end starts or stops answering.
        Platform::Event<bool> OnConnectionChanged;

        // The device's local time plus the offset.
        Platform::DateTime GetCurrentTime() const;
        // The first query goes out at the next update while logged in.
        void StartListening();
        void StopListening();
        // One query: reloads the saved offset, asks the back-end and, on an
        // answer, replaces the offset; the callback learns whether it answered.
        void RequestServerTime(ResponseCallback callback);

        // Looks up the login state and loads the saved offset.
        void OnCompleteInitialisation() override;
        void ServiceUpdate() override;
        // Stops listening and saves the offset.
        void OnServicePause() override;
        // Listens again when the player is logged in.
        void OnServiceResume() override;
        void OnUnregister() override;

        // The offset file: read it into the offset when present; write it, synchronously.
        void LoadDifference();
        void SaveDifference() const;

        // --- state, for tests and diagnostics ---
        Platform::TimeSpan GetDifference() const { return m_difference; }
        bool IsListening() const { return m_startListening; }
        bool IsRequesting() const { return m_requesting; }
        bool HasServerResponded() const { return m_serverResponded; }

    private:
        bool IsLoggedIn() const;

        const ILoginState* m_connectionService = nullptr;
        Platform::TimeSpan m_difference;
        float m_timer = 0;
        bool m_serverResponded = false;
        bool m_startListening = false;
        bool m_requesting = false;
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
