#include "game/world/enclosure/IncubatorController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/TextUtils.h"
#include "framework/util/TweenUtils.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/activities/drilling/SampleItemView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupData.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ToastHint.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/IncubatorModel.h"
#include "game/model/TransactionData.h"
#include "game/world/enclosure/EnclosureCeremonies.h"
#include "game/world/enclosure/IncubatorView.h"
#include "game/world/enclosure/SkipAnimation.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using Texts = GameTextIdentifiers;

    namespace
    {
        void ShowToast(const std::string& text)
        {
            auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
            if (!popups || popups->HasToastDisplayed()) return;
            if (CoreFramework::PopupView* toast = popups->QueueToastPopup(ToastHint::k_popupID)) toast->SetBodyText(text);
        }

        // Starts the hatching and refreshes the incubator when it is still there.
        void StartIncubation(const std::weak_ptr<IncubatorController>& weak, const std::string& categoryID, const std::string& animalID,
                             Platform::TimeSpan duration)
        {
            if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->StartIncubating(categoryID, animalID, duration);
            if (std::shared_ptr<IncubatorController> self = weak.lock(); self && !self->IsDisposed()) self->Refresh();
        }
    }

    IncubatorController::IncubatorController(CoreFramework::LocalDirector* localDirector, IncubatorView* view, std::shared_ptr<CategoryData> categoryData)
        : FSMController(localDirector, view), m_incubatorView(view), m_categoryData(std::move(categoryData))
    {
        m_bankService = GlobalDirector::FindService<CoreFramework::BankService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_sceneService = GlobalDirector::FindService<CoreFramework::SceneService>();
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_metricsService = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        m_progressService = GlobalDirector::FindService<GameProgressService>();
        m_transactionService = GlobalDirector::FindService<GameTransactionService>();
    }

    void IncubatorController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateInitialise, [this] { EnterStateInitialise(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateActive, [this] { EnterStateActive(); }, [this] { UpdateStateActive(); }, [this] { ExitStateActive(); });
        m_fsm.RegisterStateCallback(k_stateReady, [this] { EnterStateReady(); }, nullptr, nullptr);
        m_fsm.ExecuteAction(k_actionNext);
    }

    void IncubatorController::OnDispose()
    {
        SubscribeTap(&IncubatorController::OpenPopup, false);
        SubscribeTap(&IncubatorController::OnCollectRequested, false);
        if (IncubatorPopupView* popup = m_popupView.Get())
        {
            OnPopupClosed(popup);
            popup->RequestDismiss();
        }
        CoreFramework::TweenUtils::Stop(m_skipTween, false);
        FSMController::OnDispose();
    }

    std::weak_ptr<IncubatorController> IncubatorController::Weak() { return std::static_pointer_cast<IncubatorController>(shared_from_this()); }

    void IncubatorController::PlaySFX(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    IncubatorModel* IncubatorController::GetIncubatorModel() const
    {
        return m_categoryService && m_categoryData ? m_categoryService->GetIncubator(m_categoryData->m_id) : nullptr;
    }

    void IncubatorController::Refresh()
    {
        if (IncubatorPopupView* popup = m_popupView.Get(); popup && m_categoryData) popup->Initialise(*m_categoryData);
        m_fsm.ExecuteAction(k_actionReload);
    }

    void IncubatorController::StopTutorial()
    {
        if (IncubatorView* view = m_incubatorView.Get()) view->ShowTutorialArrow(false);
    }

    std::string IncubatorController::GetTokenMissingToast(const std::string& animalID) const
    {
        if (m_animalService && m_animalService->IsAnimalDiscovered(animalID))
            return LocalisationExtension::LocaliseGame(Texts::k_hintNotEnoughTokens, Texts::LocaliseAnimal(animalID));
        return LocalisationExtension::LocaliseGame(Texts::k_hintNotEnoughTokens);
    }

    // --- states ---

    void IncubatorController::EnterStateInitialise()
    {
        if (m_categoryService && m_categoryData) m_categoryService->CreateIncubator(m_categoryData->m_id);
        IncubatorModel* incubator = GetIncubatorModel();
        if (incubator && incubator->IsOccupied()) m_fsm.ExecuteAction(incubator->IsIncubatingDone() ? k_actionReady : k_actionIncubate);
        else m_fsm.ExecuteAction(k_actionIdle);
    }

    void IncubatorController::SubscribeTap(void (IncubatorController::*handler)(), bool subscribe)
    {
        IncubatorView* view = m_incubatorView.Get();
        if (!view) return;
        view->OnTapped.Remove(this, handler);
        if (subscribe) view->OnTapped.Add(this, handler);
    }

    void IncubatorController::EnterStateIdle() { SubscribeTap(&IncubatorController::OpenPopup, true); }
    void IncubatorController::ExitStateIdle() { SubscribeTap(&IncubatorController::OpenPopup, false); }

    void IncubatorController::EnterStateActive()
    {
        SubscribeTap(&IncubatorController::OpenPopup, true);
        RegisterActiveSample();
    }

    void IncubatorController::ExitStateActive() { SubscribeTap(&IncubatorController::OpenPopup, false); }

    void IncubatorController::UpdateStateActive()
    {
        SampleItemView* sample = m_activeSample.Get();
        IncubatorModel* incubator = GetIncubatorModel();
        if (m_pauseTimer || !sample || !incubator) return;
        const Platform::TimeSpan left = incubator->GetTimeLeft();
        sample->SetTimeLeft(CoreFramework::TextUtils::GetTimeString(left));
        if (m_transactionService) sample->SetSkipCost(Texts::GetSkipFlatText(m_transactionService->GetSkipCost(left)));
        if (incubator->IsIncubatingDone()) m_fsm.ExecuteAction(k_actionReady);
    }

    void IncubatorController::EnterStateReady()
    {
        SubscribeTap(&IncubatorController::OnCollectRequested, true);
        StopTutorial();
        if (SampleItemView* sample = m_activeSample.Get()) sample->SetStateReady();
    }

    // --- the popup ---

    void IncubatorController::OpenPopup()
    {
        if (!m_popupService || !m_categoryData || m_popupView) return;
        auto* popup = m_popupService->QueuePopup<IncubatorPopupView>(CoreFramework::PopupIdentifiers::k_incubator, true);
        if (!popup) return;
        m_popupView = popup;
        popup->Initialise(*m_categoryData);
        popup->OnIncubateRequested.Add(this, &IncubatorController::OnIncubateRequested);
        popup->OnDrillRequested.Add(this, &IncubatorController::OnDrillRequested);
        popup->OnPopupDismissed.Add(this, &IncubatorController::OnPopupClosed);
        popup->OnPopupPresented.Add([](CoreFramework::PopupView*) {
            if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) tutorial->ShowDnaIncubator();
        });
        RegisterActiveSample();
    }

    void IncubatorController::RegisterActiveSample()
    {
        IncubatorPopupView* popup = m_popupView.Get();
        IncubatorModel* incubator = GetIncubatorModel();
        if (m_activeSample || !popup || !incubator || !incubator->IsOccupied()) return;
        SampleItemView* sample = popup->GetSample(incubator->m_animal);
        if (!sample) return;
        m_activeSample = sample;
        sample->SetStateActive();
        sample->OnSkipRequested.Add(this, &IncubatorController::OnSkipRequested);
        sample->OnConfirmRequested.Add(this, &IncubatorController::OnCollectRequested);
    }

    void IncubatorController::OnPopupClosed(CoreFramework::PopupView* /*popup*/)
    {
        if (IncubatorPopupView* popup = m_popupView.Get())
        {
            popup->OnIncubateRequested.Remove(this, &IncubatorController::OnIncubateRequested);
            popup->OnDrillRequested.Remove(this, &IncubatorController::OnDrillRequested);
            popup->OnPopupDismissed.Remove(this, &IncubatorController::OnPopupClosed);
        }
        if (SampleItemView* sample = m_activeSample.Get())
        {
            sample->OnSkipRequested.Remove(this, &IncubatorController::OnSkipRequested);
            sample->OnConfirmRequested.Remove(this, &IncubatorController::OnCollectRequested);
        }
        m_popupView = nullptr;
        m_activeSample = nullptr;
    }

    void IncubatorController::OnDrillRequested()
    {
        if (!m_categoryData) return;
        DrillLocalDirector::s_categoryID = m_categoryData->m_id;
        if (m_sceneService) m_sceneService->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_drill);
    }

    // --- incubation ---

    void IncubatorController::OnIncubateRequested(const std::string& animalID)
    {
        IncubatorModel* incubator = GetIncubatorModel();
        if (!incubator || !m_categoryData || !m_animalService || !m_popupService) return;
        std::string hint;
        if (incubator->IsOccupied()) hint = LocalisationExtension::LocaliseGame(Texts::k_hintIncubatorBusy);
        else if (m_animalService->GetBabyCount(m_categoryData->m_regulars) < m_categoryData->m_maxBabies)
        {
            std::shared_ptr<AnimalData> species = m_animalService->GetAnimalData(animalID);
            if (!species) return;
            PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
            auto* question = m_popupService->QueuePopup<PopupAnimalQuestion>(CoreFramework::PopupIdentifiers::k_incubateRequest, true);
            if (!question) return;
            question->InitialiseWithAnimal(*species);
            question->SetAnimalSprite(GameUtils::GetPrintSprite(animalID));
            question->SetAnimalAmount(species->m_incubateCost);
            std::weak_ptr<IncubatorController> weak = Weak();
            question->OnPopupConfirmed.Add([weak, animalID] {
                if (std::shared_ptr<IncubatorController> self = weak.lock(); self && !self->IsDisposed()) self->OnIncubateConfirmed(animalID);
            });
        }
        else
        {
            PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
            if (CoreFramework::PopupView* info = m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo, true))
            {
                info->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_maxBabiesHeader));
                info->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_maxBabiesBody, m_categoryData->m_maxBabies));
            }
        }
        if (!hint.empty() && !m_popupService->HasToastDisplayed())
        {
            PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
            ShowToast(hint);
        }
    }

    void IncubatorController::OnIncubateConfirmed(const std::string& animalID)
    {
        std::shared_ptr<AnimalData> species = m_animalService ? m_animalService->GetAnimalData(animalID) : nullptr;
        IncubatorModel* incubator = GetIncubatorModel();
        // Two questions answered in turn: the second finds the incubator busy.
        if (!species || !m_categoryData || !incubator || incubator->IsOccupied()) return;
        const Platform::TimeSpan duration = Platform::TimeSpan::FromSeconds(species->m_incubateTime);
        const int32_t cost = species->m_incubateCost;
        const std::string categoryID = m_categoryData->m_id;
        if (m_animalService->CanAfford(animalID, cost))
        {
            m_animalService->RemoveAnimalTokens(animalID, cost);
            StartIncubation(Weak(), categoryID, animalID, duration);
            return;
        }
        if (!m_transactionService) return;
        const int32_t owned = m_animalService->GetAnimalTokens(animalID);
        const int32_t needed = cost - owned;
        const CoreFramework::CurrencyItem price = m_animalService->GetSkipCost(animalID, cost);
        PopupData popup;
        popup.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        popup.m_body = LocalisationExtension::LocaliseGame(Texts::k_skipIncubateBody, needed, Texts::LocaliseCost(price));
        popup.m_confirm = Texts::LocaliseCost(price);
        std::weak_ptr<IncubatorController> weak = Weak();
        const std::string toast = GetTokenMissingToast(animalID);
        m_transactionService->TryToSpend(popup, TransactionData(price), [weak, categoryID, animalID, duration, needed, owned, toast](bool paid) {
            if (!paid)
            {
                if (std::shared_ptr<IncubatorController> self = weak.lock(); self && !self->IsDisposed()) ShowToast(toast);
                return;
            }
            auto* animals = GlobalDirector::FindService<AnimalService>();
            auto* categories = GlobalDirector::FindService<CategoryService>();
            IncubatorModel* incubator = categories ? categories->GetIncubator(categoryID) : nullptr;
            // Paid after a detour to the shop: the incubator may have been filled meanwhile.
            if (!animals || !incubator || incubator->IsOccupied()) return;
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(k_eventIncubateSkipped, DazudodarUvevoro::MetricsIdentifiers::k_keyAmount, needed);
            // The price paid for what was missing; whatever is owned now goes in.
            animals->RemoveAnimalTokens(animalID, std::min(animals->GetAnimalTokens(animalID), owned));
            StartIncubation(weak, categoryID, animalID, duration);
        });
    }

    // --- skip ---

    void IncubatorController::OnSkipRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        IncubatorModel* incubator = GetIncubatorModel();
        if (!m_transactionService || !incubator) return;
        const std::string categoryID = m_categoryData ? m_categoryData->m_id : std::string();
        AskToSkipTime(
            *m_transactionService, m_pauseTimer, incubator->GetTimeLeft(), Weak(),
            [](IncubatorController& self, Platform::TimeSpan left, Platform::TimeSpan skipped) { self.OnSkipAnswered(left, skipped); },
            [categoryID](Platform::TimeSpan skipped) {
                if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->SkipIncubatingTime(categoryID, skipped);
            });
    }

    void IncubatorController::OnSkipAnswered(Platform::TimeSpan timeLeft, Platform::TimeSpan skipped)
    {
        IncubatorModel* incubator = GetIncubatorModel();
        if (skipped <= Platform::TimeSpan::Zero() || !incubator || !m_categoryService)
        {
            m_pauseTimer = false;
            return;
        }
        const SkipAnimation skip = SkipAnimation::Of(*incubator, timeLeft, skipped);
        m_categoryService->SkipIncubatingTime(m_categoryData->m_id, skipped);
        skip.Play(
            m_skipTween, k_skipTime, Weak(),
            [](IncubatorController& self, float /*progress*/, Platform::TimeSpan left) {
                if (SampleItemView* sample = self.m_activeSample.Get()) sample->SetTimeLeft(CoreFramework::TextUtils::GetTimeString(left));
            },
            [](IncubatorController& self) {
                self.m_pauseTimer = false;
                self.PlaySFX(AudioIdentifiers::k_sfxStarburst);
                if (SampleItemView* sample = self.m_activeSample.Get())
                    ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, sample->ParticleHolder());
                if (IncubatorModel* model = self.GetIncubatorModel(); model && model->IsIncubatingDone()) self.m_fsm.ExecuteAction(k_actionReady);
            });
    }

    // --- collect ---

    void IncubatorController::OnCollectRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        IncubatorModel* incubator = GetIncubatorModel();
        // The card's confirm and a tap in one frame collect one baby.
        if (!incubator || !incubator->IsOccupied() || !incubator->IsIncubatingDone() || !m_animalService || !m_categoryService) return;
        std::shared_ptr<AnimalData> species = m_animalService->GetAnimalData(incubator->m_animal);
        if (!species) return;
        m_categoryService->EndIncubating(m_categoryData->m_id);
        StartCeremony(&CeremonyService::StartIncubate, *m_categoryData, *species);
    }
}
