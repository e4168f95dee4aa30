#include "overlay/core/OverlaySplashLocalDirector.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void OverlaySplashLocalDirector::SetAnimator(Platform::Animator* animator) { m_animator = animator; }

    void OverlaySplashLocalDirector::StartInitialisedState()
    {
        auto* scenes = GlobalDirector::Service<SceneService>();
        // The wait runs on the global director, so the switch happens after
        // the clip's length also when the animator's object is inactive and
        // nothing played.
        AnimatorExtension::PlayAnimation(m_animator.Get(), k_animSplash, [scenes] {
            if (scenes) scenes->SwitchToScene(SceneIdentifiers::k_startup);
        });
    }
}
