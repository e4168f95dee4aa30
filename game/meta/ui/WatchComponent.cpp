#include "game/meta/ui/WatchComponent.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/social/AdService.h"
#include "platform/ui/Button.h"

namespace Murro
{
    void WatchComponent::SetButton(Platform::UI::Button* button)
    {
        if (Platform::UI::Button* old = m_button.Get()) old->OnClick.Remove(this, &WatchComponent::OnWatchPressed);
        m_button = button;
        if (button) button->OnClick.Add(this, &WatchComponent::OnWatchPressed);
    }

    void WatchComponent::OnWatchPressed()
    {
        if (m_watching || !CoreFramework::GlobalDirector::HasInstance()) return;
        CoreFramework::ServiceSupplier* services = CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier();
        if (!services || !services->HasService<DazudodarUvevoro::AdService>()) return;
        m_watching = true;
        OnWatchingChanged.Invoke(true);
        // The ad may end after the popup holding the button has gone.
        Platform::Handle<WatchComponent> self(this);
        services->GetService<DazudodarUvevoro::AdService>()->ShowRewardedAd([self](bool rewarded) {
            WatchComponent* watch = self.Get();
            if (!watch) return;
            watch->m_watching = false;
            watch->OnWatchingChanged.Invoke(false);
            if (rewarded) watch->OnWatched.Invoke();
        });
    }

    void WatchComponent::OnDestroy()
    {
        OnWatched.Clear();
        OnWatchingChanged.Clear();
    }
}
