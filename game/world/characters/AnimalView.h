#pragma once

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "game/world/characters/CharacterView.h"

namespace Platform
{
    class Animator;
}

namespace Murro
{
    // The view of an animal: where its droppings fall, its selection mark,
    // its oddity mark, the second animator that carries the hop (set to a
    // time by code, never played by itself) and the particles of its steps.
    class AnimalView : public CharacterView
    {
    public:
        PLATFORM_TYPE(AnimalView, "Murro.AnimalView")

        Platform::GameObject* DropTarget() const { return m_dropTarget.Get(); }
        Platform::GameObject* SelectionHolder() const { return m_selectionHolder.Get(); }
        Platform::Animator* MoveAnimator() const { return m_moveAnimator.Get(); }
        Platform::GameObject* StepParticle() const { return m_stepParticle.Get(); }
        void ShowOddity();
        void HideOddity();

        void SetDropTarget(Platform::GameObject* target) { m_dropTarget = target; }
        void SetSelectionHolder(Platform::GameObject* holder) { m_selectionHolder = holder; }
        void SetOddObject(Platform::GameObject* odd) { m_oddObject = odd; }
        void SetMoveAnimator(Platform::Animator* animator) { m_moveAnimator = animator; }
        void SetStepParticle(Platform::GameObject* particle) { m_stepParticle = particle; }

    private:
        Platform::Handle<Platform::GameObject> m_dropTarget;
        Platform::Handle<Platform::GameObject> m_selectionHolder;
        Platform::Handle<Platform::GameObject> m_oddObject;
        Platform::Handle<Platform::Animator> m_moveAnimator;
        Platform::Handle<Platform::GameObject> m_stepParticle;
    };
}
