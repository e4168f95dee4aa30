#pragma once

#include "framework/data/CurrencyItem.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class AnimalData;
    class AnimalItemView;
    class AnimalService;
    class BreedingModel;
    class CategoryData;
    class CategoryService;
    class CeremonyService;
    class EnclosedController;
    class GameSettingsService;
    class GameTransactionService;

    // The adult's detail panel: what the adult's species can do now (breed,
    // turn mythical, go back to the wild) and, while the adult sleeps after
    // breeding, the wake-up countdown with its food price. The scene hands
    // it an adult with SetAnimal and listens to its four events.
    //
    // Every deferred answer (a popup, a payment) holds the panel weakly: a
    // panel disposed meanwhile (its scene left, or reloaded after a shop
    // detour) shows nothing more, though what was paid for is still applied.
    // Main thread only.
    class AnimalItemController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_actionSleep = "Sleep";
        static constexpr const char* k_actionIll = "Ill";
        static constexpr const char* k_stateInitialise = "Initialise";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateSleeping = "Sleeping";
        static constexpr const char* k_stateIll = "Ill";
        static constexpr const char* k_tokensMythicalFormat = "{0}";
        static constexpr const char* k_tokensFormat = "{0} / {1}";
        static constexpr const char* k_skipFormat = "{0} / {1}\n{2}";
        // Seconds of sleep one food buys off.
        static constexpr float k_wakeSecondsPerFood = 20.0f;

        Platform::Event<> OnCloseRequested;
        Platform::Event<> OnBreedRequested;
        Platform::Event<> OnUpgradeRequested;
        Platform::Event<> OnAnimalReturned;

        AnimalItemController(CoreFramework::LocalDirector* localDirector, AnimalItemView* view);

        void SetAnimal(EnclosedController* animalController);
        void OnBackButtonRequest() override;

        // The food that wakes an adult with so much sleep left: one per 20 s begun.
        static CoreFramework::CurrencyItem GetWakeCost(Platform::TimeSpan timeLeft);

        EnclosedController* GetAnimal() const;
        const std::shared_ptr<AnimalData>& GetAnimalData() const { return m_animalData; }
        bool IsTimerPaused() const { return m_pauseTimer; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInitialise();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateSleeping();
        void UpdateStateSleeping();
        void ExitStateSleeping();
        void EnterStateIll();
        void ExitStateIll();
        void Subscribe(bool idle, bool sleeping, bool ill, bool subscribe);

        void OnReturnPressed();
        void OnBreedPressed();
        void OnCannotBreedPressed();
        void OnUpgradePressed();
        void OnCannotUpgradePressed();
        void OnWakePressed();
        void OnInfoPressed();
        void OnCurePressed();
        void OnFeaturedPressed();
        void ShowHint(const std::string& text) const;
        void PlaySFX(const char* sound) const;
        Platform::TimeSpan SleepLeft() const;
        std::weak_ptr<AnimalItemController> Weak();

        Platform::Handle<AnimalItemView> m_view;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        CeremonyService* m_ceremonyService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        std::shared_ptr<AnimalData> m_animalData;
        std::shared_ptr<CategoryData> m_categoryData;
        std::weak_ptr<CoreFramework::Controller> m_animalController;
        std::shared_ptr<BreedingModel> m_breedingModel;
        bool m_pauseTimer = false;
    };
}
