#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"

namespace Platform::UI
{
    class Button;
}

namespace DazudodarUvevoro
{
    // The view of a whole scene: also the scene's on-screen back button.
    class SceneFSMView : public FSMView
    {
    public:
        PLATFORM_TYPE(SceneFSMView, "DazudodarUvevoro.SceneFSMView")

        Platform::Event<> OnBackRequested;

        // The target of the on-screen back button.
        void OnBackTapped() { OnBackRequested.Invoke(); }
        // Binds a button of the scene to OnBackTapped (the template does this).
        void SetBackButton(Platform::UI::Button* button);
    };
}
