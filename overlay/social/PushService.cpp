/*
 * Ties the platform's push messages to the back-end and to listeners in the game. Control starts
 * with the connection flow: its first completion attaches the platform handlers and asks for a
 * token, and later completions only check the token again. Incoming events wait in the platform
 * until the per-frame update dispatches them. A token then goes to a cloud script, and message
 * data is held and passed to listeners. Sending needs only the cloud script service, so it does
 * not depend on the platform set-up.
 */
#include "overlay/social/PushService.h"

#include "framework/core/Director.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LoginService.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/PushIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"
#include "platform/push/PushMessages.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    PushService::PushService() = default;
    PushService::~PushService() = default;

    void PushService::OnCompleteInitialisation()
    {
        // A service that is not there leaves its pointer null, and the methods below test for
        // that. Without the connection service nothing is set up, so no token is registered and no
        // push arrives.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<CloudScriptService>()) m_cloudScriptService = services->GetService<CloudScriptService>();
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<ProfileService>()) m_profileService = services->GetService<ProfileService>();
        if (!m_connectionService) return;
        // Every Done: the player may have changed since the token was registered.
        m_connectionService->OnConnectionEstablished.Add(this, &PushService::OnConnectionEstablished);
        // The flow may have finished before the handler was added, and that event will not come
        // again, so its work is done here.
        if (m_connectionService->IsDone()) OnConnectionEstablished();
    }

    void PushService::OnUnregister()
    {
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Remove(this, &PushService::OnConnectionEstablished);
        if (m_platformSetUp)
        {
            // The platform object is not owned here, so handlers left on it could be called after
            // this service is gone.
            Platform::PushMessages& platform = Platform::PushMessages::Instance();
            platform.OnTokenReceived.Remove(this, &PushService::OnTokenReceived);
            platform.OnMessageReceived.Remove(this, &PushService::OnMessageReceived);
        }
        m_alive.reset();
        OnPushMessageReceived.Clear();
        m_connectionService = nullptr;
        m_cloudScriptService = nullptr;
        m_loginService = nullptr;
        m_profileService = nullptr;
    }

    void PushService::ServiceUpdate()
    {
        if (m_platformSetUp) Platform::PushMessages::Instance().DispatchEvents();
    }

    // Setting up leads to registration by way of the token event; once set up, the token already
    // held is checked against the current player.
    void PushService::OnConnectionEstablished()
    {
        if (!m_platformSetUp) SetupPushPlatform();
        else RegisterToken();
    }

    void PushService::SetupPushPlatform()
    {
        m_platformSetUp = true;
        Platform::PushMessages& platform = Platform::PushMessages::Instance();
        // The handlers go on before Register so that whatever it reports finds them in place.
        platform.OnTokenReceived.Add(this, &PushService::OnTokenReceived);
        platform.OnMessageReceived.Add(this, &PushService::OnMessageReceived);
        platform.Register();
    }

    void PushService::OnTokenReceived(const std::string& token)
    {
        m_pushToken = token;
        RegisterToken();
    }

    void PushService::RegisterToken()
    {
        const std::string token = m_pushToken;
        // Offline it waits for the next Done reached online.
        if (token.empty() || !m_cloudScriptService || !m_connectionService || !m_connectionService->IsOnline()) return;
        // Without a login service the id is empty and is compared and stored as such.
        const std::string playerID = m_loginService ? m_loginService->GetPlayFabID() : std::string();
        // Only a token the back-end has not accepted for this player yet.
        const bool needed = !Platform::DeviceStore::HasKey(k_keyDevicePushToken) || Platform::DeviceStore::GetString(k_keyDevicePushToken) != token ||
                            !Platform::DeviceStore::HasKey(k_keyDevicePushPlayfabAccountID) ||
                            Platform::DeviceStore::GetString(k_keyDevicePushPlayfabAccountID) != playerID;
        // With "A" stored for player P1, token "A" and P1 stop here, while token "B" or player P2
        // goes on to register.
        if (!needed) return;
        JsonDictionary parameter;
        parameter.Set("token", token);
        m_cloudScriptService->ImmediateCloudScript(
            k_functionRegisterToken, std::move(parameter),
            [token, playerID](const JsonDictionary* result) {
                // Only an explicit false counts as a refusal; a missing result or a missing
                // "success" is taken as accepted.
                const bool* success = result ? result->Get("success").TryBool() : nullptr;
                if (success && !*success)
                {
                    Platform::Log::Warning("Failed to register push token");
                    return;
                }
                // Stored only after acceptance, so a failed attempt is made again at the next
                // token event or connection.
                Platform::DeviceStore::SetString(k_keyDevicePushToken, token);
                Platform::DeviceStore::SetString(k_keyDevicePushPlayfabAccountID, playerID);
            },
            [] { Platform::Log::Warning("Failed to register push token"); });
    }

    void PushService::OnMessageReceived(const Platform::PushMessage& message)
    {
        m_messageData = message.data;
        // Listeners get a copy because one of them may clear the held push during the call, which
        // would end the life of the map they are reading.
        const PushData data = *m_messageData;
        OnPushMessageReceived.Invoke(data);
    }

    void PushService::SendPushMessage(const std::string& targetID, const std::string& messageTitle, const std::string& messageText,
                                      std::optional<PushData> messageData)
    {
        PushData data = messageData.value_or(PushData{});
        // Overwrites a "Sender" given by the caller. For example, {"Type": "Challenge"} leaves
        // with both "Type" and the display name under "Sender".
        data[PushIdentifiers::k_pushSender] = m_profileService ? m_profileService->GetDisplayName() : std::string();
        if (!m_cloudScriptService) return;
        JsonDictionary dataObject;
        for (const auto& [key, value] : data) dataObject.Set(key, value);
        JsonDictionary parameter;
        parameter.Set("targetId", targetID);
        parameter.Set("messageTitle", messageTitle);
        parameter.Set("messageText", messageText);
        parameter.Set("messageData", std::move(dataObject));
        m_cloudScriptService->ImmediateCloudScript(k_functionMessagePlayer, std::move(parameter));
    }

    void PushService::CallWhenPushReceived(Platform::Delegate<const PushData&> callback)
    {
        // An empty delegate is ignored. Others stay subscribed after the immediate call and also
        // receive later pushes until they are cancelled.
        if (!callback) return;
        OnPushMessageReceived.Add(callback);
        if (m_messageData)
        {
            const PushData data = *m_messageData;
            callback(data);
        }
    }

    void PushService::CancelCallback(const Platform::Delegate<const PushData&>& callback) { OnPushMessageReceived.Remove(callback); }
}
