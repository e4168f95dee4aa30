/*
 * Offers TriggerEvent to animation events and passes the text on to the subscribers of
 * OnEventReceived.
 */
#include "overlay/core/ui/AnimationListener.h"

namespace DazudodarUvevoro
{
    AnimationListener::AnimationListener() { AddAnimationOperation("TriggerEvent", this, &AnimationListener::TriggerEvent); }

    void AnimationListener::TriggerEvent(const std::string& param) { OnEventReceived.Invoke(param); }
}
