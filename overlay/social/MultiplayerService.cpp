/*
 * Runs both ends of a friend challenge. On the sending side, CreateFriendRealtimeMatchRequest
 * stores the challenge state, sends a push if the settings allow it, and raises
 * OnFriendChallenged. On the receiving side, ListenToChallenge stores an action and registers
 * HandlePushMessage, which turns a matching push into a yes/no popup whose answer may run that
 * action. The popup can outlive the service's registration, so its handler checks a lifetime token
 * before it touches the object.
 */
#include "overlay/social/MultiplayerService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/RichText.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/PushIdentifiers.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    // Each service is optional, and a missing one stays null. The methods below check for that and
    // do less instead of failing.
    void MultiplayerService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<PushService>()) m_pushService = services->GetService<PushService>();
        if (services && services->HasService<FriendsService>()) m_friendsService = services->GetService<FriendsService>();
        if (services && services->HasService<ProfileService>()) m_profileService = services->GetService<ProfileService>();
        if (services && services->HasService<CoreFramework::PopupService>()) m_popupService = services->GetService<CoreFramework::PopupService>();
        if (services && services->HasService<LocalisationService>()) m_localisationService = services->GetService<LocalisationService>();
    }

    void MultiplayerService::OnUnregister()
    {
        // Needs m_pushService to cancel the registration, so it comes before the pointers are
        // cleared.
        StopListeningToChallenge();
        // Ends the lifetime token, so a popup still open from before does nothing when it is
        // answered.
        m_alive.reset();
        OnFriendChallenged.Clear();
        m_pushService = nullptr;
        m_friendsService = nullptr;
        m_profileService = nullptr;
        m_popupService = nullptr;
        m_localisationService = nullptr;
    }

    std::string MultiplayerService::PushText(const char* key) const
    {
        // Without a localisation service the game's text cannot be looked for, and the framework
        // text is used.
        if (m_localisationService && m_localisationService->HasText(LocalisedTextIdentifiers::k_categoryGame, key))
            return LocalisationExtension::LocaliseGame(key);
        return LocalisationExtension::LocaliseFramework(key);
    }

    void MultiplayerService::CreateFriendRealtimeMatchRequest(const std::string& friendID)
    {
        m_isFriendChallenge = true;
        // Set before the profile, because SetOpponentProfileData compares against this id and may
        // replace it. The push below then goes to the id that results.
        m_friendChallengeID = friendID;
        // A friend the list lacks keeps the id, without an opponent.
        SetOpponentProfileData(m_friendsService ? m_friendsService->GetFriendProfile(friendID) : nullptr);
        const GameSettings* settings = GameSettings::Instance();
        // Missing settings count as not turn-based, so the push is still sent.
        if (!(settings && settings->TurnBasedChallenge()) && m_pushService)
        {
            // Without a profile service the body is formatted with an empty name.
            const std::string name = m_profileService ? m_profileService->GetDisplayName() : std::string();
            const std::string body = CoreFramework::StringFormat::Format(PushText(k_textPushChallengeBody), name);
            m_pushService->SendPushMessage(m_friendChallengeID, PushText(k_textPushChallengeHeader), body,
                                           PushService::PushData{{PushIdentifiers::k_pushType, PushIdentifiers::k_pushChallenge}});
        }
        OnFriendChallenged.Invoke(friendID);
    }

    void MultiplayerService::SetOpponentProfileData(ProfilePtr profileData)
    {
        m_opponentProfileData = std::move(profileData);
        // With the challenge id "A", a profile of id "B" changes it to "B". A null profile or one
        // with an empty id leaves "A" in place, though the stored opponent is still replaced.
        if (m_opponentProfileData && !m_opponentProfileData->m_playfabID.empty() && m_opponentProfileData->m_playfabID != m_friendChallengeID)
            m_friendChallengeID = m_opponentProfileData->m_playfabID;
    }

    void MultiplayerService::ResetFriendChallenge()
    {
        m_opponentProfileData = nullptr;
        m_isFriendChallenge = false;
        m_friendChallengeID.clear();
    }

    void MultiplayerService::ListenToChallenge(Platform::Action onChallengeAccepted)
    {
        // One action is kept at a time, so a second call replaces the first. It is stored before
        // registering, so a push that arrives at once finds it.
        m_challengeCallback = std::move(onChallengeAccepted);
        if (m_pushService) m_pushService->CallWhenPushReceived(Platform::Delegate<const PushService::PushData&>::Bind(this, &MultiplayerService::HandlePushMessage));
    }

    void MultiplayerService::StopListeningToChallenge()
    {
        m_challengeCallback = {};
        // Bound to the same object and method as in ListenToChallenge, to name the registration to
        // cancel.
        if (m_pushService) m_pushService->CancelCallback(Platform::Delegate<const PushService::PushData&>::Bind(this, &MultiplayerService::HandlePushMessage));
    }

    void MultiplayerService::HandlePushMessage(const PushService::PushData& data)
    {
        auto type = data.find(PushIdentifiers::k_pushType);
        // Pushes of another type, or with no type, are ignored here without a log entry.
        if (type == data.end() || type->second != PushIdentifiers::k_pushChallenge) return;
        auto sender = data.find(PushIdentifiers::k_pushSender);
        const std::string name = sender == data.end() ? std::string() : sender->second;
        auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupService::QuestionID, true) : nullptr;
        // Reached without a popup service or when no popup could be queued. The challenge is then
        // only logged, and its notification is not cleared.
        if (!popup)
        {
            Platform::Log::Error("A friend challenge could not be shown: no question popup");
            return;
        }
        popup->SetHeaderText(LocalisationExtension::Localise(k_textChallengeHeader));
        // The sender's name is another player's: shown as written.
        popup->SetBodyText(LocalisationExtension::Localise(k_textChallengeBody, std::string_view(), CoreFramework::RichText::Escape(name)));
        // The handler holds the token weakly; a shared copy would keep it alive and defeat the
        // check.
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDecided.Add([this, alive](bool accepted) {
            if (alive.expired()) return;
            // The action is looked up when the player answers, not when the push arrives. After
            // StopListeningToChallenge it is empty, so accepting runs nothing.
            if (accepted && m_challengeCallback) m_challengeCallback();
            // Done for a refusal as well as an acceptance, since either way the challenge has been
            // answered.
            if (m_pushService) m_pushService->ClearNotification();
        });
    }
}
