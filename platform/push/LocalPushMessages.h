#pragma once

#include "platform/push/PushMessages.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    class PushRelay;

    // The push stand-in. The device's token is made from its device id, so
    // each data folder is one device; once registered, the stand-in asks the
    // relay (the back-end, by default) every k_pollSeconds of real time for
    // the pushes sent to that token, so a push reaches a running device
    // within a second and a device that was off at its next start. Tests
    // script it: another token, none at all, a push arriving. What happens
    // is logged and appended to k_recordFileName in the data folder.
    class LocalPushMessages : public PushMessages
    {
    public:
        static constexpr const char* k_recordFileName = "push.log";
        static constexpr const char* k_tokenPrefix = "local-push-";
        static constexpr double k_pollSeconds = 1.0;

        void Register() override;
        void DispatchEvents() override;

        // The token of this device: k_tokenPrefix and the device id.
        static std::string DeviceToken();
        bool IsRegistered() const { return m_registered; }

        // --- script (tests) ---
        // Another token, raised at the next dispatch when registered; none
        // withholds the token (the platform gave none).
        void SetToken(std::optional<std::string> token);
        // A push arriving now, raised at the next dispatch.
        void Receive(PushMessage message);
        // Where pushes come from; null: the installed back-end, when it is a relay.
        void SetRelay(PushRelay* relay) { m_relay = relay; }

        // What happened, in order ("Register", "Token <token>", "Push <data>").
        const std::vector<std::string>& Records() const { return m_records; }

    private:
        void Record(const std::string& line);
        void Poll();

        bool m_registered = false;
        std::optional<std::string> m_token;
        bool m_tokenSet = false;
        bool m_tokenPending = false;
        std::deque<PushMessage> m_arrived;
        PushRelay* m_relay = nullptr;
        double m_nextPoll = 0;
        std::vector<std::string> m_records;
    };
}
