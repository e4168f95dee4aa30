#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"
#include "platform/core/Event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class SceneService;
}

namespace Platform
{
    class Sprite;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class CategoryData;
    class CategoryService;
    class CeremonyService;
    class GameProgressService;
    class GameTransactionService;
    class GameUnlockableService;
    class TutorialService;
    class UpgradeService;
    class VehicleData;
    class VehicleDataLoader;

    // The vehicles of the field trips and their levels (each a levelled
    // upgrade whose id is the vehicle id), their sale, and the prices and
    // requests of the two kinds of trip: a rescue trip costs more the fuller
    // its enclosure is, and each level of the enclosure's vehicle takes a
    // quarter off both trip prices, rounding up. A paid trip is counted in
    // the statistics and handed to the ceremony service. A vehicle id
    // without a definition counts as owned at level 0.
    //
    // A trip lives in memory until it is over, so its price is kept as an
    // open trip in the progress record, written with the payment, together
    // with whatever is bought for it on the way (extra lives, boosters,
    // restarts). The trip is over, and the record cleared in the same write,
    // when its rescue is won, when its estimate has paid or failed, and when
    // the park map or an enclosure is shown again. A game closed during a
    // trip finds it open at the next start: everything paid for it is given
    // back, once (the record is cleared with the refund, in one write).
    //
    // Main thread only.
    class VehicleService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(VehicleService, "Murro.VehicleService")

        using Callback = std::function<void()>;

        static inline const std::string k_vehicleLand = "Land";
        static inline const std::string k_vehicleAir = "Air";
        static inline const std::string k_vehicleSea = "Sea";
        static inline const std::string k_vehicleStargate = "Stargate";
        static inline const std::string k_vehicleTiny = "Tiny";
        static inline const std::string k_vehicleDNA = "DNA";
        static inline const std::string k_vehicleHoliday = "Holiday";
        static inline const std::string k_vehicleChristmas = "Christmas";
        static inline const std::string k_vehicleHalloween = "Halloween";
        // The standard vehicles.
        static inline const std::array<std::string, 3> k_authorizedVehicles = {k_vehicleLand, k_vehicleAir, k_vehicleSea};

        static constexpr const char* k_popupFormat = "FieldTrip{0}{1}";
        static constexpr float k_levelDiscount = 0.75f;
        // The tutorial step after which every trip is confirmed.
        static constexpr const char* k_tutorialTracking = "Tutorial_Tracking";
        static constexpr const char* k_eventVehicle = "vehicle";
        static constexpr const char* k_eventTrackRetry = "track_retry";
        static constexpr const char* k_eventCountRetry = "count_retry";

        // (vehicle id) once a vehicle was bought through PurchaseVehicle or
        // given its top level; a level bought through UpgradeVehicle raises
        // nothing here.
        Platform::Event<const std::string&> OnVehiclePurchased;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- vehicles ---
        // Level 0 or more; also true for an id without a definition.
        bool IsUnlocked(const std::string& vehicleID) const;
        // -1 while not owned; 0 for an id without a definition.
        int32_t GetVehicleLevel(const std::string& vehicleID) const;
        // Null for an id without a definition.
        std::shared_ptr<VehicleData> GetVehicleData(const std::string& vehicleID) const;
        // Every defined vehicle that is owned, in definition order.
        std::vector<std::string> GetAvailableVehicles() const;
        // The price of reaching the level an id of vehicle id and level digit
        // names (index 0 without a digit); none for a level or vehicle that
        // does not exist.
        std::vector<CoreFramework::CurrencyItem> GetVehicleCosts(const std::string& upgradeID) const;
        // "FieldTrip{vehicle}{level}" at the current level (0 when not owned).
        std::string GetVehiclePopupID(const std::string& vehicleID) const;
        // The same at the next level, held to the vehicle's levels; level 0
        // for an id without a definition.
        std::string GetUpgradeVehiclePopupID(const std::string& vehicleID) const;
        std::shared_ptr<Platform::Sprite> GetVehicleSprite(const std::string& vehicleID) const;
        // Buys the vehicle's next level, then OnVehiclePurchased and the callback (may be none).
        void PurchaseVehicle(const std::string& vehicleID, Callback purchasedCallback = {});
        // Buys the next level (its condition, confirmation and price); once
        // bought, logs "vehicle" and calls back. A vehicle at its top level
        // is logged and changes nothing.
        void UpgradeVehicle(const VehicleData& vehicleData, Callback purchasedCallback = {});
        // The top level without payment, then OnVehiclePurchased. An id
        // without a definition, or one without levels, is logged and changes nothing.
        void UnlockTopVehicle(const std::string& vehicleID);

        // --- trip prices (new items) ---
        // The play cost, plus the share of the distance to the estimate cost
        // that the enclosure's population fills, less the level discount.
        CoreFramework::CurrencyItem GetRescueCost(const CategoryData& categoryData) const;
        CoreFramework::CurrencyItem GetEstimateCost(const CategoryData& categoryData) const;
        // The amount after the discount of a vehicle level.
        static int32_t ApplyLevelDiscount(int32_t amount, int32_t level);

        // --- trip requests ---
        // A vehicle not owned offers its first level instead. During the
        // tutorial, before the tracking step, the trip starts unasked and
        // pays what the balance allows all or nothing (nothing when short);
        // afterwards it is confirmed in the vehicle's popup and paid.
        void RequestFieldTrip(const CategoryData& categoryData);
        // Again from the track board: paid without a question.
        void RequestFieldTripImmediate(const CategoryData& categoryData);
        // Confirmed and paid; the vehicle is not asked for.
        void RequestEstimate(const CategoryData& categoryData);
        void RequestEstimateImmediate(const CategoryData& categoryData);

        // --- the open trip ---
        // A paid trip's price, in the frame it is paid; replaces one before it.
        void OpenTrip(const CategoryData& categoryData, const CoreFramework::CurrencyItem& price);
        // Something paid for the open trip on the way, in the frame it is paid.
        void AddTripPayment(const CoreFramework::CurrencyItem& cost);
        // The trip is over: nothing of it is given back any more.
        void CloseTrip();
        bool HasOpenTrip() const;

        void ServiceUpdate() override;

    protected:
        VehicleDataLoader* m_vehicleLoader = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        UpgradeService* m_upgradeService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        CeremonyService* m_ceremonyService = nullptr;
        CategoryService* m_categoryService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        GameUnlockableService* m_unlockService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameTransactionService* m_transactionService = nullptr;

    private:
        void OnSceneActive(const std::string& sceneName);
        // The trip a closed game left open is given back once the record and the balances are read.
        void RefundOpenTrip();
        int32_t GetEnclosureVehicleLevel(const CategoryData& categoryData) const;
        void CountTrip(bool estimate);
        void ConfirmTrip(const CategoryData& categoryData, const CoreFramework::CurrencyItem& price, const std::string& header,
                         const std::string& body, bool estimate);

        // Whether this run has looked for a trip the last one left open;
        // until then nothing closes the record's trip.
        bool m_openTripChecked = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
