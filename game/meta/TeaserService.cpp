/*
 * Picks at most one promotional popup per request, from an ordered list of candidates, and wires
 * its answer to the shop, a scene load or a purchase. Both entry points pass the gate in
 * CanShowTeaser, then try candidates until one returns a popup; Stamp restarts the interval that
 * the gate measures. Candidates refuse by returning null, which also covers a missing service, so
 * the services must be looked up in OnCompleteInitialisation before a teaser can show. Flags on
 * the service keep a candidate from coming back, and handlers that use the service hold a weak
 * token that expires on unregistering.
 */
#include "game/meta/TeaserService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/RangeInteger.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/IAPStarterPackView.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/CategoryService.h"
#include "game/model/VehicleService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/RatingService.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::PopupIdentifiers;
    using CoreFramework::PopupYesNoView;
    using DazudodarUvevoro::OverlayBankIdentifiers;

    void TeaserService::OnCompleteInitialisation()
    {
        // Stays null without an owner director. A registered record that is not a
        // GameProgressService fails the cast and also leaves m_progressService null, which makes
        // the starter pack, the mythical, tiny and booster packs and the rating refuse.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // The game's record is found under the online core's type.
        if (services && services->HasService<DazudodarUvevoro::PlayerProgressionService>())
            m_progressService = dynamic_cast<GameProgressService*>(services->GetService<DazudodarUvevoro::PlayerProgressionService>());
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_ratingService = CoreFramework::FindService<DazudodarUvevoro::RatingService>(services);
        m_vehicleService = CoreFramework::FindService<VehicleService>(services);
        m_tutorialService = CoreFramework::FindService<TutorialService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
    }

    void TeaserService::OnUnregister()
    {
        // Popups can outlive the registration. Dropping the only owning reference expires the weak
        // copies in their handlers, which then return before touching the service through their
        // raw pointer.
        m_alive.reset();
        m_bankService = nullptr;
        m_popupService = nullptr;
        m_sceneService = nullptr;
        m_ratingService = nullptr;
        m_vehicleService = nullptr;
        m_tutorialService = nullptr;
        m_categoryService = nullptr;
        m_settingsService = nullptr;
        m_progressService = nullptr;
    }

    // The tutorial service decides whenever there is one; the saved progress is asked only in its
    // absence. With neither, the answer is false and the gate stays shut.
    bool TeaserService::TutorialComplete() const
    {
        if (m_tutorialService) return m_tutorialService->IsTutorialComplete();
        return m_progressService && m_progressService->TutorialDone();
    }

    int32_t TeaserService::BuiltEnclosures() const
    {
        // No category service counts as zero enclosures, which is below both minimums.
        return m_categoryService ? static_cast<int32_t>(m_categoryService->GetBuiltCategories().size()) : 0;
    }

    // The first teaser of a run needs no wait, even within the first 120 s after start-up. After
    // that the stamp counts: stamped at 300 s, the gate opens again at 420 s exactly.
    bool TeaserService::CanShowTeaser() const
    {
        if (!TutorialComplete() || BuiltEnclosures() < k_enclosureTeaserMin) return false;
        // Real time: a slowed or sped-up game does not move the interval.
        return !m_firstShown || Platform::Time::RealtimeSinceStartup() - m_timeShown >= k_intervalBetweenTeasers;
    }

    void TeaserService::Stamp()
    {
        m_timeShown = Platform::Time::RealtimeSinceStartup();
        m_firstShown = true;
    }

    // The low-premium candidate is not tried here. The callback runs on each path, whether the
    // gate is shut, no candidate answers or a popup is dismissed, so a caller can safely wait for
    // it.
    void TeaserService::ShowMainMenuTeasers(Platform::Action callback)
    {
        PopupYesNoView* popup = nullptr;
        if (CanShowTeaser() && !m_mainMenuShown)
        {
            // The order is the priority. Stopping at the first popup matters because a candidate
            // queues its popup as it is called; going on would queue a second one.
            for (auto candidate : {&TeaserService::ShowStarterpack, &TeaserService::ShowMythical, &TeaserService::ShowTiny,
                                   &TeaserService::ShowBooster, &TeaserService::ShowSea})
                if ((popup = (this->*candidate)())) break;
            // Looking counts as a teaser for the interval, whether one showed or not.
            Stamp();
        }
        if (!popup)
        {
            if (callback) callback();
            return;
        }
        // Set only once a popup exists, so a call that found nothing may try again after the
        // interval.
        m_mainMenuShown = true;
        // The handler owns a copy of the callback and does not use the service, so it needs no
        // lifetime token.
        if (callback)
            popup->OnPopupDismissed.Add([callback](CoreFramework::PopupView*) {
                if (callback) callback();
            });
    }

    // Unlike the park map's path, this stamps only when something showed. A fruitless call leaves
    // the interval untouched, and the next idle enclosure can try at once.
    void TeaserService::ShowEnclosureTeasers()
    {
        if (!CanShowTeaser()) return;
        bool shown = false;
        for (auto candidate : {&TeaserService::ShowStarterpack, &TeaserService::ShowMythical, &TeaserService::ShowTiny,
                               &TeaserService::ShowBooster, &TeaserService::ShowLowPremium, &TeaserService::ShowSea})
            if ((shown = (this->*candidate)() != nullptr)) break;
        // The rating comes last, and only when no candidate gave a popup. It returns a bool
        // because it has no popup to hand back.
        if (!shown) shown = ShowRating();
        if (shown) Stamp();
    }

    PopupYesNoView* TeaserService::Queue(const char* popupID)
    {
        return m_popupService ? m_popupService->QueuePopup<PopupYesNoView>(popupID, true) : nullptr;
    }

    // Refuses once the pack is bought or its offer has expired. The run's flag is set by the
    // player's answer, not by queueing as in ShowPack.
    PopupYesNoView* TeaserService::ShowStarterpack()
    {
        if (m_starterpackRequested || !m_progressService || !m_settingsService) return nullptr;
        if (m_progressService->m_starterPack || m_progressService->m_starterPackExpired) return nullptr;
        PopupYesNoView* popup = Queue(PopupIdentifiers::k_starterPackTeaser);
        if (!popup) return nullptr;
        // The countdown starts with the first shop visit; until then the
        // teaser shows the offer's whole length.
        const Platform::DateTime start = m_progressService->m_starterPackDate == Platform::DateTime::MinValue()
                                             ? Platform::Time::Now()
                                             : m_progressService->m_starterPackDate;
        // The tile receives the end of the offer, start plus length. A popup without such a tile
        // is still shown, just without the end time and banner set here.
        if (auto* tile = popup->GetGameObject().GetComponentInChildren<IAPStarterPackView>(true))
            tile->Initialise(start + m_settingsService->StarterPackTime(), GameUtils::GetBannerSprite(m_settingsService->StarterPackBanner()));
        std::weak_ptr<int> alive = m_alive;
        // Listens for the decision rather than the confirmation, so that a refusal also sets the
        // flag and ends this teaser for the run.
        popup->OnPopupDecided.Add([this, alive](bool confirmed) {
            if (alive.expired()) return;
            m_starterpackRequested = true;
            if (!confirmed) return;
            // The focus is static and may still hold the section set by the shard teaser; it is
            // cleared before the shop scene loads.
            ShopLocalDirector::s_currencyFocus.clear();
            if (m_sceneService) m_sceneService->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_shop);
        });
        return popup;
    }

    // The flag belongs to the caller and is passed by reference. It is set only after a popup was
    // queued, so a failed queue leaves the pack available for a later call. With 2 or 3 enclosures
    // built the general gate is open, yet this still refuses, since it needs 4.
    PopupYesNoView* TeaserService::ShowPack(bool& shown, bool owned, const char* popupID)
    {
        if (shown || owned || BuiltEnclosures() < k_enclosureBuiltMin) return nullptr;
        PopupYesNoView* popup = Queue(popupID);
        if (popup) shown = true;
        return popup;
    }

    PopupYesNoView* TeaserService::ShowMythical()
    {
        // Ownership is read from the progress record, so without one the pack is not offered.
        if (!m_progressService) return nullptr;
        PopupYesNoView* popup = ShowPack(m_mythicalShown, m_progressService->m_mythicalPack, PopupIdentifiers::k_teaserMythical);
        if (popup) popup->OnPopupConfirmed.Add([] { TopPanelView::ShowShopPack(k_packMythical); });
        return popup;
    }

    PopupYesNoView* TeaserService::ShowTiny()
    {
        if (!m_progressService) return nullptr;
        PopupYesNoView* popup = ShowPack(m_tinyShown, m_progressService->m_tinyPack, PopupIdentifiers::k_teaserTiny);
        if (popup) popup->OnPopupConfirmed.Add([] { TopPanelView::ShowShopPack(k_packTiny); });
        return popup;
    }

    PopupYesNoView* TeaserService::ShowBooster()
    {
        if (!m_progressService) return nullptr;
        PopupYesNoView* popup = ShowPack(m_boosterShown, m_progressService->m_boosterPack, PopupIdentifiers::k_teaserBooster);
        if (popup)
            popup->OnPopupConfirmed.Add([] {
                // The pack is named before the shop is opened on its packs section.
                ShopLocalDirector::s_showPack = k_packBooster;
                TopPanelView::ShowShop(k_focusPacks);
            });
        return popup;
    }

    PopupYesNoView* TeaserService::ShowSea()
    {
        // Without the vehicles' rules the boat cannot be sold.
        if (!m_vehicleService) return nullptr;
        // An unlocked vehicle counts as owned. Confirming buys it directly through the vehicle
        // service, without a visit to the shop.
        PopupYesNoView* popup = ShowPack(m_seaShown, m_vehicleService->IsUnlocked(k_vehicleSea), PopupIdentifiers::k_teaserSea);
        if (!popup) return nullptr;
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupConfirmed.Add([this, alive] {
            if (!alive.expired() && m_vehicleService) m_vehicleService->PurchaseVehicle(k_vehicleSea);
        });
        return popup;
    }

    // Offers one of two popups when premium is low: the shard exchange or the plain premium shop.
    // A balance of 24 qualifies, 25 does not.
    PopupYesNoView* TeaserService::ShowLowPremium()
    {
        if (m_lowPremium || !m_bankService || BuiltEnclosures() < k_enclosureBuiltMin) return nullptr;
        if (m_bankService->GetBalance(OverlayBankIdentifiers::k_currencyPremium) >= k_thresholdPremium) return nullptr;
        // Set after the balance check, so a player with enough premium keeps the teaser for later
        // in the run. It comes before queueing, so the attempt is used up even if no popup
        // results.
        m_lowPremium = true;
        const int32_t shards = m_bankService->GetBalance(OverlayBankIdentifiers::k_currencyShard);
        const CoreFramework::RangeInteger range = m_settingsService ? m_settingsService->ShardRange() : CoreFramework::RangeInteger{100, 300};
        // The lower bound itself is not enough: with the fallback range of 100 to 300, 100 shards
        // fail and 101 pass. The random draw is made only then, and losing it leads to the plain
        // premium popup below.
        if (shards > range.Lower() && CoreFramework::RandomUtils::IsRandomSuccess(0.5))
        {
            PopupYesNoView* popup = Queue(PopupIdentifiers::k_teaserShards);
            if (!popup) return nullptr;
            // What the exchange pays: never more than its upper bound at once.
            const int32_t amount = std::min(shards, range.Upper());
            // Cost and reward use the same amount, one premium for each shard. With an upper bound
            // of 300, 450 shards are offered as 300 for 300, and 150 as 150 for 150.
            popup->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(
                GameTextIdentifiers::k_teaserShardsBody,
                GameTextIdentifiers::LocaliseCost(CoreFramework::CurrencyItem(OverlayBankIdentifiers::k_currencyShard, amount)),
                GameTextIdentifiers::LocaliseReward(CoreFramework::CurrencyItem(OverlayBankIdentifiers::k_currencyPremium, amount))));
            std::weak_ptr<int> alive = m_alive;
            popup->OnPopupConfirmed.Add([this, alive] {
                if (alive.expired()) return;
                ShopLocalDirector::s_currencyFocus = k_focusShards;
                if (m_sceneService) m_sceneService->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_shop);
            });
            return popup;
        }
        PopupYesNoView* popup = Queue(PopupIdentifiers::k_popupLowPremium);
        if (!popup) return nullptr;
        popup->SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_lowPremiumHeader));
        popup->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_lowPremiumBody));
        // Captures nothing from the service, so it needs no token, unlike the shard handler above.
        popup->OnPopupConfirmed.Add([] { TopPanelView::ShowShop(k_focusPremium); });
        return popup;
    }

    // True means that the prompt was requested, which the caller counts as a shown teaser and
    // stamps. A player who has rated, or was already asked according to the rating service, is
    // passed over.
    bool TeaserService::ShowRating()
    {
        if (!m_ratingService || !m_progressService) return false;
        if (m_progressService->Rated() || DazudodarUvevoro::RatingService::Requested()) return false;
        m_ratingService->RequestRating();
        return true;
    }
}
