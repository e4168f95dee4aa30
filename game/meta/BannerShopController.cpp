/*
 * Runs the shop where the player picks a banner for one pole of the park map. The intro state
 * starts a routine that adds one cell per frame and moves straight on to idle, where taps are
 * heard. A tap on a free or owned banner hangs it and leaves; any other opens a purchase question.
 * The answer can arrive after the controller or the cell is gone, so payment ends in one of three
 * ways: refunded if already owned, shown and hung if the shop is still open, or just recorded as
 * owned.
 */
#include "game/meta/BannerShopController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/data/BankService.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/PopupIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/BannerShopLocalDirector.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupData.h"
#include "game/meta/ui/BannerShopItemView.h"
#include "game/meta/ui/BannerShopView.h"
#include "game/model/BannerData.h"
#include "game/model/BannerService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;

    namespace
    {
        // Without a progress service nothing counts as owned, so a banner with a price then goes
        // on to the purchase question.
        bool IsOwned(const GameProgressService* progress, int32_t index)
        {
            return progress && std::find(progress->m_banners.begin(), progress->m_banners.end(), index) != progress->m_banners.end();
        }
    }

    BannerShopController::BannerShopController(CoreFramework::LocalDirector* localDirector, BannerShopView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        // The choice of pole, its present banner and the banner service are handed over in the
        // local director's statics and copied once here.
        m_bannerID = BannerShopLocalDirector::s_bannerID;
        m_bannerItemID = BannerShopLocalDirector::s_bannerItemID;
        m_bannerService = BannerShopLocalDirector::s_bannerService;
        m_metricsService = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_progressService = GlobalDirector::FindService<GameProgressService>();
        m_transactionService = GlobalDirector::FindService<GameTransactionService>();
        if (!m_bannerService) Platform::Log::Warning("Banner shop: opened without the park map's poles; nothing to choose from");
    }

    BannerShopController::~BannerShopController() = default;

    bool BannerShopController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    void BannerShopController::OnConstructed()
    {
        // Both states need their callbacks before the first action is executed, or entering the
        // intro would create no cells.
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { OnEnterIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { OnEnterIdle(); }, nullptr, [this] { OnExitIdle(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    void BannerShopController::OnDispose()
    {
        // The routine is stopped before the view is let go. Leaving idle is called directly
        // because disposal can happen in any state; its flag makes the call harmless when idle was
        // never entered or was already left.
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
        m_creating = false;
        OnExitIdle();
        SceneFSMController::OnDispose();
    }

    // --- states ---

    void BannerShopController::OnEnterIntro()
    {
        // Idle follows at once, while the routine is still adding cells, so the player can scroll
        // and choose before the last one appears. The creating flag stays set until the routine
        // finishes or the controller is disposed.
        m_creating = true;
        m_routine = GlobalDirector::ExecuteRoutine(StaggerCreateBanners());
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void BannerShopController::OnEnterIdle()
    {
        // The flag pairs each subscription with one removal. Entering twice without it would
        // handle each tap twice.
        if (m_idleSubscribed) return;
        RegisterBackButton();
        if (BannerShopView* view = m_view.Get())
        {
            view->OnBannerRequested.Add(this, &BannerShopController::OnBannerRequested);
            view->ScrollUp();
        }
        m_idleSubscribed = true;
    }

    void BannerShopController::OnExitIdle()
    {
        if (!m_idleSubscribed) return;
        UnregisterBackButton();
        if (BannerShopView* view = m_view.Get()) view->OnBannerRequested.Remove(this, &BannerShopController::OnBannerRequested);
        m_idleSubscribed = false;
    }

    // --- the cells ---

    Platform::Routine BannerShopController::StaggerCreateBanners()
    {
        // The routine spans many frames and the controller may go away between any two of them. It
        // holds only a weak reference and checks the controller, the view and the service again
        // before each cell.
        std::weak_ptr<CoreFramework::Controller> weak = weak_from_this();
        std::vector<std::shared_ptr<BannerData>> banners;
        if (m_bannerService) banners = m_bannerService->GetAvailableBanners();
        // Banners with equal indices keep the order the service gave them.
        std::stable_sort(banners.begin(), banners.end(), [](const auto& a, const auto& b) { return BannerData::SortByIndex(*a, *b) < 0; });
        // The grid learns the full count before the first cell arrives, as the cells come one
        // frame apart.
        if (BannerShopView* view = m_view.Get())
            if (CoreFramework::AutoGridLayout* grid = view->BannersContent()) grid->ReserveItemCount(static_cast<int>(banners.size()));
        for (const std::shared_ptr<BannerData>& banner : banners)
        {
            std::shared_ptr<CoreFramework::Controller> live = weak.lock();
            if (!live || live->IsDisposed()) co_return;
            auto* self = static_cast<BannerShopController*>(live.get());
            BannerShopView* view = self->m_view.Get();
            if (!view || !self->m_bannerService) co_return;
            const bool preselected = banner->m_id == self->m_bannerItemID;
            // The banner now on the pole is shown as selected whatever its lock state; the others
            // show as unlocked or locked.
            const char* state = preselected ? k_triggerSelect : self->m_bannerService->IsBannerUnlocked(*banner) ? k_triggerUnlock : k_triggerLock;
            Platform::GameObject* object = Platform::Resources::Instantiate(k_bannerTemplatePath, view->BannersHolder());
            if (object) object->SetName(banner->m_id);
            BannerShopItemView* item = view->AddBanner(object, banner, state);
            if (!item)
            {
                Platform::Log::Error("Banner shop: the cell template has no banner cell");
                if (object) Platform::Object::Destroy(object);
            }
            else if (preselected) self->m_currentBanner = item;
            // The strong reference must be dropped before waiting. Held across the frame, it would
            // keep the controller alive and the check at the top of the loop could never find it
            // gone.
            live.reset();
            co_await Platform::WaitForNextFrame{};
        }
        if (std::shared_ptr<CoreFramework::Controller> live = weak.lock())
        {
            auto* self = static_cast<BannerShopController*>(live.get());
            self->m_creating = false;
            self->m_routine = {};
        }
    }

    // --- choosing and buying ---

    void BannerShopController::OnBannerRequested(BannerShopItemView* item)
    {
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        const BannerData* banner = item ? item->GetBannerData() : nullptr;
        if (!banner || !m_bannerService) return;
        if (banner->m_cost.IsFree() || IsOwned(m_progressService, banner->m_index))
        {
            m_bannerService->SetBanner(m_bannerID, banner->m_id);
            OnBackButtonRequest();
            return;
        }
        if (!m_transactionService) return Platform::Log::Error("Banner shop: nothing to pay with");
        // One question at a time: a second tap must not charge twice.
        if (m_asking) return;
        using DazudodarUvevoro::LocalisationExtension;
        const std::string price = GameTextIdentifiers::LocaliseCost(banner->m_cost);
        PopupData question;
        question.m_popupID = CoreFramework::PopupIdentifiers::k_bannerPurchase;
        question.m_header = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_bannerShopHeader);
        question.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_bannerShopBody, price);
        question.m_confirm = price;
        // The answer may come after a detour to the shop, when this scene may have gone.
        std::weak_ptr<CoreFramework::Controller> weak = weak_from_this();
        // The cell is held by handle and the banner data is copied, because the answer may outlive
        // both the cell and the data it points to.
        Platform::Handle<BannerShopItemView> cell(item);
        std::shared_ptr<const BannerData> bought = std::make_shared<BannerData>(*banner);
        // Set before the question is asked, so that an answer given during the call itself still
        // clears it. The callback clears it for a refusal as well as a payment.
        m_asking = true;
        CoreFramework::PopupView* popup = m_transactionService->TryToSpend(question, TransactionData(banner->m_cost), [weak, cell, bought](bool paid) {
            auto live = std::static_pointer_cast<BannerShopController>(weak.lock());
            if (live && !live->IsDisposed()) live->m_asking = false;
            if (!paid) return;
            // Ownership is checked before anything records this purchase, since the new banner
            // would otherwise look like an earlier one and be refunded. A refunded banner is still
            // hung when the shop is open, but is not logged as bought.
            const bool owned = RefundIfOwned(*bought);
            if (live && !live->IsDisposed() && cell.Get()) return live->OnBannerPaid(cell.Get(), !owned);
            if (!owned) KeepPaidBanner(*bought);
        });
        // The cast gives null for a missing popup or one of another kind, and the picture is then
        // left out.
        if (auto* custom = dynamic_cast<PopupCustomQuestion*>(popup)) custom->SetSprite(GameUtils::GetBannerSprite(banner->m_id));
    }

    // Static, with services looked up afresh, because it must also work when the controller no
    // longer exists. It returns true when the banner was already owned, even if there is no bank
    // to take the deposit.
    bool BannerShopController::RefundIfOwned(const BannerData& bannerData)
    {
        if (!IsOwned(GlobalDirector::FindService<GameProgressService>(), bannerData.m_index)) return false;
        // Owned meanwhile (a pack, a gift, while the player was in the shop): not bought twice.
        Platform::Log::Warning("Banner shop: " + bannerData.m_id + " was owned when its payment came; the payment goes back");
        if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->Deposit(bannerData.m_cost);
        return true;
    }

    void BannerShopController::OnBannerPaid(BannerShopItemView* item, bool bought)
    {
        const BannerData* banner = item->GetBannerData();
        if (!banner) return;
        // The old selection is released first, unless the same cell was bought. The new cell is
        // then unlocked before it is selected, as it was locked until now.
        if (BannerShopItemView* previous = m_currentBanner.Get(); previous && previous != item) previous->TriggerState(k_triggerIdle);
        item->TriggerState(k_triggerUnlock);
        item->TriggerState(k_triggerSelect);
        m_currentBanner = item;
        m_bannerItemID = banner->m_id;
        if (m_bannerService)
        {
            m_bannerService->UnlockBanner(banner->m_index);
            m_bannerService->SetBanner(m_bannerID, banner->m_id);
        }
        if (bought && m_metricsService) m_metricsService->LogEvent(k_eventBannerBought, DazudodarUvevoro::MetricsIdentifiers::k_keyItemID, banner->m_id);
    }

    void BannerShopController::KeepPaidBanner(const BannerData& bannerData)
    {
        // Writes the index straight into the saved progress, since no controller is left to go
        // through. The ownership test keeps the list free of duplicates, and a save is requested
        // only when something was added.
        if (auto* progress = GlobalDirector::FindService<GameProgressService>(); progress && !IsOwned(progress, bannerData.m_index))
        {
            progress->m_banners.push_back(bannerData.m_index);
            progress->RequestSave();
        }
        if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
            metrics->LogEvent(k_eventBannerBought, DazudodarUvevoro::MetricsIdentifiers::k_keyItemID, bannerData.m_id);
        Platform::Log::Info("Banner shop: " + bannerData.m_id + " paid after the shop had closed; it is owned, the pole keeps its banner");
    }
}
