/*
 * Fills the theme and baby patterns with a name, so that "Forest" gives "ThemeForest" and "Lion"
 * gives "LionBaby".
 */
#include "overlay/core/AudioIdentifiers.h"

#include "framework/util/StringFormat.h"

namespace DazudodarUvevoro
{
    std::string AudioIdentifiers::GetCategoryMusic(const std::string& theme) { return CoreFramework::StringFormat::Format(k_musicTheme, theme); }

    std::string AudioIdentifiers::GetBabyShout(const std::string& animalSFX)
    {
        return CoreFramework::StringFormat::Format(k_babyFormat, animalSFX);
    }
}
