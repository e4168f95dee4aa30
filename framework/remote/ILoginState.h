#pragma once

namespace CoreFramework
{
    // What the framework needs to know of the player's login. The online
    // layer's connection service publishes it; the framework sits below that
    // layer and so asks through this interface, finding the service that
    // implements it among its director's services.
    class ILoginState
    {
    public:
        virtual ~ILoginState() = default;

        // A login succeeded in this run (or since the last restart of the connection flow).
        virtual bool IsLoggedIn() const = 0;
    };
}
