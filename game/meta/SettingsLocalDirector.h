#pragma once

#include "game/world/SubmenuPlaceholderDirector.h"

namespace Murro
{
    // The settings ("Settings"), opened on top of the scene from the top
    // panel's settings button. Until the settings exist the scene is a
    // placeholder that says what it is.
    class SettingsLocalDirector : public SubmenuPlaceholderDirector
    {
    public:
        PLATFORM_TYPE(SettingsLocalDirector, "Murro.SettingsLocalDirector")

        static constexpr const char* k_placeholderTitle = "SettingsTitle";

        static void RegisterPlaceholderScene();
    };
}
