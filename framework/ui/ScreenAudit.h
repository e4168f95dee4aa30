#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Renderer;
}

namespace CoreFramework
{
    // One fault of what the screen shows: the object (its path in the scene
    // tree) and what is wrong with it.
    struct ScreenFinding
    {
        std::string object;
        std::string fault;
    };

    // Examines what is on the screen now, from the engine's state and the
    // frames the renderer draws of it, for what a player would take as a
    // fault:
    //  - an interactable control drawn above every full-screen cover whose
    //    centre a press does not reach (another object on top, named);
    //  - a control that shows partly outside the screen;
    //  - anything shown over a rectangle that must be kept clear (the top
    //    panel's counters, Platform::UI::KeepClear) that is not under it as
    //    its backdrop, unless a full-screen cover lies above that rectangle;
    //  - a label whose text runs past its rectangle or breaks inside a word,
    //    or that shows a text key the texts lack;
    //  - a label above every full-screen cover whose characters contrast
    //    with the pixels drawn under them by less than k_minContrast;
    //  - a picture (an image with a sprite) under a shown parent that is
    //    inactive, disabled or fully transparent, unless it is marked
    //    Platform::UI::HiddenOnPurpose or is a toggle's mark;
    //  - a page or popup marked Platform::UI::CoversScreen that lets what
    //    lies under it show through.
    // A full-screen cover is a graphic over the whole screen that takes the
    // pointer, or one opaque plain fill: what lies under it is out of play.
    class ScreenAudit
    {
    public:
        // The large-text contrast ratio of the common accessibility guidelines.
        static constexpr double k_minContrast = 3.0;

        // The findings, back to front; none for a sound screen.
        static std::vector<ScreenFinding> Examine(Platform::Renderer& renderer);

        // "Root/Child/Object": the names from the scene's root object down.
        static std::string PathOf(const Platform::GameObject& object);
        // The contrast ratio of two opaque colours (1 to 21).
        static double ContrastRatio(Platform::Color32 a, Platform::Color32 b);
    };
}
