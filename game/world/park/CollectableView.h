#pragma once

#include "platform/anim/Animator.h"
#include "platform/engine/SpriteRenderer.h"
#include "framework/data/CurrencyItem.h"
#include "overlay/core/ui/GameBehaviour.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

#include <string>

namespace Platform
{
    class Animator;
    class SpriteRenderer;
}

namespace Murro
{
    // A pickup a visitor drops: the player taps it for its currency before
    // its life runs out. It blinks red in its last quarter of life; once
    // collected or expired it plays "Disappear" and goes. With a particle
    // id it banks its reward itself, flying it to the top panel; without,
    // only its listeners can.
    class CollectableView : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(CollectableView, "Murro.CollectableView")

        static constexpr const char* k_disappear = "Disappear";
        static constexpr Platform::Color k_blink{1, 0, 0, 1};

        Platform::Event<const CoreFramework::CurrencyItem&> OnCollected;

        // Bound to the template's tap.
        void OnCollectRequested();

        CoreFramework::CurrencyItem m_currencyItem;
        std::string m_particleID;
        float m_timeToLive = 5;

        void SetAnimator(Platform::Animator* animator) { m_animator = animator; }
        void SetRenderer(Platform::SpriteRenderer* renderer) { m_renderer = renderer; }
        bool IsCollected() const { return m_collected; }
        bool IsBlinking() const { return static_cast<bool>(m_blink) && m_blink.IsActive(); }
        float TotalTime() const { return m_totalTime; }

    protected:
        void Initialise() override;
        void Update() override;
        void OnDestroy() override;

    private:
        void Disappear();

        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::SpriteRenderer> m_renderer;
        float m_totalTime = 1;
        bool m_collected = false;
        Platform::Tween m_blink;
        Platform::RoutineHandle m_disappear;
    };
}
