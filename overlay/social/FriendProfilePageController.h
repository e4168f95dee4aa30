#pragma once

#include "overlay/social/BaseProfilePageController.h"

#include <memory>

namespace DazudodarUvevoro
{
    class ConnectionService;
    class FriendProfilePageView;
    class FriendsService;
    class LocalisationService;
    class MultiplayerService;

    // A friend's profile page (page type 12): the friend's record read from
    // the friends service at every showing; removing the friend (after a
    // question), inviting a confirmed friend who does not play this game
    // yet, and challenging. When the friends service holds no record for
    // the shown id (removed elsewhere, or a received request), the page
    // goes back to the friends page.
    class FriendProfilePageController : public BaseProfilePageController
    {
    public:
        FriendProfilePageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        void OnFriendRemoved();
        void OnFriendInvited();
        void OnFriendChallenged();

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void OnBackButtonPressed() override;
        void RefreshProfile(Platform::Action callback) override;
        void UpdateProfileData(const ProfilePtr& profileData) override;
        void OnDispose() override;

    private:
        void Subscribe(bool subscribe);
        void ShowFriendsPage();

        FriendsService* m_friendsService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        LocalisationService* m_localisationService = nullptr;
        MultiplayerService* m_multiplayerService = nullptr;
        Platform::Handle<FriendProfilePageView> m_friendProfilePageView;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
