#pragma once

#include "overlay/core/ui/GameBehaviour.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Event.h"

#include <string>

namespace DazudodarUvevoro
{
    // Passes the timed events "TriggerEvent" of the clips its object's
    // animator plays on as a plain event with their text.
    class AnimationListener : public GameBehaviour, public Platform::AnimationEventReceiver
    {
    public:
        PLATFORM_TYPE(AnimationListener, "DazudodarUvevoro.AnimationListener")

        AnimationListener();

        // (the event's text)
        Platform::Event<const std::string&> OnEventReceived;

        // Overridable operations, in this order after Initialise.
        virtual void TriggerEvent(const std::string& param);

    protected:
        void Initialise() override {}
    };
}
