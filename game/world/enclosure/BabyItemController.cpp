/*
 * Runs the panel of one baby as a small state machine. SetBaby stores the baby and fires the
 * reload action; Initialise then fills the view and picks Pending while the last feed is slept
 * off, Ready once grown, or Idle when hungry. Feeding and waking change the baby's record and
 * reload, so the state is chosen anew from the record instead of being set by the button. Payment
 * and popup answers can outlive the panel: they hold the baby's model strongly, the panel weakly
 * or not at all, and look the services up again.
 */
#include "game/world/enclosure/BabyItemController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/SavableExtension.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TextUtils.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ToastHint.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/BabyModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/RewardData.h"
#include "game/model/RewardService.h"
#include "game/model/TransactionData.h"
#include "game/world/characters/BabyController.h"
#include "game/world/enclosure/EnclosureCeremonies.h"
#include "game/world/enclosure/BabyItemView.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using Texts = GameTextIdentifiers;

    namespace
    {
        // Decides which release popup and which body text are used; the release itself is the same
        // for both.
        bool IsDinosaur(const std::string& animalID)
        {
            return std::find(DangerIdentifiers::k_dinosaurs.begin(), DangerIdentifiers::k_dinosaurs.end(), animalID) !=
                   DangerIdentifiers::k_dinosaurs.end();
        }

        // The baby is still one of its species' babies (not released or moved meanwhile).
        bool IsLiveBaby(AnimalService& animals, const std::shared_ptr<BabyModel>& model)
        {
            // Compares pointers, not contents, so another baby of the same species does not count
            // as this one. The caller must hold the very model the service lists.
            const AnimalService::Babies babies = animals.GetBabies(model->m_animalID);
            return std::find(babies.begin(), babies.end(), model) != babies.end();
        }
    }

    BabyItemController::BabyItemController(CoreFramework::LocalDirector* localDirector, BabyItemView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        // A lookup may yield null, so each use below tests its service first and does without it.
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_rewardService = GlobalDirector::FindService<RewardService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
        m_transactionService = GlobalDirector::FindService<GameTransactionService>();
    }

    void BabyItemController::OnConstructed()
    {
        // Initialise needs no exit callback because it subscribes to nothing. Pending alone has an
        // update callback, since it shows a running countdown.
        m_fsm.RegisterStateCallback(k_stateInitialise, [this] { EnterStateInitialise(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_statePending, [this] { EnterStatePending(); }, [this] { UpdateStatePending(); },
                                    [this] { ExitStatePending(); });
        m_fsm.RegisterStateCallback(k_stateReady, [this] { EnterStateReady(); }, nullptr, [this] { ExitStateReady(); });
    }

    void BabyItemController::OnDispose()
    {
        // The active state is not looked up; all three are unsubscribed. That works because
        // Subscribe already removes handlers that may not have been added.
        Subscribe(k_stateIdle, false);
        Subscribe(k_statePending, false);
        Subscribe(k_stateReady, false);
        SceneFSMController::OnDispose();
    }

    // Needs the controller to be owned by a shared pointer already, so it cannot be called from
    // the constructor.
    std::weak_ptr<BabyItemController> BabyItemController::Weak() { return std::static_pointer_cast<BabyItemController>(shared_from_this()); }

    BabyController* BabyItemController::GetBaby() const
    {
        // A baby can be disposed while something still holds it, so both tests are needed. The raw
        // pointer returned owns nothing: use it at once and do not store it.
        std::shared_ptr<CoreFramework::Controller> baby = m_babyController.lock();
        return baby && !baby->IsDisposed() ? static_cast<BabyController*>(baby.get()) : nullptr;
    }

    std::shared_ptr<BabyModel> BabyItemController::Model() const
    {
        // Returns a shared pointer, so a caller can keep the model in a deferred answer after the
        // baby's controller is gone.
        BabyController* baby = GetBaby();
        return baby ? baby->GetBabyModel() : nullptr;
    }

    std::shared_ptr<AnimalData> BabyItemController::Species() const
    {
        BabyController* baby = GetBaby();
        return baby ? baby->GetAnimalData() : nullptr;
    }

    void BabyItemController::ShowPanel(bool show)
    {
        if (BabyItemView* view = m_view.Get()) view->Show(show);
    }

    void BabyItemController::SetBaby(BabyController* baby)
    {
        // Cleared first, so passing null leaves the panel without a baby. Initialise then returns
        // early and picks no state.
        m_babyController.reset();
        if (baby) m_babyController = baby->weak_from_this();
        m_fsm.ExecuteAction(k_actionReload);
    }

    void BabyItemController::OnBackButtonRequest()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        // The panel does not close itself; whoever listens to the event does.
        OnCloseRequested.Invoke();
    }

    void BabyItemController::PlaySFX(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    Platform::TimeSpan BabyItemController::FeedLeft() const
    {
        // Time until the baby wakes, negative once that moment has passed. With a delay of 10
        // minutes, a baby fed 4 minutes ago gives 6 minutes and one fed 12 minutes ago gives minus
        // 2. Without a baby it is zero.
        std::shared_ptr<BabyModel> model = Model();
        std::shared_ptr<AnimalData> species = Species();
        if (!model || !species) return Platform::TimeSpan::Zero();
        return (model->m_lastFeed + species->m_feedDelay) - Platform::Time::Now();
    }

    // --- Initialise ---

    void BabyItemController::EnterStateInitialise()
    {
        BabyItemView* view = m_view.Get();
        std::shared_ptr<BabyModel> model = Model();
        std::shared_ptr<AnimalData> species = Species();
        // Returning here runs no action, so no state is entered and no button is bound until the
        // next reload.
        if (!view || !model || !species || !m_animalService) return;
        const bool grown = m_animalService->IsBabyGrown(*model);
        // Four feeds stand in when the settings service is absent.
        const int32_t feeds = m_settingsService ? m_settingsService->FeedAmount() : 4;
        view->Initialise(*species);
        view->SetFeedProgress(model->m_feedAmount, feeds);
        view->SetFeedText(LocalisationExtension::LocaliseGame(Texts::k_feedButton, Texts::LocaliseCost(species->m_foodNeeded)));
        // Cleared on every pass, so an old price does not linger in Pending or Ready; Idle sets
        // the text again when it applies.
        view->ShowFeedAll("");
        // Kept in a member because Idle, feed-all and the information popup use it later. If no
        // category is found the transfer button stays enabled, as only a full category bars it.
        m_categoryData = m_categoryService ? m_categoryService->GetAnimalCategory(species->m_id) : nullptr;
        view->EnableTransferButton(!(m_categoryData && m_categoryService->IsFull(*m_categoryData)));

        // Sleep is tested before growth, so a baby that grew with its last feed still sleeps it
        // off before Ready. For example, a grown baby fed 1 minute ago with a 10 minute delay goes
        // to Pending, and only a later pass marks the species discovered.
        if (model->m_lastFeed + species->m_feedDelay > Platform::Time::Now()) m_fsm.ExecuteAction(k_actionPending);
        else if (grown)
        {
            m_animalService->SetAnimalDiscovered(species->m_id);
            m_fsm.ExecuteAction(k_actionReady);
        }
        else m_fsm.ExecuteAction(k_actionIdle);
    }

    // --- subscriptions ---

    void BabyItemController::Subscribe(const char* state, bool subscribe)
    {
        // The back button follows the state's subscription, so it is bound only while one of the
        // three states is active.
        if (subscribe) RegisterBackButton();
        else UnregisterBackButton();
        BabyItemView* view = m_view.Get();
        if (!view) return;
        // Removing before adding keeps at most one registration per handler. Without it,
        // subscribing twice would run a press twice, and a feed would be charged twice.
        auto bind = [this, subscribe](Platform::Event<>& event, void (BabyItemController::*handler)()) {
            event.Remove(this, handler);
            if (subscribe) event.Add(this, handler);
        };
        // Information is bound in each of the three states, the other buttons only in their own.
        bind(view->OnInfoRequested, &BabyItemController::OnInfoPressed);
        const std::string name = state;
        // The stage changes on entry only. Leaving a state keeps its buttons on view until the
        // next state shows its own.
        if (subscribe)
            view->ShowStage(name == k_statePending ? BabyItemView::Stage::Asleep
                            : name == k_stateReady ? BabyItemView::Stage::Grown
                                                   : BabyItemView::Stage::Hungry);
        if (name == k_stateIdle)
        {
            bind(view->OnFeedRequested, &BabyItemController::OnFeedPressed);
            bind(view->OnFeedAllRequested, &BabyItemController::OnFeedAllPressed);
        }
        else if (name == k_statePending) bind(view->OnWakeRequested, &BabyItemController::OnWakePressed);
        else if (name == k_stateReady)
        {
            bind(view->OnReleaseRequested, &BabyItemController::OnReleasePressed);
            bind(view->OnTransferRequested, &BabyItemController::OnTransferPressed);
            bind(view->OnCannotTransferRequested, &BabyItemController::OnCannotTransferPressed);
        }
    }

    // --- Idle: a hungry baby ---

    void BabyItemController::EnterStateIdle()
    {
        Subscribe(k_stateIdle, true);
        std::string text;
        // Feed-all is offered only after the tutorial, for at least two hungry babies and at a
        // price above zero. One hungry baby leaves the text empty, as the plain feed button covers
        // it; three with a price of 30 show the button text with that cost.
        if (m_animalService && m_categoryData && m_tutorialService && m_tutorialService->IsTutorialComplete() &&
            m_animalService->GetHungryBabiesFromCategory(*m_categoryData).size() > 1)
        {
            const CoreFramework::CurrencyItem price = m_animalService->GetHungryBabiesCost(*m_categoryData);
            if (price.m_value > 0) text = LocalisationExtension::LocaliseGame(Texts::k_feedAllButton, Texts::LocaliseCost(price));
        }
        if (BabyItemView* view = m_view.Get()) view->ShowFeedAll(text);
    }

    void BabyItemController::ExitStateIdle() { Subscribe(k_stateIdle, false); }

    void BabyItemController::OnFeedPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        std::shared_ptr<BabyModel> model = Model();
        std::shared_ptr<AnimalData> species = Species();
        if (!model || !species || !m_transactionService) return;
        // The payment may be answered after the panel is gone, so the panel is held weakly while
        // the model is held strongly to receive the feed.
        std::weak_ptr<BabyItemController> weak = Weak();
        m_transactionService->TryToSpend(TransactionData(species->m_foodNeeded), [weak, model](bool paid) {
            if (!paid) return;
            auto* animals = GlobalDirector::FindService<AnimalService>();
            // A baby that left its species' list before the answer came is not fed.
            if (!animals || !IsLiveBaby(*animals, model)) return;
            animals->FeedBaby(model);
            if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) tutorial->ShowBabyFed();
            // The panel may hold a different baby by now; reloading is still right, since it reads
            // whichever baby is set.
            if (std::shared_ptr<BabyItemController> self = weak.lock(); self && !self->IsDisposed()) self->m_fsm.ExecuteAction(k_actionReload);
        });
    }

    void BabyItemController::OnFeedAllPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_animalService || !m_categoryData || !m_transactionService) return;
        // A copy of the pointer, because the member can be replaced by a reload before the payment
        // is answered.
        std::shared_ptr<CategoryData> categoryData = m_categoryData;
        std::weak_ptr<BabyItemController> weak = Weak();
        m_transactionService->TryToSpend(TransactionData(m_animalService->GetHungryBabiesCost(*categoryData)), [weak, categoryData](bool paid) {
            if (!paid) return;
            auto* animals = GlobalDirector::FindService<AnimalService>();
            if (!animals) return;
            // The list is read when the answer comes, not taken from the press, so babies released
            // in between are not fed.
            for (const auto& baby : animals->GetHungryBabiesFromCategory(*categoryData)) animals->FeedBaby(baby);
            if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) tutorial->ShowBabyFed();
            if (std::shared_ptr<BabyItemController> self = weak.lock(); self && !self->IsDisposed()) self->m_fsm.ExecuteAction(k_actionReload);
        });
    }

    void BabyItemController::OnInfoPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        std::shared_ptr<AnimalData> species = Species();
        if (!m_popupService || !species) return;
        // The category is passed as a plain pointer and may be null. The sprite is the baby's,
        // although the data describes the species.
        if (auto* popup = m_popupService->QueuePopup<PopupAnimalInfo>(CoreFramework::PopupIdentifiers::k_animalInfo, true))
            popup->InitialiseWithAnimal(*species, m_categoryData.get(), GameUtils::GetBabySprite(species->m_id));
    }

    // --- Pending: asleep after a feed ---

    void BabyItemController::EnterStatePending() { Subscribe(k_statePending, true); }
    void BabyItemController::ExitStatePending() { Subscribe(k_statePending, false); }

    void BabyItemController::UpdateStatePending()
    {
        // While a skip is being bought both the countdown and the wake-up check stand still, so
        // the state does not change under the open purchase.
        if (m_pauseTimer) return;
        const Platform::TimeSpan left = FeedLeft();
        // The price is worked out again on each update from the time left, and OnWakePressed does
        // the same at the press, so the two follow one rule.
        const CoreFramework::CurrencyItem price = m_transactionService ? m_transactionService->GetSkipCost(left)
                                                                       : CoreFramework::CurrencyItem("premium", 0);
        if (BabyItemView* view = m_view.Get())
            view->SetFeedTimer(LocalisationExtension::LocaliseGame(Texts::k_wakeButton, Texts::GetSkipFlatText(price),
                                                                   CoreFramework::TextUtils::GetTimeString(left)));
        // Leaving Pending depends on the model's sleeping flag, not on the countdown reaching
        // zero. If the baby is gone there is no model and the state stays.
        std::shared_ptr<BabyModel> model = Model();
        if (model && !model->m_sleeping) m_fsm.ExecuteAction(k_actionReload);
    }

    void BabyItemController::OnWakePressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        const Platform::TimeSpan left = FeedLeft();
        // Once the time has run out there is nothing left to buy, and the next update handles the
        // wake-up.
        if (left < Platform::TimeSpan::Zero() || !m_transactionService) return;
        std::shared_ptr<BabyModel> model = Model();
        if (!model) return;
        // Set before the call: if the answer came at once, setting it afterwards would leave the
        // countdown paused for good.
        m_pauseTimer = true;
        std::weak_ptr<BabyItemController> weak = Weak();
        // The time left is captured at the press, so the answer is measured against what was
        // priced. With 6 minutes left, a skip of 2 moves the last feed 2 minutes back and leaves
        // about 4. A skip of 6 or more sets the earliest possible date, which ends the sleep
        // whatever time the purchase took.
        m_transactionService->TrySkipTime(left, m_transactionService->GetSkipCost(left), [weak, model, left](Platform::TimeSpan skipped) {
            std::shared_ptr<BabyItemController> self = weak.lock();
            const bool live = self && !self->IsDisposed();
            // Resumed before the skipped time is looked at, so a refused purchase also lets the
            // countdown run on.
            if (live) self->m_pauseTimer = false;
            if (skipped <= Platform::TimeSpan::Zero()) return;
            // The baby's record keeps what was paid for, with or without the panel.
            if (skipped >= left) model->m_lastFeed = Platform::DateTime::MinValue();
            else model->m_lastFeed = model->m_lastFeed - skipped;
            // Saved before the reload and whether or not the panel still lives, because the change
            // belongs to the baby's record.
            if (auto* animals = GlobalDirector::FindService<AnimalService>()) CoreFramework::SavableExtension::Save(animals);
            if (live) self->m_fsm.ExecuteAction(k_actionReload);
        });
    }

    // --- Ready: grown ---

    void BabyItemController::EnterStateReady() { Subscribe(k_stateReady, true); }
    void BabyItemController::ExitStateReady() { Subscribe(k_stateReady, false); }

    void BabyItemController::OnReleasePressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        std::shared_ptr<BabyModel> model = Model();
        std::shared_ptr<AnimalData> species = Species();
        if (!m_popupService || !model || !species) return;
        const bool dinosaur = IsDinosaur(species->m_id);
        auto* popup = m_popupService->QueuePopup<PopupAnimalQuestion>(
            dinosaur ? CoreFramework::PopupIdentifiers::k_animalReleaseDino : CoreFramework::PopupIdentifiers::k_animalRelease, true);
        if (!popup) return;
        // Copied now, so the amount promised in the popup is the amount granted on confirmation.
        const CoreFramework::CurrencyItem reward = species->m_releaseReward;
        popup->InitialiseWithAnimal(*species);
        popup->SetBodyText(LocalisationExtension::LocaliseGame(dinosaur ? Texts::k_releaseBodyDino : Texts::k_releaseBody, Texts::LocaliseReward(reward)));
        // Captures the model, species and reward but not the panel, so a confirmation still takes
        // effect after the panel has closed.
        popup->OnPopupConfirmed.Add([model, species, reward] {
            auto* animals = GlobalDirector::FindService<AnimalService>();
            // A baby released or moved meanwhile (a second question) is not released again.
            if (!animals || !IsLiveBaby(*animals, model)) return;
            animals->ReleaseBaby(model);
            // A static of the scene controller, so the value does not depend on this panel still
            // being there.
            EnclosureSceneController::s_releasedAnimalID = species->m_id;
            if (auto* rewards = GlobalDirector::FindService<RewardService>())
            {
                // The reward is handed over as pending, with its own text naming the released
                // animal, before the ceremony starts.
                RewardData rewardData;
                rewardData.m_currency = reward;
                rewardData.m_body = LocalisationExtension::LocaliseGame(Texts::k_releaseRewardBody, Texts::LocaliseAnimal(species->m_id));
                rewards->AddPendingReward(rewardData);
            }
            // Looked up by species instead of read from the panel's member. Without a category
            // only the ceremony is dropped; the release and the reward are already done.
            auto* categories = GlobalDirector::FindService<CategoryService>();
            if (std::shared_ptr<CategoryData> category = categories ? categories->GetAnimalCategory(species->m_id) : nullptr)
                StartCeremony(&CeremonyService::StartRelease, *category, *species);
        });
    }

    void BabyItemController::OnTransferPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        // The panel moves nothing itself; it passes the model to the listener, which may keep it.
        // Without a baby no event is raised.
        if (std::shared_ptr<BabyModel> model = Model()) OnTransferRequested.Invoke(model);
    }

    void BabyItemController::OnCannotTransferPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        // Repeated presses do not pile up hints: while a toast is displayed only the sound plays.
        if (!m_popupService || m_popupService->HasToastDisplayed()) return;
        if (CoreFramework::PopupView* toast = m_popupService->QueueToastPopup(ToastHint::k_popupID))
            toast->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_hintEnclosureFull));
    }
}
