/*
 * Adds an invite button to the framework's yes/no question and shares the referral link when it is
 * tapped. The template builds the question through PopupParts, puts the button above the answers
 * and wires it to OnInviteTapped, which sends the same default record as PopupInvite. The cancel
 * and confirm buttons get no handlers here.
 */
#include "game/meta/ui/PopupLowPremium.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/ISoundEffects.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/PopupParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/AttributionService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    void PopupLowPremium::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_popupLowPremium,
            [](Platform::GameObject& root) {
                CoreFramework::PopupView::Frame frame;
                auto* view = PopupParts::Question<PopupLowPremium>(root, {900, 900}, frame);
                Platform::UI::Label* caption = nullptr;
                // Sits at y = -140, above the answer row, which Question puts at -900 / 2 + 120 =
                // -330.
                Platform::UI::Button* invite =
                    CoreFramework::PopupView::BuildButton(*frame.panel, "InviteButton", {0, -140}, {0.3f, 0.5f, 0.85f, 1}, &caption);
                if (caption) caption->SetText(LocalisationExtension::LocaliseGame("InviteButtonCaption"));
                if (auto* rect = invite->GetGameObject().GetComponent<Platform::UI::RectTransform>()) rect->SetSizeDelta({520, 110});
                view->m_inviteFriends = &invite->GetGameObject();
                // The handler keeps a handle and not the view pointer, so a tap after the view has
                // gone does nothing.
                Platform::Handle<PopupLowPremium> target(view);
                invite->OnClick.Add([target] {
                    if (PopupLowPremium* popup = target.Get()) popup->OnInviteTapped();
                });
            });
    }

    // Neither answers the question nor closes the popup itself. The sound plays even when there is
    // no attribution service to share through.
    void PopupLowPremium::OnInviteTapped()
    {
        CoreFramework::ISoundEffects::Play(s_sfxConfirmPressed);
        auto* attribution = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AttributionService>();
        if (!attribution) return;
        auto* settings = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        // Unlike PopupInvite it passes no callback, so no confirmation popup is queued from here.
        // Without the settings service the link is still shared, only without a configured image.
        attribution->ShareReferralLink(PopupInvite::DefaultShareData(settings ? settings->InviteImage() : std::string()));
    }
}
