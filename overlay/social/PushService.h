#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    struct PushMessage;
}

namespace DazudodarUvevoro
{
    class CloudScriptService;
    class ConnectionService;
    class LoginService;
    class ProfileService;

    // The game's side of the phone's push messages: once the connection flow
    // is done it listens to the platform, registers the device's token with
    // the back-end for the logged-in player (again whenever the token or the
    // player changes; the device remembers what the back-end accepted), sends
    // pushes to other players and hands incoming push data to listeners. The
    // last push received is held until cleared, so a listener that comes
    // later still sees it.
    //
    // Main thread only; the platform's events are dispatched in ServiceUpdate.
    class PushService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(PushService, "DazudodarUvevoro.PushService")

        using PushData = std::map<std::string, std::string>;

        static constexpr const char* k_keyDevicePushPlayfabAccountID = "DevicePushPlayfabAccountID";
        static constexpr const char* k_keyDevicePushToken = "DevicePushToken";
        static constexpr const char* k_functionRegisterToken = "registerDevicePushToken";
        static constexpr const char* k_functionMessagePlayer = "messagePlayer";

        Platform::Event<const PushData&> OnPushMessageReceived;

        PushService();
        ~PushService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        // Sends a push to another player; "Sender" becomes the player's
        // display name. Nothing is reported back.
        void SendPushMessage(const std::string& targetID, const std::string& messageTitle, const std::string& messageText,
                             std::optional<PushData> messageData = std::nullopt);
        // Subscribes; calls at once with the held data when a push is held.
        void CallWhenPushReceived(Platform::Delegate<const PushData&> callback);
        void CancelCallback(const Platform::Delegate<const PushData&>& callback);
        // Forgets the held push.
        void ClearNotification() { m_messageData.reset(); }

        const std::string& GetPushToken() const { return m_pushToken; }
        const std::optional<PushData>& GetMessageData() const { return m_messageData; }

    private:
        void OnConnectionEstablished();
        void SetupPushPlatform();
        void OnTokenReceived(const std::string& token);
        void OnMessageReceived(const Platform::PushMessage& message);
        void RegisterToken();

        ConnectionService* m_connectionService = nullptr;
        CloudScriptService* m_cloudScriptService = nullptr;
        LoginService* m_loginService = nullptr;
        ProfileService* m_profileService = nullptr;
        std::string m_pushToken;
        std::optional<PushData> m_messageData;
        bool m_platformSetUp = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
