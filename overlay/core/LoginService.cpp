/*
 * Logs the player in to the backend by trying several credentials in turn, and keeps the resulting
 * ids in memory and in the device store. OnCompleteInitialisation restores the stored ids and has
 * to run before Login, which compares the answer with them. Login then walks a queue of login
 * types that an attempt object carries from callback to callback: a failure moves on to the next
 * type, a success or an empty queue ends the pass. A first pass reaches existing accounts only,
 * and a second one may create an account. Replies hold a weak reference to m_alive and do nothing
 * once OnUnregister has released it.
 */
#include "overlay/core/LoginService.h"

#include "framework/core/Director.h"
#include "framework/util/DeviceUtils.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/PlayFabExtension.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/SocialService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    using Platform::DeviceStore;

    namespace
    {
        const char* LoginTypeName(LoginType type)
        {
            switch (type)
            {
            case LoginType::NotSet: return "NotSet";
            case LoginType::DeviceID: return "DeviceID";
            case LoginType::Deprecated: return "Deprecated";
            case LoginType::Social: return "Social";
            case LoginType::AdvertiserID: return "AdvertiserID";
            }
            return "Unknown";
        }

        // The device login of the platform the game runs on.
        Platform::BackendCredential DeviceCredential()
        {
            const std::string& platform = Platform::Application::PlatformName();
            if (platform == "Android") return Platform::BackendCredential::AndroidDeviceId;
            if (platform == "IPhonePlayer") return Platform::BackendCredential::IOSDeviceId;
            return Platform::BackendCredential::CustomId;
        }
    }

    std::string_view ToString(LoginAccountResult result)
    {
        switch (result)
        {
        case LoginAccountResult::NewAccount: return "NewAccount";
        case LoginAccountResult::ExistingAccount: return "ExistingAccount";
        case LoginAccountResult::NoConnection: return "NoConnection";
        case LoginAccountResult::DifferentAccount: return "DifferentAccount";
        case LoginAccountResult::WrongGameID: return "WrongGameID";
        }
        return "Unknown";
    }

    LoginService::LoginService() = default;
    LoginService::~LoginService() = default;

    void LoginService::OnCompleteInitialisation()
    {
        if (CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr)
        {
            // Both services are optional. Without the social one its pointer stays null, and
            // LoginWithSocial then counts as a failed type, so the queue goes on to the device
            // logins.
            if (services->HasService<SocialService>()) m_socialService = services->GetService<SocialService>();
            if (services->HasService<AttributionService>()) m_attributionService = services->GetService<AttributionService>();
        }
        // The restored id is the device's player: OnLoginSuccess compares each login with it, and
        // SetLoggedOffline needs it to go on without a connection.
        if (DeviceStore::HasKey(k_keyUserID))
        {
            m_playFabID = DeviceStore::GetString(k_keyUserID);
            OnPlayfabIDChanged.Invoke(m_playFabID);
        }
        if (DeviceStore::HasKey(k_keyTitleAccountID))
        {
            m_titleAccountID = DeviceStore::GetString(k_keyTitleAccountID);
            OnTitleAccountIDChanged.Invoke(m_titleAccountID);
        }
        m_loginType = DeviceStore::HasKey(k_keyLoginType) ? static_cast<LoginType>(DeviceStore::GetInt(k_keyLoginType)) : LoginType::NotSet;
        // Changed in memory only; the stored number stays until SetLoginType next writes it.
        if (m_loginType == LoginType::Deprecated) m_loginType = LoginType::NotSet;

        m_deviceID = Platform::Application::DeviceUniqueIdentifier();
        // The ids are credentials: none of them is logged.
        const std::string stored = DeviceStore::HasKey(k_keyDeviceLoginID) ? DeviceStore::GetString(k_keyDeviceLoginID) : std::string();
        // A stored login identifier means that a device login has succeeded here before, so that
        // identifier leads to an existing account.
        const bool knownPlayer = !stored.empty();
        if (knownPlayer && stored != m_deviceID)
        {
            Platform::Log::Warning("The device's identifier is not the one its player " + m_playFabID +
                                   " last logged in with: logging in with that one");
            // With "A" stored and the device now reporting "B", the login uses "A", since "B"
            // could miss the player's account or, in the second pass, create a new one.
            m_deviceID = stored;
        }
        // A start value, so that a login begun before the advertising id has been delivered still
        // has an identifier to send. For the stored "A" above, an answer "B" is ignored below,
        // while a real advertising id "C" replaces it.
        m_advertiserID = m_deviceID;
        std::weak_ptr<int> alive = m_alive;
        CoreFramework::DeviceUtils::RetrieveAdvertisingID([this, alive, knownPlayer](const std::string& id) {
            // Without a platform advertising id the answer is the platform's device identifier, which may be the changed one.
            if (!alive.expired() && !(knownPlayer && id == Platform::Application::DeviceUniqueIdentifier())) m_advertiserID = id;
        });
    }

    // Releasing the pointer expires the weak references held by pending replies, which then return
    // without touching this service.
    void LoginService::OnUnregister() { m_alive.reset(); }

    void LoginService::Login(LoginCallback callback)
    {
        if (m_gameID.empty())
        {
            Platform::Log::Error("The Game ID needs to be specified before attempting to login.");
            if (callback) callback(LoginAccountResult::WrongGameID);
            return;
        }
        m_playfabState = PlayfabState::Connecting;
        // Shared, because the callbacks of each step hold the attempt while a reply is pending; it
        // carries the queue, the pass and the result from one to the next.
        auto attempt = std::make_shared<LoginAttempt>();
        attempt->callback = std::move(callback);
        FillQueue(*attempt, false);
        TryQueue(attempt);
    }

    // Sets the types of one pass in the order they are tried. Normally the first pass is Social,
    // DeviceID, AdvertiserID and the second Social, AdvertiserID. With the social login held, or
    // with k_keyNoSocial on the device, Social drops out and the first pass is DeviceID,
    // AdvertiserID.
    void LoginService::FillQueue(LoginAttempt& attempt, bool createAccount) const
    {
        attempt.queue.clear();
        attempt.createAccount = createAccount;
        if (!DeviceStore::HasKey(k_keyNoSocial) && !m_socialLoginHeld) attempt.queue.push_back(LoginType::Social);
        // A new account is never made with the device identifier.
        if (!createAccount) attempt.queue.push_back(LoginType::DeviceID);
        attempt.queue.push_back(LoginType::AdvertiserID);
    }

    void LoginService::TryQueue(const AttemptPointer& attempt)
    {
        if (attempt->queue.empty()) return OnPassEnded(attempt);
        LoginType type = attempt->queue.front();
        // Taken out before it is tried, so a failure that comes back through OnTypeFailed finds
        // the next type in front, and the pass ends after each type had one try.
        attempt->queue.pop_front();
        PerformLogin(attempt, type);
    }

    void LoginService::PerformLogin(const AttemptPointer& attempt, LoginType type)
    {
        switch (type)
        {
        case LoginType::DeviceID: return LoginWithDevice(attempt, type, m_deviceID);
        case LoginType::AdvertiserID: return LoginWithDevice(attempt, type, m_advertiserID);
        case LoginType::Social: return LoginWithSocial(attempt);
        // NotSet and Deprecated have no way to log in; they count as failures, so the attempt
        // still moves on and its callback is still reached.
        default: return OnTypeFailed(attempt);
        }
    }

    void LoginService::LoginWithDevice(const AttemptPointer& attempt, LoginType type, const std::string& identifier)
    {
        Platform::BackendLoginRequest request;
        request.credential = DeviceCredential();
        request.id = identifier;
        request.titleId = m_gameID;
        request.createAccount = attempt->createAccount;
        request.withProfile = m_requestParameters.playerProfile;
        request.withAccountInfo = m_requestParameters.accountInfo;
        auto reply = Platform::Backend::Instance().Login(request);
        std::function<void(const Platform::BackendReply<Platform::BackendLoginResult>&)> then =
            [this, attempt, type, identifier](const Platform::BackendReply<Platform::BackendLoginResult>& done) {
                if (done.IsError()) return OnTypeFailed(attempt);
                // Noted only on success, so the device store later receives the identifier that
                // really led to the account and not one that was merely tried.
                attempt->deviceLoginID = identifier;
                OnTypeSucceeded(attempt, type, done.Result());
            };
        // A false answer is treated like a failed login, which keeps the attempt from stopping
        // here without a result.
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) OnTypeFailed(attempt);
    }

    void LoginService::LoginWithSocial(const AttemptPointer& attempt)
    {
        if (!m_socialService) return OnTypeFailed(attempt);
        std::weak_ptr<int> alive = m_alive;
        // Silent in the first pass, with the platform's prompt in the second.
        m_socialService->Login(!attempt->createAccount, [this, alive, attempt](bool signedIn) {
            if (alive.expired()) return;
            // The social service is checked again, as the sign-in may answer later. A player who
            // is not signed in costs only this type, and the queue goes on.
            if (!signedIn || !m_socialService) return OnTypeFailed(attempt);
            m_socialService->LoginToPlayfab(
                m_requestParameters, attempt->createAccount,
                [this, alive, attempt](const Platform::BackendLoginResult& result) {
                    if (!alive.expired()) OnTypeSucceeded(attempt, LoginType::Social, result);
                },
                [this, alive, attempt](const std::optional<Platform::BackendError>&) {
                    if (!alive.expired()) OnTypeFailed(attempt);
                });
        });
    }

    void LoginService::OnTypeSucceeded(const AttemptPointer& attempt, LoginType type, const Platform::BackendLoginResult& result)
    {
        attempt->result = result;
        attempt->succeededType = type;
        SetLoginType(type);
        OnPassEnded(attempt);
    }

    void LoginService::OnTypeFailed(const AttemptPointer& attempt) { TryQueue(attempt); }

    // Decides what follows a pass. A result goes to OnLoginSuccess. After a first pass without
    // one, the queue is filled again with account creation allowed; when that pass fails as well,
    // createAccount is already true and the caller gets NoConnection. So there are at most two
    // passes, and just one while the social login is held.
    void LoginService::OnPassEnded(const AttemptPointer& attempt)
    {
        if (attempt->result) return OnLoginSuccess(attempt);
        // Held, only the account the device already has may be reached.
        if (!attempt->createAccount && !m_socialLoginHeld)
        {
            FillQueue(*attempt, true);
            return TryQueue(attempt);
        }
        if (attempt->callback) attempt->callback(LoginAccountResult::NoConnection);
    }

    void LoginService::OnLoginSuccess(const AttemptPointer& attempt)
    {
        const Platform::BackendLoginResult& result = *attempt->result;
        const LoginType type = attempt->succeededType;
        // An empty m_playFabID means that no player is known yet, so a first login is never a
        // clash. With "A" known, an answer for "B" is another player.
        const bool otherPlayer = !m_playFabID.empty() && m_playFabID != result.playerId;
        if (otherPlayer && type == LoginType::Social)
        {
            // On a clash the other id is only noted and the caller told. The return comes before
            // the ids are replaced and stored, so the device's player stays the current one until
            // the clash is settled.
            m_otherPlayFabID = result.playerId;
            Platform::Log::Info(CoreFramework::StringFormat::Format("DifferentAccount from {0}; PlayFabId = {1}; OtherPlayFabID = {2}",
                                                                      LoginTypeName(type), m_playFabID, m_otherPlayFabID));
            if (attempt->callback) attempt->callback(LoginAccountResult::DifferentAccount);
            return;
        }
        if (otherPlayer)
        {
            // Not a clash (no platform sign-in), but another account all the
            // same: its cross-game file has not had its read policy set.
            Platform::Log::Warning(CoreFramework::StringFormat::Format("Logged in by {0} to the player {1}, not to the device's player {2}",
                                                                        LoginTypeName(type), result.playerId, m_playFabID));
            DeviceStore::DeleteKey(k_keyPolicySet);
        }

        // Held, the platform account belongs to the other account: a silent
        // link fails, and its sign-out would stand in the way of the force link.
        if (type != LoginType::Social && !m_socialLoginHeld && m_socialService && m_socialService->IsAuthenticated() &&
            !DeviceStore::HasKey(k_keyNoSocial))
        {
            std::weak_ptr<int> alive = m_alive;
            // The login does not wait for the link: its callback may run before or after the steps
            // below. A link makes Social the login type, and a failed one signs the platform
            // account out.
            m_socialService->LinkAccountSilent(
                [this, alive] {
                    if (alive.expired()) return;
                    Platform::Log::Info("Automatically linked account");
                    SetLoginType(LoginType::Social);
                },
                [this, alive](const std::optional<Platform::BackendError>& error) {
                    if (alive.expired()) return;
                    Platform::Log::Warning("Failed to link social account: " + (error ? error->message : std::string()));
                    if (m_socialService) m_socialService->Logout();
                });
        }

        m_playfabState = PlayfabState::Connected;
        // Both ids are set before either event is raised, so a listener to the first event already
        // reads the new title account id as well.
        m_titleAccountID = result.entity.id;
        m_playFabID = result.playerId;
        OnPlayfabIDChanged.Invoke(m_playFabID);
        OnTitleAccountIDChanged.Invoke(m_titleAccountID);
        if (m_attributionService) m_attributionService->SetID(m_playFabID);

        DeviceStore::SetString(k_keyUserID, m_playFabID);
        DeviceStore::SetString(k_keyTitleAccountID, m_titleAccountID);
        // Empty after a social login, in which case the identifier of the last device login stays
        // stored.
        if (!attempt->deviceLoginID.empty()) DeviceStore::SetString(k_keyDeviceLoginID, attempt->deviceLoginID);
        DeviceStore::Save();

        if (result.profile && !result.profile->avatarUrl.empty()) OnAvatarURLRetrieved.Invoke(result.profile->avatarUrl);

        // The caller learns the result first and OnConnected follows, with ids, state and store
        // already up to date for both.
        if (attempt->callback) attempt->callback(result.newlyCreated ? LoginAccountResult::NewAccount : LoginAccountResult::ExistingAccount);
        OnConnected();
    }

    void LoginService::SetLoginType(LoginType loginType)
    {
        // A social login or link cancels an earlier UnlinkSocial: without the key, FillQueue
        // offers Social again.
        if (loginType == LoginType::Social && DeviceStore::HasKey(k_keyNoSocial)) DeviceStore::DeleteKey(k_keyNoSocial);
        m_loginType = loginType;
        DeviceStore::SetInt(k_keyLoginType, static_cast<int>(loginType));
        DeviceStore::Save();
    }

    void LoginService::UnlinkSocial()
    {
        // Keeps FillQueue from trying Social and OnLoginSuccess from linking again on its own.
        // SetLoginType removes the key only for Social, so with NotSet it stays, and the save
        // there writes both values.
        DeviceStore::SetInt(k_keyNoSocial, 1);
        SetLoginType(LoginType::NotSet);
    }

    void LoginService::OnSocialLinkClaimed(const std::string& otherPlayerID)
    {
        // An empty id names nobody and the player's own id is no clash, so neither replaces the
        // other player already noted.
        if (otherPlayerID.empty() || otherPlayerID == m_playFabID) return;
        m_otherPlayFabID = otherPlayerID;
        Platform::Log::Info(CoreFramework::StringFormat::Format("DifferentAccount from {0}; PlayFabId = {1}; OtherPlayFabID = {2}",
                                                                  LoginTypeName(LoginType::Social), m_playFabID, m_otherPlayFabID));
    }

    // Forgets the player in memory only. The stored ids remain and would be restored by the next
    // OnCompleteInitialisation; until then a login to whichever player is no clash, as there is no
    // id to compare with.
    void LoginService::ResetPlayFabID()
    {
        m_playFabID.clear();
        m_otherPlayFabID.clear();
        m_titleAccountID.clear();
        m_playfabState = PlayfabState::Disconnected;
        m_connected = false;
    }

    void LoginService::SetLoggedOffline()
    {
        // Needs both ids, from the store or an earlier login. A device that never had a player
        // does not count as connected offline.
        if (!m_titleAccountID.empty() && !m_playFabID.empty()) OnConnected();
    }

    // Asks whether a type was ever stored, not which one: it is true after UnlinkSocial too, which
    // stores NotSet.
    bool LoginService::HasLoginKey() const { return DeviceStore::HasKey(k_keyLoginType); }
}
