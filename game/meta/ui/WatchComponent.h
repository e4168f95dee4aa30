#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class Button;
}

namespace Murro
{
    // A watch-an-ad button: its press starts a rewarded ad, and OnWatched
    // is raised when that ad was watched to its end. Without the ad service
    // (ads switched off in the build) the button does nothing. One ad at a
    // time: presses while one is on screen are ignored.
    class WatchComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(WatchComponent, "Murro.WatchComponent")

        Platform::Event<> OnWatched;
        // The ad is on screen (true) or has ended (false), watched or not.
        Platform::Event<bool> OnWatchingChanged;

        void OnWatchPressed();
        void SetButton(Platform::UI::Button* button);
        bool IsWatching() const { return m_watching; }

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::UI::Button> m_button;
        bool m_watching = false;
    };
}
