#pragma once

#include "framework/core/Service.h"
#include "overlay/social/ProfileData.h"
#include "overlay/social/PushService.h"
#include "platform/core/Event.h"

#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class FriendsService;
    class LocalisationService;
    class ProfileService;

    // Friend challenges over push messages: challenging a friend sends that
    // friend a push of type "Challenge" (unless the build plays challenges
    // turn by turn), and while someone listens for challenges an incoming one
    // asks the player whether to accept it. Registered only when the build
    // enables multiplayer.
    //
    // Main thread only.
    class MultiplayerService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(MultiplayerService, "DazudodarUvevoro.MultiplayerService")

        static constexpr const char* k_textPushChallengeHeader = "PushChallengeHeader";
        static constexpr const char* k_textPushChallengeBody = "PushChallengeBodyFormat";
        static constexpr const char* k_textChallengeHeader = "ChallengeHeader";
        static constexpr const char* k_textChallengeBody = "ChallengeBodyFormat";

        // (the challenged friend's back-end id)
        Platform::Event<const std::string&> OnFriendChallenged;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Starts a challenge against a friend of the friends list.
        void CreateFriendRealtimeMatchRequest(const std::string& friendID);
        // The opponent; a profile of another id makes its id the challenge's.
        void SetOpponentProfileData(ProfilePtr profileData);
        const ProfilePtr& GetOpponentProfile() const { return m_opponentProfileData; }
        const std::string& GetFriendChallengeID() const { return m_friendChallengeID; }
        bool IsFriendChallenge() const { return m_isFriendChallenge; }
        void ResetFriendChallenge();

        // An incoming challenge asks the player; accepting runs the action.
        void ListenToChallenge(Platform::Action onChallengeAccepted);
        void StopListeningToChallenge();

    private:
        void HandlePushMessage(const PushService::PushData& data);
        // The framework text, or the game's text of the same key when it has one.
        std::string PushText(const char* key) const;

        PushService* m_pushService = nullptr;
        FriendsService* m_friendsService = nullptr;
        ProfileService* m_profileService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        LocalisationService* m_localisationService = nullptr;
        std::string m_friendChallengeID;
        bool m_isFriendChallenge = false;
        ProfilePtr m_opponentProfileData;
        Platform::Action m_challengeCallback;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
