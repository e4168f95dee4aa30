#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"

namespace Murro
{
    // Turns a tap, bound in the template, into one request for a controller
    // (the hidden animal of the day).
    class TappableView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TappableView, "Murro.TappableView")

        Platform::Event<> OnRequested;
        void OnTapped() { OnRequested.Invoke(); }
    };

    // The same, on an object a controller also drives with named states (the parade guy).
    class TappableFSMView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(TappableFSMView, "Murro.TappableFSMView")

        Platform::Event<> OnRequested;
        void OnTapped() { OnRequested.Invoke(); }
    };
}
