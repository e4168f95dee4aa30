/*
 * Runs the shop as a state machine: one state fills the product tiles, one listens to the view,
 * and one carries out a single purchase. A tapped tile is kept in m_iapSelected until
 * OnEnterPurchase reads it and either exchanges shards on the spot or asks the store and waits for
 * the answer. Both ways end by flying the rewards to the counters, clearing the selection and
 * firing k_actionNext. The services are looked up once, in the constructor, and can be null, so
 * the methods check them before use and fall back to defaults or do nothing.
 */
#include "game/meta/ShopController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/ISoundEffects.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/IAPService.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/IAPPackView.h"
#include "game/meta/ui/IAPShardsView.h"
#include "game/meta/ui/IAPStarterPackView.h"
#include "game/meta/ui/ShopView.h"
#include "game/meta/ui/ToastHint.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/VehicleService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // The packs whose purchased mark is refreshed after a granted purchase. The starter pack
        // is not among them because its tile is hidden instead.
        constexpr const char* k_packs[] = {IAPService::k_productBooster, IAPService::k_productMythical, IAPService::k_productTiny};
        constexpr const char* k_notificationIcon = "premium";
        // The offer's reminder comes this long before it ends.
        const Platform::TimeSpan k_notificationLead = Platform::TimeSpan::FromHours(2);

        // The counters catch up with what landed (the bank of the running game, if any).
        void FlushPending()
        {
            // The bank is looked up on each call instead of being taken from a controller, since
            // this also runs from callbacks that can outlive the shop.
            if (auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>()) bank->FlushPendingCurrencies();
        }
    }

    ShopController::ShopController(CoreFramework::LocalDirector* localDirector, ShopView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        // The starter pack stays hidden until OfferStarterPack has checked every condition for
        // showing it.
        if (view) view->HideStarterPack();
        // Takes over what was asked for before the shop opened. CheckFocus uses these copies once
        // and then clears them.
        m_focus = ShopLocalDirector::s_currencyFocus;
        m_pack = ShopLocalDirector::s_showPack;

        m_bankService = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>();
        m_popupService = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        m_metricsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_notificationService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::LocalNotificationService>();
        m_vehicleService = CoreFramework::GlobalDirector::FindService<VehicleService>();
        m_tutorialService = CoreFramework::GlobalDirector::FindService<TutorialService>();
        m_progressService = CoreFramework::GlobalDirector::FindService<GameProgressService>();
        m_settingsService = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        m_iapService = CoreFramework::GlobalDirector::FindService<IAPService>();
        if (auto* metadata = CoreFramework::GlobalDirector::FindService<CoreFramework::MetadataService>())
            m_bannerLoader = dynamic_cast<BannerDataLoader*>(metadata->GetLoader<BannerData>());
    }

    void ShopController::OnConstructed()
    {
        if (ShopView* view = m_view.Get())
        {
            // Without settings the range is 100 to 300, and without a bank the balance counts as
            // 0. ExchangeShards falls back to the same range; the two must agree, or the tile
            // would promise an exchange that is then refused.
            const CoreFramework::RangeInteger range = m_settingsService ? m_settingsService->ShardRange() : CoreFramework::RangeInteger(100, 300);
            view->InitialiseShardPack(range, m_bankService ? m_bankService->GetBalance(k_currencyShard) : 0);
            if (m_progressService)
            {
                view->ShowPackPurchased(IAPService::k_productBooster, m_progressService->m_boosterPack);
                view->ShowPackPurchased(IAPService::k_productMythical, m_progressService->m_mythicalPack);
                view->ShowPackPurchased(IAPService::k_productTiny, m_progressService->m_tinyPack);
            }
            // Either vehicle is enough to show the energy packs. Without the vehicle service the
            // condition is false and they are not shown.
            view->ShowEnergyPacks(m_vehicleService &&
                                  (m_vehicleService->IsUnlocked(VehicleService::k_vehicleStargate) || m_vehicleService->IsUnlocked(VehicleService::k_vehicleTiny)));
        }
        // The callbacks are registered before the first action is executed, so that the state it
        // leads to already has its enter callback. The idle and purchase states also have exit
        // callbacks; this one has none, as it attaches nothing to the view.
        m_fsm.RegisterStateCallback(k_stateInit, [this] { OnEnterInit(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { OnEnterIdle(); }, nullptr, [this] { OnExitIdle(); });
        m_fsm.RegisterStateCallback(k_statePurchase, [this] { OnEnterPurchase(); }, nullptr, [this] { OnExitPurchase(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    void ShopController::OnDispose()
    {
        // Withdraws the wait that OnEnterInit may have left with the store.
        if (m_iapService) m_iapService->CancelWhenAvailable();
        // Called directly, whatever state the machine is in, so that the view holds no handler of
        // a disposed controller. It comes before the base class is torn down.
        OnExitIdle();
        SceneFSMController::OnDispose();
    }

    // Gives the screen point from which a reward starts its flight. The first one starts at the
    // centre and ignores randomFraction; later ones alternate sides, a quarter of the width away.
    // On a 1000 by 2000 screen, index 0 gives (500, 1000), index 1 with fraction 1 gives (750,
    // 1250), and index 2 with fraction 0 gives (250, 750).
    Platform::Vector3 ShopController::BurstPosition(size_t index, Platform::Vector2 screen, float randomFraction)
    {
        Platform::Vector3 position(screen.x / 2.0f, screen.y / 2.0f, 0.0f);
        if (index == 0) return position;
        // Right of the centre, then left, then right again...
        const float c = index % 2 == 1 ? 0.25f : -0.25f;
        position.x += c * screen.x;
        // Maps a fraction of 0 to 1 onto -1 to 1 and scales it by a quarter of the width. The
        // height is deliberately absent here: the scatter is as tall as the sideways offsets are
        // wide.
        position.y += (randomFraction * 2.0f - 1.0f) * 0.25f * screen.x;
        return position;
    }

    // --- Init ---

    void ShopController::OnEnterInit()
    {
        // Filled tiles mean that the products arrived earlier, so entering this state again has
        // nothing to do.
        if (!m_iaps.empty()) return;
        if (!m_iapService)
        {
            // Without a store this call finds no product for the starter pack and returns early,
            // which leaves the tile hidden and the offer's clock unstarted.
            OfferStarterPack();
            return;
        }
        // The store may become available late, so the callback holds only a weak pointer. The lock
        // fails once the controller is destroyed, and IsDisposed covers one that is still owned
        // somewhere but already torn down.
        std::weak_ptr<Controller> weak = weak_from_this();
        m_iapService->CallWhenAvailable([weak] {
            if (auto self = std::static_pointer_cast<ShopController>(weak.lock()); self && !self->IsDisposed()) self->FillProducts();
        });
    }

    void ShopController::FillProducts()
    {
        ShopView* view = m_view.Get();
        if (!view || !m_iaps.empty() || !m_iapService) return;
        for (const ShopProduct& product : m_iapService->GetProducts())
        {
            // A product for which the view returns no tile is skipped, so the store may list more
            // than the shop displays.
            IAPProductView* tile = view->EnableIAPProduct(product.m_id);
            if (!tile) continue;
            tile->SetName(LocalisationExtension::LocaliseGame(product.m_titleKey));
            tile->SetDescription(LocalisationExtension::LocaliseGame(product.m_descriptionKey));
            if (!product.m_rewards.m_currencies.empty())
                tile->SetReward(GameTextIdentifiers::GetIAPLocalisedRewards(product.m_rewards.m_currencies));
            tile->SetPrice(product.m_priceText);
            // The address of the product is stored, not a copy, so the product must stay in place
            // for as long as this entry is used.
            m_iaps[tile] = &product;
        }
        OfferStarterPack();
    }

    void ShopController::OfferStarterPack()
    {
        ShopView* view = m_view.Get();
        if (!view || !m_progressService) return;
        const bool tutorialDone = m_tutorialService && m_tutorialService->IsTutorialComplete();
        // Sold only through the store: without its product there is no offer.
        const bool sold = m_iapService && m_iapService->FindProduct(IAPService::k_productStarterPack);
        // Any one of these ends the attempt before a date is written, so the offer's time does not
        // run during the tutorial or while the store lacks the product.
        if (!tutorialDone || !sold || m_progressService->m_starterPack || m_progressService->m_starterPackExpired) return;
        const Platform::TimeSpan offerTime = m_settingsService ? m_settingsService->StarterPackTime() : Platform::TimeSpan::FromHours(72);
        const Platform::DateTime now = Platform::Time::Now();
        Platform::DateTime expiry;
        // MinValue stands for an offer that was never made, so this visit starts its clock. With
        // the default of 72 hours the offer ends 72 hours from now and the reminder is scheduled
        // for 70 hours from now.
        if (m_progressService->m_starterPackDate == Platform::DateTime::MinValue())
        {
            expiry = now + offerTime;
            m_progressService->m_starterPackDate = now;
            m_progressService->RequestSave();
            if (m_notificationService)
                m_notificationService->ScheduleOfferNotification(offerTime - k_notificationLead, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationSPTitle),
                                                                 LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationSPBody), k_notificationIcon);
        }
        else
        {
            // Later visits count from the stored start, so returning to the shop does not prolong
            // the offer. With 72 hours, a visit at hour 50 shows 22 hours left, while one at hour
            // 80 finds the end passed and marks the offer expired.
            expiry = m_progressService->m_starterPackDate + offerTime;
            if (expiry <= now)
            {
                // This visit still shows it, with its last chance; later ones do not.
                m_progressService->m_starterPackExpired = true;
                // Once saved, the flag makes the early return above apply on the next visit, even
                // after a restart.
                m_progressService->RequestSave();
                if (m_notificationService) m_notificationService->Cancel(IAPService::k_notificationOffer);
            }
        }
        const std::string banner = m_settingsService ? m_settingsService->StarterPackBanner() : std::string("Giraffe");
        // On the last-chance visit the expiry passed here already lies in the past.
        view->ShowStarterPack(expiry, GameUtils::GetBannerSprite(banner));
    }

    // --- Idle ---

    void ShopController::OnEnterIdle()
    {
        RegisterBackButton();
        if (ShopView* view = m_view.Get())
        {
            // The handlers are attached only while this state lasts, so taps on tiles during a
            // purchase do not reach the controller. Each Add needs its matching Remove in
            // OnExitIdle; one left out would make the handler run twice after the next entry.
            view->OnRewarded.Add(this, &ShopController::OnRewarded);
            view->OnFocusRequested.Add(this, &ShopController::CheckFocus);
            view->OnIAPRequested.Add(this, &ShopController::OnIAPRequested);
            view->OnInviteRequested.Add(this, &ShopController::OnInviteRequested);
            view->OnShardInfoRequested.Add(this, &ShopController::OnShardInfoRequested);
        }
        CheckFocus();
    }

    void ShopController::OnExitIdle()
    {
        UnregisterBackButton();
        if (ShopView* view = m_view.Get())
        {
            view->OnRewarded.Remove(this, &ShopController::OnRewarded);
            view->OnFocusRequested.Remove(this, &ShopController::CheckFocus);
            view->OnIAPRequested.Remove(this, &ShopController::OnIAPRequested);
            view->OnInviteRequested.Remove(this, &ShopController::OnInviteRequested);
            view->OnShardInfoRequested.Remove(this, &ShopController::OnShardInfoRequested);
        }
    }

    void ShopController::CheckFocus()
    {
        // The statics stay set: a counter tapped during this visit focuses
        // again each time "Idle" is entered.
        if (!ShopLocalDirector::s_currencyFocus.empty()) m_focus = ShopLocalDirector::s_currencyFocus;
        ShopView* view = m_view.Get();
        // A request is cleared only after a live view has taken it. The currency and the pack are
        // handled separately, so one call can serve both.
        if (!m_focus.empty() && view)
        {
            view->FocusOnCurrency(m_focus);
            m_focus.clear();
        }
        if (!ShopLocalDirector::s_showPack.empty()) m_pack = ShopLocalDirector::s_showPack;
        if (!m_pack.empty() && view)
        {
            view->ShowPackInfo(m_pack);
            m_pack.clear();
        }
    }

    void ShopController::ShowToast(const std::string& body)
    {
        if (!m_popupService) return;
        // If no toast could be queued, the text is dropped without a message.
        if (CoreFramework::PopupView* toast = m_popupService->QueueToastPopup(ToastHint::k_popupID)) toast->SetBodyText(body);
    }

    void ShopController::OnRewarded(const CurrencyItem& reward)
    {
        ShowToast(GameTextIdentifiers::LocaliseReward(reward));
    }

    void ShopController::OnInviteRequested()
    {
        if (m_popupService) m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_inviteInfo);
    }

    void ShopController::OnShardInfoRequested()
    {
        if (!m_popupService) return;
        if (CoreFramework::PopupView* popup = m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo))
        {
            popup->SetHeaderText("");
            popup->SetLocalisedBodyText("ShopShardInfo");
        }
    }

    void ShopController::OnIAPRequested(IAPProductView* tile)
    {
        // The sound comes before the checks, so a press is heard even if nothing follows from it.
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        ShopView* view = m_view.Get();
        if (!tile || !view) return;
        // The starter pack takes a detour through a confirmation popup, while the other tiles go
        // straight to the purchase state.
        if (tile == view->StarterPack())
        {
            // Logged when the offer is tapped, before any confirmation, so the event counts
            // interest and not sales.
            if (m_metricsService) m_metricsService->LogEvent("starterpack_shop");
            auto* popup = m_popupService ? m_popupService->QueuePopup<PopupCustomQuestion>(CoreFramework::PopupIdentifiers::k_starterPack) : nullptr;
            if (!popup) return;
            popup->SetLocalisedBodyText("StarterPackPopupBody", tile->RewardText());
            const std::string banner = m_settingsService ? m_settingsService->StarterPackBanner() : std::string("Giraffe");
            popup->SetSprite(GameUtils::GetBannerSprite(banner));
            std::weak_ptr<Controller> weak = weak_from_this();
            // The popup can stay open after the tile or the shop is gone, so both are checked
            // again on confirmation. The selection is made only then, and closing the popup
            // without confirming leaves m_iapSelected as it was.
            Platform::Handle<IAPProductView> selected(tile);
            popup->OnPopupConfirmed.Add([weak, selected] {
                auto self = std::static_pointer_cast<ShopController>(weak.lock());
                if (!self || self->IsDisposed() || !selected.Get()) return;
                self->m_iapSelected = selected;
                self->m_fsm.ExecuteAction(k_actionPurchase);
            });
            return;
        }
        // Set before the action is executed, because OnEnterPurchase reads the selection as soon
        // as the state is entered.
        m_iapSelected = tile;
        m_fsm.ExecuteAction(k_actionPurchase);
    }

    // --- Purchase ---

    void ShopController::OnEnterPurchase()
    {
        ShopView* view = m_view.Get();
        IAPProductView* tile = m_iapSelected.Get();
        // The tile may have been destroyed since it was tapped. Leaving at once keeps the machine
        // from waiting in this state for an answer that would never come.
        if (!view || !tile)
        {
            m_fsm.ExecuteAction(k_actionNext);
            return;
        }
        // The shard tile is settled inside the game's own bank, so it needs neither the store nor
        // a wait.
        if (tile == view->ShardPack())
        {
            ExchangeShards();
            return;
        }
        if (!m_iapService)
        {
            Platform::Log::Warning("Shop: no store, nothing bought");
            m_fsm.ExecuteAction(k_actionNext);
            return;
        }
        // The answer may come after the shop was closed, or opened anew.
        std::weak_ptr<Controller> weak = weak_from_this();
        // The name of the tile's game object serves as the product id, so renaming that object
        // changes what is bought. The machine stays in this state until the answer arrives.
        m_iapService->Purchase(tile->GetGameObject().GetName(), [weak](IAPService::PurchaseResult result, const std::vector<CurrencyItem>& rewards) {
            auto self = std::static_pointer_cast<ShopController>(weak.lock());
            if (self && !self->IsDisposed()) return self->OnPurchaseAnswered(static_cast<int>(result), rewards);
            // Nobody flies them: the counters show them at once.
            if (!rewards.empty()) FlushPending();
        });
    }

    void ShopController::OnPurchaseAnswered(int result, const std::vector<CurrencyItem>& rewards)
    {
        using Result = IAPService::PurchaseResult;
        ShopView* view = m_view.Get();
        switch (static_cast<Result>(result))
        {
        case Result::Granted:
            // This must be checked before the selection is cleared below, as the selected tile is
            // the only sign here of which product was bought.
            if (view && m_iapSelected.Get() == view->StarterPack())
            {
                view->HideStarterPack();
                ShowToast(LocalisationExtension::LocaliseGame("HintBannerBought"));
            }
            // All three marks are read anew from the saved progress, so the purchase has to be
            // recorded there before this answer arrives. The names are compared as text, not as
            // pointers. The last branch takes whatever is left, so a fourth entry in k_packs would
            // wrongly show the tiny pack's state unless it gets a branch of its own.
            if (view && m_progressService)
                for (const char* pack : k_packs)
                    view->ShowPackPurchased(pack, pack == std::string(IAPService::k_productBooster)    ? m_progressService->m_boosterPack
                                                  : pack == std::string(IAPService::k_productMythical) ? m_progressService->m_mythicalPack
                                                                                                       : m_progressService->m_tinyPack);
            FlyRewards(rewards);
            break;
        // A pending purchase flies nothing and leaves the state like any other outcome, so the
        // shop is not blocked until it is settled.
        case Result::Pending: ShowToast(LocalisationExtension::LocaliseGame("ShopPurchasePending")); break;
        case Result::Failed:
        case Result::Refused: ShowToast(LocalisationExtension::LocaliseGame("ShopPurchaseFailed")); break;
        case Result::Cancelled: break;
        }
        m_iapSelected = nullptr;
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Turns shards into premium currency one for one, up to the upper end of the range. With a
    // range of 100 to 300, a balance of 450 gives 300 and leaves 150, a balance of 250 gives 250
    // and leaves 0, and a balance of 80 gives nothing.
    void ShopController::ExchangeShards()
    {
        std::vector<CurrencyItem> rewards;
        if (m_bankService)
        {
            const CoreFramework::RangeInteger range = m_settingsService ? m_settingsService->ShardRange() : CoreFramework::RangeInteger(100, 300);
            const int32_t balance = m_bankService->GetBalance(k_currencyShard);
            const int32_t amount = std::min(balance, range.Upper());
            // A covered tile cannot be tapped; a press that gets through anyway exchanges nothing.
            if (balance >= range.Lower() && amount > 0)
            {
                // Withdrawn before the tile is refreshed, since the refresh reads the remaining
                // balance from the bank.
                m_bankService->Withdraw(k_currencyShard, amount);
                if (ShopView* view = m_view.Get()) view->InitialiseShardPack(range, m_bankService->GetBalance(k_currencyShard));
                m_bankService->Deposit(k_currencyPremium, amount);
                // The deposit is already complete; the same amount is also marked as pending so
                // that the counter can hold it back until the flying reward lands and FlushPending
                // runs.
                m_bankService->AddPending(k_currencyPremium, amount);
                rewards.emplace_back(k_currencyPremium, amount);
                if (m_metricsService) m_metricsService->LogEvent("shards_collect", "quantity", amount);
            }
        }
        // Also reached when nothing was exchanged: an empty list flies nothing, and the state is
        // left in the same way.
        FlyRewards(rewards);
        m_iapSelected = nullptr;
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Only shows the rewards and changes no balance; whoever calls this has to make sure that they
    // are already credited.
    void ShopController::FlyRewards(const std::vector<CurrencyItem>& rewards)
    {
        const Platform::Vector2 screen(static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height()));
        for (size_t i = 0; i < rewards.size(); ++i)
        {
            const Platform::Vector3 from = BurstPosition(i, screen, i == 0 ? 0.5f : Platform::Random::Value());
            // The landing callback captures nothing of the controller, so the counters still catch
            // up if the shop closes during the flight.
            TopPanelView::SpawnRewardScreen(rewards[i], from, [] { FlushPending(); });
        }
    }
}
