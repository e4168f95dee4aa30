/*
 * Lets the player pick one of two clashing accounts and, as a separate step, wipes the device and
 * restarts the game. ResolveAccountClash requests both accounts, shows them in a popup and turns
 * the decision into a result for the callback; acting on that result, for example through
 * ResetAccount, is left to the caller. The popup step and the restart step hold a weak copy of
 * m_alive, so they do nothing once OnUnregister has reset it.
 */
#include "overlay/core/ClashService.h"

#include "framework/core/Director.h"
#include "framework/core/MessageIdentifiers.h"
#include "framework/core/MessageService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    std::string_view ToString(ClashResult result)
    {
        switch (result)
        {
        case ClashResult::Error: return "Error";
        case ClashResult::Cancel: return "Cancel";
        case ClashResult::Current: return "Current";
        case ClashResult::Other: return "Other";
        }
        // Reached only for a value that is none of the enumerators, such as a cast integer.
        return "Unknown";
    }

    ClashService::ClashService() = default;
    ClashService::~ClashService() = default;

    void ClashService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_saveService = CoreFramework::FindService<CoreFramework::SaveService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_messageService = CoreFramework::FindService<CoreFramework::MessageService>(services);
        m_serverDataService = CoreFramework::FindService<ServerDataService>(services);
        m_playerProgressionService = CoreFramework::FindService<PlayerProgressionService>(services);
    }

    void ClashService::OnUnregister()
    {
        // Expires the weak copies held by pending callbacks, which would otherwise go on to use
        // the pointers cleared below.
        m_alive.reset();
        m_saveService = nullptr;
        m_popupService = nullptr;
        m_messageService = nullptr;
        m_serverDataService = nullptr;
        m_playerProgressionService = nullptr;
    }

    void ClashService::ResolveAccountClash(ClashCallback callback)
    {
        if (!m_serverDataService)
        {
            // Runs before this method returns, so the caller must be ready for the callback at
            // once.
            if (callback) callback(ClashResult::Error);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RequestClashingAccountsData(
            [this, alive, callback](const AccountClashData& current, const AccountClashData& other) {
                if (alive.expired()) return;
                auto* popup = m_popupService ? m_popupService->QueuePopup<PopupAccountClashView>(CoreFramework::PopupIdentifiers::k_popupAccountClash, true)
                                             : nullptr;
                if (!popup)
                {
                    Platform::Log::Error("ClashService: no popup \"" + std::string(CoreFramework::PopupIdentifiers::k_popupAccountClash) + "\"");
                    if (callback) callback(ClashResult::Error);
                    return;
                }
                // Both buttons carry the same caption, since each of them chooses an account.
                const std::string caption = LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_accountClashChooseButton);
                popup->SetConfirmButtonText(caption);
                popup->SetCancelButtonText(caption);
                popup->Initialise(current, other);
                // Confirming takes the other account, declining keeps the current one. The handler
                // captures the callback but not the service, so it does not depend on m_alive.
                popup->OnPopupDecided.Add([callback](bool confirmed) {
                    if (callback) callback(confirmed ? ClashResult::Other : ClashResult::Current);
                });
            },
            [callback] {
                if (callback) callback(ClashResult::Error);
            });
    }

    void ClashService::ResetAccount()
    {
        Platform::Log::Info("Account reset: the device forgets the player");
        Platform::DeviceStore::DeleteAll();
        // Writes the deletion out now instead of leaving it to a later save.
        Platform::DeviceStore::Save();
        std::weak_ptr<int> alive = m_alive;
        auto restart = [this, alive] {
            if (alive.expired()) return;
            // Cleared before the message is posted, so that whoever handles the restart finds the
            // old progress already cleared.
            if (m_playerProgressionService) m_playerProgressionService->Clear();
            if (m_messageService) m_messageService->PostMessage(CoreFramework::MessageIdentifiers::k_restartGame);
        };
        // The restart is handed over as the callback of the clearing; without a save service there
        // are no files to wait for.
        if (m_saveService) m_saveService->Clear(restart);
        else restart();
    }
}
