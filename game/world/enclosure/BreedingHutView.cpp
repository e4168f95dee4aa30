/*
 * Drives the two world-side pieces of the breeding hut: the hut itself, which passes taps on and
 * shows a tutorial arrow, and the floating panel with its bar, skip cost and deliver button. The
 * panel opens and closes by scaling its object between 0 and 1, at once or through a tween kept in
 * m_panelTween, which each new show or hide stops first. Parts are held by handles and looked up
 * on each call, so a part that is gone turns a setter into a no-op and a getter into a zero, false
 * or empty answer.
 */
#include "game/world/enclosure/BreedingHutView.h"

#include "framework/ui/ProgressBar.h"
#include "framework/util/TextUtils.h"
#include "framework/util/TransformFollower.h"
#include "framework/util/TweenUtils.h"
#include "game/world/enclosure/PanelParts.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void BreedingHutView::OnTouchRequested(Platform::Vector2 /*position*/) { OnTapped.Invoke(); }
    void BreedingHutView::ShowTutorialArrow(bool show) { PanelParts::SetActive(m_tutorialArrow, show); }
    bool BreedingHutView::IsTutorialArrowShown() const { return PanelParts::IsActive(m_tutorialArrow); }

    void BreedingItemView::SetHutObject(Platform::GameObject* hutObject)
    {
        // A null hut clears the followed transform instead of leaving the old one in place.
        if (CoreFramework::TransformFollower* follower = m_transformFollower.Get())
            follower->SetFollowing(hutObject ? &hutObject->GetTransform() : nullptr);
    }

    void BreedingItemView::ShowPanelImmediate(bool show)
    {
        // A tween still running would write its own scale on its next step and undo the value set
        // here, so it is stopped first.
        CoreFramework::TweenUtils::Stop(m_panelTween, false);
        const float scale = show ? 1.0f : 0.0f;
        if (Platform::GameObject* panel = m_panel.Get()) panel->GetTransform().SetLocalScale({scale, scale, 1});
    }

    void BreedingItemView::ShowPanel(bool show)
    {
        Platform::GameObject* panel = m_panel.Get();
        if (!panel) return;
        CoreFramework::TweenUtils::Stop(m_panelTween, false);
        // The animation starts at the scale the panel has now, not at 0 or 1. A panel reopened
        // while closing at 0.6 grows from 0.6 to 1 without a jump, still over the full
        // k_panelTime.
        const float from = panel->GetTransform().LocalScale().x;
        // The tween's callback holds the panel by handle, so a step that runs after the panel is
        // destroyed does nothing.
        Platform::Handle<Platform::GameObject> target(panel);
        m_panelTween = Platform::Tweens::FromTo<float>(from, show ? 1.0f : 0.0f, k_panelTime, [target](float scale) {
                           if (Platform::GameObject* live = target.Get()) live->GetTransform().SetLocalScale({scale, scale, 1});
                       })
                           .SetEase(show ? Platform::Ease::OutBack : Platform::Ease::InBack)
                           .SetTarget(panel);
    }

    void BreedingItemView::SetBreedProgress(float progress, Platform::TimeSpan timeLeft)
    {
        CoreFramework::ProgressBar* bar = m_breedingBar.Get();
        if (!bar) return;
        bar->SetProgress(progress);
        // The label is optional apart from the bar: without it the bar still moves.
        if (Platform::UI::Label* text = bar->Text()) text->SetText(CoreFramework::TextUtils::GetTimeString(timeLeft));
    }

    void BreedingItemView::SetSkipCost(const std::string& text) { PanelParts::SetText(m_skipCost, text); }

    void BreedingItemView::ShowDeliver(bool show)
    {
        // The two buttons exclude each other, so one call flips both and neither state can leave
        // both showing.
        PanelParts::SetActive(m_deliverButton, show);
        PanelParts::SetActive(m_skipButton, !show);
    }

    bool BreedingItemView::IsDeliverShown() const { return PanelParts::IsActive(m_deliverButton); }

    float BreedingItemView::PanelScale() const
    {
        const Platform::GameObject* panel = m_panel.Get();
        return panel ? panel->GetTransform().LocalScale().x : 0.0f;
    }

    float BreedingItemView::BarProgress() const
    {
        const CoreFramework::ProgressBar* bar = m_breedingBar.Get();
        return bar ? bar->GetProgress() : 0.0f;
    }

    std::string BreedingItemView::TimeLeftText() const
    {
        const CoreFramework::ProgressBar* bar = m_breedingBar.Get();
        const Platform::UI::Label* text = bar ? bar->Text() : nullptr;
        return text ? text->GetText() : std::string();
    }

    std::string BreedingItemView::SkipCostText() const { return PanelParts::Text(m_skipCost); }

    Platform::Transform* BreedingItemView::PanelTransform() const
    {
        Platform::GameObject* panel = m_panel.Get();
        return panel ? &panel->GetTransform() : nullptr;
    }

    void BreedingItemView::OnDestroy()
    {
        // Both animations, the panel's scale and the bar's own, are stopped here so that neither
        // outlives the view.
        CoreFramework::TweenUtils::Stop(m_panelTween, false);
        if (CoreFramework::ProgressBar* bar = m_breedingBar.Get()) bar->StopTween();
    }
}
