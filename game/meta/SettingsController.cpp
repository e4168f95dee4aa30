/*
 * Connects the settings page to the services behind it. The constructor fills the view with the
 * current values, and the view's events are heard only while the state machine is in its idle
 * state. Linking and unlinking the platform account run over several callbacks; meanwhile
 * m_allowInteract is false, which blocks the back button and the handlers that open something or
 * touch the account. Each such flow ends in AllowInteraction, mostly by way of the popup from
 * ShowGameInfo. Late answers pass through Guard, so they do nothing once the controller is gone or
 * disposed.
 */
#include "game/meta/SettingsController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/StringExtension.h"
#include "framework/util/StringFormat.h"
#include "game/meta/ui/SettingsView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/PageType.h"
#include "overlay/social/GameData.h"
#include "overlay/social/RatingService.h"
#include "overlay/social/SocialService.h"
#include "platform/anim/Animator.h"
#include "platform/backend/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/url/UrlOpener.h"

#include <memory>
#include <optional>
#include <string>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using CoreFramework::PopupIdentifiers;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // The address with each side of its "@" escaped, so that a setting
        // holding "?" or "&" cannot start the link's fields.
        std::string EscapeAddress(const std::string& address)
        {
            // The last "@" divides the address: "a@b@c" gives "a@b" and "c", so an earlier one is
            // treated as part of the first side. The dividing "@" is put back unescaped.
            const size_t at = address.rfind('@');
            if (at == std::string::npos) return CoreFramework::StringExtension::FormatURL(address);
            return CoreFramework::StringExtension::FormatURL(std::string_view(address).substr(0, at)) + "@" +
                   CoreFramework::StringExtension::FormatURL(std::string_view(address).substr(at + 1));
        }

        void OpenLink(const std::string& url)
        {
            // A setting left empty means there is no page to open, so the tap ends here.
            if (url.empty()) return;
            Platform::UrlOpener::Instance().Open(url);
        }
    }

    // Wraps a callback so that it runs only while the controller is alive and not disposed. Use it
    // for answers that arrive later and capture this. The return type is deduced, so the
    // definition must stay above its uses. Do not call it from the constructor: weak_from_this is
    // still empty there, and the callback would never run.
    template <class F>
    auto SettingsController::Guard(F&& f)
    {
        std::weak_ptr<CoreFramework::Controller> weak = weak_from_this();
        return [weak, f = std::forward<F>(f)](auto&&... args) mutable {
            // The locked pointer is held until f returns, so the controller cannot be destroyed in
            // the middle of its own callback.
            std::shared_ptr<CoreFramework::Controller> live = weak.lock();
            if (live && !live->IsDisposed()) f(std::forward<decltype(args)>(args)...);
        };
    }

    SettingsController::SettingsController(CoreFramework::LocalDirector* localDirector, SettingsView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        m_loginService = GlobalDirector::FindService<DazudodarUvevoro::LoginService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_socialService = GlobalDirector::FindService<DazudodarUvevoro::SocialService>();
        m_ratingService = GlobalDirector::FindService<DazudodarUvevoro::RatingService>();
        m_connectionService = GlobalDirector::FindService<DazudodarUvevoro::ConnectionService>();
        m_playerSettingsService = GlobalDirector::FindService<DazudodarUvevoro::PlayerSettingsService>();
        // Without a view there is nothing to fill; the later methods test m_view themselves.
        if (!view) return;
        view->SetPlayfabID(m_loginService ? m_loginService->GetPlayFabID() : std::string());
        view->SetVersion(Platform::Application::Version());
        // Shown before any handler listens, so showing them changes nothing.
        if (m_audioService)
        {
            view->SetMusicMuted(m_audioService->MusicMuted());
            view->SetSFXMuted(m_audioService->SFXMuted());
        }
        if (m_playerSettingsService) view->SetGraphicsHigh(m_playerSettingsService->GraphicsHigh());
        // Comes after the look-ups, since it reads the login and social services; before them the
        // account would show as unlinked.
        UpdateSocial();
    }

    SettingsController::~SettingsController() = default;

    void SettingsController::OnConstructed()
    {
        // Ties the subscription to the state: entering idle starts listening and leaving it stops,
        // so taps during other states reach no handler.
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
    }

    void SettingsController::OnDispose()
    {
        // The view's events hold a plain pointer to this controller, so the handlers are taken off
        // before it goes. If leaving idle has already done so, the call changes nothing.
        Subscribe(false);
        SceneFSMController::OnDispose();
    }

    // The state machine gives its current state as a hash, so the name is hashed for the
    // comparison.
    bool SettingsController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    void SettingsController::OnBackButtonRequest()
    {
        // While an account flow is running the request is swallowed, so the page cannot be left
        // halfway through it.
        if (m_allowInteract) SceneFSMController::OnBackButtonRequest();
    }

    // --- the state ---

    void SettingsController::EnterStateIdle()
    {
        RegisterBackButton();
        Subscribe(true);
    }

    void SettingsController::ExitStateIdle()
    {
        UnregisterBackButton();
        Subscribe(false);
    }

    void SettingsController::Subscribe(bool subscribe)
    {
        SettingsView* view = m_view.Get();
        // Makes repeated calls harmless: a second subscribe would add the handlers twice, so that
        // one tap ran them twice. When the view is gone its events are too, and there is nothing
        // to remove.
        if (!view || subscribe == m_subscribed) return;
        m_subscribed = subscribe;
        // One list serves both directions, so a handler that is added is also removed. The
        // parameters are generic because some events carry a bool and others carry nothing. A new
        // event of the view needs one line below.
        auto bind = [this, subscribe](auto& event, auto handler) {
            if (subscribe) event.Add(this, handler);
            else event.Remove(this, handler);
        };
        bind(view->OnMusicRequested, &SettingsController::OnMusicRequested);
        bind(view->OnSFXRequested, &SettingsController::OnSFXRequested);
        bind(view->OnGraphicsRequested, &SettingsController::OnGraphicsRequested);
        bind(view->OnSupportRequested, &SettingsController::OnSupportRequested);
        bind(view->OnInviteRequested, &SettingsController::OnInviteRequested);
        bind(view->OnRateRequested, &SettingsController::OnRateRequested);
        bind(view->OnGamesRequested, &SettingsController::OnGamesRequested);
        bind(view->OnProfileRequested, &SettingsController::OnProfileRequested);
        bind(view->OnAchievementsRequested, &SettingsController::OnAchievementsRequested);
        bind(view->OnFacebookRequested, &SettingsController::OnFacebookRequested);
        bind(view->OnPrivacyPolicyRequested, &SettingsController::OnPrivacyPolicyRequested);
        bind(view->OnSocialLinkRequested, &SettingsController::OnSocialLinkRequested);
        bind(view->OnSocialUnlinkRequested, &SettingsController::OnSocialUnlinkRequested);
    }

    void SettingsController::UpdateSocial()
    {
        // Both halves are needed: a social login type whose platform session is not signed in
        // shows as unlinked, and so does a signed-in session with another login type.
        const bool linked = m_loginService && m_loginService->GetLoginType() == DazudodarUvevoro::LoginType::Social && m_socialService &&
                            m_socialService->IsAuthenticated();
        if (SettingsView* view = m_view.Get()) view->SetSocialLinked(linked);
    }

    void SettingsController::PlaySound(const char* effectID) const
    {
        if (m_audioService) m_audioService->PlaySFX(effectID);
    }

    // --- the handlers ---

    void SettingsController::OnMusicRequested(bool muted)
    {
        // This handler and those for effects and graphics do not test m_allowInteract, so these
        // settings can still be changed during an account flow.
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_audioService) m_audioService->SetMusicMuted(muted);
    }

    void SettingsController::OnSFXRequested(bool muted)
    {
        // The click is requested before the new value is set, so it is played under the old
        // setting.
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_audioService) m_audioService->SetSFXMuted(muted);
    }

    void SettingsController::OnGraphicsRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_playerSettingsService) return;
        // The event carries no value, so the new one is the opposite of what the service holds.
        // The view is then given the value read back from the service, not the one asked for.
        m_playerSettingsService->SetGraphicsHigh(!m_playerSettingsService->GraphicsHigh());
        if (SettingsView* view = m_view.Get()) view->SetGraphicsHigh(m_playerSettingsService->GraphicsHigh());
    }

    void SettingsController::OnSupportRequested()
    {
        // The sound comes before the test, so a tap on a blocked button still clicks though
        // nothing opens.
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_allowInteract) RequestSupport("");
    }

    void SettingsController::OnInviteRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_allowInteract) return;
        // A failed look-up of the service and a popup that could not be queued end in the same log
        // line.
        if (!m_popupService || !m_popupService->QueuePopup(PopupIdentifiers::k_inviteInfo, true))
            Platform::Log::Error(std::string("SettingsController: no popup \"") + PopupIdentifiers::k_inviteInfo + "\"");
    }

    void SettingsController::OnRateRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_allowInteract && m_ratingService) m_ratingService->ForceRating();
    }

    void SettingsController::OnGamesRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_allowInteract) DazudodarUvevoro::OverlayLocalDirector::ShowOverlay(DazudodarUvevoro::PageType::Games);
    }

    void SettingsController::OnProfileRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_allowInteract) DazudodarUvevoro::OverlayLocalDirector::ShowOverlay(DazudodarUvevoro::PageType::Profile);
    }

    void SettingsController::OnAchievementsRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_allowInteract) DazudodarUvevoro::OverlayLocalDirector::ShowOverlay(DazudodarUvevoro::PageType::Achievements);
    }

    void SettingsController::OnFacebookRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_allowInteract) return;
        // Without a settings instance there is no address to read, and the tap does nothing more.
        if (const DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance()) OpenLink(settings->m_urlFacebook);
    }

    void SettingsController::OnPrivacyPolicyRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_allowInteract) return;
        if (const DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance()) OpenLink(settings->m_urlPrivacy);
    }

    // --- linking and unlinking the platform account ---

    void SettingsController::OnSocialLinkRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_allowInteract) return;
        // Set before the login starts, so a second tap cannot begin another one while the first is
        // waiting. It is lifted by AllowInteraction, which both outcomes below reach through
        // ShowGameInfo.
        m_allowInteract = false;
        if (!m_socialService)
        {
            ShowGameInfo(k_keyLoginFail);
            return;
        }
        // The answer may arrive after the page has closed, hence the guard. A sign-in alone does
        // not link anything; LinkAccount is the second step.
        m_socialService->Login(false, Guard([this](bool signedIn) {
            if (signedIn) LinkAccount();
            else ShowGameInfo(k_keyLoginFail);
        }));
    }

    void SettingsController::LinkAccount()
    {
        if (!m_socialService) return ShowGameInfo(k_keyLinkFail);
        // The error may be absent: the log then gets an empty message and the case counts as an
        // ordinary failure.
        auto failed = Guard([this](const std::optional<Platform::BackendError>& error) {
            Platform::Log::Warning("Couldn't link the account: " + (error ? error->message : std::string()));
            // Only this code leads on to the account clash, and only with a connection service to
            // settle it; other errors end in the failure popup.
            const bool claimed = error && error->code == Platform::BackendErrorCode::k_linkedAccountAlreadyClaimed;
            if (!claimed || !m_connectionService) return ShowGameInfo(k_keyLinkFail);
            // The platform account belongs to another back-end account: the
            // clash shows its id, and the support mail carries it.
            if (m_loginService) m_loginService->OnSocialLinkClaimed(error->playerId);
            // Interaction stays blocked while the clash is being settled. This answer is guarded
            // afresh because it can come long after the failure callback has returned.
            m_connectionService->OnAccountClash(Guard([this](bool resolved) {
                if (resolved) OnLinked();
                else ShowGameInfo(k_keyLinkFail);
            }));
        });
        m_socialService->LinkAccount(Guard([this] { OnLinked(); }), std::move(failed));
    }

    void SettingsController::OnLinked()
    {
        // Must come before the popup: once that is dismissed, or at once if it cannot be shown,
        // UpdateSocial reads the login type to decide whether the account shows as linked.
        if (m_loginService) m_loginService->SetLoginType(DazudodarUvevoro::LoginType::Social);
        ShowGameInfo(k_keyLinkSuccess);
    }

    void SettingsController::OnSocialUnlinkRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_allowInteract) return;
        // Blocks from the question onwards, so no other account flow can start while the player is
        // deciding.
        m_allowInteract = false;
        auto* question = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(PopupIdentifiers::k_gameQuestion, true) : nullptr;
        if (!question)
        {
            Platform::Log::Error(std::string("SettingsController: no question popup \"") + PopupIdentifiers::k_gameQuestion + "\"");
            // Without the question there will be no decision to lift the block, so it is lifted
            // here; otherwise the blocked buttons would stay dead.
            return AllowInteraction();
        }
        question->SetHeaderText("");
        question->SetBodyText(LocalisationExtension::LocaliseGame(k_keyUnlinkBody, ServiceName()));
        question->SetCancelButtonText(LocalisationExtension::LocaliseGame(k_keyCancel));
        question->SetConfirmButtonText(std::string_view(LocalisationExtension::LocaliseGame(k_keyButtonUnlink)));
        // Every close decides: anything but the confirm button is a cancel.
        question->OnPopupDecided.Add(Guard([this](bool confirmed) {
            // A cancel changes nothing, so interaction returns straight away without a further
            // popup.
            if (!confirmed) return AllowInteraction();
            if (!m_socialService) return ShowGameInfo(k_keyUnlinkFail);
            // The block outlasts the question: it stays until the result has been shown and
            // dismissed.
            m_socialService->UnlinkAccount(Guard([this](bool unlinked) { ShowGameInfo(unlinked ? k_keyUnlinkSuccess : k_keyUnlinkFail); }));
        }));
    }

    // The common end of the account flows: shows the text of the key, with the platform service's
    // name filled in, and gives interaction back when the popup is dismissed. A flow that ends
    // here must not call AllowInteraction itself, or the page would open up behind the message.
    void SettingsController::ShowGameInfo(const char* bodyKey)
    {
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_gameInfo, true) : nullptr;
        if (!popup)
        {
            // The key is logged as well, since it tells which message the player did not get to
            // see.
            Platform::Log::Error(std::string("SettingsController: no popup \"") + PopupIdentifiers::k_gameInfo + "\" for " + bodyKey);
            return AllowInteraction();
        }
        popup->SetHeaderText("");
        popup->SetBodyText(LocalisationExtension::LocaliseGame(bodyKey, ServiceName()));
        popup->OnPopupDismissed.Add(Guard([this](CoreFramework::PopupView*) { AllowInteraction(); }));
    }

    void SettingsController::AllowInteraction()
    {
        m_allowInteract = true;
        // The flow may have changed the login type or the session, so the link state is worked out
        // again rather than passed along.
        UpdateSocial();
    }

    // Empty without the social service; the localised texts then get an empty name.
    std::string SettingsController::ServiceName() const { return m_socialService ? m_socialService->GetServiceName() : std::string(); }

    // --- the support mail ---

    std::string SettingsController::SupportLink(const std::string& extraInfo)
    {
        // Builds the mail link from the settings, the version and the player's id. The login
        // service is looked up here instead of being taken from the controller's member, so the
        // result does not depend on the constructor.
        DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance();
        auto* login = GlobalDirector::FindService<DazudodarUvevoro::LoginService>();
        std::string gameName;
        if (settings)
        {
            const DazudodarUvevoro::GameData* game = settings->GetGameData();
            // Falls back to the game's id when it has no data entry; without settings the name
            // stays empty and the link is still built.
            gameName = game ? game->m_name : settings->m_gameID;
        }
        const std::string subject = CoreFramework::StringFormat::Format(k_supportSubjectFormat, gameName, Platform::Application::Version(),
                                                                        login ? login->GetPlayFabID() : std::string());
        const std::string body = LocalisationExtension::LocaliseGame(k_keySupportBody) + extraInfo;
        // Subject and body are escaped only after they are put together, so a game name such as "A
        // & B" or any extra text cannot start a new field of the link. The address goes through
        // EscapeAddress because its "@" has to survive.
        return CoreFramework::StringFormat::Format(k_supportURLFormat, EscapeAddress(settings ? settings->m_emailSupport : std::string()),
                                                   CoreFramework::StringExtension::FormatURL(subject),
                                                   CoreFramework::StringExtension::FormatURL(body));
    }

    // The extra text follows the localised body directly, so a caller that wants a gap must bring
    // its own; the settings page passes an empty one.
    void SettingsController::RequestSupport(const std::string& extraInfo) { OpenLink(SupportLink(extraInfo)); }
}
