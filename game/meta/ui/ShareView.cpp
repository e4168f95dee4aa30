/*
 * Fills the reward label at initialisation and, on a tap, queues the invitation popup and hands it
 * the share record held at that moment.
 */
#include "game/meta/ui/ShareView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/ISoundEffects.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/PopupInvite.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/ui/Label.h"

namespace Murro
{
    void ShareView::Initialise()
    {
        // An empty text id leaves the label with the text it already has.
        if (m_textOverrideID.empty()) return;
        const DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance();
        // Without a settings instance the text falls back to a reward of 100 "premium", so the
        // label still gets an amount.
        const CoreFramework::CurrencyItem reward = settings ? settings->ReferralReward() : CoreFramework::CurrencyItem("premium", 100);
        if (Platform::UI::Label* text = m_rewardText.Get())
            text->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(m_textOverrideID, GameTextIdentifiers::LocaliseReward(reward)));
    }

    void ShareView::OnInfoTapped()
    {
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        auto* popups = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* popup = popups ? popups->QueuePopup<PopupInvite>(CoreFramework::PopupIdentifiers::k_inviteInfo) : nullptr;
        // A missing popup service and a failed queueing both arrive here as null; the tap has then
        // only played its sound.
        if (!popup) return;
        popup->SetShareData(m_shareData);
        if (m_isShare) popup->SetStateShare();
    }
}
