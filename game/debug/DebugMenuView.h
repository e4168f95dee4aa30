#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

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
    class AchievementService;
    class EnergyService;
    class FirstEncounterService;
    class LocalSaveService;
}

namespace Platform
{
    class GameObject;
    namespace UI
    {
        class Label;
        class Toggle;
    }
}

namespace Murro
{
    class AnimalService;
    class BeekeepingService;
    class CategoryData;
    class CategoryDataLoader;
    class CategoryService;
    class ChallengeService;
    class GameProgressService;
    class PackService;
    class UnlockableService;
    class VehicleService;

    // The hidden developer panel: a column of controls that give currencies,
    // open and fill enclosures, add animals, babies, prints, bees and honey,
    // switch the packs on and off, move the daily reward, the hive and the
    // petting zoo in time, skip the tutorial, open the ceremony preview,
    // clear the player's data and hide the interface for clean recordings.
    // Each control of the panel is bound to one of the public operations.
    //
    // It gives currencies and wipes data, so it is built only into a
    // developer build of the program (and into the tests).
    //
    // Main thread only.
    class DebugMenuView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DebugMenuView, "Murro.DebugMenuView")

        static constexpr int32_t k_credits = 10000;
        static constexpr int32_t k_food = 250;
        static constexpr int32_t k_premium = 100;
        static constexpr int32_t k_maxHoney = 100;

        // The column the panel shows and hides; its own object when none.
        Platform::Handle<Platform::GameObject> m_panel;
        Platform::Handle<Platform::GameObject> m_boosterPackButton;
        Platform::Handle<Platform::GameObject> m_mythicalPackButton;
        Platform::Handle<Platform::GameObject> m_tinyPackButton;
        Platform::Handle<Platform::UI::Toggle> m_currentToggle;
        Platform::Handle<Platform::UI::Label> m_currentText;

        bool IsShown() const;
        bool IsReady() const { return m_ready; }
        bool UsesCurrent() const { return m_useCurrent; }
        const std::shared_ptr<CategoryData>& CurrentCategory() const { return m_currentCategory; }

        void OnDebugPressed();
        void OnCurrentToggle(bool isOn);
        void OnNextCategoryPressed();

        void OnAddCredits();
        void OnAddFood();
        void OnAddPremium();
        void OnAddFriend();

        void OnUnlockCategory();
        void OnUnlockAllCategories();
        void OnAddAnimal();
        void OnAddBaby();
        void OnAddMythicalAnimal();
        void OnAddPrint();
        void OnAddBeePressed();
        void OnAddHoneyPressed();
        void OnFillParkPressed();
        void OnReleaseAnimal();

        void OnReloadScene();
        void OnCeremonies();

        void OnAddBoosterPack();
        void OnAddMythicalPack();
        void OnAddTinyPack();
        void OnRemoveBoosterPack();
        void OnRemoveMythicalPack();
        void OnRemoveTinyPack();

        void OnSkipTutorial();
        void OnDailyReset();
        void OnDailyNext();
        void OnDailyMissed();
        void OnPettingResetPressed();
        void OnPettingForwardPressed();
        void OnCleanFootagePressed();
        void OnClearDataPressed();

        // The current enclosure's label and the buttons of the packs not owned.
        void UpdateText();

    protected:
        void Awake() override;

    private:
        enum class Kind { Animal, Baby, Mythical };

        void SetUp();
        void RequestSave() const;
        Platform::GameObject* Panel();
        // The species list a kind draws from.
        static const std::vector<std::string>& Species(const CategoryData& category, Kind kind);
        // An enclosure is built, has species of the kind and room for one more of it.
        bool HasRoom(const CategoryData& category, Kind kind) const;
        void AddOne(Kind kind);
        void Unlock(const CategoryData& category) const;
        void RemovePack(const std::string& vehicleID, bool& flag);
        void MoveDays(int days);

        bool m_requested = false;
        bool m_useCurrent = false;
        bool m_ready = false;
        std::shared_ptr<CategoryData> m_currentCategory;
        CategoryDataLoader* m_categoryLoader = nullptr;

        CoreFramework::BankService* m_bankService = nullptr;
        PackService* m_packService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        DazudodarUvevoro::EnergyService* m_energyService = nullptr;
        AnimalService* m_animalService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        CategoryService* m_categoryService = nullptr;
        DazudodarUvevoro::LocalSaveService* m_localSaveService = nullptr;
        ChallengeService* m_challengeService = nullptr;
        BeekeepingService* m_beekeepingService = nullptr;
        UnlockableService* m_unlockableService = nullptr;
        DazudodarUvevoro::AchievementService* m_achievementService = nullptr;
        GameProgressService* m_progressService = nullptr;
        DazudodarUvevoro::FirstEncounterService* m_firstEncounterService = nullptr;
    };
}
