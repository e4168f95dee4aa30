#pragma once

#include <string>

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // What a scene of the park shows until its own content draws it: a
    // camera, a plain background and a title that says which scene it is.
    struct PlaceholderScenery
    {
        // The title label is named `titleName`.
        static Platform::UI::Label* Build(const std::string& titleName, const std::string& text);
    };
}
