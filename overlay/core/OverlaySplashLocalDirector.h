#pragma once

#include "framework/core/LocalDirector.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class Animator;
}

namespace DazudodarUvevoro
{
    // The director of the first scene. The base finds or creates the global
    // director and waits until it is ready; then the splash plays for its
    // clip's length and the scene is left for "Startup".
    class OverlaySplashLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(OverlaySplashLocalDirector, "DazudodarUvevoro.OverlaySplashLocalDirector")

        static constexpr const char* k_animSplash = "Splash";

        // The splash scene's animator, set when the scene is built.
        void SetAnimator(Platform::Animator* animator);

    protected:
        void StartInitialisedState() override;

    private:
        Platform::Handle<Platform::Animator> m_animator;
    };
}
