#pragma once

#include "platform/engine/Component.h"

namespace Platform::UI
{
    // What a screen means to show, where the screen audit
    // (framework/ui/ScreenAudit.h) cannot tell it from the objects alone.

    // A picture that is hidden for now on purpose and shown later (a star
    // not yet earned, a badge for a state the card is not in): the audit
    // does not count it as a picture that never shows.
    class HiddenOnPurpose : public Component
    {
    public:
        PLATFORM_TYPE(HiddenOnPurpose, "Platform.UI.HiddenOnPurpose")
    };

    // Nothing else may lie over this object's rectangle while it shows (the
    // top panel's counters), except what covers the whole screen above it.
    class KeepClear : public Component
    {
    public:
        PLATFORM_TYPE(KeepClear, "Platform.UI.KeepClear")
    };

    // A page or popup that claims the whole screen: nothing of what lies
    // under it may show through.
    class CoversScreen : public Component
    {
    public:
        PLATFORM_TYPE(CoversScreen, "Platform.UI.CoversScreen")
    };
}
