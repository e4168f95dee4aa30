#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace CoreFramework
{
    // The view on the root of a transition template: covers the screen while a
    // scene switch runs. Subclasses say how it shows and hides.
    class SceneTransitionView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SceneTransitionView, "CoreFramework.SceneTransitionView")

        // Activates the overlay and plays its showing; ends at once when already shown.
        Platform::Routine Show();
        // Plays the hiding when shown, then destroys the overlay.
        Platform::Routine Hide();

    protected:
        virtual Platform::Routine Hiding() = 0;
        virtual Platform::Routine Showing() = 0;
    };
}
