#pragma once

#include "framework/core/Service.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class BankService;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class EnergyService;
    class LocalNotificationService;
    class MetricsService;
}

namespace Murro
{
    class AnimalService;
    class BreedingModel;
    class CategoryData;
    class CategoryDataLoader;
    class CategoryModel;
    class DrillingModel;
    class DrillTeamData;
    class GameProgressService;
    class GameSettingsService;
    class IncubatorModel;
    class TutorialService;

    // The rules of the park's enclosures (categories): unlocking and
    // construction, the park order and every lookup, the coin income slowed
    // by droppings, zookeepers, and the timed work of the breeding hut, the
    // incubator and the drilling site, with the device notifications of
    // long work. The state lives in the progress record's enclosure models;
    // nothing runs on a timer: income and droppings are computed from the
    // stored dates whenever they are read.
    //
    // Locked (no model) -> under construction (the model's build date holds
    // the start) -> built (the build date is the largest date). Operations
    // on an enclosure that is not unlocked (or, where said, not built) do
    // nothing; lookups answer none, 0 or the smallest date.
    //
    // Main thread only.
    class CategoryService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(CategoryService, "Murro.CategoryService")

        static constexpr const char* k_underwater = "Underwater";
        static constexpr const char* k_christmas = "NorthPole";
        static constexpr const char* k_halloween = "HauntedForest";
        // The highest index searched when stepping to the next enclosure.
        static constexpr int32_t k_categoriesAmount = 65;
        // The vehicle of the small creatures' enclosures.
        static constexpr const char* k_vehicleTiny = "Tiny";
        // The ticket hut and vending machine of an enclosure opened with the booster pack.
        static constexpr int32_t k_boostedBuildingLevel = 2;
        // Work up to this long schedules no device notification.
        static constexpr Platform::TimeSpan k_notificationThreshold = Platform::TimeSpan(1, 0, 0);
        static constexpr float k_vendingBonus = 0.25f;

        // An enclosure's construction start was changed.
        Platform::Event<> OnTimeUpdated;
        // Coins were collected.
        Platform::Event<> OnCollected;

        CategoryService();
        ~CategoryService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- unlocking and construction ---
        void UnlockCategory(const std::string& categoryID);
        void SetCategoryTime(const std::string& categoryID, Platform::DateTime date);
        Platform::DateTime GetCategoryBuildingDate(const std::string& categoryID) const;
        void SetCategoryBuilt(const std::string& categoryID);
        bool IsCategoryUnlocked(const std::string& categoryID) const;
        bool IsCategoryBuilt(const std::string& categoryID) const;
        // The model of a built enclosure; null otherwise.
        CategoryModel* GetCategoryModel(const std::string& categoryID) const;

        // --- definitions and order ---
        // Null for an id or code without a definition.
        std::shared_ptr<CategoryData> GetCategoryData(const std::string& categoryID) const;
        std::shared_ptr<CategoryData> GetCategoryWithCode(const std::string& code) const;
        // The first of all definitions with that index.
        std::shared_ptr<CategoryData> GetCategory(int32_t index) const;
        // The first displayed-or-unlocked definition with that index.
        std::shared_ptr<CategoryData> GetCategoryData(int32_t index) const;
        // Displayed or unlocked, in the loader's order.
        std::vector<std::shared_ptr<CategoryData>> GetAllCategories() const;
        // The same by index.
        std::vector<std::shared_ptr<CategoryData>> GetOrderedCategories() const;
        std::vector<std::shared_ptr<CategoryData>> GetCategoriesWithVehicle(const std::string& vehicleID) const;
        // The first displayed-or-unlocked enclosure that lists the species.
        std::shared_ptr<CategoryData> GetAnimalCategory(const std::string& animalID) const;
        // The nearest lower (higher) index among all definitions.
        std::shared_ptr<CategoryData> GetPreviousCategory(const std::string& categoryID) const;
        std::shared_ptr<CategoryData> GetNextCategory(const std::string& categoryID) const;
        std::shared_ptr<CategoryData> GetUnlockedPrevious(const CategoryData& categoryData) const;
        std::shared_ptr<CategoryData> GetUnlockedNext(const CategoryData& categoryData) const;
        // With a vehicle, the next enclosure of that vehicle by index.
        std::shared_ptr<CategoryData> GetNextCategory(const CategoryData& categoryData, const std::string& vehicleID) const;
        // Each vehicle's built enclosures up to and including its first
        // unbuilt one; during the tutorial the walk ends before that one.
        std::vector<std::shared_ptr<CategoryData>> GetAccessibleCategories() const;

        // --- lists of enclosure ids, in the loader's order ---
        std::vector<std::string> GetUnlockedCategories() const;
        std::vector<std::string> GetBuiltCategories() const;
        std::vector<std::string> GetInhabitedCategories() const;
        // Without the underwater ones and those reached by "Tiny".
        std::vector<std::string> GetInhabitedLandCategories() const;

        // --- counts of one enclosure ---
        int32_t GetAnimalCount(const std::string& categoryID) const;
        int32_t GetReleasedCount(const std::string& categoryID) const;
        int32_t GetCapturedCount(const std::string& categoryID) const;
        int32_t GetBornCount(const std::string& categoryID) const;
        bool IsFull(const CategoryData& categoryData) const;
        // "Tag" under 6 enclosed animals, "Protect" from 6.
        std::string GetRescueGameID(const CategoryData& categoryData) const;
        // Every regular species has an adult, a mythical adult and a baby.
        bool IsFullHouse(const CategoryData& categoryData) const;
        // Built enclosures that are full houses.
        int32_t GetFullHouseCounts() const;

        // --- scene switches ---
        void VisitCategory(const std::string& categoryID);
        void VisitDrillingSite(const std::string& categoryID);

        // --- coin income and droppings ---
        float CalculateRate(const std::string& categoryID) const;
        float GetCurrentRate(const std::string& categoryID) const;
        void UpdateCategoryRate(const std::string& categoryID);
        int32_t GetTicketHutLevel(const std::string& categoryID) const;
        int32_t GetVendingMachineLevel(const std::string& categoryID) const;
        void SetTicketHutLevel(const std::string& categoryID, int32_t level);
        void SetVendingMachineLevel(const std::string& categoryID, int32_t level);
        // The coins collected; 0 when nothing was.
        int32_t CollectRent(const std::string& categoryID);
        int32_t GetDroppings(const std::string& categoryID) const;
        Platform::DateTime GetNextDroppingDate(const std::string& categoryID) const;
        void UpdateDroppings(const std::string& categoryID);
        void RemoveDropping(const std::string& categoryID);
        // The enclosures of the first save format take over their old
        // income generators, once these have been read.
        void PortCategories();

        // --- zookeepers ---
        // A keeper works there now; a temporary hire that has run out is cleared.
        bool HasZookeeper(const std::string& categoryID);
        void AddZookeeper(const std::string& categoryID);
        void AddZookeeperTemp(const std::string& categoryID);

        // --- breeding hut ---
        bool IsBreedingHutOccupied(const std::string& categoryID) const;
        // The hut's record when occupied; otherwise a new empty record, not stored.
        std::shared_ptr<BreedingModel> GetBreedingInfo(const std::string& categoryID) const;
        void StartBreeding(const std::string& categoryID, const std::string& animal1, const std::string& animal2, Platform::TimeSpan duration);
        void SkipBreedingTime(const std::string& categoryID, Platform::TimeSpan timeSkipped);
        void EndBreeding(const std::string& categoryID);

        // --- incubator ---
        void CreateIncubator(const std::string& categoryID);
        IncubatorModel* GetIncubator(const std::string& categoryID) const;
        bool IsIncubatorOccupied(const std::string& categoryID) const;
        void StartIncubating(const std::string& categoryID, const std::string& animal, Platform::TimeSpan duration);
        void SkipIncubatingTime(const std::string& categoryID, Platform::TimeSpan timeSkipped);
        void EndIncubating(const std::string& categoryID);

        // --- drilling site ---
        void CreateDrill(const std::string& categoryID);
        DrillingModel* GetDrill(const std::string& categoryID) const;
        bool IsDrilling(const std::string& categoryID) const;
        void StartDrilling(const std::string& categoryID, const DrillTeamData& teamData);
        void SkipDrillingTime(const std::string& categoryID, Platform::TimeSpan skippedTime);
        void EndDrilling(const std::string& categoryID);

    private:
        // The model of an unlocked enclosure, built or not; null otherwise.
        CategoryModel* GetUnlockedModel(const std::string& categoryID) const;
        bool IsDisplayedOrUnlocked(const CategoryData& categoryData) const;
        std::vector<std::shared_ptr<CategoryData>> AllDefinitions() const;
        // No adult of any of the enclosure's forms is visible.
        bool ShowsNoAnimal(const CategoryData& categoryData) const;
        void OnAnimalChanged(const std::string& animalID, int32_t amount);
        void ScheduleLongWork(const char* type, Platform::TimeSpan duration, const std::string& title, const std::string& body);
        void Schedule(const char* type, Platform::TimeSpan delay, const std::string& title, const std::string& body);
        void CancelNotifications(const char* type);
        void RequestSave() const;
        int32_t Credits() const;
        void PortCategory(const std::string& categoryID, CategoryModel& model);

        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::EnergyService* m_energyService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        CategoryDataLoader* m_categoryLoader = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameProgressService* m_gameProgressService = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_localNotificationService = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
