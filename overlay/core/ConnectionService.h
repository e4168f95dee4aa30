#pragma once

#include "framework/core/FSM.h"
#include "framework/core/FSMData.h"
#include "framework/remote/ILoginState.h"
#include "overlay/core/ConnectedService.h"
#include "platform/core/Event.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace CoreFramework
{
    class PopupService;
    class ResourceDownloaderService;
    class SaveService;
    class ServerTimeService;
}

namespace CoreFramework::Json
{
    class JsonDictionary;
}

namespace DazudodarUvevoro
{
    class ClashService;
    class LegalService;
    class LoginService;
    class ProfileService;
    class ServerDataService;
    class SocialService;
    class VersionControlService;
    enum class LoginAccountResult;

    // The start-up connection flow and the connection state every online
    // service reads.
    //
    // The flow is a table-driven state machine: local manifests, login,
    // content manifests, version check, the cached data, the player's
    // cross-game data, the account information, the legal terms, Done. It
    // decides when the game may go on offline (never before a first login on
    // this device) and shows the offline, error and update popups.
    //
    // The state it publishes (done, logged in, online, the offline
    // permission, the two events and CallWhenOnline) is read by every other
    // service; only the server data store also clears the offline permission.
    //
    // Every login the flow starts is numbered: the result of a login that
    // the time-out replaced, or that the flow gave up on, is ignored. After
    // the player kept the device's account in a clash, the logins of the run
    // leave the platform sign-in out until the platform account has been
    // linked to that account by force, which happens once logged in to it.
    //
    // Main thread only.
    class ConnectionService : public ConnectedService, public CoreFramework::ILoginState
    {
    public:
        PLATFORM_TYPE(ConnectionService, "DazudodarUvevoro.ConnectionService")

        // The transition table of the flow.
        class ConnectionFSM : public CoreFramework::FSMData
        {
        public:
            enum class State
            {
                InitialisingManifest = 0,
                LoggingIn = 1,
                DownloadingManifests = 2,
                VersionChecking = 3,
                LoadingData = 4,
                InitialisingData = 5,
                RetrievingData = 6,
                ShowLegal = 7,
                Done = 8,
            };
            enum class Action
            {
                Continue = 0,
                Retry = 1,
                Skip = 2,
                Restart = 3,
            };

            ConnectionFSM();
        };
        using State = ConnectionFSM::State;
        using Action = ConnectionFSM::Action;
        using ResultCallback = std::function<void(bool success)>;

        static constexpr const char* k_keyPolicySet = "PolicySet";
        static constexpr int k_loginAttempts = 3;
        static constexpr float k_loginTimeout = 15.0f;
        // The wait before a failed manifest read is tried again: doubled
        // after each failure, from the first to the last, in real seconds.
        static constexpr double k_manifestRetryDelayMin = 1.0;
        static constexpr double k_manifestRetryDelayMax = 30.0;
        // The popup that can show before any text is loaded.
        static constexpr const char* k_offlineHeader = "Offline";
        static constexpr const char* k_offlineBody =
            "You need an Internet connection the first time you launch this game. Please connect and retry.";
        static constexpr const char* k_offlineConfirm = "Retry";

        // Raised every time the flow enters Done; never cleared by the service.
        Platform::Event<> OnConnectionEstablished;
        // One-shot: raised and cleared when the flow enters Done while online.
        Platform::Event<> OnOnline;

        ConnectionService();
        ~ConnectionService() override;

        // Looks up the flow's services, subscribes to the server clock's
        // reachability reports and builds the state machine.
        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        // Runs the current state's update (only LoggingIn has one).
        void ServiceUpdate() override;

        // Starts the flow with the game id; a second call is ignored.
        void Initialise(const std::string& gameID);
        // Back to LoggingIn from LoadingData and Done, with the done,
        // connected and logged-in flags cleared (elsewhere only the flags).
        void Restart();
        // When not online, asks the player whether to retry (or, before a
        // first login, to connect); then the callback runs once the flow is
        // at Done (at once when it is there).
        void RequestConnect(Platform::Action callback);
        // Resolves an account clash found when linking the platform sign-in.
        void OnAccountClash(ResultCallback callback);
        // Runs the callback at once when online; else it waits for the next Done reached online.
        void CallWhenOnline(Platform::Action callback);

        // --- published state ---
        bool IsInitialised() const { return m_initialised; }
        bool IsOnline() const { return m_isOnline; }
        bool IsLoggedIn() const override { return m_loggedIn; }
        bool IsServerTimeOnline() const { return m_serverTimeOnline; }
        bool IsDone() const { return m_done; }
        bool AllowOffline() const { return m_allowOffline; }
        // The server data store clears it when it finds no cached player data
        // while the back-end clock is unreachable.
        void SetAllowOffline(bool allowOffline) { m_allowOffline = allowOffline; }

        // --- the flow's steps (also for stand-ins of the flow) ---
        // The flow was started.
        void MarkInitialised() { m_initialised = true; }
        // A login succeeded.
        void MarkLoggedIn() { m_loggedIn = true; }
        // Entering Done: sets the done flag, takes the online flag from the
        // login and the server clock, raises OnConnectionEstablished, runs
        // the waiting connected callbacks, then, when online, raises and
        // clears OnOnline.
        void EnterDone();
        // A restart of the flow: clears the done, connected and logged-in
        // flags; the online flag keeps its value until the next Done or the
        // next reachability report.
        void ClearForRestart();
        // A reachability report of the server clock. Does not raise OnOnline.
        void OnServerTimeConnectionChanged(bool serverTimeOnline);

        // --- the flow, for whoever inspects it ---
        bool HasStarted() const { return m_fsm && m_fsm->HasStarted(); }
        State GetState() const;
        int LoginAttempts() const { return m_loginAttempts; }
        float LoginTimer() const { return m_loginTimer; }
        // A popup or a clash resolution is pending: the login timer stands still.
        bool IsPopupLoginError() const { return m_popupLoginError; }
        // Logins started by the flow in this run.
        int LoginsStarted() const { return m_loginsStarted; }
        // The wait before the next manifest read; 0 while none failed.
        double ManifestRetryDelay() const { return m_manifestRetryDelay; }
        // The platform account waits to be linked to the device's account.
        bool IsForceLinkPending() const { return m_forceLinkPending; }

    private:
        void Fire(Action action);
        // A callback that acts only while the state entered when it was made
        // is current (and the service is there).
        template <class F>
        auto InState(F step);

        // State entries (and the one update).
        void EnterInitialisingManifest();
        void EnterLoggingIn();
        void UpdateLoggingIn();
        void EnterDownloadingManifests();
        void EnterVersionChecking();
        void EnterLoadingData();
        void EnterInitialisingData();
        void EnterRetrievingData();
        void EnterShowLegal();

        // Login.
        void OnLoginResult(int loginNumber, LoginAccountResult result);
        void OnLoggedIn();
        void RetryLogin();
        void ShowOfflinePopup();

        // Manifests.
        void ReadMasterManifest();
        void LoadManifestList(const CoreFramework::Json::JsonDictionary* manifest, std::function<void()> then);
        void OnManifestsRead();
        void LoadTextsWithoutMasterManifest();
        void OnManifestReadFailed();

        // Account clash.
        // `duringLogin`: found by a login of the flow, whose retry logs in again.
        void ResolveAccountClash(ResultCallback callback, bool duringLogin);
        void KeepCurrentAccount(ResultCallback callback, bool duringLogin);
        void ForceLink(ResultCallback callback);

        // An information popup (by default the framework's); without one, the
        // dismissal runs in the next frame.
        void QueueInfoPopup(const std::string& header, const std::string& body, const std::string& confirm, Platform::Action onDismissed,
                            const std::string& popupID = {});

        CoreFramework::SaveService* m_saveService = nullptr;
        ClashService* m_clashService = nullptr;
        LoginService* m_loginService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        LegalService* m_legalService = nullptr;
        SocialService* m_socialService = nullptr;
        ProfileService* m_profileService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        VersionControlService* m_versionControlService = nullptr;
        CoreFramework::ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        CoreFramework::ServerTimeService* m_serverTimeService = nullptr;

        std::unique_ptr<CoreFramework::FSM<ConnectionFSM>> m_fsm;
        // Counts state entries, so that a late callback of an earlier visit does nothing.
        int m_stateEntry = 0;
        float m_loginTimer = 0;
        int m_loginAttempts = 0;
        bool m_popupLoginError = false;
        // The number of the login whose result the flow waits for.
        int m_loginNumber = 0;
        int m_loginsStarted = 0;
        double m_manifestRetryDelay = 0;
        Platform::RoutineHandle m_manifestRetry;
        bool m_forceLinkPending = false;
        std::string m_forceLinkPlayerID;

        bool m_allowOffline = true;
        bool m_initialised = false;
        bool m_isOnline = false;
        bool m_loggedIn = false;
        bool m_serverTimeOnline = false;
        bool m_done = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };

    std::string_view ToString(ConnectionService::State state);
    std::string_view ToString(ConnectionService::Action action);
}
