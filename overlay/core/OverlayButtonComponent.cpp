/*
 * Ties a badge and a press handler to services that may come and go. Start puts setup off until
 * the global director is ready; Initialise then caches the service pointers and subscribes Refresh
 * to the friends and inbox events. Later uses of a cached pointer pass through Held. A press picks
 * the page and locks the button until the overlay's close callback unlocks it.
 */
#include "overlay/core/OverlayButtonComponent.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/SceneObjectExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/UserMessageService.h"
#include "platform/engine/GameObject.h"

namespace DazudodarUvevoro
{
    namespace
    {
        template <class T>
        T* Lookup()
        {
            return CoreFramework::GlobalDirector::FindService<T>();
        }
    }

    // Compares addresses before anything is dereferenced, so a cached pointer whose service has
    // left the director, or was replaced by another, yields null.
    template <class T>
    T* OverlayButtonComponent::Held(T* service) const
    {
        return service && Lookup<T>() == service ? service : nullptr;
    }

    void OverlayButtonComponent::Awake() { CoreFramework::SceneObjectExtension::SafeSetActive(m_notificationHolder, false); }

    void OverlayButtonComponent::Start()
    {
        // The ready callback may run after this component is destroyed; the handle then gives null
        // and setup is skipped.
        Platform::Handle<OverlayButtonComponent> self(this);
        CoreFramework::GlobalDirector::CallWhenReady([self] {
            if (OverlayButtonComponent* button = self.Get()) button->Initialise();
        });
    }

    void OverlayButtonComponent::Initialise()
    {
        m_connectionService = Lookup<ConnectionService>();
        m_audioService = Lookup<AudioService>();
        m_friendsService = Lookup<FriendsService>();
        m_userMessageService = Lookup<UserMessageService>();
        if (m_friendsService)
        {
            m_friendsService->OnFriendsRefreshed.Add(this, &OverlayButtonComponent::Refresh);
            m_friendsService->RetrieveFriendsProfile(FriendsService::ListsCallback(), false);
        }
        if (m_userMessageService) m_userMessageService->OnMessageAmountChanged.Add(this, &OverlayButtonComponent::Refresh);
        // Sets the badge from the present state, without waiting for a first event.
        Refresh();
        m_ready = true;
        m_enabled = true;
    }

    void OverlayButtonComponent::Refresh()
    {
        FriendsService* friends = Held(m_friendsService);
        UserMessageService* inbox = Held(m_userMessageService);
        ConnectionService* connection = Held(m_connectionService);
        // All three services must be held: with no inbox, for example, the badge stays hidden even
        // if a friend request waits.
        const bool waiting = friends && inbox && connection && connection->IsOnline() && (inbox->HasMessages() || friends->HasFriendRequests());
        CoreFramework::SceneObjectExtension::SafeSetActive(m_notificationHolder, waiting);
    }

    void OverlayButtonComponent::OnOverlayPressed()
    {
        if (!m_ready || !m_enabled) return;
        if (AudioService* audio = Held(m_audioService)) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        // Locked before the event and the overlay call, so a press made from a listener is
        // ignored.
        m_enabled = false;
        UserMessageService* inbox = Held(m_userMessageService);
        FriendsService* friends = Held(m_friendsService);
        PageType page = m_pageType == PageType::Undefined ? PageType::Profile : m_pageType;
        // Messages win over friend requests. With an Undefined page type, no message and one
        // request, Profile becomes Friends; with neither, it stays Profile. Unlike the badge, this
        // does not ask whether the player is online.
        if (inbox && inbox->HasMessages()) page = PageType::Profile;
        else if (friends && friends->HasFriendRequests()) page = PageType::Friends;
        OnOverlayOpened.Invoke();
        Platform::Handle<OverlayButtonComponent> self(this);
        OverlayLocalDirector::ShowOverlay(
            [self] {
                if (OverlayButtonComponent* button = self.Get()) button->OnClosed();
            },
            page);
    }

    void OverlayButtonComponent::OnClosed()
    {
        // Unlocked before the event, so a listener may open the overlay again at once.
        m_enabled = true;
        OnOverlayClosed.Invoke();
    }

    void OverlayButtonComponent::OnDestroy()
    {
        // If Initialise never ran, the pointers are still null and nothing is removed.
        if (FriendsService* friends = Held(m_friendsService)) friends->OnFriendsRefreshed.Remove(this, &OverlayButtonComponent::Refresh);
        if (UserMessageService* inbox = Held(m_userMessageService)) inbox->OnMessageAmountChanged.Remove(this, &OverlayButtonComponent::Refresh);
    }
}
