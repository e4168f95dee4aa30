/*
 * Turns the rescue's changes into label texts, animator states and the start button's visibility.
 * SetProtectParts has to run first, since the other methods work on the handles it fills; an empty
 * label or button handle makes its method do nothing.
 */
#include "game/activities/trip/ProtectView.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/util/StringFormat.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace Murro
{
    void ProtectView::SetProtectParts(const ProtectParts& parts)
    {
        m_countText = parts.countText;
        m_effectAnimator = parts.effectAnimator;
        m_cameraAnimator = parts.cameraAnimator;
        m_startButton = parts.startButton;
        m_startingLine = parts.startingLine;
        m_finishLine = parts.finishLine;
        m_extraCost = parts.extraCost;
    }

    void ProtectView::SetExtraCost(const std::string& text)
    {
        if (Platform::UI::Label* label = m_extraCost.Get()) label->SetText(text);
    }

    void ProtectView::SetCount(int count, int total)
    {
        // With 3 passed out of 12 the label reads "3 / 12".
        if (Platform::UI::Label* label = m_countText.Get()) label->SetText(CoreFramework::StringFormat::Format(k_countFormat, count, total));
    }

    void ProtectView::Play(const Platform::Handle<Platform::Animator>& animator, const char* state)
    {
        Platform::Animator* live = animator.Get();
        // A state is played only on an animator that exists and whose object is active in the
        // hierarchy; otherwise the request is dropped, not kept for later.
        if (live && live->GetGameObject().IsActiveInHierarchy()) live->Play(state);
    }

    void ProtectView::ShowIdle()
    {
        Play(m_effectAnimator, k_animNone);
        Play(m_cameraAnimator, k_animNone);
    }

    void ProtectView::ShowRescuing() { Play(m_cameraAnimator, k_animIdle); }

    void ProtectView::ShowHurt(Platform::Action callback)
    {
        // The effect goes through PlayAnimation instead of Play because the callback has to follow
        // its end. The camera shake beside it reports nothing back.
        CoreFramework::AnimatorExtension::PlayAnimation(m_effectAnimator.Get(), k_animHurt, std::move(callback));
        Play(m_cameraAnimator, k_animShake);
    }

    void ProtectView::ShowTryAgain()
    {
        Play(m_effectAnimator, k_animTryAgain);
        Play(m_cameraAnimator, k_animNone);
    }

    void ProtectView::ShowStartButton()
    {
        if (Platform::GameObject* button = m_startButton.Get()) button->SetActive(true);
    }

    void ProtectView::HideStartButton()
    {
        if (Platform::GameObject* button = m_startButton.Get()) button->SetActive(false);
    }

    bool ProtectView::ShowsStartButton() const
    {
        Platform::GameObject* button = m_startButton.Get();
        // A missing button counts as not shown.
        return button && button->IsActiveSelf();
    }
}
