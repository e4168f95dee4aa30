#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"

namespace Murro
{
    // The hive on the park map: raises OnRequested when tapped.
    class HiveView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(HiveView, "Murro.HiveView")

        Platform::Event<> OnRequested;
        // Bound to the hive's tap target.
        void OnTapped() { OnRequested.Invoke(); }
    };
}
