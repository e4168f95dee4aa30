#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/engine/Routine.h"

#include <string>

namespace CoreFramework
{
    // Clip lengths, timed-event times and playing a state with a completion callback.
    class AnimatorExtension
    {
    public:
        // The first clip of the controller, in its clip order, whose name contains the text.
        static const Platform::AnimationClip* GetClipInfo(const Platform::Animator* animator, const std::string& animationName);
        static float GetAnimationLength(const Platform::Animator* animator, const std::string& animationName);
        // Plays the state (when the animator's object is active) and calls back
        // after the clip's length in scaled time, whether or not anything played.
        static Platform::RoutineHandle PlayAnimation(Platform::Animator* animator, const std::string& animationName,
                                                     Platform::Action callback);
        static float GetAnimationEventTime(const Platform::Animator* animator, const std::string& animationName,
                                           const std::string& eventName);
        static float GetTimeBetweenEvents(const Platform::Animator* animator, const std::string& animationName,
                                          const std::string& firstEventName, const std::string& secondEventName);
    };
}
