#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace Platform::UI
{
    class Label;
}

namespace CoreFramework
{
    class ProgressBar;
    class TransformFollower;
}

namespace Murro
{
    class TouchComponent;

    // The breeding hut in the enclosure: a tap target and a tutorial arrow.
    class BreedingHutView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(BreedingHutView, "Murro.BreedingHutView")

        static constexpr const char* k_animationPath = "Animations/BreedingHut";

        Platform::Event<> OnTapped;

        // Bound to the touch component's tap.
        void OnTouchRequested(Platform::Vector2 position);
        void ShowTutorialArrow(bool show);
        bool IsTutorialArrowShown() const;

        Platform::Handle<TouchComponent> m_touchComponent;
        Platform::Handle<Platform::GameObject> m_tutorialArrow;
    };

    // The hut's small panel floating on screen over the hut: the breeding
    // bar with the time left, the skip and deliver buttons, a close button.
    // Its animation graph receives the hut's actions.
    class BreedingItemView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(BreedingItemView, "Murro.BreedingItemView")

        static constexpr const char* k_animationPath = "Animations/BreedingPanel";
        static constexpr float k_panelTime = 0.35f;

        Platform::Event<> OnCloseRequested;
        Platform::Event<> OnBreedRequested;
        Platform::Event<> OnSkipRequested;
        Platform::Event<> OnDeliverRequested;

        void SetHutObject(Platform::GameObject* hutObject);
        void ShowPanelImmediate(bool show);
        void ShowPanel(bool show);
        void SetBreedProgress(float progress, Platform::TimeSpan timeLeft);
        void SetSkipCost(const std::string& text);
        // The deliver button in place of the skip button once the breeding is done.
        void ShowDeliver(bool show);
        bool IsDeliverShown() const;

        void OnClosePressed() { OnCloseRequested.Invoke(); }
        void OnBreedPressed() { OnBreedRequested.Invoke(); }
        void OnSkipPressed() { OnSkipRequested.Invoke(); }
        void OnDeliverPressed() { OnDeliverRequested.Invoke(); }

        // The panel's scale once its animation has ended (1 shown, 0 hidden).
        float PanelScale() const;
        float BarProgress() const;
        std::string TimeLeftText() const;
        std::string SkipCostText() const;
        Platform::Transform* PanelTransform() const;

        Platform::Handle<Platform::GameObject> m_panel;
        Platform::Handle<CoreFramework::TransformFollower> m_transformFollower;
        Platform::Handle<CoreFramework::ProgressBar> m_breedingBar;
        Platform::Handle<Platform::UI::Label> m_skipCost;
        Platform::Handle<Platform::GameObject> m_skipButton;
        Platform::Handle<Platform::GameObject> m_deliverButton;
        Platform::Tween m_panelTween;

    protected:
        void OnDestroy() override;
    };
}
