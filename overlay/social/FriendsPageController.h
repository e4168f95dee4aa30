#pragma once

#include "overlay/core/ui/PageController.h"
#include "overlay/social/ProfileData.h"

#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class FriendsPageView;
    class FriendsService;
    class LocalisationService;
    class LoginService;

    // The friends page (page type 2): the lists read again at every
    // showing, friend requests sent by code, received requests answered one
    // at a time (a refusal only after a second question), the own code
    // shared, and a friend's card opening the friend's profile page. Every
    // flow that changes something hides the loading cover on every outcome.
    class FriendsPageController : public PageController
    {
    public:
        static constexpr const char* k_stateFacebook = "facebook";
        static constexpr const char* k_stateRegular = "regular";
        static constexpr const char* k_shareTitle = "CodeShareTitle";
        static constexpr const char* k_shareBody = "CodeShareBodyWithURL";

        FriendsPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        void OnFriendSelected(ProfilePtr profileData);
        void OnShareCode();
        void OnAddFriend(const std::string& friendID);
        void OnRequestPressed();

        const std::vector<ProfilePtr>& GetRequests() const { return m_requests; }

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void OnBackButtonPressed() override;
        void OnDispose() override;

    private:
        // Reads the lists (without forcing) and shows them.
        void Reset(Platform::Action callback);
        void Subscribe(bool subscribe);
        void Refuse(const ProfilePtr& requester);

        LoginService* m_loginService = nullptr;
        LocalisationService* m_localisationService = nullptr;
        FriendsService* m_friendsService = nullptr;
        Platform::Handle<FriendsPageView> m_friendsPageView;
        std::vector<ProfilePtr> m_requests;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
