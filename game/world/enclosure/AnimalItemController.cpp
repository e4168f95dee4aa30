/*
 * Drives the panel of one adult animal as a small state machine. SetAnimal stores the animal with
 * its data and asks for a reload; EnterStateInitialise then fills the view and picks idle or
 * sleeping, and the states bind the view's buttons on entry and unbind them on exit through
 * Subscribe. The button handlers raise an event for the panel's owner, show a hint, or open a
 * popup or a purchase. An answer to a purchase or to the return question may arrive after the
 * panel has gone, so those callbacks reach the controller only through a weak pointer.
 */
#include "game/world/enclosure/AnimalItemController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextUtils.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupData.h"
#include "game/meta/ui/ToastHint.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/enclosure/EnclosureCeremonies.h"
#include "game/world/enclosure/AnimalItemView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/RewardsContainer.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using Texts = GameTextIdentifiers;

    AnimalItemController::AnimalItemController(CoreFramework::LocalDirector* localDirector, AnimalItemView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        // The services are looked up once and may be null, which is why the handlers test the
        // pointers before use.
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_metricsService = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_ceremonyService = GlobalDirector::FindService<CeremonyService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
        m_transactionService = GlobalDirector::FindService<GameTransactionService>();
    }

    void AnimalItemController::OnConstructed()
    {
        // The callbacks are given in the order enter, update, exit. Sleeping is the one state with
        // an update, because its text and price change as time passes.
        m_fsm.RegisterStateCallback(k_stateInitialise, [this] { EnterStateInitialise(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateSleeping, [this] { EnterStateSleeping(); }, [this] { UpdateStateSleeping(); },
                                    [this] { ExitStateSleeping(); });
        m_fsm.RegisterStateCallback(k_stateIll, [this] { EnterStateIll(); }, nullptr, [this] { ExitStateIll(); });
    }

    void AnimalItemController::OnDispose()
    {
        // Unbinds the buttons of all three states, whichever is active. Removing a handler that
        // was not bound is normal here, as Subscribe does it before each add too.
        Subscribe(true, true, true, false);
        SceneFSMController::OnDispose();
    }

    std::weak_ptr<AnimalItemController> AnimalItemController::Weak()
    {
        // Needs a controller already owned by a shared_ptr, so it cannot be called from the
        // constructor, where shared_from_this would throw.
        return std::static_pointer_cast<AnimalItemController>(shared_from_this());
    }

    EnclosedController* AnimalItemController::GetAnimal() const
    {
        // An animal that is disposed but still held by someone counts as gone. The result is a raw
        // pointer that keeps nothing alive, so fetch it anew for each use instead of storing it.
        // The cast holds because SetAnimal fills the weak pointer from an EnclosedController.
        std::shared_ptr<CoreFramework::Controller> animal = m_animalController.lock();
        return animal && !animal->IsDisposed() ? static_cast<EnclosedController*>(animal.get()) : nullptr;
    }

    void AnimalItemController::SetAnimal(EnclosedController* animalController)
    {
        // Everything is cleared first, so that a null animal or a missing service cannot leave the
        // previous animal's data in the panel.
        m_animalController.reset();
        m_animalData.reset();
        m_categoryData.reset();
        if (animalController)
        {
            m_animalController = animalController->weak_from_this();
            // The ID in the enclosed model takes precedence; the controller's own ID serves only
            // when there is no model.
            const std::string& animalID = animalController->GetEnclosedModel() ? animalController->GetEnclosedModel()->m_animalID
                                                                                : animalController->AnimalID();
            if (m_animalService) m_animalData = m_animalService->GetAnimalData(animalID);
            if (m_categoryService) m_categoryData = m_categoryService->GetAnimalCategory(animalID);
        }
        m_fsm.ExecuteAction(k_actionReload);
    }

    void AnimalItemController::OnBackButtonRequest()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        OnCloseRequested.Invoke();
    }

    CoreFramework::CurrencyItem AnimalItemController::GetWakeCost(Platform::TimeSpan timeLeft)
    {
        const float seconds = static_cast<float>(timeLeft.TotalSeconds());
        // Rounds up, so a part that has begun costs a whole unit of food: if k_wakeSecondsPerFood
        // were 60, 61 seconds would give 1.02 and cost 2. A negative time is raised to 0 and costs
        // nothing.
        return CoreFramework::CurrencyItem(AnimalData::k_currencyFood, static_cast<int32_t>(std::ceil(std::max(0.0f, seconds) / k_wakeSecondsPerFood)));
    }

    // --- Initialise ---

    void AnimalItemController::EnterStateInitialise()
    {
        AnimalItemView* view = m_view.Get();
        // Without data the machine stays in this state with no buttons bound, until SetAnimal asks
        // for another reload.
        if (!m_animalData || !m_animalService || !view) return;
        const std::string& animalID = m_animalData->m_id;
        // Active adults are counted for the animal's whole group, whereas tokens are counted for
        // this one ID.
        const int32_t active = m_animalService->GetAnimalActive(AnimalService::GetAnimalGroup(animalID));
        const int32_t tokens = m_animalService->GetAnimalTokens(animalID);
        const CoreFramework::CurrencyItem price = m_animalService->GetSkipCost(animalID, m_animalData->m_mythicalCost);
        const bool mythical = AnimalData::IsMythical(animalID);
        std::string tokenText;
        // A mythical animal has no further upgrade, so only its token count is shown. With 3
        // tokens, a cost of 10 and a price above 0 the text gets 3, 10 and the price; at a price
        // of 0 it gets just 3 and 10.
        if (mythical) tokenText = CoreFramework::StringFormat::Format(k_tokensMythicalFormat, tokens);
        else if (price.m_value > 0)
            tokenText = CoreFramework::StringFormat::Format(k_skipFormat, tokens, m_animalData->m_mythicalCost, Texts::LocaliseCost(price));
        else tokenText = CoreFramework::StringFormat::Format(k_tokensFormat, tokens, m_animalData->m_mythicalCost);
        view->Initialise(*m_animalData, active, tokenText);

        m_breedingModel = m_categoryService && m_categoryData ? m_categoryService->GetBreedingInfo(m_categoryData->m_id) : nullptr;
        const bool hutBusy = m_breedingModel && m_breedingModel->IsOccupied();
        // Breeding takes at least two active adults and a free hut: 2 adults with a free hut
        // enable the button, while 1 adult or a busy hut disables it.
        view->EnableBreedButton(!(active < 2 || hutBusy));
        // The tokens have to reach the full cost: 10 of 10 enables the upgrade, 9 of 10 does not,
        // and a mythical animal is refused at any count.
        view->EnableUpgradeButton(!(mythical || tokens < m_animalData->m_mythicalCost));

        EnclosedController* animal = GetAnimal();
        // An animal that is gone or has no model counts as rested, which leads to idle.
        const bool tired = animal && animal->GetEnclosedModel() && animal->GetEnclosedModel()->m_tired;
        m_fsm.ExecuteAction(tired ? k_actionSleep : k_actionIdle);
    }

    // --- subscriptions ---

    void AnimalItemController::Subscribe(bool idle, bool sleeping, bool ill, bool subscribe)
    {
        AnimalItemView* view = m_view.Get();
        // Done before the view is tested, so that the back button is released even when the view
        // is already gone.
        if (subscribe) RegisterBackButton();
        else UnregisterBackButton();
        if (!view) return;
        if (subscribe) view->ShowStateButtons(idle, sleeping);
        auto bind = [subscribe](Platform::Event<>& event, AnimalItemController* self, void (AnimalItemController::*handler)()) {
            // Removing before adding leaves one handler however often a state is entered; with
            // two, a single tap would run the handler twice.
            event.Remove(self, handler);
            if (subscribe) event.Add(self, handler);
        };
        // Every state listens to info and featured.
        bind(view->OnInfoRequested, this, &AnimalItemController::OnInfoPressed);
        bind(view->OnFeaturedRequested, this, &AnimalItemController::OnFeaturedPressed);
        if (idle || sleeping) bind(view->OnReturnRequested, this, &AnimalItemController::OnReturnPressed);
        if (idle)
        {
            bind(view->OnBreedRequested, this, &AnimalItemController::OnBreedPressed);
            bind(view->OnCannotBreedRequested, this, &AnimalItemController::OnCannotBreedPressed);
            bind(view->OnUpgradeRequested, this, &AnimalItemController::OnUpgradePressed);
            bind(view->OnCannotUpgradeRequested, this, &AnimalItemController::OnCannotUpgradePressed);
        }
        if (sleeping) bind(view->OnWakeRequested, this, &AnimalItemController::OnWakePressed);
        if (ill) bind(view->OnCureRequested, this, &AnimalItemController::OnCurePressed);
    }

    // Each enter and exit pair must pass the same flags; otherwise a handler would stay bound
    // after its state has ended.
    void AnimalItemController::EnterStateIdle() { Subscribe(true, false, false, true); }
    void AnimalItemController::ExitStateIdle() { Subscribe(true, false, false, false); }
    void AnimalItemController::EnterStateSleeping() { Subscribe(false, true, false, true); }
    void AnimalItemController::ExitStateSleeping() { Subscribe(false, true, false, false); }
    void AnimalItemController::EnterStateIll() { Subscribe(false, false, true, true); }
    void AnimalItemController::ExitStateIll() { Subscribe(false, false, true, false); }

    // --- Sleeping ---

    Platform::TimeSpan AnimalItemController::SleepLeft() const
    {
        EnclosedController* animal = GetAnimal();
        // Zero reads as sleep that is over, so a panel whose animal has vanished leaves the
        // sleeping state at its next update.
        if (!animal || !animal->GetEnclosedModel() || !m_animalService) return Platform::TimeSpan::Zero();
        return m_animalService->GetSleepTimer(*animal->GetEnclosedModel());
    }

    void AnimalItemController::UpdateStateSleeping()
    {
        // While a purchase is being answered the price must not change, nor the sleep run out,
        // underneath it.
        if (m_pauseTimer) return;
        const Platform::TimeSpan left = SleepLeft();
        // The text is nested: the cost goes into the skip label, and that label goes into the wake
        // text beside the time left.
        const std::string skip = LocalisationExtension::LocaliseGame(Texts::k_skipButtonFlat, Texts::LocaliseCost(GetWakeCost(left)));
        if (AnimalItemView* view = m_view.Get())
            view->SetWakeUpText(LocalisationExtension::LocaliseGame(Texts::k_wakeButton, skip, CoreFramework::TextUtils::GetTimeString(left)));
        if (left <= Platform::TimeSpan::Zero())
        {
            // Has to come before the reload, which reads m_tired to choose between sleeping and
            // idle.
            if (EnclosedController* animal = GetAnimal()) animal->WakeUp();
            m_fsm.ExecuteAction(k_actionReload);
        }
    }

    void AnimalItemController::OnWakePressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_transactionService) return;
        // Set only once the service is known to exist, because the callback below is what clears
        // it; without a purchase the countdown would stay frozen.
        m_pauseTimer = true;
        // Read once, so that the time to skip and its price belong to the same moment.
        const Platform::TimeSpan left = SleepLeft();
        std::weak_ptr<AnimalItemController> weak = Weak();
        m_transactionService->TrySkipTimeNoAd(left, GetWakeCost(left), [weak](Platform::TimeSpan skipped) {
            std::shared_ptr<AnimalItemController> self = weak.lock();
            if (!self || self->IsDisposed()) return;
            // Cleared before the result is looked at, so that the countdown resumes after a
            // declined offer as well.
            self->m_pauseTimer = false;
            // Nothing skipped means that the animal sleeps on.
            if (skipped <= Platform::TimeSpan::Zero()) return;
            if (EnclosedController* animal = self->GetAnimal()) animal->WakeUp();
            self->m_fsm.ExecuteAction(k_actionReload);
        });
    }

    // --- buttons ---

    void AnimalItemController::PlaySFX(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    void AnimalItemController::ShowHint(const std::string& text) const
    {
        // A hint is dropped while a toast is showing, so that repeated taps do not pile up a queue
        // of them.
        if (!m_popupService || m_popupService->HasToastDisplayed()) return;
        if (CoreFramework::PopupView* toast = m_popupService->QueueToastPopup(ToastHint::k_popupID)) toast->SetBodyText(text);
    }

    void AnimalItemController::OnBreedPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        OnBreedRequested.Invoke();
    }

    void AnimalItemController::OnCannotBreedPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        // The hut is asked again at the tap, as its state may have changed since the panel was
        // filled. If it is busy and there are also too few adults, the busy hint is the one shown.
        const bool busy = m_breedingModel && m_breedingModel->IsOccupied();
        ShowHint(LocalisationExtension::LocaliseGame(busy ? Texts::k_hintBreedBusy : Texts::k_hintBreedAmount));
    }

    void AnimalItemController::OnUpgradePressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        OnUpgradeRequested.Invoke();
    }

    void AnimalItemController::OnCannotUpgradePressed()
    {
        if (!m_animalData || !m_animalService) return;
        const std::string animalID = m_animalData->m_id;
        const std::string name = Texts::LocaliseAnimal(animalID);
        // The upgrade button is disabled for two reasons. An animal that is already mythical gets
        // only a hint, while one short of tokens goes on to the offer to buy the rest.
        if (AnimalData::IsMythical(animalID))
        {
            PlaySFX(AudioIdentifiers::k_sfxButtonBack);
            ShowHint(LocalisationExtension::LocaliseGame(Texts::k_hintAlreadyMythical, name));
            return;
        }
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_transactionService) return;
        const int32_t cost = m_animalData->m_mythicalCost;
        // With a cost of 10 and 7 tokens held, 3 are needed; this number appears in the question
        // and later in the logged event.
        const int32_t needed = cost - m_animalService->GetAnimalTokens(animalID);
        // Asked for again instead of kept from EnterStateInitialise, so that the price follows the
        // tokens held now.
        const CoreFramework::CurrencyItem price = m_animalService->GetSkipCost(animalID, cost);
        PopupData popup;
        popup.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        popup.m_body = LocalisationExtension::LocaliseGame(Texts::k_skipUpgradeBody, needed, Texts::LocaliseCost(price));
        popup.m_confirm = Texts::LocaliseCost(price);

        // What was paid for is the adult's record and the ceremony, both
        // reached without the panel; only the hint needs a live panel.
        EnclosedController* animal = GetAnimal();
        // The shared pointer keeps the record alive until the answer and names this very adult,
        // not just its kind.
        std::shared_ptr<EnclosedModel> model = animal ? animal->GetEnclosedModel() : nullptr;
        std::shared_ptr<AnimalData> animalData = m_animalData;
        std::shared_ptr<CategoryData> categoryData = m_categoryData;
        std::weak_ptr<AnimalItemController> weak = Weak();
        m_transactionService->TryToSpend(popup, TransactionData(price), [weak, model, animalData, categoryData, needed, name](bool paid) {
            if (!paid)
            {
                std::shared_ptr<AnimalItemController> self = weak.lock();
                if (self && !self->IsDisposed()) self->ShowHint(LocalisationExtension::LocaliseGame(Texts::k_hintNotEnoughTokens, name));
                return;
            }
            // Looked up again instead of read from the panel, which may no longer exist when the
            // answer comes.
            auto* animals = GlobalDirector::FindService<AnimalService>();
            if (!animals || !model) return;
            // An adult gone meanwhile (returned, or upgraded by another answer) is not upgraded again.
            const AnimalService::EnclosedModels enclosed = animals->GetEnclosedModels(model->m_animalID);
            if (std::find(enclosed.begin(), enclosed.end(), model) == enclosed.end()) return;
            animals->UpgradeAnimal(model);
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent("upgrade_skipped", DazudodarUvevoro::MetricsIdentifiers::k_keyAmount, needed);
            // Uses the data captured with the question, since the panel may have been given
            // another animal in the meantime.
            if (categoryData && animalData) StartCeremony(&CeremonyService::StartMythical, *categoryData, *animalData);
        });
    }

    void AnimalItemController::OnReturnPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_popupService || !m_animalData) return;
        auto* popup = m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_gameQuestion, true);
        if (!popup) return;
        // Copied now, so that the sum paid on confirmation is the one named in the question,
        // whatever the panel shows by then.
        const CoreFramework::CurrencyItem reward = m_animalData->m_returnReward;
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_returnHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_returnBody, Texts::LocaliseAnimal(m_animalData->m_id), Texts::LocaliseReward(reward)));
        EnclosedController* animal = GetAnimal();
        std::shared_ptr<EnclosedModel> model = animal ? animal->GetEnclosedModel() : nullptr;
        std::weak_ptr<AnimalItemController> weak = Weak();
        // Only a confirmation has a handler here, so any other way of closing the popup leaves the
        // animal where it is.
        popup->OnPopupConfirmed.Add([weak, model, reward] {
            auto* animals = GlobalDirector::FindService<AnimalService>();
            // An adult already gone (returned twice, or breeding meanwhile) pays nothing.
            if (!animals || !model) return;
            const AnimalService::EnclosedModels shown = animals->GetEnclosedModels(model->m_animalID);
            // Compares pointers, so another adult of the same kind does not pass for this one.
            if (std::find(shown.begin(), shown.end(), model) == shown.end()) return;
            // Removed before anything is paid: a second confirmation then fails the search above
            // and earns nothing.
            animals->RemoveAnimal(model);
            // Only this event needs a live panel; the reward below is paid with or without one.
            if (std::shared_ptr<AnimalItemController> self = weak.lock(); self && !self->IsDisposed()) self->OnAnimalReturned.Invoke();
            DazudodarUvevoro::RewardsContainer rewards;
            rewards.m_currencies[reward.m_currencyID] = reward.m_value;
            if (auto* transactions = GlobalDirector::FindService<GameTransactionService>()) transactions->Reward(rewards);
        });
    }

    void AnimalItemController::OnInfoPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        // Needs just the stored data, so it still works when the animal itself is gone.
        if (m_animalService && m_animalData) m_animalService->ShowAnimalInfo(m_animalData->m_id);
    }

    void AnimalItemController::OnFeaturedPressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_popupService || !m_animalData) return;
        auto* popup = m_popupService->QueuePopup<PopupCustomInfo>(CoreFramework::PopupIdentifiers::k_gameInfoImage);
        if (!popup) return;
        // Only the picture depends on the animal; the header and body are the same for all of
        // them.
        popup->SetSprite(GameUtils::GetAnimalSprite(m_animalData->m_id));
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_animalFeaturedHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_animalFeaturedBody));
    }

    void AnimalItemController::OnCurePressed()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        // Leaves the ill state by way of EnterStateInitialise, which refreshes the view and
        // chooses sleeping or idle.
        m_fsm.ExecuteAction(k_actionReload);
    }
}
