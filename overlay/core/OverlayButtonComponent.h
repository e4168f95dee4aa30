#pragma once

#include "overlay/core/ui/PageType.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace DazudodarUvevoro
{
    class AudioService;
    class ConnectionService;
    class FriendsService;
    class UserMessageService;

    // The in-game button that opens the overlay: on the profile when the
    // inbox holds a message, on the friends when a friend request waits,
    // else on its own page. Its badge shows, while online, that either is
    // waiting. The button opens one overlay at a time: presses are ignored
    // from the opening until that overlay has closed.
    class OverlayButtonComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(OverlayButtonComponent, "DazudodarUvevoro.OverlayButtonComponent")

        Platform::Event<> OnOverlayOpened;
        Platform::Event<> OnOverlayClosed;

        // Bound to the button.
        void OnOverlayPressed();
        // Shows or hides the badge.
        void Refresh();

        bool IsReady() const { return m_ready; }
        bool IsButtonEnabled() const { return m_enabled; }

        // What the scene object sets, before the component wakes.
        void PresetPageType(PageType pageType) { m_pageType = pageType; }
        void SetNotificationHolder(Platform::GameObject* holder) { m_notificationHolder = holder; }

    protected:
        void Awake() override;
        void Start() override;
        void OnDestroy() override;

    private:
        void Initialise();
        void OnClosed();
        // The service while the global director still holds it.
        template <class T>
        T* Held(T* service) const;

        PageType m_pageType = PageType::Undefined;
        Platform::Handle<Platform::GameObject> m_notificationHolder;
        AudioService* m_audioService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        FriendsService* m_friendsService = nullptr;
        UserMessageService* m_userMessageService = nullptr;
        bool m_ready = false;
        bool m_enabled = false;
    };
}
