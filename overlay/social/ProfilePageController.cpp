/*
 * Connects the profile page's view to the services behind it: account, pictures, Google sign-in,
 * messages and language. A typical handler shows the loading cover, asks for a connection, calls a
 * service and then has RefreshProfile read the account again, so the page shows what is stored and
 * not what was typed or pressed. Service answers arrive through Guard, which drops them once
 * OnDispose has run. A path that calls ShowLoading has to reach HideLoading on each way out,
 * including those where a service is absent.
 */
#include "overlay/social/ProfilePageController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ProfanityCheckerService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/ui/PopupView.h"
#include "framework/util/RichText.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ui/LanguagePanel.h"
#include "overlay/social/ProfilePageView.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/SocialService.h"
#include "overlay/social/UserMessageService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"

#include <typeinfo>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using Texts = LocalisedTextIdentifiers;

    namespace
    {
        // Accepts exactly this view type. A derived view gives null too, and the controller then
        // skips its work on the view.
        ProfilePageView* ExactlyProfilePageView(PageView* view)
        {
            return view && typeid(*view) == typeid(ProfilePageView) ? static_cast<ProfilePageView*>(view) : nullptr;
        }
    }

    // Wraps a callback that captures this, so that it runs only while the controller is in use. It
    // watches m_alive through a weak pointer, which expires when OnDispose resets the member. A
    // dropped call does nothing at all, so a caller's own callback inside it is not run either.
    // The return type is deduced, so this definition has to stand above its first use.
    template <class F>
    auto ProfilePageController::Guard(F&& f)
    {
        std::weak_ptr<int> alive = m_alive;
        return [alive, f = std::forward<F>(f)](auto&&... args) mutable {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    ProfilePageController::ProfilePageController(LocalDirector* localDirector, PageView* pageView)
        : BaseProfilePageController(localDirector, pageView), m_profilePageView(ExactlyProfilePageView(pageView))
    {
    }

    void ProfilePageController::InitialiseInternal(Platform::Action callback)
    {
        // Looked up before Subscribe, so that a view event finds the services in place. Each may
        // be null, and the handlers check before use.
        m_loginService = GlobalDirector::Service<LoginService>();
        m_socialService = GlobalDirector::FindService<SocialService>();
        m_profileService = GlobalDirector::Service<ProfileService>();
        m_connectionService = GlobalDirector::Service<ConnectionService>();
        m_resourceDownloaderService = GlobalDirector::FindService<ResourceDownloaderService>();
        m_userMessageService = GlobalDirector::FindService<UserMessageService>();
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        m_profanityCheckerService = GlobalDirector::FindService<ProfanityCheckerService>();
        Subscribe(true);
        if (ProfilePageView* view = m_profilePageView.Get())
            if (LanguagePanel* languages = view->LanguagesPanel()) languages->CreateLanguages();

        // The pictures to choose from come with their manifest, which early
        // in a run may still be downloading: the page does not wait for it.
        // The manifest's content is not read: its answer, whatever it is,
        // means the pictures' entries are known.
        if (m_resourceDownloaderService)
            m_resourceDownloaderService->RequestJsonDictionary(k_profilePicturesFile, Guard([this](const Json::JsonDictionary*) {
                if (ProfilePageView* view = m_profilePageView.Get(); view && m_resourceDownloaderService)
                    view->CreateProfilePictures(m_resourceDownloaderService->GetResourceIDs(k_profilePicturesPattern, StringComparator::StartsWith));
            }));
        // When offline, the messages are not asked for here, so the page opens without that wait.
        // The view's sync event can still ask later.
        if (m_connectionService && m_connectionService->IsOnline()) OnSyncMessages();
        BaseProfilePageController::InitialiseInternal(callback);
    }

    // The two lists must mirror each other: a handler added but not removed would leave the view
    // calling a disposed controller.
    void ProfilePageController::Subscribe(bool subscribe)
    {
        ProfilePageView* view = m_profilePageView.Get();
        if (!view) return;
        LanguagePanel* languages = view->LanguagesPanel();
        if (subscribe)
        {
            view->OnPictureSelected.Add(this, &ProfilePageController::OnPictureChanged);
            view->OnDisplayNameChanged.Add(this, &ProfilePageController::OnNameChanged);
            view->OnGoogleConnectPressed.Add(this, &ProfilePageController::OnGoogleConnect);
            view->OnGoogleLogoutPressed.Add(this, &ProfilePageController::OnGoogleLogout);
            view->OnReadMessage.Add(this, &ProfilePageController::OnReadMessages);
            view->OnSyncMessages.Add(this, &ProfilePageController::OnSyncMessages);
            if (languages) languages->OnLanguageChangeRequested.Add(this, &ProfilePageController::OnLanguageChangeRequested);
            return;
        }
        view->OnPictureSelected.Remove(this, &ProfilePageController::OnPictureChanged);
        view->OnDisplayNameChanged.Remove(this, &ProfilePageController::OnNameChanged);
        view->OnGoogleConnectPressed.Remove(this, &ProfilePageController::OnGoogleConnect);
        view->OnGoogleLogoutPressed.Remove(this, &ProfilePageController::OnGoogleLogout);
        view->OnReadMessage.Remove(this, &ProfilePageController::OnReadMessages);
        view->OnSyncMessages.Remove(this, &ProfilePageController::OnSyncMessages);
        if (languages) languages->OnLanguageChangeRequested.Remove(this, &ProfilePageController::OnLanguageChangeRequested);
    }

    void ProfilePageController::OnDispose()
    {
        Subscribe(false);
        // Looks the service up again instead of using the stored pointer, since at shutdown the
        // director and its services may already be gone.
        if (m_listeningToLanguage && GlobalDirector::HasInstance())
            if (auto* texts = GlobalDirector::FindService<LocalisationService>()) texts->OnLanguageChanged.Remove(this, &ProfilePageController::OnLanguageChanged);
        // Reset before the base class disposes, so that an answer arriving during that step is
        // dropped as well.
        m_alive.reset();
        BaseProfilePageController::OnDispose();
    }

    // Locks the view and closes its choosers, then reads the account. The answer redraws the page
    // before unlocking it, so the player cannot act on old data. The callback runs after both
    // steps.
    void ProfilePageController::RefreshProfile(Platform::Action callback)
    {
        if (ProfilePageView* view = m_profilePageView.Get())
        {
            view->SetInteractable(false);
            view->SetPicturePanelVisible(false);
            if (LanguagePanel* languages = view->LanguagesPanel()) languages->SetLanguagesPanelVisible(false);
        }
        // The language is known locally, so the flag need not wait for the account.
        ShowLanguageFlag();
        if (!m_profileService)
        {
            if (callback) callback();
            return;
        }
        m_profileService->RetrieveAccountInfo(Guard([this, callback](const ProfilePtr& profile) {
            UpdateProfileData(profile);
            if (ProfilePageView* view = m_profilePageView.Get()) view->SetInteractable(true);
            if (callback) callback();
        }));
    }

    // Takes the record into the base class first, then draws it. A null profile leaves the view's
    // content unchanged.
    void ProfilePageController::UpdateProfileData(const ProfilePtr& profileData)
    {
        BaseProfilePageController::UpdateProfileData(profileData);
        ProfilePageView* view = m_profilePageView.Get();
        if (!view || !profileData) return;
        view->Initialise(profileData);
        view->EnableFacebookLogin(false);
        view->SetFacebookState(k_stateNone);
        // Stays at none for a profile that is not the player's own, or without a social service.
        // Otherwise it shows whether the player is signed in at this moment.
        std::string google = k_stateNone;
        if (profileData->m_isPlayer && m_socialService) google = m_socialService->IsAuthenticated() ? k_stateGoogleSignedIn : k_stateGoogleSignedOut;
        view->SetGoogleState(google);
        // Tests the raw name, because GetDisplayName would return the player id for an empty one
        // and the prompt would never show.
        view->SetPlaceholderText(profileData->m_displayName.empty() ? LocalisationExtension::LocaliseFramework(k_enterName) : std::string());
        view->RefreshDisplayName();
    }

    // The common end of a handler's wait. The loading cover goes at once, without waiting for the
    // account, but the view stays locked until RefreshProfile has its answer.
    void ProfilePageController::RefreshAndHide()
    {
        RefreshProfile({});
        HideLoading();
    }

    void ProfilePageController::OnNameChanged(const std::string& newName)
    {
        // An empty entry counts as giving up: the refresh brings the stored name back. No loading
        // cover is up yet, so there is none to hide.
        if (newName.empty())
        {
            RefreshProfile({});
            return;
        }
        ShowLoading();
        if (!m_connectionService) return RefreshAndHide();
        m_connectionService->RequestConnect(Guard([this, newName] {
            // The callback does not by itself mean success, so the connection is tested here. The
            // service is tested again because time has passed since the request.
            if (!m_connectionService || !m_connectionService->IsOnline()) return RefreshAndHide();
            // The player's own text, yet shown as written in the popups, markup and all.
            const std::string shown = RichText::Escape(newName);
            // Without a checker the name counts as decent, so its absence does not block a change.
            const bool decent = !m_profanityCheckerService || m_profanityCheckerService->IsDecent(newName);
            // Counts characters, since the string's size is in bytes and an accented letter can
            // take several. A name that is too short, one that is refused and an absent profile
            // service all lead to the same popup.
            if (Platform::UI::InputField::CharacterCount(newName) < k_minNameLength || !decent || !m_profileService)
            {
                // Starts before the popup is queued, so that the page behind it goes back to the
                // stored name.
                RefreshProfile({});
                PopupView* popup = QueueInfo(LocalisationExtension::LocaliseFramework(Texts::k_changeNameFailHeader),
                                             LocalisationExtension::LocaliseFramework(Texts::k_changeNameFailProfanityBodyFormat, shown));
                // The loading cover normally stays until the popup is dismissed. With no popup
                // there would be no dismissal to end it, so it is hidden here.
                if (!popup) return HideLoading();
                popup->OnPopupDismissed.Add(Guard([this](PopupView*) { HideLoading(); }));
                return;
            }
            // Unlocked again by the RefreshProfile in the answer below.
            if (ProfilePageView* view = m_profilePageView.Get()) view->SetInteractable(false);
            m_profileService->SetDisplayName(newName, Guard([this, shown](DisplayNameResult result) {
                // Runs for success and failure alike: the first shows the new name, the second
                // puts the old one back.
                RefreshProfile({});
                const bool stored = result == DisplayNameResult::Success;
                // Each result other than Success shows the offline texts, whatever the cause.
                PopupView* popup = stored ? QueueInfo(LocalisationExtension::LocaliseFramework(Texts::k_changeNameSuccessHeader),
                                                      LocalisationExtension::LocaliseFramework(Texts::k_changeNameSuccessBodyFormat, shown))
                                          : QueueInfo(LocalisationExtension::LocaliseFramework(Texts::k_offlineHeader),
                                                      LocalisationExtension::LocaliseFramework(Texts::k_offlineBody));
                if (!popup) return HideLoading();
                popup->OnPopupDismissed.Add(Guard([this](PopupView*) { HideLoading(); }));
            }));
        }));
    }

    void ProfilePageController::OnPictureChanged(const std::string& pictureID)
    {
        // Choosing the current picture closes the panel and sends nothing to the service.
        if (m_profileData && pictureID == m_profileData->m_pictureID)
        {
            if (ProfilePageView* view = m_profilePageView.Get()) view->SetPicturePanelVisible(false);
            return;
        }
        if (ProfilePageView* view = m_profilePageView.Get()) view->SetInteractable(false);
        ShowLoading();
        if (!m_connectionService) return RefreshAndHide();
        m_connectionService->RequestConnect(Guard([this, pictureID] {
            if (!m_connectionService || !m_connectionService->IsOnline() || !m_profileService) return RefreshAndHide();
            // The result is not looked at. The refresh shows the picture the account really has,
            // which after a failure is the former one.
            m_profileService->SetProfilePicID(pictureID, Guard([this](ProfilePictureResult) {
                HideLoading();
                RefreshProfile({});
            }));
        }));
    }

    // Works in three steps, each started by the answer to the one before: sign in to the social
    // service, log in to the game account, then link the two. A failed sign-in ends the chain, and
    // each ending goes through RefreshAndHide, which also redraws the Google state.
    void ProfilePageController::OnGoogleConnect()
    {
        if (!m_socialService) return;
        ShowLoading();
        m_socialService->Login(false, Guard([this](bool signedIn) {
            if (!signedIn || !m_loginService || !m_socialService) return RefreshAndHide();
            m_loginService->Login(Guard([this](LoginAccountResult result) {
                // The account clash is settled by the connection service, and linking is not
                // attempted. Other results go on to the link below.
                if (result == LoginAccountResult::DifferentAccount && m_connectionService)
                {
                    m_connectionService->OnAccountClash(Guard([this](bool) { RefreshAndHide(); }));
                    return;
                }
                if (!m_socialService) return RefreshAndHide();
                // Success and error end the same way, since the refreshed page shows the outcome.
                m_socialService->LinkAccount(Guard([this] { RefreshAndHide(); }),
                                             Guard([this](const std::optional<Platform::BackendError>&) { RefreshAndHide(); }));
            }));
        }));
    }

    void ProfilePageController::OnGoogleLogout()
    {
        if (!m_socialService) return;
        ShowLoading();
        // Signs out before unlinking, so the refresh at the end finds the player signed out even
        // if unlinking fails.
        m_socialService->Logout();
        m_socialService->UnlinkAccount(Guard([this](bool) { RefreshAndHide(); }));
    }

    void ProfilePageController::OnSyncMessages()
    {
        ShowLoading();
        if (!m_userMessageService) return HideLoading();
        // The cover is hidden before the view is looked up, so a missing view cannot leave it up.
        m_userMessageService->CheckNewMessages(Guard([this](int count) {
            HideLoading();
            if (ProfilePageView* view = m_profilePageView.Get()) view->InitialiseMessages(count);
        }));
    }

    void ProfilePageController::OnReadMessages()
    {
        ShowLoading();
        if (!m_userMessageService) return HideLoading();
        // The answer carries a count, as in OnSyncMessages, so the view's message display is
        // brought up to date after reading.
        m_userMessageService->DisplayFirstMessage(Guard([this](int count) {
            HideLoading();
            if (ProfilePageView* view = m_profilePageView.Get()) view->InitialiseMessages(count);
        }));
    }

    void ProfilePageController::OnLanguageChangeRequested(SystemLanguage language)
    {
        if (ProfilePageView* view = m_profilePageView.Get())
            if (LanguagePanel* languages = view->LanguagesPanel()) languages->SetLanguagesPanelVisible(false);
        if (!m_localisationService) return;
        // A language held locally changes without a connection. Another one needs the server, and
        // if that cannot be reached the language and the flag stay as they are.
        if (m_localisationService->HasLocalLanguage(language)) return ChangeLanguage(language);
        if (!m_connectionService) return;
        m_connectionService->RequestConnect(Guard([this, language] {
            if (m_connectionService && m_connectionService->IsServerTimeOnline()) ChangeLanguage(language);
        }));
    }

    // The wait can end in two ways. If texts were already loaded and the language really changes,
    // OnLanguageChanged ends it once the new texts are in. Otherwise the answer to SetLanguage
    // ends it.
    void ProfilePageController::ChangeLanguage(SystemLanguage language)
    {
        if (!m_localisationService) return;
        ShowLoading();
        // The flag prevents a second subscription when another change is asked for before the
        // first has finished. Subscribing comes before SetLanguage, so that an event raised during
        // that call is not missed.
        if (!m_listeningToLanguage)
        {
            m_listeningToLanguage = true;
            m_localisationService->OnLanguageChanged.Add(this, &ProfilePageController::OnLanguageChanged);
        }
        // Read before SetLanguage, which may itself alter whether texts are loaded.
        const bool reloads = m_localisationService->IsLoaded();
        m_localisationService->SetLanguage(language, Guard([this, reloads](bool changed) {
            // Leaves the loading cover up on purpose, for OnLanguageChanged to hide.
            if (changed && reloads) return ShowLanguageFlag();
            // Already that language, or no texts loaded yet: no load follows to end the wait.
            if (changed) ShowLanguageFlag();
            if (m_listeningToLanguage && m_localisationService)
                m_localisationService->OnLanguageChanged.Remove(this, &ProfilePageController::OnLanguageChanged);
            m_listeningToLanguage = false;
            HideLoading();
        }));
    }

    void ProfilePageController::OnLanguageChanged()
    {
        // Listens for one change and then removes itself, so that a language change started
        // elsewhere does not hide a loading cover belonging to another action.
        if (m_localisationService) m_localisationService->OnLanguageChanged.Remove(this, &ProfilePageController::OnLanguageChanged);
        m_listeningToLanguage = false;
        HideLoading();
        ShowLanguageFlag();
    }

    void ProfilePageController::ShowLanguageFlag()
    {
        // Shows the language the service reports, not the one requested, so a refused change
        // leaves the flag correct.
        ProfilePageView* view = m_profilePageView.Get();
        LanguagePanel* languages = view ? view->LanguagesPanel() : nullptr;
        if (languages && m_localisationService) languages->SetLanguage(m_localisationService->GetLanguage());
    }

    void ProfilePageController::OnBackButtonPressed()
    {
        // The back key closes an open chooser first, then the overlay.
        ProfilePageView* view = m_profilePageView.Get();
        LanguagePanel* languages = view ? view->LanguagesPanel() : nullptr;
        // Without a view nothing counts as open, and the key goes to the base class.
        const bool choosing = view && (view->IsPicturePanelVisible() || (languages && languages->IsLanguagesPanelVisible()));
        if (!choosing)
        {
            PageController::OnBackButtonPressed();
            return;
        }
        // The view cannot be null here, since choosing requires it. Both panels are closed,
        // whichever was open, so one press is enough.
        view->SetPicturePanelVisible(false);
        if (languages) languages->SetLanguagesPanelVisible(false);
    }
}
