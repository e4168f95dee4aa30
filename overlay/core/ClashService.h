#pragma once

#include "framework/core/Service.h"

#include <functional>
#include <memory>
#include <string_view>

namespace CoreFramework
{
    class MessageService;
    class PopupService;
    class SaveService;
}

namespace DazudodarUvevoro
{
    class PlayerProgressionService;
    class ServerDataService;

    enum class ClashResult
    {
        Error = -1,
        Cancel = 0,
        // Keep the account known on this device.
        Current = 1,
        // Take the account the platform sign-in leads to.
        Other = 2,
    };

    std::string_view ToString(ClashResult result);

    // Resolves an account clash (the platform sign-in leads to another
    // back-end account than the device's): shows both accounts and lets the
    // player choose, and wipes the device when the player takes the other
    // account. The game derives its own clash service with its own popups,
    // found under this class; it keeps the results and the reset.
    //
    // Main thread only.
    class ClashService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(ClashService, "DazudodarUvevoro.ClashService")

        using ClashCallback = std::function<void(ClashResult)>;

        ClashService();
        ~ClashService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<ClashService>(); }

        // --- overridable, in slot order ---
        // Reads both accounts and asks the player; reports Other, Current or Error.
        virtual void ResolveAccountClash(ClashCallback callback);
        // Deletes every device key and saved file, then posts the restart message.
        virtual void ResetAccount();

    protected:
        CoreFramework::SaveService* m_saveService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::MessageService* m_messageService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        PlayerProgressionService* m_playerProgressionService = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
