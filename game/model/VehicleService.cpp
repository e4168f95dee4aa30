/*
 * Sells vehicle levels and sends the player on paid trips, priced by enclosure and by the level of
 * its vehicle. Purchases run through the upgrade service, whose success callback leads to the
 * metrics event and the caller's callback. A paid trip is first written to the progress record as
 * open, then counted, then started as a ceremony. Reaching the main menu or an enclosure closes
 * it, while one still open from an earlier run is refunded once by ServiceUpdate. Callbacks that
 * may come late hold a weak pointer to m_alive and stop if the service is gone.
 */
#include "game/model/VehicleService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupData.h"
#include "game/meta/PopupVehicle.h"
#include "game/meta/TutorialService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/TransactionData.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "overlay/core/CostsContainer.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/UserBankService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using CoreFramework::StringFormat;


    void VehicleService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (auto* metadata = CoreFramework::FindService<CoreFramework::MetadataService>(services))
            m_vehicleLoader = dynamic_cast<VehicleDataLoader*>(metadata->GetLoader<VehicleData>());
        // The trip and purchase questions, one for each level of each vehicle.
        if (m_vehicleLoader) PopupVehicle::RegisterTemplates(*m_vehicleLoader);
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_upgradeService = CoreFramework::FindService<UpgradeService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_ceremonyService = CoreFramework::FindService<CeremonyService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_tutorialService = CoreFramework::FindService<TutorialService>(services);
        // Found under the base type and narrowed, as in the upgrade service; UnlockTopVehicle does
        // nothing when this stays null.
        m_unlockService = services && services->HasService<UnlockableService>()
                              ? dynamic_cast<GameUnlockableService*>(services->GetService<UnlockableService>())
                              : nullptr;
        m_progressService = CoreFramework::FindService<GameProgressService>(services);
        m_transactionService = CoreFramework::FindService<GameTransactionService>(services);
        if (m_sceneService) m_sceneService->OnSceneActive.Add(this, &VehicleService::OnSceneActive);
    }

    void VehicleService::OnUnregister()
    {
        // The handler has to be removed while the scene service pointer is still set; otherwise
        // the event would keep a handler on a service that is going away.
        if (m_sceneService) m_sceneService->OnSceneActive.Remove(this, &VehicleService::OnSceneActive);
        m_vehicleLoader = nullptr;
        m_sceneService = nullptr;
        m_upgradeService = nullptr;
        m_metricsService = nullptr;
        m_ceremonyService = nullptr;
        m_categoryService = nullptr;
        m_tutorialService = nullptr;
        m_unlockService = nullptr;
        m_progressService = nullptr;
        m_transactionService = nullptr;
    }

    bool VehicleService::IsUnlocked(const std::string& vehicleID) const { return GetVehicleLevel(vehicleID) >= 0; }

    int32_t VehicleService::GetVehicleLevel(const std::string& vehicleID) const
    {
        std::shared_ptr<VehicleData> vehicle = GetVehicleData(vehicleID);
        // An id without a definition counts as level 0, not -1, so IsUnlocked is true for it. An
        // enclosure that names such a vehicle can still be visited, at the undiscounted price,
        // instead of leading to a purchase that cannot happen.
        if (!vehicle) return 0;
        return m_upgradeService ? m_upgradeService->GetCurrentLevel(vehicle->m_upgrades) : -1;
    }

    std::shared_ptr<VehicleData> VehicleService::GetVehicleData(const std::string& vehicleID) const
    {
        // Null both when there is no loader and when the loader has no such id; callers treat the
        // two alike.
        return m_vehicleLoader ? m_vehicleLoader->GetVehicle(vehicleID) : nullptr;
    }

    std::vector<std::string> VehicleService::GetAvailableVehicles() const
    {
        std::vector<std::string> available;
        if (!m_vehicleLoader) return available;
        for (const auto& vehicle : m_vehicleLoader->GetAllItems())
            if (IsUnlocked(vehicle->m_id)) available.push_back(vehicle->m_id);
        return available;
    }

    std::vector<CurrencyItem> VehicleService::GetVehicleCosts(const std::string& upgradeID) const
    {
        // The id is split into vehicle and list index: V2 asks for entry 2 of V, and V alone asks
        // for entry 0. GetLevel gives 0 to 9, so only the upper bound needs a test before
        // indexing.
        std::shared_ptr<VehicleData> vehicle = GetVehicleData(UpgradeData::GetBaseID(upgradeID));
        const int32_t index = UpgradeData::GetLevel(upgradeID);
        if (!vehicle || index >= static_cast<int32_t>(vehicle->m_upgrades.m_levels.size())) return {};
        return vehicle->m_upgrades.m_levels[static_cast<size_t>(index)].m_costs;
    }

    std::string VehicleService::GetVehiclePopupID(const std::string& vehicleID) const
    {
        // A vehicle not yet owned has level -1 and uses the popup of level 0.
        return StringFormat::Format(k_popupFormat, vehicleID, std::max(0, GetVehicleLevel(vehicleID)));
    }

    std::string VehicleService::GetUpgradeVehiclePopupID(const std::string& vehicleID) const
    {
        std::shared_ptr<VehicleData> vehicle = GetVehicleData(vehicleID);
        int32_t next = 0;
        if (vehicle)
        {
            // Keeps the upper bound at 0 or more even for an empty list, since clamp needs its
            // bounds in order. With three levels, -1 gives 0, level 1 gives 2, and level 2 stays
            // at 2.
            const int32_t top = std::max(0, static_cast<int32_t>(vehicle->m_upgrades.m_levels.size()) - 1);
            next = std::clamp(GetVehicleLevel(vehicleID) + 1, 0, top);
        }
        return StringFormat::Format(k_popupFormat, vehicleID, next);
    }

    std::shared_ptr<Platform::Sprite> VehicleService::GetVehicleSprite(const std::string& vehicleID) const
    {
        return GameUtils::GetVehicleSprite(vehicleID, std::max(0, GetVehicleLevel(vehicleID)));
    }

    void VehicleService::PurchaseVehicle(const std::string& vehicleID, Callback purchasedCallback)
    {
        std::shared_ptr<VehicleData> vehicle = GetVehicleData(vehicleID);
        if (!vehicle)
        {
            Platform::Log::Warning("No vehicle '" + vehicleID + "' to buy; nothing changes");
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        // Buys the next level, whichever it is, and not just the first. The upgrade service has
        // recorded the new level by the time the event fires, so listeners that ask for the level
        // get the new one. A direct call to UpgradeVehicle does not raise this event.
        UpgradeVehicle(*vehicle, [this, alive, vehicleID, purchasedCallback] {
            if (alive.expired()) return;
            OnVehiclePurchased.Invoke(vehicleID);
            if (purchasedCallback) purchasedCallback();
        });
    }

    void VehicleService::UpgradeVehicle(const VehicleData& vehicleData, Callback purchasedCallback)
    {
        using DazudodarUvevoro::LocalisationExtension;
        const UpgradeData& upgrade = vehicleData.m_upgrades;
        const int32_t current = GetVehicleLevel(vehicleData.m_id);
        // A vehicle not owned is at -1, so its first purchase is index 0.
        const int32_t next = current + 1;
        // This also stops an upgrade with an empty list, where next is 0 and the size is 0, and so
        // guards the indexing of the costs further down.
        if (next >= static_cast<int32_t>(upgrade.m_levels.size()))
        {
            Platform::Log::Warning("The vehicle '" + vehicleData.m_id + "' is at its top level; nothing is bought");
            return;
        }
        if (!m_upgradeService) return;
        const char* header = GameTextIdentifiers::k_upgradeHeader;
        const char* body = GameTextIdentifiers::k_upgradeVehicleBody;
        // The first purchase is worded as buying the vehicle, later ones as upgrading it, and one
        // vehicle id has a first text of its own.
        if (current < 0)
        {
            const bool dna = vehicleData.m_id == k_vehicleDNA;
            header = dna ? GameTextIdentifiers::k_vehicleDNAPurchaseHeader : GameTextIdentifiers::k_upgradeFirstHeader;
            body = dna ? GameTextIdentifiers::k_vehicleDNAPurchaseBody : GameTextIdentifiers::k_upgradeVehicleFirstBody;
        }
        PopupData popup;
        popup.m_popupID = GetUpgradeVehiclePopupID(vehicleData.m_id);
        popup.m_header = LocalisationExtension::LocaliseGame(header);
        popup.m_body = LocalisationExtension::LocaliseGame(body, LocalisationExtension::LocaliseGame(upgrade.m_upgradeID),
                                                           GameTextIdentifiers::LocaliseCosts(upgrade.m_levels[static_cast<size_t>(next)].m_costs));
        std::weak_ptr<int> alive = m_alive;
        // The id is copied because the callback can run after the caller's vehicle reference has
        // ended.
        const std::string vehicleID = vehicleData.m_id;
        // Runs only after the upgrade service has recorded the level, so neither the metrics event
        // nor the caller's callback follows a refusal.
        m_upgradeService->UnlockLevel(upgrade, next, popup, [this, alive, vehicleID, purchasedCallback] {
            if (alive.expired()) return;
            if (m_metricsService)
                m_metricsService->LogEvent(k_eventVehicle, DazudodarUvevoro::MetricsIdentifiers::k_keyItemID, vehicleID);
            if (purchasedCallback) purchasedCallback();
        });
    }

    void VehicleService::UnlockTopVehicle(const std::string& vehicleID)
    {
        std::shared_ptr<VehicleData> vehicle = GetVehicleData(vehicleID);
        if (!vehicle || vehicle->m_upgrades.m_levels.empty())
        {
            Platform::Log::Warning("No vehicle '" + vehicleID + "' with levels to give its top level; nothing changes");
            return;
        }
        if (!m_unlockService) return;
        const UpgradeData& upgrade = vehicle->m_upgrades;
        const int32_t count = static_cast<int32_t>(upgrade.m_levels.size());
        for (int32_t index = 0; index < count; ++index) m_unlockService->RemoveUnlock(UpgradeData::GetUnlockableID(upgrade.m_upgradeID, index));
        // The last level's unlock id ends in the list size, so the loop above does not touch it.
        // With three levels, V0 to V2 go and V3 is set, which GetCurrentLevel reads as level 2.
        // Nothing is paid and no question is asked.
        m_unlockService->SetUnlocked(upgrade.m_levels.back().m_id);
        OnVehiclePurchased.Invoke(vehicleID);
    }

    int32_t VehicleService::ApplyLevelDiscount(int32_t amount, int32_t level)
    {
        // Each step rounds up before the next, so the result can exceed one combined discount.
        // With a factor of 0.9, for example, 16 at level 2 becomes 15 and then 14, where a single
        // 0.81 would give 13. Level 0 and -1 skip the loop and leave the full amount.
        for (int32_t step = 0; step < level; ++step) amount = static_cast<int32_t>(std::ceil(static_cast<float>(amount) * k_levelDiscount));
        return amount;
    }

    // An enclosure whose vehicle has no definition gets level 0, so its prices carry no discount.
    int32_t VehicleService::GetEnclosureVehicleLevel(const CategoryData& categoryData) const { return GetVehicleLevel(categoryData.m_vehicle); }

    CurrencyItem VehicleService::GetRescueCost(const CategoryData& categoryData) const
    {
        // The price stays in the play cost's currency; the estimate cost adds only its number to
        // the calculation below.
        CurrencyItem price(categoryData.m_playCost.m_currencyID, categoryData.m_playCost.m_value);
        const int32_t animals = m_categoryService ? m_categoryService->GetAnimalCount(categoryData.m_id) : 0;
        // The packaged definitions hold at least 1 place; one that holds
        // none counts as holding one rather than divide by 0.
        const float capacity = static_cast<float>(std::max(1, categoryData.m_maxPopulation));
        // The absolute value means a fuller enclosure never lowers the price, even where the
        // estimate costs less than the play cost.
        const float distance = static_cast<float>(std::abs(categoryData.m_estimateCost.m_value - categoryData.m_playCost.m_value));
        // The price climbs from the play cost in step with how full the enclosure is. With a play
        // cost of 100, an estimate cost of 300 and 1 animal in 4 places, 0.25 * 200 adds 50 and
        // gives 150. The division is done in floats because whole numbers would give 0 until the
        // enclosure is full. In the default rounding mode an exact half goes to the even number,
        // so 2.5 adds 2.
        price.m_value += static_cast<int32_t>(std::nearbyint(static_cast<float>(animals) / capacity * distance));
        // The discount comes last, so it covers the part added for the animals as well as the play
        // cost.
        price.m_value = ApplyLevelDiscount(price.m_value, GetEnclosureVehicleLevel(categoryData));
        return price;
    }

    CurrencyItem VehicleService::GetEstimateCost(const CategoryData& categoryData) const
    {
        CurrencyItem price(categoryData.m_estimateCost.m_currencyID, categoryData.m_estimateCost.m_value);
        price.m_value = ApplyLevelDiscount(price.m_value, GetEnclosureVehicleLevel(categoryData));
        return price;
    }

    void VehicleService::CountTrip(bool estimate)
    {
        if (!m_progressService) return;
        StatsModel& stats = m_progressService->GetStatsModel();
        (estimate ? stats.m_estimation : stats.m_fieldTrips) += 1;
        // Every counted trip asks for a save, so the count does not wait for some later change.
        m_progressService->RequestSave();
    }

    void VehicleService::ConfirmTrip(const CategoryData& categoryData, const CurrencyItem& price, const std::string& header,
                                     const std::string& body, bool estimate)
    {
        if (!m_transactionService) return;
        PopupData popup;
        popup.m_popupID = GetVehiclePopupID(categoryData.m_vehicle);
        // A vehicle without a definition has no picture popup: the trip is
        // asked in the plain question rather than never.
        if (!Platform::Resources::HasTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popup.m_popupID))
            popup.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestion;
        popup.m_header = DazudodarUvevoro::LocalisationExtension::LocaliseGame(header);
        popup.m_body = DazudodarUvevoro::LocalisationExtension::LocaliseGame(body, GameTextIdentifiers::LocaliseCost(price));
        std::weak_ptr<int> alive = m_alive;
        // The enclosure data and price are captured by value because the answer can come after the
        // caller's references have ended. The price charged is therefore the one shown in the
        // question, even if the animal count changes meanwhile.
        m_transactionService->TryToSpend(popup, TransactionData(price), [this, alive, categoryData, price, estimate](bool paid) {
            if (alive.expired() || !paid) return;
            // The trip is put on record before the ceremony starts, so that a game that ends
            // during the trip still knows what to give back.
            OpenTrip(categoryData, price);
            CountTrip(estimate);
            if (!m_ceremonyService) return;
            if (estimate) m_ceremonyService->StartEstimateTrip(categoryData);
            else m_ceremonyService->StartRescueTrip(categoryData);
        });
    }

    void VehicleService::RequestFieldTrip(const CategoryData& categoryData)
    {
        // For a vehicle not owned, the request becomes an offer to buy it. The trip does not
        // follow by itself after the purchase; it has to be requested again.
        if (!IsUnlocked(categoryData.m_vehicle))
        {
            PurchaseVehicle(categoryData.m_vehicle);
            return;
        }
        const CurrencyItem price = GetRescueCost(categoryData);
        // The question is skipped only while a tutorial service exists, its tutorial is not
        // complete and the tracking step has not been met.
        const bool asked = !m_tutorialService || (m_tutorialService->IsTutorialComplete() || m_tutorialService->IsEncountered(k_tutorialTracking));
        if (asked)
        {
            ConfirmTrip(categoryData, price, GameTextIdentifiers::k_trevassHeader,
                        categoryData.m_canEstimate ? GameTextIdentifiers::k_trevassBody : GameTextIdentifiers::k_trevassBodyNoFull, false);
            return;
        }
        // The tutorial's first trip goes whatever the balance: it pays all or nothing.
        if (m_transactionService && price.m_value > 0)
        {
            DazudodarUvevoro::CostsContainer cost;
            cost.m_currencies[price.m_currencyID] = price.m_value;
            // The trip goes on record only if the spend succeeded. Opening it regardless would let
            // a later refund hand out currency that was never taken.
            if (m_transactionService->Spend(cost)) OpenTrip(categoryData, price);
        }
        // Counted and started whether or not the spend went through, unlike the asked trip, which
        // stops when it is not paid.
        CountTrip(false);
        if (m_ceremonyService) m_ceremonyService->StartRescueTrip(categoryData);
    }

    void VehicleService::RequestFieldTripImmediate(const CategoryData& categoryData)
    {
        if (!m_transactionService) return;
        const CurrencyItem price = GetRescueCost(categoryData);
        std::weak_ptr<int> alive = m_alive;
        // Goes straight to payment, without the ownership test or the trip question of
        // RequestFieldTrip. A refusal leaves the open trip, the count and the metrics untouched.
        m_transactionService->TryToSpend(TransactionData(price), [this, alive, categoryData, price](bool paid) {
            if (alive.expired() || !paid) return;
            OpenTrip(categoryData, price);
            CountTrip(false);
            if (m_metricsService) m_metricsService->LogEvent(k_eventTrackRetry, price);
            if (m_ceremonyService) m_ceremonyService->StartRescueTripImmediate(categoryData);
        });
    }

    void VehicleService::RequestEstimate(const CategoryData& categoryData)
    {
        // The final flag makes the shared code count an estimation and start the estimate
        // ceremony. Ownership is not tested here; a vehicle at level -1 simply gives no discount.
        ConfirmTrip(categoryData, GetEstimateCost(categoryData), GameTextIdentifiers::k_estimateHeader, GameTextIdentifiers::k_estimateBody, true);
    }

    void VehicleService::RequestEstimateImmediate(const CategoryData& categoryData)
    {
        if (!m_transactionService) return;
        const CurrencyItem price = GetEstimateCost(categoryData);
        std::weak_ptr<int> alive = m_alive;
        // Follows the same order as the immediate field trip, with the estimate's price, counter,
        // metrics event and ceremony.
        m_transactionService->TryToSpend(TransactionData(price), [this, alive, categoryData, price](bool paid) {
            if (alive.expired() || !paid) return;
            OpenTrip(categoryData, price);
            CountTrip(true);
            if (m_metricsService) m_metricsService->LogEvent(k_eventCountRetry, price);
            if (m_ceremonyService) m_ceremonyService->StartEstimateTripImmediate(categoryData);
        });
    }

    // --- the open trip ---

    void VehicleService::OpenTrip(const CategoryData& categoryData, const CurrencyItem& price)
    {
        if (!m_progressService) return;
        GameProgressService::OpenTrip trip;
        trip.m_enclosureID = categoryData.m_id;
        // A free trip is still opened, with an empty payment list, so that AddTripPayment has a
        // record to add to.
        if (price.m_value > 0) trip.m_paid.push_back(price);
        // Replaces any trip already on record together with its payments, so at most one trip can
        // be given back.
        m_progressService->m_openTrip = std::move(trip);
        m_progressService->RequestSave();
    }

    void VehicleService::AddTripPayment(const CurrencyItem& cost)
    {
        // Payments count towards a refund only while a trip is open; amounts of 0 or less are
        // dropped.
        if (!m_progressService || !m_progressService->m_openTrip || cost.m_value <= 0) return;
        m_progressService->m_openTrip->m_paid.push_back(cost);
        m_progressService->RequestSave();
    }

    void VehicleService::CloseTrip()
    {
        // The main menu can become active before ServiceUpdate has looked for a trip left by an
        // earlier run. Closing at that point would erase that trip before its refund, so nothing
        // is closed until the check is done.
        if (!m_openTripChecked || !m_progressService || !m_progressService->m_openTrip) return;
        m_progressService->m_openTrip.reset();
        m_progressService->RequestSave();
    }

    bool VehicleService::HasOpenTrip() const { return m_progressService && m_progressService->m_openTrip.has_value(); }

    void VehicleService::OnSceneActive(const std::string& sceneName)
    {
        // Where every trip comes back to.
        if (sceneName == DazudodarUvevoro::SceneIdentifiers::k_mainMenu || sceneName == DazudodarUvevoro::SceneIdentifiers::k_enclosure) CloseTrip();
    }

    void VehicleService::ServiceUpdate()
    {
        // The check is retried on each update until the progress record is loaded, and then
        // happens once in the life of the service.
        if (m_openTripChecked || !m_progressService || !m_progressService->IsLoaded()) return;
        // A refund deposited before the bank's record is read would be
        // replaced by the stored balances.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        auto* userBank = CoreFramework::FindService<DazudodarUvevoro::UserBankService>(services);
        if (userBank && !userBank->IsRecordRead()) return;
        // Set even when there is no trip to refund, because CloseTrip waits for this flag before
        // it clears trips of the current run.
        m_openTripChecked = true;
        RefundOpenTrip();
    }

    void VehicleService::RefundOpenTrip()
    {
        // A copy, since the record is reset before the log line reads the enclosure id.
        std::optional<GameProgressService::OpenTrip> trip = m_progressService->m_openTrip;
        if (!trip) return;
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        auto* bank = CoreFramework::FindService<CoreFramework::BankService>(services);
        if (!bank) return;
        // The refund and the cleared trip are one write.
        std::string paid;
        for (const CurrencyItem& item : trip->m_paid)
        {
            if (item.m_value <= 0) continue;
            bank->Deposit(item);
            // Builds the list for the log: payments of 50 and 20 in a currency C read "50 C, 20
            // C".
            paid += (paid.empty() ? "" : ", ") + std::to_string(item.m_value) + " " + item.m_currencyID;
        }
        // With the trip left in place, the next start would find it again and pay the refund a
        // second time.
        m_progressService->m_openTrip.reset();
        m_progressService->RequestSave();
        Platform::Log::Info("The field trip to " + trip->m_enclosureID + " ended with the game; what was paid for it is given back: " +
                            (paid.empty() ? std::string("nothing") : paid));
    }
}
