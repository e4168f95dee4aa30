#pragma once

#include "game/world/SubmenuPlaceholderDirector.h"

namespace Murro
{
    // The species album ("Collection"), opened on top of the park map or of
    // the animal information. Until the album exists the scene is a
    // placeholder that says what it is.
    class CollectionLocalDirector : public SubmenuPlaceholderDirector
    {
    public:
        PLATFORM_TYPE(CollectionLocalDirector, "Murro.CollectionLocalDirector")

        static constexpr const char* k_placeholderTitle = "CollectionTitle";

        static void RegisterPlaceholderScene();
    };
}
