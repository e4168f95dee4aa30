#pragma once

#include "framework/core/LocalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/data/CurrencyItem.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Time.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CoreFramework
{
    class PopupView;
}

namespace Murro
{
    class CameraController;
    class CategoryData;
    class DrillingModel;
    class DrillRewardView;
    class DrillSceneView;
    class DrillTeamData;
    class EnvironmentView;
    class VisitorController;

    // The drilling site of one enclosure ("Drill"): the player hires one of
    // the drilling teams, waits (the saved dates run on while the game is
    // closed) or skips the time, and collects DNA samples and, sometimes,
    // currencies, one reward popup each.
    //
    // Intro leads to Idle (no team) or Working (a team hired); Working goes
    // Ready once the time is over, and Ready back to Idle when the last
    // reward popup has been dismissed.
    //
    // The loot is saved at the collect: the samples at once, the currencies
    // deposited and held as pending amounts of the bank, which the counters
    // show as each popup's coins land. Payments and popups call back through
    // a weak handle: a hire or skip paid after the scene has gone still
    // reaches the saved site. Main thread only.
    class DrillSceneController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateWorking = "Working";
        static constexpr const char* k_stateReady = "Ready";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionWork = "Work";
        static constexpr const char* k_actionReady = "Ready";
        static constexpr const char* k_screenName = "Drill";
        static constexpr const char* k_workTheme = "Work";
        static constexpr float k_introTime = 0.5f;
        static constexpr float k_skipTime = 1.0f;
        static constexpr size_t k_maxDiggers = 30;

        // The enclosure must have a drilling table with species (the director checks).
        DrillSceneController(CoreFramework::LocalDirector* localDirector, DrillSceneView* view, std::shared_ptr<CameraController> cameraController,
                             std::shared_ptr<CategoryData> categoryData);
        ~DrillSceneController() override;

        // The view's requests.
        void OnDrillingRequested(int teamID);
        void OnSkipRequested();
        void OnCollectRequested();
        void OnMapRequested();
        void OnPreviousRequested();
        void OnInfoRequested();

        // What the tests and the log read.
        bool InState(const char* state);
        DrillSceneView* GetSceneView() const { return m_drillView.Get(); }
        EnvironmentView* GetEnvironmentView() const { return m_environmentView.Get(); }
        const std::vector<std::shared_ptr<VisitorController>>& Diggers() const { return m_diggers; }
        int PendingPopups() const { return m_pendingPopups; }
        bool IsTutorial() const { return m_tutorial; }
        bool IsTimerPaused() const { return m_pauseTimer; }
        const std::shared_ptr<CategoryData>& GetCategoryData() const { return m_categoryData; }

        std::weak_ptr<DrillSceneController> Weak();

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIntro();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateWorking();
        void UpdateStateWorking();
        void ExitStateWorking();
        void EnterStateReady();
        void ExitStateReady();

        void PlayIntro();
        void CreateDiggers();
        void RemoveDiggers();
        void ShowProgress(float progress, Platform::TimeSpan timeLeft);
        void OnHired(int teamID);
        void OnSkipped(Platform::TimeSpan timeLeft, Platform::TimeSpan skipped);
        void OnSkipAnimated();
        void QueueSample(const std::string& animalID, int32_t count, int index, int total);
        void QueueCurrency(const CoreFramework::CurrencyItem& item, int index, int total);
        void OnPopupDismissed(CoreFramework::PopupView* popup);
        void SubscribeDrill(bool subscribe);
        void PlaySound(const char* sound) const;
        const std::vector<DrillTeamData>& Teams() const;
        const DrillTeamData* HiredTeam() const;
        DrillingModel* Site() const;
        std::string Music() const;

        Platform::Handle<DrillSceneView> m_drillView;
        std::shared_ptr<CameraController> m_cameraController;
        Platform::Handle<EnvironmentView> m_environmentView;
        std::shared_ptr<CategoryData> m_categoryData;
        std::vector<std::shared_ptr<VisitorController>> m_diggers;
        Platform::Tween m_introTween;
        Platform::Tween m_skipTween;
        bool m_tutorial = false;
        bool m_pauseTimer = false;
        bool m_drillSubscribed = false;
        bool m_collectSubscribed = false;
        int m_pendingPopups = 0;
        std::string m_theme;
    };
}
