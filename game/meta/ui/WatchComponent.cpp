#include "game/meta/ui/WatchComponent.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/ISoundEffects.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/social/AdService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace Murro
{
    void WatchComponent::Initialise()
    {
        m_adService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AdService>();
    }

    void WatchComponent::SetButton(Platform::UI::Button* button)
    {
        if (Platform::UI::Button* old = m_button.Get()) old->OnClick.Remove(this, &WatchComponent::OnWatchPressed);
        m_button = button;
        if (!button) return;
        button->OnClick.Add(this, &WatchComponent::OnWatchPressed);
        if (!m_watchButton.Get()) m_watchButton = &button->GetGameObject();
    }

    void WatchComponent::ShowButton(bool show)
    {
        if (Platform::GameObject* button = m_watchButton.Get()) button->SetActive(show);
    }

    void WatchComponent::OnWatchAd()
    {
        if (!m_watching) StartWatching();
    }

    void WatchComponent::StartWatching()
    {
        // Looked up late too: the button may be pressed before the director was ready.
        if (!m_adService) Initialise();
        if (m_watching || !m_adService) return;
        m_watching = true;
        OnWatchingChanged.Invoke(true);
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        // The ad may end after the object holding the button has gone.
        Platform::Handle<WatchComponent> self(this);
        m_adService->ShowRewardedAd([self](bool rewarded) {
            if (WatchComponent* watch = self.Get()) watch->OnAdWatched(rewarded);
        });
    }

    void WatchComponent::OnAdWatched(bool success)
    {
        m_watching = false;
        OnWatchingChanged.Invoke(false);
        if (success) OnWatched.Invoke();
    }

    void WatchComponent::OnDestroy()
    {
        OnWatched.Clear();
        OnWatchingChanged.Clear();
    }
}
