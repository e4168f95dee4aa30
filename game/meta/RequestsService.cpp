/*
 * Keeps the list of open requests, each named by its type string, and announces changes to it. A
 * wish to open one passes through CanAddNewRequest, which weighs the exclusion table, the list and
 * the animal count; only then does the list grow and OnNewRequest fire. Removal mirrors this with
 * OnRemovedRequest. The services are looked up in OnCompleteInitialisation, and until the animal
 * service is found no request can open.
 */
#include "game/meta/RequestsService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/CategoryService.h"
#include "game/model/RewardService.h"
#include "game/model/VehicleService.h"
#include "overlay/social/MetricsService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/model/AnimalService.h"
#include "game/model/PettingService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Murro
{
    // A row names the types that keep its own type closed while they are open. The look-up goes
    // one way, so an excluded pair must stand in both rows to hold in either order. Sell and
    // Tourist do not exclude each other and Petting has no row, so of the five types at most these
    // three are open together, as many as RequestsView has slots.
    const std::map<std::string, std::vector<std::string>> RequestsService::k_exclusionRequests{
        {k_requestSell, {k_requestEscape, k_requestBabies}},
        {k_requestTourist, {k_requestEscape, k_requestBabies}},
        {k_requestEscape, {k_requestTourist, k_requestSell, k_requestBabies}},
        {k_requestBabies, {k_requestTourist, k_requestSell, k_requestEscape}},
    };

    void RequestsService::OnUnregister()
    {
        m_alive.reset();
        m_pettingService = nullptr;
        m_rewardService = nullptr;
        m_popupService = nullptr;
    }

    void RequestsService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_animalService = CoreFramework::FindService<AnimalService>(services);
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_vehicleService = CoreFramework::FindService<VehicleService>(services);
        m_rewardService = CoreFramework::FindService<RewardService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
        m_pettingService = CoreFramework::FindService<PettingService>(services);
    }

    bool RequestsService::CanAddNewRequest(const std::string& requestType) const
    {
        auto open = [this](const std::string& type) { return std::find(m_currentRequests.begin(), m_currentRequests.end(), type) != m_currentRequests.end(); };
        auto exclusions = k_exclusionRequests.find(requestType);
        if (exclusions != k_exclusionRequests.end() && std::any_of(exclusions->second.begin(), exclusions->second.end(), open)) return false;
        // The count must be above the limit: 10 animals give 10 > 10 and a refusal, 11 let the
        // request open.
        return !open(requestType) && m_animalService && m_animalService->GetTotalAnimalCount() > k_minimumAnimals;
    }

    bool RequestsService::AddRequest(const std::string& requestType)
    {
        if (!CanAddNewRequest(requestType)) return false;
        m_currentRequests.push_back(requestType);
        // Fired after the list has grown, so a handler reading GetCurrentRequests already finds
        // the new type.
        OnNewRequest.Invoke(requestType);
        return true;
    }

    void RequestsService::RemoveRequest(const std::string& requestType)
    {
        auto found = std::find(m_currentRequests.begin(), m_currentRequests.end(), requestType);
        // A type stands in the list at most once, as AddRequest refuses an open one, so one erase
        // is enough. A type that is not open raises no event.
        if (found == m_currentRequests.end()) return;
        m_currentRequests.erase(found);
        OnRemovedRequest.Invoke(requestType);
    }

    void RequestsService::ShowPettingRequest()
    {
        auto* popup = m_popupService
                          ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_pettingRequest, true)
                          : nullptr;
        if (!popup)
        {
            Platform::Log::Error(std::string("RequestsService: no popup \"") + CoreFramework::PopupIdentifiers::k_pettingRequest + "\"");
            return;
        }
        // The template's captions, which the framework's layout does not hold.
        popup->SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_keyPettingRequestHeader));
        popup->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_keyPettingRequestBody));
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupConfirmed.Add([this, alive] {
            // The expiry test comes first because m_pettingService is read through this, which may
            // no longer exist when the popup is answered.
            if (!alive.expired() && m_pettingService) m_pettingService->ShowPettingZoo();
        });
    }
}
