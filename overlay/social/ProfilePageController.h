#pragma once

#include "overlay/core/SystemLanguage.h"
#include "overlay/social/BaseProfilePageController.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class ProfanityCheckerService;
    class ResourceDownloaderService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LocalisationService;
    class LoginService;
    class ProfilePageView;
    class ProfileService;
    class SocialService;
    class UserMessageService;

    // The player's own profile page (page type 0): the name and picture,
    // the platform sign-in and sign-out, the inbox and the language. Every
    // flow that changes something shows the overlay's loading cover and
    // hides it on every outcome; each reads the own profile again at its end.
    class ProfilePageController : public BaseProfilePageController
    {
    public:
        static constexpr const char* k_stateNone = "none";
        static constexpr const char* k_stateFacebook = "facebook";
        static constexpr const char* k_stateRegular = "regular";
        static constexpr const char* k_stateGoogleSignedIn = "signedin";
        static constexpr const char* k_stateGoogleSignedOut = "signedout";
        static constexpr const char* k_profilePicturesFile = "ProfilePicturesManifest.json";
        static constexpr const char* k_profilePicturesPattern = "ProfilePictures/";
        static constexpr const char* k_enterName = "EnterName";
        // Names shorter than this are refused.
        static constexpr int k_minNameLength = 3;

        ProfilePageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        void OnNameChanged(const std::string& newName);
        void OnPictureChanged(const std::string& pictureID);
        void OnGoogleConnect();
        void OnGoogleLogout();
        void OnSyncMessages();
        void OnReadMessages();
        void OnLanguageChangeRequested(SystemLanguage language);

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void OnBackButtonPressed() override;
        void RefreshProfile(Platform::Action callback) override;
        void UpdateProfileData(const ProfilePtr& profileData) override;
        void OnDispose() override;

    private:
        void Subscribe(bool subscribe);
        void ChangeLanguage(SystemLanguage language);
        void OnLanguageChanged();
        void ShowLanguageFlag();
        // The profile read again, then the cover taken away.
        void RefreshAndHide();
        // A callback that runs only while the page is there.
        template <class F>
        auto Guard(F&& f);

        LoginService* m_loginService = nullptr;
        SocialService* m_socialService = nullptr;
        ProfileService* m_profileService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        CoreFramework::ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        UserMessageService* m_userMessageService = nullptr;
        LocalisationService* m_localisationService = nullptr;
        CoreFramework::ProfanityCheckerService* m_profanityCheckerService = nullptr;
        Platform::Handle<ProfilePageView> m_profilePageView;
        bool m_listeningToLanguage = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
