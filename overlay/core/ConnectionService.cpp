/*
 * Drives the connection flow as a state machine: manifest set-up, login, manifest download,
 * version check, local data, server data, account info, legal terms, done. A step starts
 * asynchronous work when its state is entered, the callback fires an action, and the transition
 * table picks the next state. Callbacks tied to one stay in a state are wrapped by InState, which
 * drops late ones; those that may outlast a state hold a weak copy of m_alive instead. Being
 * online takes both m_loggedIn and m_serverTimeOnline, while being connected only means that the
 * flow reached its end. Initialise works only after OnCompleteInitialisation has built the
 * machine.
 */
#include "overlay/core/ConnectionService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/SaveService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/ClashService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LegalService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/core/VersionControlService.h"
#include "overlay/social/GameDetailData.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/SocialService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceStore.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using State = ConnectionService::State;
    using Action = ConnectionService::Action;
    using Texts = LocalisedTextIdentifiers;
    namespace Json = CoreFramework::Json;

    namespace
    {
        std::string Framework(const char* key) { return LocalisationExtension::LocaliseFramework(key); }
    }

    std::string_view ToString(State state)
    {
        switch (state)
        {
        case State::InitialisingManifest: return "InitialisingManifest";
        case State::LoggingIn: return "LoggingIn";
        case State::DownloadingManifests: return "DownloadingManifests";
        case State::VersionChecking: return "VersionChecking";
        case State::LoadingData: return "LoadingData";
        case State::InitialisingData: return "InitialisingData";
        case State::RetrievingData: return "RetrievingData";
        case State::ShowLegal: return "ShowLegal";
        case State::Done: return "Done";
        }
        // The switch has no default, so a compiler can warn when a new state is left out; this
        // return serves values outside the enumeration.
        return "Unknown";
    }

    std::string_view ToString(Action action)
    {
        switch (action)
        {
        case Action::Continue: return "Continue";
        case Action::Retry: return "Retry";
        case Action::Skip: return "Skip";
        case Action::Restart: return "Restart";
        }
        return "Unknown";
    }

    ConnectionService::ConnectionFSM::ConnectionFSM()
    {
        // Continue walks the states in a straight line and stays on Done at the end.
        // RequestConnect can fire actions while the flow is already Done, so that state needs rows
        // of its own.
        const State continueTo[][2] = {{State::InitialisingManifest, State::LoggingIn},    {State::LoggingIn, State::DownloadingManifests},
                                       {State::DownloadingManifests, State::VersionChecking}, {State::VersionChecking, State::LoadingData},
                                       {State::LoadingData, State::InitialisingData},     {State::InitialisingData, State::RetrievingData},
                                       {State::RetrievingData, State::ShowLegal},         {State::ShowLegal, State::Done},
                                       {State::Done, State::Done}};
        for (const auto& row : continueTo) AddTransitionInfo(Action::Continue, row[0], row[1]);
        // A row from a state to itself is how a step asks to be run again. Done is the exception:
        // retrying there goes back to LoggingIn and through the whole line once more.
        const State retryTo[][2] = {{State::InitialisingManifest, State::InitialisingManifest}, {State::LoggingIn, State::LoggingIn},
                                    {State::DownloadingManifests, State::DownloadingManifests}, {State::VersionChecking, State::VersionChecking},
                                    {State::LoadingData, State::LoadingData},                   {State::InitialisingData, State::InitialisingData},
                                    {State::RetrievingData, State::RetrievingData},             {State::ShowLegal, State::ShowLegal},
                                    {State::Done, State::LoggingIn}};
        for (const auto& row : retryTo) AddTransitionInfo(Action::Retry, row[0], row[1]);
        // Skip is the offline way on: it lands on LoadingData, past the manifests and the version
        // check. InitialisingManifest, LoadingData and ShowLegal have no Skip row, so a step in
        // those states must not count on that action.
        const State skipTo[][2] = {{State::LoggingIn, State::LoadingData},        {State::DownloadingManifests, State::LoadingData},
                                   {State::VersionChecking, State::LoadingData},  {State::InitialisingData, State::LoadingData},
                                   {State::RetrievingData, State::LoadingData},   {State::Done, State::Done}};
        for (const auto& row : skipTo) AddTransitionInfo(Action::Skip, row[0], row[1]);
        // Restart has rows only from LoadingData, where a failed load fires it, and from Done.
        AddTransitionInfo(Action::Restart, State::LoadingData, State::LoggingIn);
        AddTransitionInfo(Action::Restart, State::Done, State::LoggingIn);
    }

    ConnectionService::ConnectionService() = default;
    ConnectionService::~ConnectionService() = default;

    // --- lifecycle ---

    void ConnectionService::OnCompleteInitialisation()
    {
        // Any of these pointers may stay null when the service is not registered. The steps test
        // for that and usually go on as if the work had been done.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_saveService = CoreFramework::FindService<CoreFramework::SaveService>(services);
        m_clashService = CoreFramework::FindService<ClashService>(services);
        m_loginService = CoreFramework::FindService<LoginService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_legalService = CoreFramework::FindService<LegalService>(services);
        m_socialService = CoreFramework::FindService<SocialService>(services);
        m_profileService = CoreFramework::FindService<ProfileService>(services);
        m_serverDataService = CoreFramework::FindService<ServerDataService>(services);
        m_versionControlService = CoreFramework::FindService<VersionControlService>(services);
        m_resourceDownloaderService = CoreFramework::FindService<CoreFramework::ResourceDownloaderService>(services);
        m_serverTimeService = CoreFramework::FindService<CoreFramework::ServerTimeService>(services);
        if (m_serverTimeService) m_serverTimeService->OnConnectionChanged.Add(this, &ConnectionService::OnServerTimeConnectionChanged);

        m_fsm = std::make_unique<CoreFramework::FSM<ConnectionFSM>>();
        // Each state change makes the callbacks wrapped by InState before it stale, because they
        // compare the count they captured with this one.
        m_fsm->OnStateChanged.Add([this] {
            ++m_stateEntry;
            Platform::Log::Info("Connection flow: " + std::string(ToString(GetState())));
        });
        // The update function is optional and becomes an empty action when null. Only LoggingIn
        // has one, since it alone measures time while it waits.
        auto bind = [this](State state, void (ConnectionService::*enter)(), void (ConnectionService::*update)()) {
            m_fsm->AddStateBinding(state, Platform::Action::Bind(this, enter), update ? Platform::Action::Bind(this, update) : Platform::Action(),
                                   Platform::Action());
        };
        bind(State::InitialisingManifest, &ConnectionService::EnterInitialisingManifest, nullptr);
        bind(State::LoggingIn, &ConnectionService::EnterLoggingIn, &ConnectionService::UpdateLoggingIn);
        bind(State::DownloadingManifests, &ConnectionService::EnterDownloadingManifests, nullptr);
        bind(State::VersionChecking, &ConnectionService::EnterVersionChecking, nullptr);
        bind(State::LoadingData, &ConnectionService::EnterLoadingData, nullptr);
        bind(State::InitialisingData, &ConnectionService::EnterInitialisingData, nullptr);
        bind(State::RetrievingData, &ConnectionService::EnterRetrievingData, nullptr);
        bind(State::ShowLegal, &ConnectionService::EnterShowLegal, nullptr);
        bind(State::Done, &ConnectionService::EnterDone, nullptr);
    }

    void ConnectionService::OnUnregister()
    {
        // Must name the same object and method as the Add in OnCompleteInitialisation, and run
        // before the pointer is cleared below.
        if (m_serverTimeService) m_serverTimeService->OnConnectionChanged.Remove(this, &ConnectionService::OnServerTimeConnectionChanged);
        if (m_manifestRetry) CoreFramework::GlobalDirector::CancelRoutine(m_manifestRetry);
        // Expires the weak pointers held by pending callbacks, so that a late login, popup or
        // download answer returns before it touches this object or the service pointers cleared
        // below.
        m_alive.reset();
        if (m_fsm) m_fsm->Stop();
        m_saveService = nullptr;
        m_clashService = nullptr;
        m_loginService = nullptr;
        m_popupService = nullptr;
        m_legalService = nullptr;
        m_socialService = nullptr;
        m_profileService = nullptr;
        m_serverDataService = nullptr;
        m_versionControlService = nullptr;
        m_resourceDownloaderService = nullptr;
        m_serverTimeService = nullptr;
    }

    void ConnectionService::ServiceUpdate()
    {
        if (m_fsm && m_fsm->HasStarted()) m_fsm->Update();
    }

    ConnectionService::State ConnectionService::GetState() const
    {
        // Before Initialise has started the machine there is no current state to read, so the
        // first state of the flow is reported.
        return m_fsm && m_fsm->HasStarted() ? static_cast<State>(m_fsm->GetCurrentState()) : State::InitialisingManifest;
    }

    void ConnectionService::Fire(Action action)
    {
        if (m_fsm) m_fsm->ExecuteAction(action);
    }

    template <class F>
    auto ConnectionService::InState(F step)
    {
        // Captures the state entry at the moment of wrapping, not of the call. A callback wrapped
        // at entry 5 does nothing once the count is 6, even if the flow has come back to the same
        // state. Wrap inside the step that starts the work, never ahead of it.
        std::weak_ptr<int> alive = m_alive;
        const int entry = m_stateEntry;
        return [this, alive, entry, step = std::move(step)](auto&&... args) {
            // The order matters: m_stateEntry is read through this, which may be gone when alive
            // has expired.
            if (alive.expired() || entry != m_stateEntry) return;
            step(std::forward<decltype(args)>(args)...);
        };
    }

    // --- operations ---

    void ConnectionService::Initialise(const std::string& gameID)
    {
        if (m_initialised) return;
        // m_initialised is still false here, so a call that came too early can be repeated after
        // OnCompleteInitialisation. Once the flow has started, further calls do nothing.
        if (!m_fsm)
        {
            Platform::Log::Error("ConnectionService.Initialise before the service initialised");
            return;
        }
        m_initialised = true;
        // The game ID is set before the start because the flow may reach the login from inside
        // Start.
        if (m_loginService) m_loginService->SetGameID(gameID);
        m_fsm->Start(State::InitialisingManifest);
    }

    void ConnectionService::Restart()
    {
        if (!m_initialised) return;
        // The flags are cleared before the action fires: EnterLoggingIn starts a new login only
        // when m_loggedIn is false.
        ClearForRestart();
        Fire(Action::Restart);
    }

    void ConnectionService::RequestConnect(Platform::Action callback)
    {
        if (!m_isOnline)
        {
            // Taking the flag down makes the callback at the end wait for the next EnterDone
            // instead of running at once. m_popupLoginError stops the login timer while the
            // question is open.
            m_connected = false;
            m_popupLoginError = true;
            std::weak_ptr<int> alive = m_alive;
            if (m_allowOffline)
            {
                auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupService::QuestionID, true)
                                             : nullptr;
                if (popup)
                {
                    popup->SetHeaderText(Framework(Texts::k_offlineHeader));
                    popup->SetBodyText(Framework(Texts::k_offlineBodyRetry));
                    popup->SetCancelButtonText(Framework(Texts::k_offlineCancel));
                    popup->SetConfirmButtonText(Framework(Texts::k_retry));
                    // From Done, a yes goes back to LoggingIn and a no takes the Done to Done row.
                    // Both lead to EnterDone in the end, so the caller's callback can run while
                    // the player is still offline; it has to check for itself if it needs the
                    // back-end.
                    popup->OnPopupDecided.Add([this, alive](bool retry) {
                        if (alive.expired()) return;
                        m_popupLoginError = false;
                        Fire(retry ? Action::Retry : Action::Skip);
                    });
                }
                else
                {
                    Platform::Log::Error("ConnectionService: no offline question popup; going on offline");
                    m_popupLoginError = false;
                    Fire(Action::Skip);
                }
            }
            else
            {
                // Without offline play there is no way to decline: the popup's one outcome is
                // RetryLogin, which also counts as a login attempt.
                QueueInfoPopup(Framework(Texts::k_offlineHeader), Framework(Texts::k_offlineBody), Framework(Texts::k_retry), [this, alive] {
                    if (!alive.expired()) RetryLogin();
                });
            }
        }
        CallWhenConnected(std::move(callback));
    }

    void ConnectionService::OnAccountClash(ResultCallback callback)
    {
        std::weak_ptr<int> alive = m_alive;
        // Passing false tells KeepCurrentAccount that no flow login is waiting to be retried, so
        // it has to start a login itself when one is needed.
        ResolveAccountClash(
            [this, alive, callback](bool success) {
                // No retry step follows to free the login timer.
                if (!alive.expired()) m_popupLoginError = false;
                if (callback) callback(success);
            },
            false);
    }

    void ConnectionService::CallWhenOnline(Platform::Action callback)
    {
        // Differs from CallWhenConnected, whose callbacks also run at the end of an offline flow.
        // Callbacks kept here are taken by EnterDone, and only when it finds the player online.
        if (m_isOnline)
        {
            if (callback) callback();
            return;
        }
        if (callback) OnOnline.Add(std::move(callback));
    }

    // --- published state ---

    void ConnectionService::EnterDone()
    {
        m_done = true;
        // Computed before anything is raised, so that listeners and waiting callbacks already see
        // the right online state.
        m_isOnline = m_loggedIn && m_serverTimeOnline;
        OnConnectionEstablished.Invoke();
        // Runs offline as well: connected means that the flow has ended, not that the back-end
        // answers.
        OnConnected();
        // The flag is read again after the callbacks above, which may have changed it.
        if (!m_isOnline || OnOnline.Empty()) return;
        // The list is emptied before its callbacks run, so each runs once and one that adds itself
        // again is kept for a later round.
        auto waiting = OnOnline.TakeAll();
        for (auto& callback : waiting) callback();
    }

    void ConnectionService::ClearForRestart()
    {
        m_done = false;
        m_connected = false;
        m_loggedIn = false;
    }

    void ConnectionService::OnServerTimeConnectionChanged(bool serverTimeOnline)
    {
        m_serverTimeOnline = serverTimeOnline;
        // The server clock alone is not enough. If it comes online before the login has succeeded,
        // this stays false and EnterDone works it out again at the end of the flow.
        m_isOnline = serverTimeOnline && m_loggedIn;
    }

    // --- InitialisingManifest ---

    void ConnectionService::EnterInitialisingManifest()
    {
        if (!m_resourceDownloaderService) return Fire(Action::Continue);
        m_resourceDownloaderService->Initialise(InState([this] { Fire(Action::Continue); }));
    }

    // --- LoggingIn ---

    void ConnectionService::EnterLoggingIn()
    {
        // Logged in already (a Retry from Done, a Restart after a failed
        // load): no login starts; the update waits for the server clock or
        // for the time-outs.
        if (m_loggedIn) return;
        m_done = false;
        // The number tells this login's answer from those of logins given up. If login 3 times
        // out, RetryLogin raises the number to 4 and the next entry to 5, so a late answer
        // carrying 3 is ignored by OnLoginResult.
        const int loginNumber = ++m_loginNumber;
        ++m_loginsStarted;
        if (!m_loginService)
        {
            // Without a login service the flow takes the same path as without a connection, which
            // ends offline or at the offline popup.
            OnLoginResult(loginNumber, LoginAccountResult::NoConnection);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_loginService->Login([this, alive, loginNumber](LoginAccountResult result) {
            if (!alive.expired()) OnLoginResult(loginNumber, result);
        });
    }

    void ConnectionService::UpdateLoggingIn()
    {
        // An open popup, or an account clash being resolved, freezes the whole step. The timer
        // keeps its value, so the time the player spends reading does not count towards the
        // time-out.
        if (m_popupLoginError) return;
        if (m_loggedIn && m_serverTimeOnline)
        {
            // The login of this run stands and the back-end answers again:
            // the flow goes on online.
            m_loginTimer = 0;
            m_loginAttempts = 0;
            Fire(Action::Continue);
            return;
        }
        // Also runs when the login stands but the server clock is offline. Each time-out then
        // re-enters the state without a new login, until the clock answers or the attempts are
        // used up.
        m_loginTimer += Platform::Time::DeltaTime();
        if (m_loginTimer >= k_loginTimeout) RetryLogin();
    }

    void ConnectionService::OnLoginResult(int loginNumber, LoginAccountResult result)
    {
        Platform::Log::Info("Login result - " + std::string(ToString(result)));
        // Tested before the number, so that no later answer can undo or repeat a login that has
        // already succeeded.
        if (m_loggedIn)
        {
            Platform::Log::Info("Already logged in");
            return;
        }
        if (loginNumber != m_loginNumber)
        {
            // The time-out replaced this login, or the flow gave up on it.
            Platform::Log::Info("Ignored the result of an earlier login");
            return;
        }
        switch (result)
        {
        case LoginAccountResult::NewAccount:
        case LoginAccountResult::ExistingAccount: return OnLoggedIn();
        case LoginAccountResult::NoConnection:
            // Uses up the attempts in advance, so that RetryLogin gives up at once instead of
            // trying again. With a limit of 3 the count goes to 3, then 4, which is no longer
            // below the limit.
            m_loginAttempts = k_loginAttempts;
            return RetryLogin();
        case LoginAccountResult::DifferentAccount: {
            // Stops the timer while the player chooses. The result of the choice is not looked at
            // here: a new login with a fresh attempt count follows either way, and
            // KeepCurrentAccount has by then prepared it if the device's account was kept.
            m_popupLoginError = true;
            std::weak_ptr<int> alive = m_alive;
            return ResolveAccountClash(
                [this, alive](bool) {
                    if (alive.expired()) return;
                    m_loginAttempts = 0;
                    RetryLogin();
                },
                true);
        }
        case LoginAccountResult::WrongGameID: {
            // The count of attempts is left as it is, so repeated answers of this kind reach the
            // limit in RetryLogin as time-outs do.
            m_popupLoginError = true;
            std::weak_ptr<int> alive = m_alive;
            return QueueInfoPopup(Framework(Texts::k_errorHeader), Framework(Texts::k_errorBody), Framework(Texts::k_retry), [this, alive] {
                if (!alive.expired()) RetryLogin();
            });
        }
        }
    }

    void ConnectionService::OnLoggedIn()
    {
        // All login state is settled before Continue fires at the end, since later steps read
        // m_loggedIn to decide what they may send to the server.
        m_loggedIn = true;
        m_popupLoginError = false;
        m_loginTimer = 0;
        m_loginAttempts = 0;
        if (m_serverTimeService) m_serverTimeService->StartListening();
        if (m_forceLinkPending && m_loginService)
        {
            // Finishes the link that KeepCurrentAccount put off. The flow does not wait for it:
            // the callback is empty and Continue fires below whatever comes of it.
            if (m_loginService->GetPlayFabID() == m_forceLinkPlayerID) ForceLink({});
            else
            {
                // Not the account the player kept: linking would make a choice the player did not make.
                Platform::Log::Warning("Logged in to " + m_loginService->GetPlayFabID() + ", not to the kept account " + m_forceLinkPlayerID +
                                       "; the platform account is not linked");
                // Drops the pending link and lets the platform sign-in be used again, as the hold
                // was only meant for reaching the kept account.
                m_forceLinkPending = false;
                m_loginService->HoldSocialLogin(false);
            }
        }
        Fire(Action::Continue);
    }

    void ConnectionService::RetryLogin()
    {
        // The single way back after a time-out, a failed login or a dismissed login popup. With a
        // limit of 3, the first two calls fire Retry and the third sets the count back to 0 and
        // gives up.
        m_popupLoginError = false;
        m_loginTimer = 0;
        // Whatever comes now, the login in flight is given up.
        ++m_loginNumber;
        ++m_loginAttempts;
        if (m_loginAttempts < k_loginAttempts) return Fire(Action::Retry);
        m_loginAttempts = 0;
        if (m_allowOffline)
        {
            // The login service is told before the flow moves on to LoadingData, so that the
            // following steps find it in its offline state.
            if (m_loginService) m_loginService->SetLoggedOffline();
            return Fire(Action::Skip);
        }
        ShowOfflinePopup();
    }

    void ConnectionService::ShowOfflinePopup()
    {
        // Keeps UpdateLoggingIn from timing out behind the popup. RetryLogin clears it on
        // dismissal and starts a new round of attempts, the count having been set back to 0.
        m_popupLoginError = true;
        std::weak_ptr<int> alive = m_alive;
        // Fixed English texts: no text may be loaded before a first login.
        QueueInfoPopup(k_offlineHeader, k_offlineBody, k_offlineConfirm, [this, alive] {
            if (!alive.expired()) RetryLogin();
        });
    }

    // --- DownloadingManifests ---

    void ConnectionService::EnterDownloadingManifests()
    {
        GameSettings* settings = GameSettings::Instance();
        const std::string key = settings ? settings->GetTitleManifestKey() : std::string();
        // A missing key or service means that there is no title list to read, which is not an
        // error; the publisher's list is still tried.
        if (key.empty() || !m_serverDataService) return ReadMasterManifest();
        m_serverDataService->SetTitleCacheDirty();
        // The two lists are loaded one after the other: the publisher's is asked for only once the
        // manifests of the title's list are loaded. A failed read of either goes to
        // OnManifestReadFailed, which starts again from the title's list.
        m_serverDataService->RetrieveTitleData(
            key,
            InState([this](const Json::JsonDictionary* manifest) { LoadManifestList(manifest, InState([this] { ReadMasterManifest(); })); }),
            InState([this] { OnManifestReadFailed(); }));
    }

    void ConnectionService::ReadMasterManifest()
    {
        GameSettings* settings = GameSettings::Instance();
        const std::string key = settings ? settings->GetPublisherManifestKey() : std::string();
        // As with the title's list, nothing to read counts as success, so the flow never waits for
        // a list that is not configured.
        if (key.empty() || !m_serverDataService) return OnManifestsRead();
        m_serverDataService->SetPublisherCacheDirty();
        m_serverDataService->RetrievePublisherData(
            key, InState([this](const Json::JsonDictionary* manifest) { LoadManifestList(manifest, InState([this] { OnManifestsRead(); })); }),
            InState([this] { OnManifestReadFailed(); }));
    }

    // Runs the continuation at once when there is nothing to load, otherwise hands it to the
    // downloader. Callers wrap it with InState themselves, because the downloader may call it long
    // after this returns.
    void ConnectionService::LoadManifestList(const Json::JsonDictionary* manifest, std::function<void()> then)
    {
        // A list without manifests counts as read.
        if (!manifest || !manifest->ContainsKey(CoreFramework::ResourceDownloaderService::k_keyManifests) || !m_resourceDownloaderService)
            return then();
        m_resourceDownloaderService->LoadManifest(manifest, std::move(then));
    }

    void ConnectionService::OnManifestsRead()
    {
        // Puts the back-off at its start, so that a failure in a later run of the flow waits the
        // minimum again.
        m_manifestRetryDelay = 0;
        LoadTextsWithoutMasterManifest();
        Fire(Action::Continue);
    }

    void ConnectionService::LoadTextsWithoutMasterManifest()
    {
        // The flow waits no longer for a master manifest: the player reads
        // the texts the device has rather than their keys.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (auto* localisation = CoreFramework::FindService<LocalisationService>(services)) localisation->LoadWithoutMasterManifest();
    }

    // The wait starts at the minimum, doubles with each failure in a row and is capped. With a
    // minimum of 2 and a maximum of 30 seconds it would go 2, 4, 8, 16, 30, 30.
    void ConnectionService::OnManifestReadFailed()
    {
        // Both lists are read again, after a wait that grows while the reads keep failing.
        m_manifestRetryDelay = m_manifestRetryDelay <= 0 ? k_manifestRetryDelayMin : std::min(m_manifestRetryDelay * 2, k_manifestRetryDelayMax);
        Platform::Log::Warning("Could not read the manifest lists; trying again in " + std::to_string(static_cast<int>(m_manifestRetryDelay)) + " s");
        // The handle is kept so that OnUnregister can cancel the wait. If the flow has left this
        // entry of the state by then, InState drops the retry.
        m_manifestRetry = CoreFramework::GlobalDirector::WaitForRealTime(m_manifestRetryDelay, InState([this] { Fire(Action::Retry); }));
    }

    // --- VersionChecking ---

    void ConnectionService::EnterVersionChecking()
    {
        // Skip and Continue lead to the same state from here, so a missing service does not hold
        // the flow.
        if (!m_versionControlService) return Fire(Action::Skip);
        m_versionControlService->CheckVersion(InState([this](VersionCheckResult result) {
            std::weak_ptr<int> alive = m_alive;
            // Read once and copied into the popup callbacks, which then do not depend on the
            // service when the player answers.
            const std::string store = m_versionControlService ? m_versionControlService->StoreURL() : std::string();
            switch (result)
            {
            case VersionCheckResult::UpdateSuggested: {
                auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupService::UpdateSuggestedID(), true)
                                             : nullptr;
                if (!popup)
                {
                    // A suggested update is optional, so failing to show the question must not
                    // stop the player.
                    Platform::Log::Error("ConnectionService: no update popup; going on");
                    return Fire(Action::Continue);
                }
                popup->SetHeaderText(Framework(Texts::k_updateHeader));
                popup->SetBodyText(Framework(Texts::k_updateBody));
                popup->SetConfirmButtonText(Framework(Texts::k_updateConfirm));
                popup->SetCancelButtonText(Framework(Texts::k_updateCancel));
                // Choosing the update opens the store and enters this state again, so the version
                // is checked anew and the question can come back if nothing was installed.
                popup->OnPopupDecided.Add(InState([this, store](bool update) {
                    if (!update) return Fire(Action::Continue);
                    Platform::Application::OpenURL(store);
                    Fire(Action::Retry);
                }));
                return;
            }
            case VersionCheckResult::UpdateNeeded:
                // The game cannot go past this state until the installed version is accepted.
                return QueueInfoPopup(Framework(Texts::k_updateHeader), Framework(Texts::k_updateForcedBody), Framework(Texts::k_updateConfirm),
                                      InState([this, store] {
                                          Platform::Application::OpenURL(store);
                                          Fire(Action::Retry);
                                      }),
                                      CoreFramework::PopupService::UpdateForcedID());
            // Finding no version at all is treated like being up to date; only UpdateNeeded holds
            // the player here.
            case VersionCheckResult::NoVersionFound:
            case VersionCheckResult::NoUpdateAvailable: return Fire(Action::Continue);
            }
        }));
    }

    // --- LoadingData ---

    void ConnectionService::EnterLoadingData()
    {
        // Also reached past the manifests, by an offline start.
        LoadTextsWithoutMasterManifest();
        // Wrapped because it is handed to OnDataReady below: if it is still registered there when
        // the event is raised in a later state, it does nothing.
        auto dataReady = InState([this] { Fire(Action::Continue); });
        auto loaded = InState([this, dataReady](bool success) {
            // Goes back to LoggingIn without ClearForRestart, so a login that stands is kept and
            // only the server clock is waited for before going on.
            if (!success) return Fire(Action::Restart);
            if (m_serverDataService) m_serverDataService->OnDataReady.Add(dataReady);
            else dataReady();
        });
        // Without a save service there is nothing to load, which counts as success.
        if (m_saveService) m_saveService->LoadCachedData(loaded);
        else loaded(true);
    }

    // --- InitialisingData ---

    void ConnectionService::EnterInitialisingData()
    {
        // Every outcome of this step continues, a failed request included, so that an offline
        // player still gets through.
        if (!m_serverDataService) return Fire(Action::Continue);
        m_serverDataService->RetrievePlayerGlobalData(
            InState([this](const Json::JsonDictionary* data) {
                // The key is written on the device only after the policy call succeeded; after a
                // failure the next pass through this step sends it again.
                if (m_loggedIn && !Platform::DeviceStore::HasKey(k_keyPolicySet))
                {
                    // The flow does not wait for the policy.
                    m_serverDataService->InitialisePolicy([](bool success) {
                        if (success) Platform::DeviceStore::SetString(k_keyPolicySet, "done");
                    });
                }
                GameSettings* settings = GameSettings::Instance();
                // The ID in the settings wins; the one given to the login service by Initialise is
                // used when the settings are absent or hold none.
                const std::string gameID = settings && !settings->m_gameID.empty() ? settings->m_gameID
                                                                                   : (m_loginService ? m_loginService->GetGameID() : std::string());
                // Creates the player's record for this game only when the server data has no entry
                // under its ID. Null data counts as having none, while an offline player never
                // gets here, as the entry could not be sent.
                if (m_loggedIn && !gameID.empty() && !(data && data->ContainsKey(gameID)))
                {
                    GameDetailData record;
                    record.m_gameID = gameID;
                    Json::JsonValue value = record.Serialize();
                    // Points into value, which therefore has to live until the object has been
                    // moved out. A record that did not serialise to an object is sent as an empty
                    // one.
                    Json::JsonDictionary* object = value.TryObject();
                    m_serverDataService->UpdateGlobalData(gameID, object ? std::move(*object) : Json::JsonDictionary(),
                                                          InState([this](bool) { Fire(Action::Continue); }));
                    return;
                }
                Fire(Action::Continue);
            }),
            InState([this] { Fire(Action::Continue); }));
    }

    // --- RetrievingData ---

    void ConnectionService::EnterRetrievingData()
    {
        if (!m_profileService) return Fire(Action::Continue);
        // The profile passed back is not used here; the flow only waits for the request to end.
        m_profileService->RetrieveAccountInfo(InState([this](const ProfilePtr&) { Fire(Action::Continue); }));
    }

    // --- ShowLegal ---

    void ConnectionService::EnterShowLegal()
    {
        if (!m_legalService) return Fire(Action::Continue);
        // The only way on to Done when the legal service exists is its callback, so the flow stays
        // here until the terms check has finished.
        m_legalService->CheckTerms(InState([this] { Fire(Action::Continue); }));
    }

    // --- account clash ---

    void ConnectionService::ResolveAccountClash(ResultCallback callback, bool duringLogin)
    {
        // Set here for both callers, so that the login timer stands still while the player
        // decides. Whoever receives the callback is responsible for clearing it.
        m_popupLoginError = true;
        if (!m_clashService)
        {
            Platform::Log::Error("ConnectionService: no clash service to resolve the account clash");
            if (callback) callback(false);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        // Guarded by m_alive rather than InState, because OnAccountClash may start this outside
        // the login and the state may change before the player has chosen.
        m_clashService->ResolveAccountClash([this, alive, callback, duringLogin](ClashResult result) {
            if (alive.expired()) return;
            Platform::Log::Info("Account clash resolved - " + std::string(ToString(result)));
            switch (result)
            {
            case ClashResult::Error:
                // The empty confirm text leaves the popup's own button text in place. The caller
                // hears of the failure only after the popup is dismissed, so a new login does not
                // start behind it.
                return QueueInfoPopup(Framework(Texts::k_errorHeader), Framework(Texts::k_errorBody), std::string(), [this, alive, callback] {
                    if (alive.expired()) return;
                    m_popupLoginError = false;
                    if (callback) callback(false);
                });
            case ClashResult::Other:
                // The device takes the other account: forget this one, wipe the device, restart.
                if (m_loginService)
                {
                    m_loginService->ResetPlayFabID();
                    m_loginService->SetLoginType(LoginType::Social);
                }
                m_loginAttempts = 0;
                // Comes last, after the login service has forgotten the old account and been set
                // to the platform login. The callback is not run on this path.
                if (m_clashService) m_clashService->ResetAccount();
                return;
            case ClashResult::Current: return KeepCurrentAccount(callback, duringLogin);
            case ClashResult::Cancel:
                if (callback) callback(false);
                return;
            }
        });
    }

    void ConnectionService::KeepCurrentAccount(ResultCallback callback, bool duringLogin)
    {
        // Logged in to the device's account in this session: the platform
        // account can move here now.
        if (m_loginService && m_loginService->IsConnected()) return ForceLink(std::move(callback));
        // The session belongs to the other account since the login that
        // found the clash: link once a login has reached the device's
        // account again, without the platform sign-in, which leads to the other.
        m_forceLinkPending = true;
        // Remembered so that the link is made only if the next login really reaches this account;
        // OnLoggedIn and the callback below both compare against it.
        m_forceLinkPlayerID = m_loginService ? m_loginService->GetPlayFabID() : std::string();
        if (m_loginService) m_loginService->HoldSocialLogin(true);
        // During the flow's login the retry step logs in again.
        if (duringLogin || !m_loginService)
        {
            // False means that nothing is linked yet. During the flow's login the caller answers
            // it with RetryLogin, and OnLoggedIn makes the link afterwards.
            if (callback) callback(false);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_loginService->Login([this, alive, callback](LoginAccountResult result) {
            if (alive.expired()) return;
            const bool loggedIn = result == LoginAccountResult::NewAccount || result == LoginAccountResult::ExistingAccount;
            // The pending flag is tested again because it may have been settled while this login
            // was under way. If the login fails, the flag stays set and a later OnLoggedIn can
            // still make the link.
            if (loggedIn && m_forceLinkPending && m_loginService && m_loginService->GetPlayFabID() == m_forceLinkPlayerID)
                return ForceLink(callback);
            if (callback) callback(false);
        });
    }

    void ConnectionService::ForceLink(ResultCallback callback)
    {
        if (!m_socialService)
        {
            if (callback) callback(false);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_socialService->ForceLinkAccount([this, alive, callback](bool success) {
            // On failure the pending flag and the hold on the platform sign-in are both left as
            // they were, so a link that was put off is tried again at the next login of the flow.
            if (alive.expired()) return;
            if (success)
            {
                Platform::Log::Info("The platform account is linked to the device's account");
                m_forceLinkPending = false;
                if (m_loginService) m_loginService->HoldSocialLogin(false);
            }
            else Platform::Log::Warning("Could not link the platform account to the device's account");
            if (callback) callback(success);
        });
    }

    // --- popups ---

    void ConnectionService::QueueInfoPopup(const std::string& header, const std::string& body, const std::string& confirm, Platform::Action onDismissed,
                                           const std::string& popupID)
    {
        // An empty popupID selects the plain information popup; the forced update passes its own.
        CoreFramework::PopupView* popup =
            m_popupService ? m_popupService->QueuePopup(popupID.empty() ? CoreFramework::PopupService::InfoID : popupID, true) : nullptr;
        if (!popup)
        {
            // Never inside the call: a step that shows the popup again would recurse.
            Platform::Log::Error("ConnectionService: no popup for \"" + header + "\"; going on next frame");
            CoreFramework::GlobalDirector::WaitForFrame(std::move(onDismissed));
            return;
        }
        popup->SetHeaderText(header);
        popup->SetBodyText(body);
        if (!confirm.empty()) popup->SetConfirmButtonText(confirm);
        // The action is called without a test for being empty, so callers must pass one that can
        // be run.
        popup->OnPopupDismissed.Add([onDismissed](CoreFramework::PopupView*) { onDismissed(); });
    }
}
