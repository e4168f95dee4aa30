#pragma once

#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/DateTime.h"
#include "platform/engine/Tween.h"

#include <functional>
#include <memory>
#include <string>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class CategoryItemView;
    class CategoryModel;
    class CategoryService;
    class CeremonyService;
    class GameProgressService;
    class GameSettingsService;
    class GameTransactionService;
    class GameUnlockableService;
    class VehicleService;

    // The enclosure card's logic: locked (its condition, the unlock, bypass,
    // recruit and buy-vehicle requests), building (the timer, skip and
    // confirm) and idle (income, collect, the activities and alerts). "Reload"
    // leads from every state back to "Intro", which decides again.
    //
    // Payments may call back much later (after a detour through the shop,
    // with the scene loaded anew): every callback holds the card weakly and
    // takes none of the card's steps once the card is gone; an unlock or a
    // time skip that was paid for is still had, once.
    class CategoryItemController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateLocked = "Locked";
        static constexpr const char* k_stateBuilding = "Building";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_actionLock = "Lock";
        static constexpr const char* k_actionBuild = "Build";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr float k_skipTime = 1.0f;

        CategoryItemController(CoreFramework::LocalDirector* localDirector, CategoryItemView* view, std::shared_ptr<CategoryData> categoryData);

        void RefreshPopulation();
        void ShowCategory(bool show);
        CategoryItemView* CategoryView() const { return m_view.Get(); }
        const CategoryData& GetCategoryData() const { return *m_categoryData; }
        bool IsTimerPaused() const { return m_pauseTimer; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        // A callback that runs the member on this card only while the card lives.
        template <class... Args>
        auto Weak(void (CategoryItemController::*method)(Args...));

        void OnEnterIntro();
        void OnEnterLocked();
        void OnExitLocked();
        void OnEnterBuilding();
        void OnUpdateBuilding();
        void OnExitBuilding();
        void OnEnterIdle();
        void OnUpdateIdle();
        void OnExitIdle();

        void OnUnlockRequested();
        void OnBypassRequested();
        // The answer of an unlock or bypass payment, holding the card weakly.
        std::function<void(bool)> Purchased(bool bypass);
        void OnRecruitRequested();
        void OnBuyVehicleRequested();
        void OnVehiclePurchased();
        void OnCategoryPurchased(bool success);
        void OnSkipRequested();
        void OnTimeSkipped(Platform::TimeSpan skipped);
        void OnSkipAnimated();
        void OnConfirmRequested();
        void OnVisitRequested();
        void OnCollectRequested();
        void OnPlayRequested();
        void OnEstimateRequested();
        void OnDrillRequested();
        void OnTimeUpdated();
        void CheckBabyAlert();
        void CheckDrillAlert();
        void PlaySound(const char* soundID);

        Platform::Handle<CategoryItemView> m_view;
        std::shared_ptr<CategoryData> m_categoryData;
        CategoryModel* m_categoryModel = nullptr;
        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        CeremonyService* m_ceremonyService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameUnlockableService* m_unlockableService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        Platform::DateTime m_buildingDate = Platform::DateTime::MinValue();
        Platform::TimeSpan m_buildDuration;
        bool m_pauseTimer = false;
        bool m_checkBabyAlert = true;
        Platform::Tween m_skipTween;
    };
}
