/*
 * Switches the skip prompt and the share button through handles that may be empty, with
 * m_skipShown making repeated ShowSkip or HideSkip calls do nothing.
 */
#include "game/activities/ceremony/CeremonyView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UILayer.h"

namespace Murro
{
    void CeremonyView::Start()
    {
        if (Platform::UILayer* prompt = m_skipObject.Get()) prompt->SetOpacity(0);
    }

    void CeremonyView::OnDestroy() { m_tweenSkip.Kill(); }

    void CeremonyView::ShowSkip()
    {
        if (m_skipShown) return;
        // The flag is set before the prompt is looked up, so IsSkipShown turns true even in a
        // scene without a prompt.
        m_skipShown = true;
        m_tweenSkip.Kill();
        Platform::UILayer* prompt = m_skipObject.Get();
        if (!prompt) return;
        prompt->SetOpacity(1);
        m_tweenSkip = Platform::TweenShortcuts::Fade(*prompt, 0, k_skipFadeTime);
        // The fade loops without end, so HideSkip or OnDestroy has to kill it.
        m_tweenSkip.SetLoops(-1);
    }

    void CeremonyView::HideSkip()
    {
        if (!m_skipShown) return;
        m_skipShown = false;
        m_tweenSkip.Kill();
        if (Platform::UILayer* prompt = m_skipObject.Get()) prompt->SetOpacity(0);
    }

    void CeremonyView::ShowShare(bool show)
    {
        if (Platform::GameObject* button = m_shareObject.Get()) button->SetActive(show && m_shareView.Get() != nullptr);
    }

    Platform::Transform* CeremonyView::ObjectsHolder() const
    {
        Platform::GameObject* holder = m_objectsHolder.Get();
        return holder ? &holder->GetTransform() : nullptr;
    }
}
