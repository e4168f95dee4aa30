#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace CoreFramework
{
    class ProgressBar;
}

namespace Platform
{
    class Animator;
    class GameObject;
    class Transform;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class CategoryData;

    // The enclosure card ("Prefabs/CategoryItem"): the enclosure's name,
    // picture and population; while locked its condition with the unlock,
    // bypass, recruit and buy-vehicle buttons; while built its timer with
    // skip and confirm; once open its income with the collect button, its
    // activities, the species portraits and the alerts. Each button raises
    // its request; what the card shows per state is its graph's.
    //
    // Every part but the name may be missing: the setters skip it.
    class CategoryItemView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(CategoryItemView, "Murro.CategoryItemView")

        static constexpr const char* k_templatePath = "Prefabs/CategoryItem";
        static constexpr const char* k_questionMark = "QuestionMark";
        // The portrait's picture: its child of this name.
        static constexpr const char* k_portraitPicture = "Picture";
        static constexpr const char* k_findImageTemplatePath = "Prefabs/DisplayAnimal";
        static constexpr const char* k_animFull = "Full";
        static constexpr const char* k_animIdle = "Idle";
        static constexpr const char* k_timeLeftFormat = "{2:00}h {1:00}m {0:00}s";
        static constexpr const char* k_rateFormat = "0<sprite=\"Game\" name=\"credits\"/>/ min";

        Platform::Event<> OnVisitRequested, OnCollectRequested, OnPlayRequested, OnEstimateRequested, OnDrillRequested, OnUnlockRequested,
            OnSkipRequested, OnConfirmRequested, OnBuyVehicleRequested, OnRecruitRequested, OnBypassRequested;
        Platform::Event<const std::string&> OnAnimalSelected;

        void OnVisitPressed() { OnVisitRequested.Invoke(); }
        void OnCollectPressed() { OnCollectRequested.Invoke(); }
        void OnPlayPressed() { OnPlayRequested.Invoke(); }
        void OnEstimatePressed() { OnEstimateRequested.Invoke(); }
        void OnDrillPressed() { OnDrillRequested.Invoke(); }
        void OnUnlockPressed() { OnUnlockRequested.Invoke(); }
        void OnSkipPressed() { OnSkipRequested.Invoke(); }
        void OnConfirmPressed() { OnConfirmRequested.Invoke(); }
        void OnBuyVehiclePressed() { OnBuyVehicleRequested.Invoke(); }
        void OnRecruitPressed() { OnRecruitRequested.Invoke(); }
        void OnBypassPressed() { OnBypassRequested.Invoke(); }

        // Fills the card for the enclosure: name, costs, picture and one
        // portrait per regular species.
        void Initialise(const CategoryData& categoryData);
        using DazudodarUvevoro::SceneFSMView::Initialise;

        void SetPopulation(int32_t amount, int32_t max);
        void SetCondition(const std::string& displayText, int32_t currentAmount, int32_t neededAmount);
        void SetTimeLeft(Platform::TimeSpan timeLeft, Platform::TimeSpan duration);
        // The bar at a fraction of the construction done, its label for the time left.
        void SetTimeProgress(float progress, Platform::TimeSpan timeLeft);
        void SetSkipText(const std::string& text);
        void SetBuyVehicleText(const std::string& text);
        void SetBypassText(const std::string& text);
        void SetCurrentRate(float rate);
        void SetCurrentRent(int32_t current, int32_t capacity);
        void ShowPlayButton(bool show) { Show(m_playButton, show); }
        void ShowEstimateButton(bool show) { Show(m_estimateButton, show); }
        // Without the drill, the visit takes the middle of the row they share.
        void ShowDrillButton(bool show);
        void ShowBypassButton(bool show) { Show(m_bypassButton, show); }
        void ShowBuyVehicleButton(bool show) { Show(m_buyVehicleButton, show); }
        void ShowConfirmButton(bool show) { Show(m_confirmButton, show); }
        void ShowBabyAlert(bool show) { Show(m_babyAlert, show); }
        void ShowDrillAlert(bool show) { Show(m_drillAlert, show); }

        Platform::Animator* CollectButton() const { return m_collectButton.Get(); }
        Platform::Transform* TimeLeftTransform() const;
        // The trigger last sent to the collect button ("Full" or "Idle").
        const std::string& CollectState() const { return m_collectState; }

        // What the template sets.
        Platform::Handle<Platform::UI::Label> m_name;
        Platform::Handle<Platform::UI::Image> m_backgroundImage;
        Platform::Handle<Platform::GameObject> m_unlockButton;
        Platform::Handle<Platform::Animator> m_collectButton;
        Platform::Handle<Platform::UI::Label> m_rate, m_rent, m_unlockCost, m_buyVehicleCost, m_playCost, m_estimateCost, m_skipCost;
        Platform::Handle<CoreFramework::ProgressBar> m_conditionBar;
        Platform::Handle<Platform::UI::Label> m_conditionText;
        Platform::Handle<CoreFramework::ProgressBar> m_populationBar, m_timeLeftBar;
        Platform::Handle<Platform::GameObject> m_confirmButton, m_playButton, m_estimateButton, m_drillButton, m_drillAlert, m_bypassButton;
        Platform::Handle<Platform::UI::Label> m_bypassText;
        Platform::Handle<Platform::GameObject> m_buyVehicleButton, m_conditionDone, m_babyAlert;
        // The idle state's visit, beside the drill.
        Platform::Handle<Platform::GameObject> m_idleVisitButton;
        Platform::Handle<Platform::GameObject> m_animalsHolder;
        std::string m_displayAnimalTemplate = k_findImageTemplatePath;

    protected:
        void OnDestroy() override;

    private:
        static void Show(const Platform::Handle<Platform::GameObject>& part, bool show);
        std::string m_collectState;
        // The coins a minute last written, so that an unchanged rate is not formatted again.
        std::optional<long> m_ratePerMinute;
        // Where the template puts the idle visit, beside the drill.
        std::optional<float> m_visitBesideDrillX;
    };
}
