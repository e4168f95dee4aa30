/*
 * Runs one category's breeding hut as a state machine over a breeding model fetched from
 * CategoryService. Initialise reads the model and picks the idle, active or ready state; the
 * active state polls the countdown until it is done, and the ready state accepts the delivery.
 * RequestBreed, a finished skip and Refresh all lead back through the reload action, so the state
 * is chosen again from the model. The item panel's visibility is tracked in m_panelVisible, and
 * m_pauseTimer holds the countdown still while a skip is being asked for and played.
 */
#include "game/world/enclosure/BreedingHutController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/TweenUtils.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/enclosure/EnclosureCeremonies.h"
#include "game/world/enclosure/BreedingHutView.h"
#include "game/world/enclosure/SkipAnimation.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using Texts = GameTextIdentifiers;

    BreedingHutController::BreedingHutController(CoreFramework::LocalDirector* localDirector, BreedingHutView* view, BreedingItemView* itemView,
                                                 std::shared_ptr<CategoryData> categoryData, std::shared_ptr<CameraController> cameraController)
        : FSMController(localDirector, view), m_view(view), m_itemView(itemView), m_categoryData(std::move(categoryData)),
          m_cameraController(std::move(cameraController))
    {
        if (itemView)
        {
            itemView->Initialise();
            m_fsm.AddSubAnimator(itemView->FSMAnimator());
            itemView->SetHutObject(view ? &view->GetGameObject() : nullptr);
            // The panel is hidden directly here; later changes go through OnHutTapped, which flips
            // m_panelVisible and must stay in step with what is on screen.
            itemView->ShowPanelImmediate(false);
        }
        m_bankService = GlobalDirector::FindService<CoreFramework::BankService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_sceneService = GlobalDirector::FindService<CoreFramework::SceneService>();
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        m_progressService = GlobalDirector::FindService<GameProgressService>();
        m_transactionService = GlobalDirector::FindService<GameTransactionService>();
    }

    void BreedingHutController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateInitialise, [this] { EnterStateInitialise(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateActive, [this] { EnterStateActive(); }, [this] { UpdateStateActive(); }, [this] { ExitStateActive(); });
        m_fsm.RegisterStateCallback(k_stateReady, [this] { EnterStateReady(); }, nullptr, [this] { ExitStateReady(); });
        // The first action comes after the registrations, so that the states it leads to already
        // have their callbacks.
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Disposal can come in any state, so this takes off the handlers of all of them, whichever
    // happen to be attached, and stops a skip animation that may still be running.
    void BreedingHutController::OnDispose()
    {
        CoreFramework::TweenUtils::Stop(m_skipTween, false);
        SubscribeTaps(true, false);
        if (BreedingItemView* item = m_itemView.Get())
        {
            item->OnDeliverRequested.Remove(this, &BreedingHutController::OnDeliverRequested);
            item->OnSkipRequested.Remove(this, &BreedingHutController::OnSkipRequested);
        }
        FSMController::OnDispose();
    }

    // Deferred callbacks take this weak pointer so that they don't keep the controller alive. It
    // needs a shared_ptr that already owns the object, so it can't be called from the constructor.
    std::weak_ptr<BreedingHutController> BreedingHutController::Weak()
    {
        return std::static_pointer_cast<BreedingHutController>(shared_from_this());
    }

    void BreedingHutController::PlaySFX(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    // Fetches the model again instead of editing the one held, which is why RequestBreed and
    // OnDeliverRequested call it after changing the breeding. Without a service or category a
    // blank model stands in, so callers can query it without a null check.
    void BreedingHutController::RetrieveBreedingInfo()
    {
        m_breedingModel = m_categoryService && m_categoryData ? m_categoryService->GetBreedingInfo(m_categoryData->m_id)
                                                              : std::make_shared<BreedingModel>();
    }

    // More than a query: at the limit it also queues the popup that explains the refusal. With
    // m_maxBabies at 3, two babies pass and three are refused. A missing category or animal
    // service refuses silently.
    bool BreedingHutController::CanBreed()
    {
        if (!m_categoryData || !m_animalService) return false;
        if (m_animalService->GetBabyCount(m_categoryData->m_regulars) < m_categoryData->m_maxBabies) return true;
        if (m_popupService)
            if (CoreFramework::PopupView* popup = m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo, true))
            {
                popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_maxBabiesHeader));
                popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_maxBabiesBody, m_categoryData->m_maxBabies));
            }
        return false;
    }

    void BreedingHutController::RequestBreed(const std::string& animal1, const std::string& animal2)
    {
        // Passing CanBreed also proves that m_categoryData and m_animalService are set, which the
        // lines below rely on when they dereference them.
        if (!CanBreed() || !m_categoryService) return;
        std::shared_ptr<AnimalData> species = m_animalService->GetAnimalData(animal1);
        // The first animal alone sets the breeding time; if its species is unknown, the duration
        // is zero.
        Platform::TimeSpan duration = Platform::TimeSpan::FromSeconds(species ? species->m_breedTime : 0);
        // During the tutorial the first breeding takes k_firstBreedingTime instead of the species'
        // own time. The flag is set and a save requested straight away, so later breedings get the
        // normal duration even if the tutorial is still going on.
        if (m_tutorialService && !m_tutorialService->IsTutorialComplete() && m_progressService && !m_progressService->m_firstBreedingDone)
        {
            duration = k_firstBreedingTime;
            m_progressService->m_firstBreedingDone = true;
            m_progressService->RequestSave();
        }
        m_categoryService->StartBreeding(m_categoryData->m_id, animal1, animal2, duration);
        RetrieveBreedingInfo();
        m_fsm.ExecuteAction(k_actionReload);
        // OnHutTapped toggles, so calling it with the panel already open would close it. The check
        // makes this open the panel or leave it open.
        if (!m_panelVisible) OnHutTapped();
    }

    void BreedingHutController::StartTutorial()
    {
        if (BreedingHutView* view = m_view.Get()) view->ShowTutorialArrow(true);
    }

    void BreedingHutController::StopTutorial()
    {
        if (BreedingHutView* view = m_view.Get()) view->ShowTutorialArrow(false);
    }

    void BreedingHutController::Refresh() { m_fsm.ExecuteAction(k_actionReload); }

    // --- states ---

    void BreedingHutController::EnterStateInitialise()
    {
        RetrieveBreedingInfo();
        // An occupied hut goes to ready when its time is up and to breeding otherwise, so a
        // breeding that finished before this state was entered skips the countdown.
        if (m_breedingModel->IsOccupied()) m_fsm.ExecuteAction(m_breedingModel->IsBreedingDone() ? k_actionReady : k_actionBreed);
        else m_fsm.ExecuteAction(k_actionIdle);
    }

    // Handlers are removed before any are added, so subscribing twice in a row still leaves one of
    // each and a tap doesn't toggle the panel twice. With hut false only the panel's close request
    // is handled; the hut and ground handlers are left as they are.
    void BreedingHutController::SubscribeTaps(bool hut, bool subscribe)
    {
        BreedingHutView* view = m_view.Get();
        BreedingItemView* item = m_itemView.Get();
        if (item) item->OnCloseRequested.Remove(this, &BreedingHutController::OnHutTapped);
        if (hut && view) view->OnTapped.Remove(this, &BreedingHutController::OnHutTapped);
        if (hut && m_cameraController) m_cameraController->OnCameraTapped.Remove(this, &BreedingHutController::OnGroundTapped);
        if (!subscribe) return;
        if (item) item->OnCloseRequested.Add(this, &BreedingHutController::OnHutTapped);
        if (hut && view) view->OnTapped.Add(this, &BreedingHutController::OnHutTapped);
        if (hut && m_cameraController) m_cameraController->OnCameraTapped.Add(this, &BreedingHutController::OnGroundTapped);
    }

    void BreedingHutController::EnterStateIdle() { SubscribeTaps(false, true); }
    void BreedingHutController::ExitStateIdle() { SubscribeTaps(false, false); }

    void BreedingHutController::EnterStateActive()
    {
        SubscribeTaps(true, true);
        if (BreedingItemView* item = m_itemView.Get())
        {
            item->ShowDeliver(false);
            item->OnSkipRequested.Add(this, &BreedingHutController::OnSkipRequested);
        }
    }

    void BreedingHutController::ExitStateActive()
    {
        SubscribeTaps(true, false);
        if (BreedingItemView* item = m_itemView.Get()) item->OnSkipRequested.Remove(this, &BreedingHutController::OnSkipRequested);
    }

    void BreedingHutController::UpdateStateActive()
    {
        // While a skip is pending or playing, both the display and the check for completion stop.
        // Otherwise this update would overwrite the animated bar, or enter the ready state before
        // the animation ends.
        if (m_pauseTimer || !m_breedingModel) return;
        const Platform::TimeSpan left = m_breedingModel->GetTimeLeft();
        if (BreedingItemView* item = m_itemView.Get())
        {
            item->SetBreedProgress(m_breedingModel->GetProgress(), left);
            // The price is worked out from the time left on each update, so it follows the
            // countdown instead of staying at its starting value.
            if (m_transactionService) item->SetSkipCost(Texts::GetSkipFlatText(m_transactionService->GetSkipCost(left)));
        }
        if (m_breedingModel->IsBreedingDone()) m_fsm.ExecuteAction(k_actionReady);
    }

    void BreedingHutController::EnterStateReady()
    {
        SubscribeTaps(true, true);
        if (BreedingItemView* item = m_itemView.Get())
        {
            item->ShowDeliver(true);
            item->OnDeliverRequested.Add(this, &BreedingHutController::OnDeliverRequested);
        }
        StopTutorial();
    }

    void BreedingHutController::ExitStateReady()
    {
        SubscribeTaps(true, false);
        if (BreedingItemView* item = m_itemView.Get()) item->OnDeliverRequested.Remove(this, &BreedingHutController::OnDeliverRequested);
    }

    // --- taps ---

    void BreedingHutController::OnHutTapped()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        m_panelVisible = !m_panelVisible;
        if (BreedingItemView* item = m_itemView.Get()) item->ShowPanel(m_panelVisible);
        StopTutorial();
        OnTapped.Invoke();
    }

    void BreedingHutController::OnGroundTapped(Platform::Vector3 /*position*/)
    {
        // A tap on the ground may close the panel but must not open it, hence the check before the
        // toggle.
        if (m_panelVisible) OnHutTapped();
    }

    // --- skip ---

    void BreedingHutController::OnSkipRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_transactionService || !m_breedingModel) return;
        // The ID is copied so that the last callback needs nothing from this controller: it
        // captures the ID alone and looks the service up again, and can therefore apply the skip
        // after the panel's owner is gone.
        const std::string categoryID = m_categoryData ? m_categoryData->m_id : std::string();
        AskToSkipTime(
            *m_transactionService, m_pauseTimer, m_breedingModel->GetTimeLeft(), Weak(),
            [](BreedingHutController& self, Platform::TimeSpan left, Platform::TimeSpan skipped) { self.OnSkipAnswered(left, skipped); },
            [categoryID](Platform::TimeSpan skipped) {
                if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->SkipBreedingTime(categoryID, skipped);
            });
    }

    void BreedingHutController::OnSkipAnswered(Platform::TimeSpan timeLeft, Platform::TimeSpan skipped)
    {
        // Nothing was skipped, so the countdown simply resumes. On the other path m_pauseTimer
        // stays set until the animation's final callback clears it.
        if (skipped <= Platform::TimeSpan::Zero() || !m_breedingModel || !m_categoryService)
        {
            m_pauseTimer = false;
            return;
        }
        // Built from the model before SkipBreedingTime is applied, so the animation has the state
        // from before the skip to start from.
        const SkipAnimation skip = SkipAnimation::Of(*m_breedingModel, timeLeft, skipped);
        m_categoryService->SkipBreedingTime(m_categoryData->m_id, skipped);
        skip.Play(
            m_skipTween, k_skipTime, Weak(),
            [](BreedingHutController& self, float progress, Platform::TimeSpan left) {
                if (BreedingItemView* item = self.m_itemView.Get()) item->SetBreedProgress(progress, left);
            },
            [](BreedingHutController& self) {
                self.m_pauseTimer = false;
                self.PlaySFX(AudioIdentifiers::k_sfxStarburst);
                if (BreedingItemView* item = self.m_itemView.Get())
                    ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, item->PanelTransform());
                // The pause is lifted before the reload, so if time is still left the active state
                // can go on counting; if none is left, the reload can lead to ready.
                self.m_fsm.ExecuteAction(k_actionReload);
            });
    }

    // --- deliver ---

    void BreedingHutController::OnDeliverRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        // Read afresh so that the checks below judge the current breeding and not a model held
        // since an earlier state.
        RetrieveBreedingInfo();
        // A second press of the same delivery finds the hut empty and pays nothing.
        if (!m_breedingModel->IsOccupied() || !m_breedingModel->IsBreedingDone() || !m_animalService || !m_categoryService) return;
        // The reward and the birth ceremony both go by the regular species of the first animal;
        // the second plays no part here.
        std::shared_ptr<AnimalData> species = m_animalService->GetAnimalData(AnimalData::GetRegularID(m_breedingModel->m_animal1));
        // Leaving before the deposit and EndBreeding keeps the hut occupied, so a breeding whose
        // species can't be found is neither paid nor lost.
        if (!species) return;
        if (m_bankService) m_bankService->Deposit(AnimalData::k_currencyCredits, species->m_breedReward.m_value);
        m_categoryService->EndBreeding(m_categoryData->m_id);
        // Replaces the finished breeding's model before the ceremony starts, so a further press is
        // checked against the hut as EndBreeding left it.
        RetrieveBreedingInfo();
        StartCeremony(&CeremonyService::StartBirth, *m_categoryData, *species);
    }
}
