/*
 * Connects the friends page view to the friends service: view events come in, service calls go
 * out, and the answers are drawn through Reset. InitialiseInternal fetches the services and
 * subscribes; each RefreshInternal then clears the code entry and reads both lists again. Adding
 * and accepting a friend end in Reset when they succeed, while a refusal asks for the friends page
 * again. The service answers through callbacks that may come after the page is gone, so each holds
 * a weak reference to m_alive and stops once it has expired.
 */
#include "overlay/social/FriendsPageController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/RichText.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/FriendsPageView.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/GameDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

#include <typeinfo>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using Texts = LocalisedTextIdentifiers;

    namespace
    {
        // Compares the exact dynamic type, so a class derived from FriendsPageView also yields
        // null. With null the controller still runs, but each step that needs the view is skipped.
        FriendsPageView* ExactlyFriendsPageView(PageView* view)
        {
            return view && typeid(*view) == typeid(FriendsPageView) ? static_cast<FriendsPageView*>(view) : nullptr;
        }

        std::string Framework(std::string_view key) { return LocalisationExtension::LocaliseFramework(key); }
    }

    FriendsPageController::FriendsPageController(LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_friendsPageView(ExactlyFriendsPageView(pageView))
    {
    }

    void FriendsPageController::InitialiseInternal(Platform::Action callback)
    {
        m_loginService = GlobalDirector::Service<LoginService>();
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        m_friendsService = GlobalDirector::Service<FriendsService>();
        // Without a login service the view gets an empty id instead of the page failing to open.
        if (FriendsPageView* view = m_friendsPageView.Get()) view->Initialise(m_loginService ? m_loginService->GetPlayFabID() : std::string());
        Subscribe(true);
        callback();
    }

    // Adding and removing must stay mirror images: a handler added in the first half needs its
    // removal in the second, or the view would keep calling a disposed controller. Invite and
    // share both lead to OnShareCode.
    void FriendsPageController::Subscribe(bool subscribe)
    {
        FriendsPageView* view = m_friendsPageView.Get();
        if (!view) return;
        if (subscribe)
        {
            view->OnInviteFriends.Add(this, &FriendsPageController::OnShareCode);
            view->OnShareCode.Add(this, &FriendsPageController::OnShareCode);
            view->OnFriendAdded.Add(this, &FriendsPageController::OnAddFriend);
            view->OnFriendSelected.Add(this, &FriendsPageController::OnFriendSelected);
            view->OnRequestSelected.Add(this, &FriendsPageController::OnRequestPressed);
            return;
        }
        view->OnInviteFriends.Remove(this, &FriendsPageController::OnShareCode);
        view->OnShareCode.Remove(this, &FriendsPageController::OnShareCode);
        view->OnFriendAdded.Remove(this, &FriendsPageController::OnAddFriend);
        view->OnFriendSelected.Remove(this, &FriendsPageController::OnFriendSelected);
        view->OnRequestSelected.Remove(this, &FriendsPageController::OnRequestPressed);
    }

    void FriendsPageController::OnDispose()
    {
        Subscribe(false);
        // m_alive has no other owner, so this reset expires the weak references held by pending
        // service calls and open questions. Their callbacks then return before they touch this
        // controller.
        m_alive.reset();
        PageController::OnDispose();
    }

    void FriendsPageController::RefreshInternal(Platform::Action callback)
    {
        if (FriendsPageView* view = m_friendsPageView.Get())
        {
            view->SetState(k_stateRegular);
            // The code field stays locked until the lists have arrived, and the callback that
            // reports the refresh as done waits for the same moment. If the page is disposed
            // meanwhile, that callback is never run.
            view->SetInteractable(false);
            view->SetInputText("");
            view->OnCloseFriendCodePressed();
        }
        std::weak_ptr<int> alive = m_alive;
        Reset([this, alive, callback] {
            if (alive.expired()) return;
            if (FriendsPageView* view = m_friendsPageView.Get()) view->SetInteractable(true);
            callback();
        });
    }

    // Runs the callback whether or not there is a service or a view, because callers hide the
    // loading cover or finish the refresh in it. Without a service the lists on screen and
    // m_requests stay as they were.
    void FriendsPageController::Reset(Platform::Action callback)
    {
        if (!m_friendsService)
        {
            if (callback) callback();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_friendsService->RetrieveFriendsProfile([this, alive, callback](const FriendsService::ProfileList& friends, const FriendsService::ProfileList& requests) {
            if (alive.expired()) return;
            // Kept here because the view gets only the number: with three requests it shows 3, and
            // OnRequestPressed later takes the first of them from this list.
            m_requests = requests;
            if (FriendsPageView* view = m_friendsPageView.Get())
            {
                view->RefreshRequests(static_cast<int>(m_requests.size()));
                view->RefreshFriends(friends);
            }
            if (callback) callback();
        });
    }

    void FriendsPageController::OnFriendSelected(ProfilePtr profileData)
    {
        // The profile travels with the page change as its data, which tells the profile page whom
        // to show.
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::FriendProfile, profileData);
    }

    void FriendsPageController::OnShareCode()
    {
        const std::string ownID = m_loginService ? m_loginService->GetPlayFabID() : std::string();
        GameSettings* settings = GameSettings::Instance();
        const std::string subject = LocalisationExtension::LocaliseFramework(k_shareTitle, GameDataLoader::RunningGameName());
        // The shared text carries the own code in its formatted form, and an empty address when
        // there are no settings.
        const std::string text = LocalisationExtension::LocaliseFramework(k_shareBody, FriendsService::FormatFriendCode(ownID),
                                                                          settings ? settings->ShareURL() : std::string());
        Platform::ShareSheet::Instance().Share(subject, text);
    }

    void FriendsPageController::OnAddFriend(const std::string& friendID)
    {
        ShowLoading();
        if (!m_friendsService) return HideLoading();
        std::weak_ptr<int> alive = m_alive;
        // The id is copied into the callback, since the reference is only good for the length of
        // the event. The code panel is cleared and closed on success and failure alike, so a
        // failed code has to be typed again.
        m_friendsService->AddFriend(friendID, [this, alive, friendID](bool success) {
            if (alive.expired()) return;
            if (FriendsPageView* view = m_friendsPageView.Get())
            {
                view->SetInputText("");
                view->OnCloseFriendCodePressed();
            }
            // What the player typed, shown as written.
            const std::string shown = RichText::Escape(friendID);
            if (!success)
            {
                HideLoading();
                QueueInfo(Framework(Texts::k_errorHeader), LocalisationExtension::LocaliseFramework(Texts::k_addFriendFailedFormat, shown));
                return;
            }
            // The cover stays up until the lists are read again, so the success message appears
            // over a list that has been refreshed.
            Reset([this, alive, shown] {
                if (alive.expired()) return;
                HideLoading();
                QueueInfo(Framework(Texts::k_addedFriendHeader), LocalisationExtension::LocaliseFramework(Texts::k_addFriendSuccessFormat, shown));
            });
        });
    }

    // Answers one request per press, the one at the front. With requests A and B a press asks
    // about A; accepting sends A's id and reads the lists again, and the next press asks about
    // whoever is in front then.
    void FriendsPageController::OnRequestPressed()
    {
        if (m_requests.empty()) return;
        // Taken before the question opens, because a refresh may replace m_requests while it
        // waits. The answer still concerns the person named in the text.
        ProfilePtr requester = m_requests.front();
        PopupYesNoView* question = QueueQuestion(Framework(Texts::k_requestHeader),
                                                 LocalisationExtension::LocaliseFramework(Texts::K_requestBodyFormat, RichText::Escape(requester->GetDisplayName())));
        if (!question) return;
        question->SetConfirmButtonText(Framework(Texts::k_friendRequestConfirm));
        question->SetCancelButtonText(Framework(Texts::k_friendRequestCancel));
        std::weak_ptr<int> alive = m_alive;
        question->OnPopupDecided.Add([this, alive, requester](bool accept) {
            if (alive.expired()) return;
            // A no only leads to the second question. Nothing has been sent so far, and the
            // loading cover is not up yet.
            if (!accept) return Refuse(requester);
            ShowLoading();
            if (!m_friendsService) return HideLoading();
            m_friendsService->AcceptFriend(requester->m_playfabID, [this, alive](bool success) {
                if (alive.expired()) return;
                // A failed acceptance lifts the cover without a message and leaves the request in
                // the list.
                if (!success) return HideLoading();
                Reset([this, alive] {
                    if (!alive.expired()) HideLoading();
                });
            });
        });
    }

    // Asks for confirmation before the refusal is sent. Answering no here leaves the request where
    // it was, to be offered again at the next press.
    void FriendsPageController::Refuse(const ProfilePtr& requester)
    {
        PopupYesNoView* question = QueueQuestion(Framework(Texts::k_removeFriendHeader),
                                                 LocalisationExtension::LocaliseFramework(Texts::k_removeFriendBodyFormat, RichText::Escape(requester->GetDisplayName())));
        if (!question) return;
        std::weak_ptr<int> alive = m_alive;
        // The requester reference belongs to the first question's callback, which may be gone by
        // the time this one is answered, so the id is copied.
        const std::string requesterID = requester->m_playfabID;
        question->OnPopupDecided.Add([this, alive, requesterID](bool confirmed) {
            if (alive.expired() || !confirmed) return;
            ShowLoading();
            if (!m_friendsService) return HideLoading();
            m_friendsService->RefuseFriend(requesterID, [this, alive](bool success) {
                if (alive.expired()) return;
                HideLoading();
                if (!success) return;
                // Goes through the director instead of calling Reset, and only after the cover is
                // down. After a failure the page stays as it is.
                if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::Friends);
            });
        });
    }

    void FriendsPageController::OnBackButtonPressed()
    {
        // The back key closes the code field first, then the overlay.
        FriendsPageView* view = m_friendsPageView.Get();
        if (view && view->IsFriendCodePanelShown()) view->OnCloseFriendCodePressed();
        else PageController::OnBackButtonPressed();
    }
}
