#pragma once

#include "framework/data/CurrencyItem.h"
#include "game/world/park/UnlockableController.h"

#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class CategoryData;
    class CategoryService;
    class GameSettingsService;

    // An enclosure's building levelled from a list of costs in the tuning
    // settings: level 0 is not built, each purchase adds one, and the last
    // entry of the list is the top. A tap, locked or unlocked, offers the
    // next level in the prominent question popup, or says that the building
    // is complete. A cancelled or unaffordable purchase changes nothing.
    class BoostBuildingController : public UnlockableController
    {
    public:
        BoostBuildingController(CoreFramework::LocalDirector* localDirector, UpgradableView* view, std::shared_ptr<CategoryData> categoryData);

        bool IsUnlocked() const override { return m_currentLevel > 0; }
        bool IsMaxed() const override { return m_currentLevel >= static_cast<int32_t>(m_upgrades.size()); }
        int32_t CurrentLevel() const { return m_currentLevel; }

    protected:
        // What differs between the kinds: the texts, the analytics item and
        // where the enclosure keeps the building's level.
        struct Kind
        {
            const char* header;
            const char* body;
            const char* bodyFirst;
            const char* max;
            const char* metricsItem;
            int32_t (*getLevel)(const CategoryService& categories, const std::string& categoryID);
            void (*setLevel)(CategoryService& categories, const std::string& categoryID, int32_t level);
        };

        void EnterStateInitialise() override;
        void OnTappedLocked(const std::string& /*name*/) override { OnTappedBuilding(); }
        void OnTappedUnlocked(const std::string& /*name*/) override { OnTappedBuilding(); }

        // Static data: a payment's answer may come after the controller has gone.
        virtual const Kind& GetKind() const = 0;
        // {1} of the purchase's body text for buying level `level`.
        virtual std::string GetBenefit(int32_t level) const = 0;

        void OnTappedBuilding();
        void BuyNextLevel();
        void OnPurchased(const CoreFramework::CurrencyItem& cost);
        // A payment's answer: the level bought is recorded even when the
        // building has gone meanwhile (the shop detour reloads the scene),
        // and a payment for a level that another purchase has bought
        // meanwhile is given back.
        static void OnPaid(const Kind& kind, const std::string& categoryID, int32_t askedLevel, const CoreFramework::CurrencyItem& cost,
                           std::weak_ptr<BoostBuildingController> weak);

        Platform::Handle<UpgradableView> m_buildingView;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        std::shared_ptr<CategoryData> m_categoryData;
        std::vector<CoreFramework::CurrencyItem> m_upgrades;
        int32_t m_currentLevel = 0;
    };

    // The enclosure's ticket hut: each level doubles the enclosure's coin capacity.
    class CapacityBoostBuildingController : public BoostBuildingController
    {
    public:
        CapacityBoostBuildingController(CoreFramework::LocalDirector* localDirector, UpgradableView* view, std::shared_ptr<CategoryData> categoryData);

    protected:
        const Kind& GetKind() const override;
        std::string GetBenefit(int32_t level) const override;
    };

    // The enclosure's vending machine: each level adds 25 % to the enclosure's coin rate.
    class RateBoostBuildingController : public BoostBuildingController
    {
    public:
        static constexpr float k_increase = 0.25f;

        RateBoostBuildingController(CoreFramework::LocalDirector* localDirector, UpgradableView* view, std::shared_ptr<CategoryData> categoryData);

    protected:
        const Kind& GetKind() const override;
        std::string GetBenefit(int32_t level) const override;
    };
}
