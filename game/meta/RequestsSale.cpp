// The popups of the moments' requests and the buyer's sale.
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/List.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/RequestsService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/RewardService.h"
#include "game/model/VehicleService.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    using CoreFramework::PopupIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        constexpr const char* k_babiesHeader = "{0} / {1}";
    }

    // --- the hunts ---

    void RequestsService::ShowTouristRequest()
    {
        // This popup gets no text from here, so the returned view is not needed.
        if (m_popupService) m_popupService->QueuePopup(PopupIdentifiers::k_touristRequest, true);
    }

    void RequestsService::ShowEscapedRequest()
    {
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_escapedRequest, true) : nullptr;
        if (!popup) return;
        // The species is read from the scene controller's static at the moment of the tap, not
        // when the request opened.
        popup->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_escapedRequestBody,
                                                               GameTextIdentifiers::LocaliseAnimal(EnclosureSceneController::s_escapedAnimalID)));
    }

    void RequestsService::ShowBabiesRequest()
    {
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_babiesRequest, true) : nullptr;
        if (!popup) return;
        // Progress of the hunt: 2 found of 5 reads "2 / 5".
        popup->SetHeaderText(CoreFramework::StringFormat::Format(k_babiesHeader, EnclosureSceneController::s_babiesEscapedFound,
                                                                 EnclosureSceneController::s_babiesEscapedTarget));
        // s_babiesEscapedFrom is itself a text key, so it is localised before it goes into the
        // body.
        popup->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_babiesRequestBody,
                                                               LocalisationExtension::LocaliseGame(EnclosureSceneController::s_babiesEscapedFrom)));
    }

    // --- the sale ---

    void RequestsService::ShowGenuineRequest()
    {
        // The amount is drawn first and a species that can meet it is sought afterwards. If none
        // can, no smaller amount is tried and no popup appears. Without settings the offer is for
        // one animal.
        const int32_t amount = m_settingsService ? m_settingsService->RequestRange().GetRandomValue() : 1;
        const std::string animalID = GetSellableAnimal(amount, "");
        if (animalID.empty())
        {
            Platform::Log::Info("RequestsService: no species has " + std::to_string(amount) + " visible adults to sell");
            return;
        }
        // The reward is fixed here and travels with the popup into Sell, so the player is paid
        // what the text promised.
        const CoreFramework::CurrencyItem reward = GetRealReward(animalID, amount);
        ShowRequestPopup(PopupIdentifiers::k_sellRequest, animalID, amount, reward, GetRequestText(PopupIdentifiers::k_sellRequest, amount, animalID, reward));
    }

    std::string RequestsService::GetSellableAnimal(int32_t amount, const std::string& bannedCategoryID) const
    {
        if (!m_animalService || !m_categoryService) return {};
        // A local list: shuffling it leaves the service's own order alone and makes the first
        // match below a random choice among the species that qualify.
        std::vector<std::shared_ptr<AnimalData>> animals = m_animalService->GetAnimals();
        CoreFramework::List::Shuffle(animals);
        const auto& vehicles = VehicleService::k_authorizedVehicles;
        for (const std::shared_ptr<AnimalData>& animal : animals)
        {
            if (!animal || !m_animalService->IsAnimalDiscovered(animal->m_id)) continue;
            std::shared_ptr<CategoryData> enclosure = m_categoryService->GetAnimalCategory(animal->m_id);
            // The species needs an enclosure whose vehicle is among the authorised ones; one
            // without a category is passed over as well.
            if (!enclosure || std::find(vehicles.begin(), vehicles.end(), enclosure->m_vehicle) == vehicles.end()) continue;
            // The ban applies only when an id was given.
            if (!bannedCategoryID.empty() && enclosure->m_id == bannedCategoryID) continue;
            // The adults the sale takes: a tired one counts as visible but is
            // never sold, so an offer on it could not be kept.
            const auto visible = static_cast<int32_t>(m_animalService->GetVisibleEnclosedModels(animal->m_id).size());
            // Both counts must cover the amount: with 4 counted visible but 2 models to take, the
            // smaller is 2 and an offer for 3 passes this species by.
            if (std::min(m_animalService->GetAnimalVisible(animal->m_id), visible) >= amount) return animal->m_id;
        }
        return {};
    }

    // Rounds the price of a single animal to whole credits. At a modifier of 1.5 a cost of 25
    // gives 37.5 and so 38, while 27 gives 40.5 and so 40.
    int32_t RequestsService::PricePerAnimal(int32_t rescueCost, float modifier)
    {
        // The default rounding mode takes halves to the even neighbour.
        return static_cast<int32_t>(std::nearbyint(static_cast<double>(modifier) * rescueCost));
    }

    CoreFramework::CurrencyItem RequestsService::GetRealReward(const std::string& animalID, int32_t amount) const
    {
        std::shared_ptr<CategoryData> enclosure = m_categoryService ? m_categoryService->GetAnimalCategory(animalID) : nullptr;
        // Without an enclosure or the vehicle service the cost is 0, and so is the whole reward;
        // Sell then skips the deposit.
        const int32_t rescueCost = enclosure && m_vehicleService ? m_vehicleService->GetRescueCost(*enclosure).m_value : 0;
        const float modifier = m_settingsService ? m_settingsService->RequestRewardModifier() : 1.5f;
        // Each animal's price is rounded before the multiplication: three at a cost of 25 and a
        // modifier of 1.5 bring 3 * 38 = 114, not the 112 that rounding 112.5 at the end would
        // give.
        int32_t credits = amount * PricePerAnimal(rescueCost, modifier);
        // The factor applies to the whole sum, after rounding.
        if (AnimalData::IsMythical(animalID)) credits *= k_mythicalFactor;
        return CoreFramework::CurrencyItem("credits", credits);
    }

    std::string RequestsService::GetRequestText(const std::string& popupID, int32_t amount, const std::string& animalID,
                                                const CoreFramework::CurrencyItem& reward) const
    {
        std::string name = GameTextIdentifiers::LocaliseAnimal(animalID);
        // Sell wraps a mythical species' name in the same way, so the offer and the success text
        // call it alike.
        if (AnimalData::IsMythical(animalID)) name = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_specialSpecimen, name);
        // Joins two texts: a random line filed under the popup's id, with amount and name filled
        // in, and the offer that names the reward.
        return CoreFramework::StringFormat::Format(k_request, LocalisationExtension::LocaliseGameRandom(popupID, amount, name),
                                                   LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_sellOffer, GameTextIdentifiers::LocaliseReward(reward)));
    }

    void RequestsService::ShowRequestPopup(const std::string& popupID, const std::string& animalID, int32_t amount, const CoreFramework::CurrencyItem& reward,
                                           const std::string& body)
    {
        // Null without a popup service too. The offer is then dropped with a log entry, and
        // nothing has been sold or paid at this point.
        auto* popup = m_popupService ? m_popupService->QueuePopup<PopupAnimalQuestion>(popupID, true) : nullptr;
        if (!popup)
        {
            Platform::Log::Error("RequestsService: no animal question \"" + popupID + "\"");
            return;
        }
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_sellRequestHeader));
        popup->SetBodyText(body);
        popup->SetCancelButtonText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_sellCancel));
        popup->SetConfirmButtonText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_sellConfirm));
        if (std::shared_ptr<AnimalData> data = m_animalService ? m_animalService->GetAnimalData(animalID) : nullptr) popup->InitialiseWithAnimal(*data);
        // The second number is the species' whole count, not just the visible adults that the sale
        // can take.
        popup->SetAnimalAmount(amount, m_animalService ? m_animalService->GetAnimalCount(animalID) : 0);
        popup->SetAnimalSprite(GameUtils::GetAnimalSprite(animalID));
        // The handler holds a plain this and the popup may outlast the service, so the token is
        // checked before this is touched.
        std::weak_ptr<int> alive = m_alive;
        // Captured by value: the caller's strings and reward may be gone when the player confirms.
        popup->OnPopupConfirmed.Add([this, alive, animalID, amount, reward] {
            if (!alive.expired()) Sell(animalID, amount, reward);
        });
    }

    void RequestsService::Sell(const std::string& animalID, int32_t amount, const CoreFramework::CurrencyItem& reward)
    {
        if (!m_animalService) return;
        // Fetched anew, because the adults seen when the offer was made may have changed while the
        // popup was open.
        AnimalService::EnclosedModels visible = m_animalService->GetVisibleEnclosedModels(animalID);
        // Checked before anything is removed, so a sale goes through in full or not at all.
        if (static_cast<int32_t>(visible.size()) < amount)
        {
            Platform::Log::Warning("RequestsService: " + animalID + " has fewer visible adults than the sale asked for; nothing sold");
            return;
        }
        // Picks which adults go at random; the check above ensures there are enough of them.
        for (const auto& model : CoreFramework::List::ExtractRandoms(visible, amount)) m_animalService->RemoveAnimal(model);
        // Banked with the sale, which is saved at once: a run that ends
        // before the reward popup closes keeps the credits. The displays
        // hold them back until the popup's flight lands.
        if (m_bankService && reward.m_value > 0)
        {
            m_bankService->Deposit(reward);
            m_bankService->AddPending(reward);
        }
        std::string name = GameTextIdentifiers::LocaliseAnimal(animalID);
        if (AnimalData::IsMythical(animalID)) name = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_specialSpecimen, name);
        RewardData rewardData;
        // A sale's reward comes without the offer to double it.
        rewardData.m_allowDouble = false;
        // Tells the reward service that the credits were dealt with above and are not to be banked
        // again.
        rewardData.m_deposited = true;
        rewardData.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_sellRequestSuccess, amount, name);
        rewardData.m_currency = reward;
        if (m_rewardService) m_rewardService->AddPendingReward(rewardData);
        else if (m_bankService) m_bankService->FlushPendingCurrencies();
        if (m_metricsService) m_metricsService->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventRequestSuccess, animalID, reward);
        // Looked up again by species; without a category there is nothing to visit.
        if (std::shared_ptr<CategoryData> enclosure = m_categoryService ? m_categoryService->GetAnimalCategory(animalID) : nullptr)
            m_categoryService->VisitCategory(enclosure->m_id);
    }
}
