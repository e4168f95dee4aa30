/*
 * Runs a pickup's life down frame by frame and ends it by expiry or by collection. Both endings
 * set m_collected before calling Disappear, so the first one wins and the other does nothing; the
 * flag therefore also covers pickups that simply ran out. Disappear swaps the blink for the
 * closing animation and destroys the object when that finishes.
 */
#include "game/world/park/CollectableView.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/core/RoutineExtension.h"
#include "framework/util/TweenUtils.h"
#include "game/meta/ui/TopPanelView.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/TweenShortcuts.h"

namespace Murro
{
    // The full life is taken before Update eats into it, so m_timeToLive must be set before this
    // runs.
    void CollectableView::Initialise() { m_totalTime = m_timeToLive; }

    void CollectableView::Update()
    {
        if (m_collected) return;
        m_timeToLive -= Platform::Time::DeltaTime();
        if (m_timeToLive <= 0)
        {
            m_collected = true;
            Disappear();
            return;
        }
        // With the default life of 5 the blink begins at 1.25 seconds left and each loop lasts
        // 0.25 seconds, which makes five loops. Testing m_blink keeps it from being started again
        // each frame.
        if (m_timeToLive > m_totalTime * 0.25f || m_blink) return;
        Platform::SpriteRenderer* renderer = m_renderer.Get();
        if (!renderer) return;
        // Each loop starts again from the colour before the blink.
        const Platform::Color from = renderer->GetColor();
        Platform::Handle<Platform::SpriteRenderer> target(renderer);
        m_blink = Platform::Tweens::FromTo<Platform::Color>(from, k_blink, m_totalTime * 0.25f * 0.2f,
                                                           [target](Platform::Color colour) {
                                                               if (Platform::SpriteRenderer* live = target.Get()) live->SetColor(colour);
                                                           })
                      .SetEase(Platform::Ease::Linear)
                      .SetLoops(-1, Platform::LoopType::Restart)
                      .SetTarget(renderer);
    }

    void CollectableView::OnCollectRequested()
    {
        if (m_collected) return;
        // Set before the listeners are called, so one that calls back into this method cannot
        // collect twice.
        m_collected = true;
        if (!m_particleID.empty())
        {
            Platform::SpriteRenderer* renderer = m_renderer.Get();
            const Platform::Vector3 from = renderer ? renderer->GetGameObject().GetTransform().Position() : GetGameObject().GetTransform().Position();
            TopPanelView::BankRewardWorld(m_currencyItem, from);
        }
        OnCollected.Invoke(m_currencyItem);
        Disappear();
    }

    void CollectableView::Disappear()
    {
        CoreFramework::TweenUtils::Stop(m_blink, false);
        Platform::Handle<Platform::GameObject> self(&GetGameObject());
        m_disappear = CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), k_disappear, [self] {
            if (Platform::GameObject* object = self.Get()) Platform::Object::Destroy(object);
        });
    }

    void CollectableView::OnDestroy()
    {
        // The object can also be destroyed from outside, in the middle of a blink or of the
        // closing animation.
        CoreFramework::TweenUtils::Stop(m_blink, false);
        CoreFramework::RoutineExtension::Stop(m_disappear);
    }
}
