/*
 * Walks through a template's animation states in order and reports back after each one, while
 * passing texts, badge and sound triggers on to the parts the template has set. A part that is not
 * set is skipped without an error. The index moves forward and is not reset, so an instance plays
 * its list once.
 */
#include "game/activities/ceremony/CeremonyItemView.h"

#include "framework/core/AnimatorExtension.h"
#include "game/activities/ceremony/MythicalTextEffect.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Label.h"

namespace Murro
{
    CeremonyItemView::CeremonyItemView() { AddAnimationOperation("TriggerSound", this, &CeremonyItemView::TriggerSound); }

    void CeremonyItemView::SetName(const std::string& text)
    {
        if (Platform::UI::Label* label = m_nameText.Get()) label->SetText(text);
    }

    void CeremonyItemView::SetBody(const std::string& text)
    {
        if (Platform::UI::Label* label = m_bodyText.Get()) label->SetText(text);
    }

    void CeremonyItemView::SetConservationStatus(std::shared_ptr<Platform::Sprite> sprite)
    {
        Platform::SpriteRenderer* badge = m_conservationStatus.Get();
        if (!badge) return;
        // The null test must come before the move below, which empties the pointer. A null sprite
        // hides the badge.
        badge->GetGameObject().SetActive(sprite != nullptr);
        badge->SetSprite(std::move(sprite));
    }

    void CeremonyItemView::SetMythical()
    {
        if (MythicalTextEffect* effect = m_mythicalEffect.Get())
        {
            effect->GetGameObject().SetActive(true);
            effect->Activate();
        }
    }

    void CeremonyItemView::PlayNextAnimation(Platform::Action animationDone, Platform::Action ceremonyDone)
    {
        // Drops the wait of a clip cut short by a tap, whose callback would otherwise advance the
        // ceremony a second time.
        Platform::Routines::Stop(m_wait);
        m_wait = {};
        if (!CanPlayNextAnimation())
        {
            if (ceremonyDone) ceremonyDone();
            return;
        }
        // The index moves on before the clip starts, so the test in the callback already asks
        // about the following clip. With two clips it is 1 after the first start (animationDone)
        // and 2 after the second (ceremonyDone).
        const std::string name = m_animations[m_currentIndex++];
        Platform::Handle<CeremonyItemView> self(this);
        m_wait = CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), name, [self, animationDone, ceremonyDone] {
            CeremonyItemView* view = self.Get();
            if (!view) return;
            if (view->CanPlayNextAnimation())
            {
                if (animationDone) animationDone();
            }
            else if (ceremonyDone)
            {
                ceremonyDone();
            }
        });
    }

    void CeremonyItemView::OnDestroy() { Platform::Routines::Stop(m_wait); }
}
