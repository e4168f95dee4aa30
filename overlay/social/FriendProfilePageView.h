#pragma once

#include "overlay/social/BaseProfilePageView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    // A friend's profile page: the common card and games, and the controls
    // to remove the friend, to invite the friend to this game (with a
    // description) and to challenge the friend. Each raises its event with
    // the press sound.
    class FriendProfilePageView : public BaseProfilePageView
    {
    public:
        PLATFORM_TYPE(FriendProfilePageView, "DazudodarUvevoro.FriendProfilePageView")

        Platform::Event<> OnFriendRemoved;
        Platform::Event<> OnFriendInvited;
        Platform::Event<> OnFriendChallenged;

        void EnableRemoveFriend(bool enabled);
        void EnableChallengeFriend(bool enabled);
        void EnableInviteFriend(bool enabled, const std::string& description);

        // Bound to the controls.
        void OnRemovePressed();
        void OnInvitePressed();
        void OnChallengePressed();

        Platform::GameObject* RemoveFriendObject() const { return m_removeFriendObject.Get(); }
        Platform::GameObject* InviteFriendObject() const { return m_inviteFriendObject.Get(); }
        Platform::UI::Label* InviteDescription() const { return m_inviteDescription.Get(); }
        Platform::GameObject* ChallengeFriendObject() const { return m_challengeFriendObject.Get(); }

        // What the template sets.
        void SetParts(Platform::GameObject* removeFriend, Platform::GameObject* inviteFriend, Platform::UI::Label* inviteDescription,
                      Platform::GameObject* challengeFriend);

    private:
        void Raise(Platform::Event<>& event);

        Platform::Handle<Platform::GameObject> m_removeFriendObject;
        Platform::Handle<Platform::GameObject> m_inviteFriendObject;
        Platform::Handle<Platform::UI::Label> m_inviteDescription;
        Platform::Handle<Platform::GameObject> m_challengeFriendObject;
    };
}
