/*
 * Shows or hides the remove, invite and challenge controls on a friend's profile and turns presses
 * on them into events. SetParts hands the objects over once they exist; the view holds handles to
 * them and looks them up at each use. The three press methods share one path, which plays the
 * sound and then informs the listeners, so the view itself changes nothing about the friend.
 */
#include "overlay/social/FriendProfilePageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/SceneObjectExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void FriendProfilePageView::SetParts(Platform::GameObject* removeFriend, Platform::GameObject* inviteFriend, Platform::UI::Label* inviteDescription,
                                         Platform::GameObject* challengeFriend)
    {
        m_removeFriendObject = removeFriend;
        m_inviteFriendObject = inviteFriend;
        m_inviteDescription = inviteDescription;
        m_challengeFriendObject = challengeFriend;
    }

    void FriendProfilePageView::EnableRemoveFriend(bool enabled) { CoreFramework::SceneObjectExtension::SafeSetActive(m_removeFriendObject, enabled); }

    void FriendProfilePageView::EnableChallengeFriend(bool enabled)
    {
        CoreFramework::SceneObjectExtension::SafeSetActive(m_challengeFriendObject, enabled);
    }

    void FriendProfilePageView::EnableInviteFriend(bool enabled, const std::string& description)
    {
        CoreFramework::SceneObjectExtension::SafeSetActive(m_inviteFriendObject, enabled);
        // The text is written even when the control is being hidden, so the caller has to pass a
        // description either way.
        if (Platform::UI::Label* label = m_inviteDescription.Get()) label->SetText(description);
    }

    void FriendProfilePageView::Raise(Platform::Event<>& event)
    {
        // A missing audio service costs only the sound; the listeners still hear of the press.
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        event.Invoke();
    }

    void FriendProfilePageView::OnRemovePressed() { Raise(OnFriendRemoved); }
    void FriendProfilePageView::OnInvitePressed() { Raise(OnFriendInvited); }
    void FriendProfilePageView::OnChallengePressed() { Raise(OnFriendChallenged); }
}
