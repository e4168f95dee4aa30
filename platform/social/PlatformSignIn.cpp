/*
 * Plays the platform's sign-in from a scripted mode and account, without contacting anything but
 * the issuer of server auth codes. SignInAs, SetRefused and SetNoNetwork choose how later calls
 * answer; Authenticate then turns the mode into a status and, on success, marks the account as
 * signed in. RequestServerAuthCode relies on that mark, and SignOut clears it. Calls made by the
 * game are also recorded in memory, in the log and in a file.
 */
#include "platform/social/PlatformSignIn.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/social/ServerAuthCodeIssuer.h"

#include <fstream>

namespace Platform
{
    namespace
    {
        std::unique_ptr<PlatformSignIn>& Installed()
        {
            static std::unique_ptr<PlatformSignIn> signIn;
            return signIn;
        }

        const char* StatusName(PlatformSignInStatus status)
        {
            switch (status)
            {
            case PlatformSignInStatus::Success: return "Success";
            case PlatformSignInStatus::Canceled: return "Canceled";
            case PlatformSignInStatus::NetworkError: return "NetworkError";
            }
            return "Unknown";
        }
    }

    PlatformSignIn::PlatformSignIn() = default;

    // The reply succeeds even when the sign-in does not: the outcome is the status it carries.
    // allowPrompt changes only the recorded text, so a refusal answers Canceled to silent calls
    // too.
    std::shared_ptr<BackendReply<PlatformSignInStatus>> PlatformSignIn::Authenticate(bool allowPrompt)
    {
        auto reply = std::make_shared<BackendReply<PlatformSignInStatus>>(k_authenticateCall);
        PlatformSignInStatus status = PlatformSignInStatus::Success;
        if (m_mode == Mode::NoNetwork) status = PlatformSignInStatus::NetworkError;
        else if (m_mode == Mode::Refused) status = PlatformSignInStatus::Canceled;
        // A failed sign-in keeps an earlier one, as the platform does.
        if (status == PlatformSignInStatus::Success)
        {
            m_authenticated = true;
            // The code may be empty when there is no issuer; the sign-in still counts as a
            // success.
            m_signInCode = IssueCode();
        }
        Record(std::string("Authenticate(") + (allowPrompt ? "prompt" : "silent") + ") -> " + StatusName(status) +
               (status == PlatformSignInStatus::Success ? " as " + m_accountId : ""));
        reply->Succeed(status);
        return reply;
    }

    std::string PlatformSignIn::UserId() const { return m_authenticated ? m_accountId : std::string(); }
    std::string PlatformSignIn::UserName() const { return m_authenticated ? m_userName : std::string(); }

    // The order of the checks decides the error: a missing network hides a missing sign-in, which
    // hides a refusal. Each successful call asks the issuer for a new code and leaves m_signInCode
    // alone.
    std::shared_ptr<BackendReply<std::string>> PlatformSignIn::RequestServerAuthCode(bool reauthenticate)
    {
        auto reply = std::make_shared<BackendReply<std::string>>(k_serverAuthCodeCall);
        Record(std::string("RequestServerAuthCode(") + (reauthenticate ? "reauthenticate" : "silent") + ")");
        if (m_mode == Mode::NoNetwork) reply->Fail({BackendErrorCode::k_connectionError, "The platform cannot be reached"});
        else if (!m_authenticated) reply->Fail({BackendErrorCode::k_notAuthenticated, "Not signed in to the platform"});
        else if (reauthenticate && m_mode == Mode::Refused) reply->Fail({BackendErrorCode::k_notAuthenticated, "The player refused the sign-in"});
        else if (std::string code = IssueCode(); code.empty()) reply->Fail({BackendErrorCode::k_serviceUnavailable, "No code could be issued"});
        else reply->Succeed(std::move(code));
        return reply;
    }

    void PlatformSignIn::SignOut()
    {
        Record("SignOut");
        m_authenticated = false;
        m_signInCode.clear();
    }

    void PlatformSignIn::ShowAchievements() { Record("ShowAchievements"); }
    void PlatformSignIn::ShowLeaderboards() { Record("ShowLeaderboards"); }

    // Picks the account without signing it in: Authenticate must still be called. Naming the
    // current account again keeps its sign-in and code.
    void PlatformSignIn::SignInAs(const std::string& accountId, const std::string& userName)
    {
        m_mode = Mode::SignedIn;
        // Another platform user on the device: whoever was signed in is no longer.
        if (accountId != m_accountId)
        {
            m_authenticated = false;
            m_signInCode.clear();
        }
        m_accountId = accountId;
        // An empty name falls back on the id, so SignInAs("p1", "") gives the user name "p1".
        m_userName = userName.empty() ? accountId : userName;
    }

    void PlatformSignIn::SetRefused() { m_mode = Mode::Refused; }
    void PlatformSignIn::SetNoNetwork() { m_mode = Mode::NoNetwork; }

    std::string PlatformSignIn::IssueCode()
    {
        // An issuer set explicitly wins; otherwise the current backend serves if it implements the
        // interface, and the cast gives null if it does not, which ends in an empty code.
        ServerAuthCodeIssuer* issuer = m_issuer ? m_issuer : dynamic_cast<ServerAuthCodeIssuer*>(&Backend::Instance());
        return issuer ? issuer->IssueServerAuthCode(m_accountId) : std::string();
    }

    void PlatformSignIn::Record(const std::string& request)
    {
        m_requests.push_back(request);
        Log::Info("PlatformSignIn: " + request);
        // Without a data folder the request is kept only in memory and in the log.
        if (Application::DataFolder().empty()) return;
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << request << '\n';
    }

    PlatformSignIn& PlatformSignIn::Instance()
    {
        std::unique_ptr<PlatformSignIn>& installed = Installed();
        if (!installed) installed = std::make_unique<PlatformSignIn>();
        return *installed;
    }

    void PlatformSignIn::Install(std::unique_ptr<PlatformSignIn> signIn) { Installed() = std::move(signIn); }
}
