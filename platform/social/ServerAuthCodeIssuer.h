#pragma once

#include <string>

namespace Platform
{
    // What the platform's game services do for the back-end: issue a one-time
    // server authorisation code for a platform account, which the back-end
    // later redeems for that account (a platform login or link). The local
    // back-end issues and redeems its own codes, so the sign-in stand-in
    // reaches the same link table as the logins.
    class ServerAuthCodeIssuer
    {
    public:
        virtual ~ServerAuthCodeIssuer() = default;
        // A fresh code for the account; empty when none can be issued.
        virtual std::string IssueServerAuthCode(const std::string& platformAccountId) = 0;
    };
}
