#pragma once

#include "overlay/core/ui/PopupMultiPanel.h"

namespace Murro
{
    // A popup of several panels paged with next and previous, for the
    // tutorial's longer explanations.
    class TutorialView : public DazudodarUvevoro::PopupMultiPanel
    {
    public:
        PLATFORM_TYPE(TutorialView, "Murro.TutorialView")
    };
}
