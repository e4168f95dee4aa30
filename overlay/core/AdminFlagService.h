#pragma once

#include "framework/core/Service.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LoginService;
    class ProfileService;
    class ServerDataService;

    // Acts on the administrative flag that the back-end's operators put in
    // the account's avatar address (AdminFlags): at login for what must
    // happen before the player data loads, once online for what happens in
    // the game. A flag that a handler acted on is cleared on the back-end,
    // which only lets the client clear the address; a flag nobody handled
    // stays there. The game's subclass handles its own flags.
    //
    // Main thread only.
    class AdminFlagService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AdminFlagService, "DazudodarUvevoro.AdminFlagService")

        AdminFlagService();
        ~AdminFlagService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<AdminFlagService>(); }

        const std::string& AdminFlag() const { return m_adminFlag; }
        bool IsProcessed() const { return m_processed; }

    protected:
        // --- overridable, in slot order: the game's flags ---
        // A subclass that acts on the flag sets m_processed. One that can
        // act only later (once the game's record has been read) sets it then
        // and calls ClearProcessedFlag itself.
        virtual void ProcessServerFlagInternal() {}
        virtual void ProcessInGameFlagInternal() {}

        // Clears the flag that was acted on, here and on the back-end;
        // nothing while m_processed is not set.
        void ClearProcessedFlag();

        LoginService* m_loginService = nullptr;
        ProfileService* m_profileService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        std::string m_adminFlag;
        bool m_processed = false;

    private:
        void OnAvatarURLRetrieved(const std::string& avatarURL);
        void ProcessServerFlag();
        void ProcessInGameFlag();

        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
