#pragma once

namespace Murro
{
    // What the enclosure scene's camera looks at first.
    enum class FocusType
    {
        Animals,
        Babies,
        Visitors,
    };
}
