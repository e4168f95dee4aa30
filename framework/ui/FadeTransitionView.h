#pragma once

#include "framework/ui/SceneTransitionView.h"

namespace Platform
{
    class Animator;
    class UILayer;
}

namespace CoreFramework
{
    // A transition overlay that fades a full-screen layer in and out, driven by
    // the "Animations/Fade" graph: the layer's opacity follows the showing and
    // hiding states.
    class FadeTransitionView : public SceneTransitionView
    {
    public:
        PLATFORM_TYPE(FadeTransitionView, "CoreFramework.FadeTransitionView")

        static constexpr const char* k_templatePath = "Prefabs/Transitions/Fade";
        static constexpr const char* k_controllerPath = "Animations/Fade";
        // Registers the fade's template with the packaged resources.
        static void RegisterTemplate();

    protected:
        void Awake() override;
        Platform::Routine Showing() override;
        Platform::Routine Hiding() override;

    private:
        Platform::Routine Play(const char* trigger, const char* playing, const char* done, bool fadingIn);

        Platform::Animator* m_animator = nullptr;
        Platform::UILayer* m_layer = nullptr;
    };
}
