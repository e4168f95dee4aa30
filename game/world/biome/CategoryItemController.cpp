/*
 * Drives one enclosure card through a state machine. Intro reads the player's progress and sends
 * the card to Locked, Building or Idle; each of those listens to the view's buttons from entry to
 * exit, and the handlers pass the requests on to the services. The building date, the duration and
 * the pause flag are shared by the countdown, the paid skip and the service's time event. Payments
 * and animations end later, so their callbacks are written to cope with a card that has gone by
 * then.
 */
#include "game/world/biome/CategoryItemController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/activities/CeremonyService.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupData.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalService.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/model/CategoryService.h"
#include "game/model/DrillingModel.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/IncubatorModel.h"
#include "game/model/UnlockableDataExtension.h"
#include "game/model/UpgradeData.h"
#include "game/model/VehicleService.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/enclosure/SkipAnimation.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsParam.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;

    // Wraps a method in a callback that holds the controller weakly. A service or tween can keep
    // the callback without prolonging the card's life, and a call that arrives after the card is
    // gone or disposed is dropped.
    template <class... Args>
    auto CategoryItemController::Weak(void (CategoryItemController::*method)(Args...))
    {
        // This works only once a shared_ptr owns the controller; inside the constructor the weak
        // pointer would be empty and the callback would never fire.
        std::weak_ptr<Controller> weak = weak_from_this();
        return [weak, method](Args... args) {
            auto self = std::static_pointer_cast<CategoryItemController>(weak.lock());
            if (self && !self->IsDisposed()) (self.get()->*method)(args...);
        };
    }

    // The definition is moved into the member, so the body has to read m_categoryData and not the
    // parameter. It must not be null; CategoryFactory makes no controller without one.
    CategoryItemController::CategoryItemController(CoreFramework::LocalDirector* localDirector, CategoryItemView* view,
                                                   std::shared_ptr<CategoryData> categoryData)
        : SceneFSMController(localDirector, view, ""), m_view(view), m_categoryData(std::move(categoryData))
    {
        m_bankService = GlobalDirector::Service<CoreFramework::BankService>();
        m_popupService = GlobalDirector::Service<CoreFramework::PopupService>();
        m_animalService = GlobalDirector::Service<AnimalService>();
        m_metricsService = GlobalDirector::Service<DazudodarUvevoro::MetricsService>();
        m_vehicleService = GlobalDirector::Service<VehicleService>();
        m_ceremonyService = GlobalDirector::Service<CeremonyService>();
        m_categoryService = GlobalDirector::Service<CategoryService>();
        m_progressService = GlobalDirector::Service<GameProgressService>();
        m_settingsService = GlobalDirector::Service<GameSettingsService>();
        m_unlockableService = GlobalDirector::Service<GameUnlockableService>();
        m_transactionService = GlobalDirector::Service<GameTransactionService>();
        // For an enclosure that is still locked this value is not the final one:
        // OnCategoryPurchased reads the date again after the unlock.
        if (m_categoryService) m_buildingDate = m_categoryService->GetCategoryBuildingDate(m_categoryData->m_id);
        m_buildDuration = Platform::TimeSpan::FromSeconds(m_categoryData->m_unlockSeconds);
    }

    // Intro has only an entry callback because it picks the next state right there. Locked shows
    // nothing that changes by the frame, so only Building and Idle get an update.
    void CategoryItemController::OnConstructed()
    {
        RefreshPopulation();
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { OnEnterIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateLocked, [this] { OnEnterLocked(); }, nullptr, [this] { OnExitLocked(); });
        m_fsm.RegisterStateCallback(k_stateBuilding, [this] { OnEnterBuilding(); }, [this] { OnUpdateBuilding(); }, [this] { OnExitBuilding(); });
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { OnEnterIdle(); }, [this] { OnUpdateIdle(); }, [this] { OnExitIdle(); });
    }

    // The current state is not asked for: all three exits run, so taking off a listener that was
    // never added has to be harmless. The base class is disposed last, after the card has let go
    // of its view and services.
    void CategoryItemController::OnDispose()
    {
        m_skipTween.Kill();
        // Collected rent stays pending until its reward animation ends; if the card goes before
        // that, the amount is settled here.
        if (m_bankService) m_bankService->FlushPendingCurrencies();
        if (m_categoryService) m_categoryService->OnTimeUpdated.Remove(this, &CategoryItemController::OnTimeUpdated);
        OnExitLocked();
        OnExitBuilding();
        OnExitIdle();
        SceneFSMController::OnDispose();
    }

    // Play and estimate exclude each other: the first needs room for another animal, the second a
    // full enclosure. With a maximum of 10, a count of 9 can show play and a count of 10 can show
    // estimate, each only if the definition allows it. Without an animal service the count is 0.
    void CategoryItemController::RefreshPopulation()
    {
        const CategoryData& data = *m_categoryData;
        const int32_t count = m_animalService ? m_animalService->GetAnimalCount(data.m_animals) : 0;
        if (CategoryItemView* view = m_view.Get())
        {
            view->SetPopulation(count, data.m_maxPopulation);
            view->ShowPlayButton(data.m_canPlay && count < data.m_maxPopulation);
            view->ShowEstimateButton(data.m_canEstimate && count >= data.m_maxPopulation);
            view->ShowDrillButton(data.m_canDrill);
        }
        m_fsm.ExecuteAction(k_actionReload);
    }

    void CategoryItemController::ShowCategory(bool show)
    {
        if (CategoryItemView* view = m_view.Get()) view->GetGameObject().SetActive(show);
    }

    void CategoryItemController::PlaySound(const char* soundID)
    {
        if (m_audioService) m_audioService->PlaySFX(soundID);
    }

    // --- Intro and Locked ---

    void CategoryItemController::OnEnterIntro()
    {
        const std::string& id = m_categoryData->m_id;
        // The checks run from the least progress to the most. Not unlocked leads to Locked,
        // unlocked but not built leads to Building, and only a built enclosure gets as far as
        // Idle. A missing service counts as locked.
        if (!m_categoryService || !m_categoryService->IsCategoryUnlocked(id))
        {
            m_fsm.ExecuteAction(k_actionLock);
            return;
        }
        m_categoryModel = m_categoryService->GetCategoryModel(id);
        // An unlocked enclosure without a model is treated as not built yet.
        if (!m_categoryModel || !m_categoryModel->IsBuilt())
        {
            m_fsm.ExecuteAction(k_actionBuild);
            return;
        }
        // The rate is brought up to date before Idle, whose update shows it on the card each
        // frame.
        m_categoryService->UpdateCategoryRate(id);
        m_fsm.ExecuteAction(k_actionIdle);
    }

    // Offers at most one way around the condition. If it is already met, only the unlock request
    // is listened to; if it asks for a vehicle, the buy button appears; otherwise the bypass and
    // recruit requests open up, provided the bypass has a price.
    void CategoryItemController::OnEnterLocked()
    {
        CategoryItemView* view = m_view.Get();
        if (!view) return;
        view->OnUnlockRequested.Add(this, &CategoryItemController::OnUnlockRequested);
        const UnlockableData& unlock = m_categoryData->m_unlockData;
        const int32_t current = m_unlockableService ? m_unlockableService->GetCurrentAmount(unlock) : 0;
        view->SetCondition(UnlockableDataExtension::GetCondition(unlock), current, unlock.m_amount);
        // Both buttons are hidden first, because the view keeps what an earlier entry into this
        // state showed and the returns below would leave it standing.
        view->ShowBypassButton(false);
        view->ShowBuyVehicleButton(false);
        if (m_unlockableService && m_unlockableService->CanUnlock(unlock)) return;
        if (unlock.m_type == GameUnlockableService::k_conditionVehicle)
        {
            view->OnBuyVehicleRequested.Add(this, &CategoryItemController::OnBuyVehicleRequested);
            view->ShowBuyVehicleButton(true);
            // Without a vehicle service the button text is still set, only with an empty cost.
            const std::string costs = m_vehicleService ? GameTextIdentifiers::LocaliseCosts(m_vehicleService->GetVehicleCosts(unlock.m_target)) : "";
            view->SetBuyVehicleText(
                LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_buyVehicleButton, GameTextIdentifiers::LocaliseUnlock(unlock.m_target), costs));
            return;
        }
        // A free bypass cost means that no bypass is offered, not that the enclosure can be had
        // for nothing.
        if (unlock.m_bypassCost.IsFree()) return;
        view->ShowBypassButton(true);
        view->OnBypassRequested.Add(this, &CategoryItemController::OnBypassRequested);
        view->OnRecruitRequested.Add(this, &CategoryItemController::OnRecruitRequested);
    }

    // Entry may have added only some of these listeners, depending on the branch it took. That
    // branch is not remembered, so all four are removed.
    void CategoryItemController::OnExitLocked()
    {
        CategoryItemView* view = m_view.Get();
        if (!view) return;
        view->OnUnlockRequested.Remove(this, &CategoryItemController::OnUnlockRequested);
        view->OnBypassRequested.Remove(this, &CategoryItemController::OnBypassRequested);
        view->OnRecruitRequested.Remove(this, &CategoryItemController::OnRecruitRequested);
        view->OnBuyVehicleRequested.Remove(this, &CategoryItemController::OnBuyVehicleRequested);
    }

    // Only puts the question together and hands it to the unlockable service. The enclosure itself
    // is unlocked later, in OnCategoryPurchased, when the callback from Purchased reports success.
    void CategoryItemController::OnUnlockRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_unlockableService) return;
        const UnlockableData& unlock = m_categoryData->m_unlockData;
        PopupData popup;
        popup.m_header = GameTextIdentifiers::k_unlockHeader;
        popup.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_unlockEnclosure, LocalisationExtension::LocaliseGame(m_categoryData->m_id),
                                                           GameTextIdentifiers::LocaliseCosts(unlock.m_costs));
        m_unlockableService->TryToUnlock(unlock, popup, Purchased(false));
    }

    void CategoryItemController::OnBypassRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_unlockableService) return;
        const UnlockableData& unlock = m_categoryData->m_unlockData;
        PopupData popup;
        popup.m_header = GameTextIdentifiers::k_unlockHeader;
        popup.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_unlockEnclosure, LocalisationExtension::LocaliseGame(m_categoryData->m_id),
                                                           GameTextIdentifiers::LocaliseCost(unlock.m_bypassCost));
        // Same path as a normal unlock, but the text names the bypass cost, and the true flag
        // makes a success count as a bypass in the metrics.
        m_unlockableService->TryToBypass(unlock, popup, Purchased(true));
    }

    // Builds the answer to a payment. It holds the card weakly but the definition by shared_ptr,
    // so the enclosure's id and cost can still be read after the card is gone.
    std::function<void(bool)> CategoryItemController::Purchased(bool bypass)
    {
        std::weak_ptr<Controller> weak = weak_from_this();
        std::shared_ptr<CategoryData> data = m_categoryData;
        return [weak, data, bypass](bool success) {
            auto self = std::static_pointer_cast<CategoryItemController>(weak.lock());
            if (!self || self->IsDisposed())
            {
                // The card went while the payment was asked (a detour through
                // the shop, the scene loaded anew): what was paid for is still
                // had, once; the card's own steps are not taken.
                auto* categories = GlobalDirector::FindService<CategoryService>();
                if (success && categories && !categories->IsCategoryUnlocked(data->m_id)) categories->UnlockCategory(data->m_id);
                return;
            }
            // Logged only for a successful bypass with the card still alive; a plain unlock goes
            // straight on to the card's own steps.
            if (bypass && success && self->m_metricsService)
                self->m_metricsService->LogEvent(
                    DazudodarUvevoro::MetricsIdentifiers::k_eventBypassCategory,
                    std::vector<DazudodarUvevoro::MetricsParam>{{"quantity", data->m_unlockData.m_bypassCost.m_value}, {"item_id", data->m_id}});
            self->OnCategoryPurchased(success);
        };
    }

    void CategoryItemController::OnRecruitRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        // Without a popup service, or if no popup comes back, the request ends here after the
        // sound.
        auto* popup = m_popupService ? m_popupService->QueuePopup<PopupInvite>(CoreFramework::PopupIdentifiers::k_inviteInfo) : nullptr;
        if (!popup) return;
        // The invitation's own texts, counted as a share from the card.
        DazudodarUvevoro::ShareLinkData data = PopupInvite::DefaultShareData(m_settingsService ? m_settingsService->InviteImage() : std::string());
        data.m_metricsEvent = DazudodarUvevoro::MetricsIdentifiers::k_eventInviteRecruit;
        popup->SetShareData(data);
    }

    // The purchase gets the base id of the unlock target, while the button's text and costs in
    // OnEnterLocked are taken from the full target.
    void CategoryItemController::OnBuyVehicleRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_vehicleService) return;
        // A level bought this way raises no vehicle event: the card refreshes from its own callback.
        m_vehicleService->PurchaseVehicle(UpgradeData::GetBaseID(m_categoryData->m_unlockData.m_target), Weak(&CategoryItemController::OnVehiclePurchased));
    }

    // The reload is sent without asking how the purchase went; the states work out the button and
    // the condition again from the services.
    void CategoryItemController::OnVehiclePurchased() { m_fsm.ExecuteAction(k_actionReload); }

    // A failed payment changes nothing. An enclosure that was unlocked in the meantime is left
    // alone too, so a late answer can't unlock it a second time.
    void CategoryItemController::OnCategoryPurchased(bool success)
    {
        if (!success || !m_categoryService) return;
        const std::string& id = m_categoryData->m_id;
        if (m_categoryService->IsCategoryUnlocked(id)) return;
        m_categoryService->UnlockCategory(id);
        // The date read in the constructor dates from before the unlock, and the countdown needs
        // the one that belongs to this construction.
        m_buildingDate = m_categoryService->GetCategoryBuildingDate(id);
        // With no construction time the opening ceremony is asked first: of
        // the two switches in this frame the scene service keeps the first,
        // and the ceremony goes on into the enclosure.
        if (m_buildDuration.Ticks() <= 0) OnConfirmRequested();
        OnVisitRequested();
    }

    // --- Building ---

    void CategoryItemController::OnEnterBuilding()
    {
        if (CategoryItemView* view = m_view.Get())
        {
            view->OnVisitRequested.Add(this, &CategoryItemController::OnVisitRequested);
            view->OnSkipRequested.Add(this, &CategoryItemController::OnSkipRequested);
            view->OnConfirmRequested.Add(this, &CategoryItemController::OnConfirmRequested);
            // Hidden until OnUpdateBuilding finds that the time is up.
            view->ShowConfirmButton(false);
        }
        // The building date can also be changed through the service; this event makes the card
        // read it again.
        if (m_categoryService) m_categoryService->OnTimeUpdated.Add(this, &CategoryItemController::OnTimeUpdated);
    }

    // The time left is worked out anew each frame from date plus duration, never counted down in a
    // field. Built from 12:00 with 3600 seconds, the card shows 15 minutes at 12:45 and prices the
    // skip for those 15 minutes. Reaching the end exactly already counts as finished.
    void CategoryItemController::OnUpdateBuilding()
    {
        CategoryItemView* view = m_view.Get();
        // While the pause flag is set the countdown stays off the view, otherwise it would
        // overwrite the skip animation each frame.
        if (m_pauseTimer || !view) return;
        const Platform::DateTime end = m_buildingDate + m_buildDuration;
        const Platform::DateTime now = Platform::Time::Now();
        if (end > now)
        {
            const Platform::TimeSpan left = end - now;
            view->SetTimeLeft(left, m_buildDuration);
            if (m_transactionService) view->SetSkipText(GameTextIdentifiers::GetSkipFlatText(m_transactionService->GetSkipCost(left)));
            view->ShowConfirmButton(false);
        }
        else
        {
            view->ShowConfirmButton(true);
            // A zero span is passed because end minus now would be negative from here on.
            view->SetTimeLeft(Platform::TimeSpan(), m_buildDuration);
        }
    }

    void CategoryItemController::OnExitBuilding()
    {
        if (CategoryItemView* view = m_view.Get())
        {
            view->OnVisitRequested.Remove(this, &CategoryItemController::OnVisitRequested);
            view->OnSkipRequested.Remove(this, &CategoryItemController::OnSkipRequested);
            view->OnConfirmRequested.Remove(this, &CategoryItemController::OnConfirmRequested);
        }
        if (m_categoryService) m_categoryService->OnTimeUpdated.Remove(this, &CategoryItemController::OnTimeUpdated);
    }

    // Date and duration are replaced together, so the next frame of the countdown works with a
    // matching pair.
    void CategoryItemController::OnTimeUpdated()
    {
        if (!m_categoryService) return;
        m_buildingDate = m_categoryService->GetCategoryBuildingDate(m_categoryData->m_id);
        m_buildDuration = Platform::TimeSpan::FromSeconds(m_categoryData->m_unlockSeconds);
    }

    void CategoryItemController::OnSkipRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_transactionService) return;
        // A copy, since the second callback below may run when the card and its members no longer
        // exist.
        const std::string id = m_categoryData->m_id;
        AskToSkipTime(
            *m_transactionService, m_pauseTimer, (m_buildingDate + m_buildDuration) - Platform::Time::Now(),
            std::weak_ptr<CategoryItemController>(std::static_pointer_cast<CategoryItemController>(shared_from_this())),
            [](CategoryItemController& self, Platform::TimeSpan /*left*/, Platform::TimeSpan skipped) { self.OnTimeSkipped(skipped); },
            [id](Platform::TimeSpan skipped) {
                // Paid for without the card: the construction still moves on.
                auto* categories = GlobalDirector::FindService<CategoryService>();
                // The end is date plus duration, so moving the stored date back by the skipped
                // time brings the end closer by the same amount.
                if (categories && categories->IsCategoryUnlocked(id)) categories->SetCategoryTime(id, categories->GetCategoryBuildingDate(id) - skipped);
            });
    }

    // Moves the construction on at once and then lets the bar catch up. With 1800 of 3600 seconds
    // left and 900 skipped, the share left runs from 0.5 to 0.25, which the view sees as progress
    // from 0.5 to 0.75.
    void CategoryItemController::OnTimeSkipped(Platform::TimeSpan skipped)
    {
        // Nothing was skipped, so the countdown simply resumes.
        if (skipped.Ticks() <= 0)
        {
            m_pauseTimer = false;
            return;
        }
        // Taken before the date moves; afterwards it would already lack the skipped time, and the
        // animation would start too far along.
        const Platform::TimeSpan left = (m_buildingDate + m_buildDuration) - Platform::Time::Now();
        // The card's own date moves first and the service is then given that same value, so
        // reading it back in OnTimeUpdated doesn't subtract the skip twice.
        m_buildingDate = m_buildingDate - skipped;
        if (m_categoryService) m_categoryService->SetCategoryTime(m_categoryData->m_id, m_buildingDate);
        const double duration = m_buildDuration.TotalSeconds();
        // Without a duration there is no share to compute and the division below would be by zero,
        // so the end of the animation is run directly.
        if (duration <= 0)
        {
            OnSkipAnimated();
            return;
        }
        const float start = static_cast<float>(left.TotalSeconds() / duration);
        // A skip longer than the time left would fall below zero: 600 seconds left with 900
        // skipped out of 3600 gives about -0.08, which is held at 0.
        const float end = std::clamp(static_cast<float>((left - skipped).TotalSeconds() / duration), 0.0f, 1.0f);
        if (CategoryItemView* view = m_view.Get()) view->SetTimeLeft(left, m_buildDuration);
        // The tween's step works on a view handle and a copy of the duration, not on the
        // controller, so it needs no living card and stops drawing once the view is gone.
        Platform::Handle<CategoryItemView> target(m_view.Get());
        const Platform::TimeSpan total = m_buildDuration;
        m_skipTween = Platform::Tweens::FromTo<float>(start, end, k_skipTime, [target, total](float fraction) {
            CategoryItemView* view = target.Get();
            if (!view) return;
            const Platform::TimeSpan left = Platform::TimeSpan::FromSeconds(total.TotalSeconds() * fraction);
            // The tween runs on the share left while the view wants the share done: 0.25 of 3600
            // seconds gives 900 seconds left and a progress of 0.75.
            view->SetTimeProgress(1.0f - fraction, left);
        });
        // The pause flag is cleared by this callback, so the countdown stays still until the
        // animation has finished.
        m_skipTween.OnComplete(Weak(&CategoryItemController::OnSkipAnimated));
    }

    // Clearing the flag gives the view back to OnUpdateBuilding, which shows the real time left or
    // the confirm button in its next run. The particles are left out if the view or its time label
    // is missing.
    void CategoryItemController::OnSkipAnimated()
    {
        m_pauseTimer = false;
        PlaySound(AudioIdentifiers::k_sfxStarburst);
        CategoryItemView* view = m_view.Get();
        Platform::Transform* at = view ? view->TimeLeftTransform() : nullptr;
        if (at) ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, at, at->Position());
    }

    // Reached from the button in Building and directly from OnCategoryPurchased when there is no
    // construction time. The enclosure is marked as built before the ceremony starts, so Intro
    // will send its card to Idle from then on.
    void CategoryItemController::OnConfirmRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_categoryService) return;
        m_categoryService->SetCategoryBuilt(m_categoryData->m_id);
        if (m_ceremonyService) m_ceremonyService->StartNewEnclosure(*m_categoryData);
    }

    // Shared by Building and Idle and also called after a purchase, so an enclosure can be visited
    // while it is still under construction.
    void CategoryItemController::OnVisitRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_categoryService) m_categoryService->VisitCategory(m_categoryData->m_id);
    }

    // --- Idle ---

    void CategoryItemController::OnEnterIdle()
    {
        if (CategoryItemView* view = m_view.Get())
        {
            view->OnVisitRequested.Add(this, &CategoryItemController::OnVisitRequested);
            view->OnPlayRequested.Add(this, &CategoryItemController::OnPlayRequested);
            view->OnDrillRequested.Add(this, &CategoryItemController::OnDrillRequested);
            view->OnEstimateRequested.Add(this, &CategoryItemController::OnEstimateRequested);
            view->OnCollectRequested.Add(this, &CategoryItemController::OnCollectRequested);
        }
        CheckBabyAlert();
        // The drill is looked at only on entry, whereas the baby alert may go on being checked by
        // OnUpdateIdle.
        CheckDrillAlert();
    }

    void CategoryItemController::OnUpdateIdle()
    {
        // The flag spares the lookup of hut and incubator on frames where neither has anything
        // left to finish.
        if (m_checkBabyAlert) CheckBabyAlert();
        CategoryItemView* view = m_view.Get();
        // A card without a collect button has no rent to show, so the model isn't fetched for it.
        if (!view || !view->CollectButton() || !m_categoryService) return;
        // Read anew each frame: the record may have been replaced by a load.
        CategoryModel* model = m_categoryService->GetCategoryModel(m_categoryData->m_id);
        if (!model) return;
        view->SetCurrentRate(model->m_rentModel.GetDisplayRate());
        view->SetCurrentRent(model->m_rentModel.GetTotal(), model->m_rentModel.m_capacity);
    }

    void CategoryItemController::OnExitIdle()
    {
        CategoryItemView* view = m_view.Get();
        if (!view) return;
        view->OnVisitRequested.Remove(this, &CategoryItemController::OnVisitRequested);
        view->OnPlayRequested.Remove(this, &CategoryItemController::OnPlayRequested);
        view->OnDrillRequested.Remove(this, &CategoryItemController::OnDrillRequested);
        view->OnEstimateRequested.Remove(this, &CategoryItemController::OnEstimateRequested);
        view->OnCollectRequested.Remove(this, &CategoryItemController::OnCollectRequested);
    }

    // The alert shows as soon as either the hut or the incubator is done. Checking goes on while
    // at least one is busy and unfinished: with the hut done and the incubator running, the alert
    // is on and the flag stays set. Once both are done or empty the flag drops, and the next look
    // comes when Idle is entered again.
    void CategoryItemController::CheckBabyAlert()
    {
        if (!m_categoryService) return;
        const std::string& id = m_categoryData->m_id;
        std::shared_ptr<BreedingModel> hut = m_categoryService->GetBreedingInfo(id);
        IncubatorModel* incubator = m_categoryService->GetIncubator(id);
        const bool hutBusy = hut && hut->IsOccupied();
        const bool incubatorBusy = incubator && incubator->IsOccupied();
        const bool hutDone = hutBusy && hut->IsBreedingDone();
        const bool incubatorDone = incubatorBusy && incubator->IsIncubatingDone();
        if (CategoryItemView* view = m_view.Get()) view->ShowBabyAlert(hutDone || incubatorDone);
        m_checkBabyAlert = (hutBusy && !hutDone) || (incubatorBusy && !incubatorDone);
    }

    void CategoryItemController::CheckDrillAlert()
    {
        DrillingModel* drill = m_categoryService ? m_categoryService->GetDrill(m_categoryData->m_id) : nullptr;
        // An empty drill gives no alert; it has to be occupied and finished.
        if (CategoryItemView* view = m_view.Get()) view->ShowDrillAlert(drill && drill->IsOccupied() && drill->IsDrillingDone());
    }

    // The service empties the rent and returns the amount, which goes to the bank as pending
    // credits. They are flushed when the reward animation reports its end, or earlier if the card
    // is disposed.
    void CategoryItemController::OnCollectRequested()
    {
        if (!m_categoryService) return;
        const int32_t amount = m_categoryService->CollectRent(m_categoryData->m_id);
        // With nothing to collect, no reward is shown and the bank is left alone.
        if (amount <= 0) return;
        if (m_bankService) m_bankService->AddPending(DazudodarUvevoro::OverlayBankIdentifiers::k_currencyCredits, amount);
        CategoryItemView* view = m_view.Get();
        // The reward starts at the collect button, or at the default position if the button is
        // missing.
        Platform::Vector3 from = view && view->CollectButton() ? view->CollectButton()->GetGameObject().GetTransform().Position() : Platform::Vector3();
        // The callback copies the bank pointer and not the card, so the credits can be flushed
        // even if the card is gone when the animation ends.
        CoreFramework::BankService* bank = m_bankService;
        TopPanelView::SpawnRewardScreen(CoreFramework::CurrencyItem(DazudodarUvevoro::OverlayBankIdentifiers::k_currencyCredits, amount), from, [bank] {
            if (bank) bank->FlushPendingCurrencies();
        });
    }

    // The button behind this shows only while there is room for more animals, as RefreshPopulation
    // decides; the vehicle service receives the whole definition and arranges the trip.
    void CategoryItemController::OnPlayRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_vehicleService) m_vehicleService->RequestFieldTrip(*m_categoryData);
    }

    // The counterpart of play for a full enclosure, going through the same service with the same
    // definition.
    void CategoryItemController::OnEstimateRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_vehicleService) m_vehicleService->RequestEstimate(*m_categoryData);
    }

    // Unlike play and estimate, this goes to the category service and needs only the enclosure's
    // id.
    void CategoryItemController::OnDrillRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        if (m_categoryService) m_categoryService->VisitDrillingSite(m_categoryData->m_id);
    }
}
