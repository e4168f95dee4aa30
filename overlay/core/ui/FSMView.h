#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class Animator;
}

namespace DazudodarUvevoro
{
    // The view half of a scene object with behaviour: the references to its
    // parts and its animation state machine, whose graph is the state
    // machine of the object's controller.
    class FSMView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(FSMView, "DazudodarUvevoro.FSMView")

        // The animation state machine; the template sets it.
        Platform::Animator* FSMAnimator() const { return m_fsmAnimator.Get(); }
        void SetFSMAnimator(Platform::Animator* animator);

        // Called once by the controller's constructor, before its state machine exists.
        virtual void Initialise() { InitialiseInternal(); }

    protected:
        virtual void InitialiseInternal() {}

        Platform::Handle<Platform::Animator> m_fsmAnimator;
    };
}
