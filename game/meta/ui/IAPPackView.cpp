/*
 * Shows whether a pack is owned and offers it through an information popup. Initialise has to run
 * first, as it looks up the popup service. Confirming the popup calls the base tile's
 * OnProductTapped, which raises OnPurchaseRequested.
 */
#include "game/meta/ui/IAPPackView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/ISoundEffects.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace Murro
{
    void IAPPackView::Initialise()
    {
        m_popupService = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
    }

    void IAPPackView::ShowPurchased(bool purchased)
    {
        if (Platform::GameObject* mark = m_purchasedObject.Get()) mark->SetActive(purchased);
    }

    bool IAPPackView::IsShownPurchased() const
    {
        Platform::GameObject* mark = m_purchasedObject.Get();
        return mark && mark->IsActiveSelf();
    }

    void IAPPackView::OnInfoTapped()
    {
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        // The sound has already played, so a tap without a popup ID or service still clicks but
        // opens nothing.
        if (m_infoPopupID.empty() || !m_popupService) return;
        auto* popup = m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(m_infoPopupID);
        if (!popup) return;
        popup->SetHeaderText(m_nameString);
        // The answer says what it costs: it buys the pack.
        const Platform::UI::Label* price = m_price.Get();
        // An owned pack, or one whose price is not set yet, keeps the popup's own caption.
        if (price && !price->GetText().empty() && !IsShownPurchased())
            popup->SetConfirmButtonText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_buyFormat, price->GetText()));
        // The popup can outlive the tile; the handle then yields null and the confirm does
        // nothing.
        Platform::Handle<IAPPackView> self(this);
        popup->OnPopupConfirmed.Add([self] {
            if (IAPPackView* pack = self.Get()) pack->OnProductTapped();
        });
    }
}
