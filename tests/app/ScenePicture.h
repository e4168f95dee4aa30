#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace Platform
{
    class Texture;
}

namespace Testing
{
    // Checks of a 1080 by 1920 picture of the program's scenes by a few of
    // their pixels, where the scenery and the popups put their parts (not
    // whole images, which would tie the tests to the font's exact shapes).
    namespace ScenePicture
    {
        std::shared_ptr<Platform::Texture> Load(const std::string& path);
        // Pixels of the colour within a rectangle (rows from the top).
        int Count(const Platform::Texture& picture, int x0, int y0, int w, int h, Platform::Color32 colour, int tolerance = 12);

        // The start-up scene: the curtain down, dimmed behind the connecting
        // popup, whose panel shows its body and the version at its bottom
        // left; the curtain's medallion shows above the panel.
        void ExpectConnecting(const Platform::Texture& picture);
        // A popup's panel over the middle of the screen, whatever its kind.
        void ExpectPopupPanel(const Platform::Texture& picture);
        // The terms popup: the whole body inside its area above the terms
        // button (no letter of it below, between the area and the button, or
        // above, in the header), and the agree box with its caption.
        void ExpectTermsPopup(const Platform::Texture& picture);
        // The park map at its entrance, uncovered and undimmed: the main path, a lawn, the title, the
        // top panel's amounts and the buttons' labels, no popup or dialogue.
        void ExpectParkMap(const Platform::Texture& picture);
    }
}
