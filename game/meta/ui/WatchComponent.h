#pragma once

#include "overlay/core/ui/GameBehaviour.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Button;
}

namespace DazudodarUvevoro
{
    class AdService;
}

namespace Murro
{
    // A watch-an-ad button: its press starts a rewarded ad, and OnWatched
    // is raised when that ad was watched to its end. Without the ad service
    // (ads switched off in the build) the button does nothing. One ad at a
    // time: presses while one is on screen are ignored. Subclasses pay the
    // reward (WatchForRewardView) or count the videos (WatchSeveralView).
    class WatchComponent : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(WatchComponent, "Murro.WatchComponent")

        Platform::Event<> OnWatched;
        // The ad is on screen (true) or has ended (false), watched or not.
        Platform::Event<bool> OnWatchingChanged;

        // The watch button: ignored while an ad is on screen.
        virtual void OnWatchAd();
        void OnWatchPressed() { OnWatchAd(); }
        void ShowButton(bool show);
        void SetButton(Platform::UI::Button* button);
        bool IsWatching() const { return m_watching; }

        Platform::Handle<Platform::GameObject> m_watchButton;

    protected:
        void Initialise() override;
        virtual void StartWatching();
        virtual void OnAdWatched(bool success);
        void OnDestroy() override;

        DazudodarUvevoro::AdService* m_adService = nullptr;
        bool m_watching = false;

    private:
        Platform::Handle<Platform::UI::Button> m_button;
    };
}
