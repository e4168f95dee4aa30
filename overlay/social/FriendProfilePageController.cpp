/*
 * Runs the page of a single friend: it loads the friend's record, decides which actions the view
 * offers, and carries out removing, inviting and challenging. InitialiseInternal looks up the
 * services and subscribes to the view; each refresh goes through RefreshProfile, which on success
 * ends in UpdateProfileData. Service answers and popup decisions arrive through callbacks that
 * check m_alive before they touch the controller, and OnDispose resets it.
 */
#include "overlay/social/FriendProfilePageController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/RichText.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/FriendProfilePageView.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/MultiplayerService.h"
#include "overlay/social/ProfileStates.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <typeinfo>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using Texts = LocalisedTextIdentifiers;

    namespace
    {
        // Compares the exact dynamic type, so a class derived from FriendProfilePageView gives
        // null too, where a dynamic_cast would accept it. With null, this controller leaves the
        // friend actions and their buttons alone, while the base class still keeps its own handle
        // to the page.
        FriendProfilePageView* ExactlyFriendProfilePageView(PageView* view)
        {
            return view && typeid(*view) == typeid(FriendProfilePageView) ? static_cast<FriendProfilePageView*>(view) : nullptr;
        }

        std::string Framework(std::string_view key) { return LocalisationExtension::LocaliseFramework(key); }
    }

    FriendProfilePageController::FriendProfilePageController(LocalDirector* localDirector, PageView* pageView)
        : BaseProfilePageController(localDirector, pageView), m_friendProfilePageView(ExactlyFriendProfilePageView(pageView))
    {
    }

    void FriendProfilePageController::InitialiseInternal(Platform::Action callback)
    {
        m_friendsService = GlobalDirector::Service<FriendsService>();
        m_connectionService = GlobalDirector::Service<ConnectionService>();
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        m_multiplayerService = GlobalDirector::FindService<MultiplayerService>();
        Subscribe(true);
        // The base runs the callback itself, so it comes last, once the services and handlers are
        // in place.
        BaseProfilePageController::InitialiseInternal(std::move(callback));
    }

    // Adds or removes the three handlers as one set, so that InitialiseInternal and OnDispose stay
    // matched. A new view event needs a line in both halves.
    void FriendProfilePageController::Subscribe(bool subscribe)
    {
        FriendProfilePageView* view = m_friendProfilePageView.Get();
        if (!view) return;
        if (subscribe)
        {
            view->OnFriendRemoved.Add(this, &FriendProfilePageController::OnFriendRemoved);
            view->OnFriendInvited.Add(this, &FriendProfilePageController::OnFriendInvited);
            view->OnFriendChallenged.Add(this, &FriendProfilePageController::OnFriendChallenged);
            return;
        }
        view->OnFriendRemoved.Remove(this, &FriendProfilePageController::OnFriendRemoved);
        view->OnFriendInvited.Remove(this, &FriendProfilePageController::OnFriendInvited);
        view->OnFriendChallenged.Remove(this, &FriendProfilePageController::OnFriendChallenged);
    }

    void FriendProfilePageController::OnDispose()
    {
        Subscribe(false);
        // From here on, pending answers and popups still open find the pointer expired and return
        // without using this controller.
        m_alive.reset();
        BaseProfilePageController::OnDispose();
    }

    void FriendProfilePageController::ShowFriendsPage()
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::Friends);
    }

    void FriendProfilePageController::RefreshProfile(Platform::Action callback)
    {
        // Only the id is taken from the page data; the record to show is fetched anew. Without
        // page data the id is empty.
        const std::string playerID = m_profileData ? m_profileData->m_playfabID : std::string();
        if (!m_friendsService)
        {
            // The refresh has to be reported as ended even when there is no service to ask.
            if (callback) callback();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_friendsService->RetrieveProfileData(playerID, [this, alive, callback, playerID](const ProfilePtr& profile) {
            if (alive.expired()) return;
            if (profile)
            {
                // The fetched record replaces the one that came with the page change, and the view
                // is filled before the load is reported as ended.
                UpdateProfileData(profile);
                if (callback) callback();
                return;
            }
            // Nothing to show: the page still ends its load, then gives way to the friends.
            Platform::Log::Info("FriendProfilePageController: no friend " + playerID + " in the friends list; back to the friends page");
            if (callback) callback();
            ShowFriendsPage();
        });
    }

    void FriendProfilePageController::UpdateProfileData(const ProfilePtr& profileData)
    {
        // The record is stored first, even when there is no view to fill.
        BaseProfilePageController::UpdateProfileData(profileData);
        FriendProfilePageView* view = m_friendProfilePageView.Get();
        if (!view || !profileData) return;
        view->Initialise(profileData);
        view->RefreshDisplayName();
        view->EnableRemoveFriend(true);
        GameSettings* settings = GameSettings::Instance();
        const std::string gameID = settings ? settings->m_gameID : std::string();
        const bool invited = m_friendsService && m_friendsService->IsInvited(profileData->m_playfabID);
        // Any one of these rules out the invite: one is already out, the record has a state, or
        // the friend plays the running game. Challenging then depends on the multiplayer setting
        // alone. Without settings the game id is empty and challenging stays off.
        if (invited || profileData->GetState() != ProfileStates::k_none || profileData->IsPlaying(gameID))
        {
            view->EnableChallengeFriend(settings && settings->MultiplayerEnabled());
            view->EnableInviteFriend(false, std::string());
            return;
        }
        view->EnableChallengeFriend(false);
        view->EnableInviteFriend(true, LocalisationExtension::LocaliseFramework(Texts::k_inviteDescriptionFormat, GameDataLoader::RunningGameName()));
    }

    void FriendProfilePageController::OnFriendRemoved()
    {
        // The callbacks below hold on to this record, so the question, the request and the outcome
        // all concern the same friend, even if the page's record is replaced in between.
        ProfilePtr shown = m_profileData;
        if (!shown) return;
        // The stored name as it is, even when empty; markup shown as written.
        PopupYesNoView* question = QueueQuestion(Framework(Texts::k_removeFriendHeader),
                                                 LocalisationExtension::LocaliseFramework(Texts::k_removeFriendBodyFormat, RichText::Escape(shown->m_displayName)));
        // Without a popup nobody can confirm, so nothing is removed.
        if (!question) return;
        std::weak_ptr<int> alive = m_alive;
        question->OnPopupDecided.Add([this, alive, shown](bool confirmed) {
            if (alive.expired() || !confirmed) return;
            ShowLoading();
            // The loading display is already up, so this early way out has to take it down.
            if (!m_friendsService) return HideLoading();
            m_friendsService->RemoveFriend(shown->m_playfabID, [this, alive, shown](bool success) {
                if (alive.expired()) return;
                HideLoading();
                // The name is escaped here as well, so that markup in it can't format the outcome
                // texts.
                const std::string name = RichText::Escape(shown->GetDisplayName());
                if (!success)
                {
                    QueueInfo(Framework(Texts::k_removedFriendFailHeader), LocalisationExtension::LocaliseFramework(Texts::k_removedFriendFailBodyFormat, name));
                    return;
                }
                PopupView* info =
                    QueueInfo(Framework(Texts::k_removedFriendSuccessHeader), LocalisationExtension::LocaliseFramework(Texts::k_removedFriendSuccessBodyFormat, name));
                // The friend is no longer in the list, so the page has to be left: once the player
                // dismisses the message, or at once if no popup came up. After a failure the page
                // stays.
                if (!info) return ShowFriendsPage();
                info->OnPopupDismissed.Add([this, alive](PopupView*) {
                    if (!alive.expired()) ShowFriendsPage();
                });
            });
        });
    }

    void FriendProfilePageController::OnFriendInvited()
    {
        ProfilePtr shown = m_profileData;
        ShowLoading();
        if (!shown || !m_connectionService || !m_friendsService) return HideLoading();
        std::weak_ptr<int> alive = m_alive;
        m_connectionService->RequestConnect([this, alive, shown] {
            if (alive.expired()) return;
            // The callback carries no result, so the connection's state is asked for here. Still
            // offline, the invite ends with no message of its own.
            if (!m_connectionService || !m_connectionService->IsOnline() || !m_friendsService) return HideLoading();
            m_friendsService->SendInvite(shown->m_playfabID, [this, alive](bool success) {
                if (alive.expired()) return;
                if (success)
                {
                    // Withdraws the invite offer at once, without fetching the record again. After
                    // a failure the offer stays, and the player can try again.
                    if (FriendProfilePageView* view = m_friendProfilePageView.Get()) view->EnableInviteFriend(false, std::string());
                    QueueInfo(Framework(Texts::k_invitedFriendSuccessHeader),
                              LocalisationExtension::LocaliseFramework(Texts::k_invitedFriendSuccessBodyFormat, GameDataLoader::RunningGameName()));
                }
                else
                {
                    QueueInfo(Framework(Texts::k_invitedFriendFailHeader), Framework(Texts::k_invitedFriendFailBody));
                }
                HideLoading();
            });
        });
    }

    void FriendProfilePageController::OnFriendChallenged()
    {
        ProfilePtr shown = m_profileData;
        ShowLoading();
        if (!shown || !m_connectionService) return HideLoading();
        std::weak_ptr<int> alive = m_alive;
        m_connectionService->RequestConnect([this, alive, shown] {
            if (alive.expired()) return;
            // Loading ends with the connection attempt, whatever came of it, because the match
            // request below is not waited for.
            HideLoading();
            if (!m_connectionService || !m_connectionService->IsOnline()) return;
            // The request goes out before the overlay closes. Without a multiplayer service the
            // overlay closes all the same.
            if (m_multiplayerService) m_multiplayerService->CreateFriendRealtimeMatchRequest(shown->m_playfabID);
            if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->OnExitOverlay();
        });
    }

    // Back leads to the friends page, whichever page opened this one.
    void FriendProfilePageController::OnBackButtonPressed() { ShowFriendsPage(); }
}
