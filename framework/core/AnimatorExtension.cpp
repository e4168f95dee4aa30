/*
 * Looks up an animator's clips and their events by name, and plays a state with a timed callback.
 * The lookups all rest on GetClipInfo, and a missing animator, controller, clip or event comes out
 * as null or 0 without a message.
 */
#include "framework/core/AnimatorExtension.h"

#include "framework/core/GlobalDirector.h"
#include <sstream>
#include "platform/engine/GameObject.h"

namespace CoreFramework
{
    const Platform::AnimationClip* AnimatorExtension::GetClipInfo(const Platform::Animator* animator, const std::string& animationName)
    {
        if (!animator || !animator->GetController()) return nullptr;
        // Clip order decides between several matches: "Run" finds "FastRun" if that clip stands
        // before "Run".
        for (const Platform::AnimationClip& clip : animator->GetController()->clips)
            if (clip.name.find(animationName) != std::string::npos) return &clip;
        return nullptr;
    }

    float AnimatorExtension::GetAnimationLength(const Platform::Animator* animator, const std::string& animationName)
    {
        const Platform::AnimationClip* clip = GetClipInfo(animator, animationName);
        return clip ? clip->length : 0.0f;
    }

    Platform::RoutineHandle AnimatorExtension::PlayAnimation(Platform::Animator* animator, const std::string& animationName,
                                                             Platform::Action callback)
    {
        // The length is that of the first clip containing the text, while Play gets the text
        // itself. Without a clip the length is 0, and the callback still goes through WaitFor.
        float length = GetAnimationLength(animator, animationName);
        if (animator && animator->GetGameObject().IsActiveInHierarchy()) animator->Play(animationName);
        return GlobalDirector::WaitFor(length, std::move(callback));
    }

    float AnimatorExtension::GetAnimationEventTime(const Platform::Animator* animator, const std::string& animationName,
                                                   const std::string& eventName)
    {
        const Platform::AnimationClip* clip = GetClipInfo(animator, animationName);
        if (!clip) return 0.0f;
        for (const Platform::AnimationEvent& event : clip->events)
            if (event.functionName.find(eventName) != std::string::npos) return event.time;
        return 0.0f;
    }

    float AnimatorExtension::GetTimeBetweenEvents(const Platform::Animator* animator, const std::string& animationName,
                                                  const std::string& firstEventName, const std::string& secondEventName)
    {
        // Events at 0.25 and 0.75 give 0.5. An event that is not found counts as 0, so a missing
        // second event gives -0.25 here.
        float difference = GetAnimationEventTime(animator, animationName, secondEventName) -
                           GetAnimationEventTime(animator, animationName, firstEventName);
        if (difference <= 0)
        {
            std::ostringstream message;
            message << "The events " << firstEventName << " and " << secondEventName << " are in the wrong order for the animation "
                    << animationName << " on the object " << (animator ? animator->GetName() : std::string())
                    << ", time difference = " << difference;
            Platform::Log::Error(message.str());
        }
        // A zero or negative difference is logged but returned unchanged, so a caller using it as
        // a delay has to allow for that.
        return difference;
    }
}
