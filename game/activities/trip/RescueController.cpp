/*
 * Runs the course shared by the rescues as a state machine: the intro creates the animals, Idle
 * and Rescuing hold the play, and Win and Lost close an attempt. OnConstructed loads the
 * enclosure, its wilderness and the difficulty data first, and starts the machine only when none
 * of that failed. States subscribe to view and camera events on entry and mostly unsubscribe on
 * exit; OnDispose clears what remains. m_animals keeps the created animals alive, while the size
 * of m_rescuedAnimals sets the bonus paid in OnFinished. Services are looked up once and checked
 * for null before use.
 */
#include "game/activities/trip/RescueController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/activities/trip/RescueView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ToastHint.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleService.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/WildController.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/InventoryItem.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/RewardsContainer.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;

    RescueController::RescueController(CoreFramework::LocalDirector* localDirector, RescueView* view,
                                       std::shared_ptr<CameraController> cameraController)
        : SceneFSMController(localDirector, view, DazudodarUvevoro::SceneIdentifiers::k_mainMenu),
          m_view(view),
          m_cameraController(std::move(cameraController))
    {
        m_animals.reserve(100);
        m_rescuedAnimals.reserve(10);
        m_popupService = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
        m_metricsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_ceremonyService = CoreFramework::GlobalDirector::FindService<CeremonyService>();
        m_tutorialService = CoreFramework::GlobalDirector::FindService<TutorialService>();
        m_categoryService = CoreFramework::GlobalDirector::FindService<CategoryService>();
        m_settingsService = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        m_achievementService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AchievementService>();
        m_transactionService = CoreFramework::GlobalDirector::FindService<GameTransactionService>();
        m_playerSettingsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::PlayerSettingsService>();
        if (localDirector) m_animalFactory = localDirector->GetFactory<AnimalFactory>();
        // The enclosure is chosen through a static of the director, which must be set before this
        // constructor runs. A failed lookup is not reported here but in OnConstructed.
        if (m_categoryService) m_categoryData = m_categoryService->GetCategoryData(RescueLocalDirector::s_categoryID);
    }

    RescueController::~RescueController() = default;

    // Callbacks that may outlive the controller capture this instead of the raw pointer. It needs
    // a shared_ptr that already owns the object, so it cannot be called from the constructor.
    std::weak_ptr<RescueController> RescueController::Weak() { return std::static_pointer_cast<RescueController>(shared_from_this()); }

    RescueView* RescueController::GetRescueView() const { return m_view.Get(); }

    // The state machine identifies its current state by hash, so the name is hashed the same way
    // before comparing.
    bool RescueController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    void RescueController::Fail(const std::string& reason)
    {
        // The first reason wins: a later failure is usually a consequence of the earlier one and
        // would hide it.
        if (m_failure.empty()) m_failure = reason;
    }

    void RescueController::OnConstructed()
    {
        SceneFSMController::OnConstructed();
        // Each failure below returns before the state callbacks are registered and the first
        // action is run, so a failed rescue never enters the intro.
        if (!m_categoryData)
        {
            Fail("no enclosure \"" + RescueLocalDirector::s_categoryID + "\"");
            return;
        }
        if (m_audioService) m_audioService->PlayMusicFade(AudioIdentifiers::k_musicMinigameAction);
        RescueView* view = m_view.Get();
        if (view && view->MoodlightHolder()) GameUtils::CreateMoodlight(*m_categoryData, view->MoodlightHolder());
        m_primaryTarget = RescueLocalDirector::s_target;

        const std::string wilderness = CoreFramework::StringFormat::Format(k_wildernessPath, m_categoryData->m_id);
        Platform::GameObject* environment = Platform::Resources::Instantiate(wilderness, view ? view->ObjectsHolder() : nullptr);
        EnvironmentView* environmentView = environment ? environment->GetComponentInChildren<EnvironmentView>() : nullptr;
        if (!environmentView)
        {
            Fail("no wilderness " + wilderness);
            return;
        }
        m_environmentView = environmentView;
        // Decorations are dropped only when the settings service exists and reports that high
        // graphics are off; without the service they are shown.
        environmentView->ShowDecorations(!m_playerSettingsService || m_playerSettingsService->GraphicsHigh());
        Platform::Bounds bounds;
        // An environment without camera bounds leaves the camera's present bounds as they are.
        if (m_cameraController && environmentView->TryGetCameraBounds(bounds)) m_cameraController->SetCameraBounds(bounds);

        m_difficulty = RescueLocalDirector::s_difficulty;
        m_attemptsCurrent = 0;
        SetDataInternal(m_difficulty);
        // SetDataInternal is overridden by the concrete rescue and returns nothing, so a problem
        // with its data is noticed only through m_failure.
        if (!m_failure.empty()) return;
        UpdateStats();

        // Intro and Win register no exit handler, so whatever they set up has to be undone
        // elsewhere. The handlers capture this directly, as the machine is a member of the
        // controller.
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateRescuing, [this] { EnterStateRescuing(); }, nullptr, [this] { ExitStateRescuing(); });
        m_fsm.RegisterStateCallback(k_stateWin, [this] { EnterStateWin(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateLost, [this] { EnterStateLost(); }, nullptr, [this] { ExitStateLost(); });
        // This must come last: it sets the machine going, and the callbacks and loaded data have
        // to be in place by then.
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Switching difficulty starts the count of attempts again. UpdateStats follows the load so
    // that the view shows the new figures; the current state is not changed here.
    void RescueController::SetDifficultyData(Difficulty difficulty)
    {
        m_difficulty = difficulty;
        m_attemptsCurrent = 0;
        SetDataInternal(difficulty);
        UpdateStats();
    }

    void RescueController::OnInfoRequested() { PlaySFX(AudioIdentifiers::k_sfxButtonNeutral); }

    void RescueController::EnterStateIntro()
    {
        if (m_animalService) m_animalService->SetAnimalDiscovered(m_primaryTarget);
        // The animals are created before the idle action, so the handlers Idle subscribes find
        // them in place.
        CreateAnimals();
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void RescueController::CreateAnimals()
    {
        RescueView* view = m_view.Get();
        // The picture of the wanted animal is optional: a view without a holder for it skips this
        // block and the animals are still created.
        if (view && view->FindHolder())
        {
            if (Platform::GameObject* item = Platform::Resources::Instantiate(k_findItemPath, view->FindHolder()))
            {
                item->SetName(k_displayAnimal + m_primaryTarget);
                if (auto* image = item->GetComponentInChildren<Platform::UI::Image>()) image->SetSprite(GameUtils::GetAnimalSprite(m_primaryTarget));
            }
        }
        for (int i = 0; i < m_totalNumber; ++i) CreateAnimal(m_primaryTarget);
    }

    // Gives back null when the factory, the environment or the new controller is missing, so
    // callers must check. On success m_animals and the caller share ownership, and the animal
    // stays in the list even if the caller drops its pointer.
    std::shared_ptr<WildController> RescueController::CreateAnimal(const std::string& animalID)
    {
        EnvironmentView* environment = m_environmentView.Get();
        RescueView* view = m_view.Get();
        if (!m_animalFactory || !environment) return nullptr;
        std::shared_ptr<WildController> animal =
            m_animalFactory->CreateWildController(animalID, view ? view->ObjectsHolder() : nullptr, environment->GetAnimalPosition());
        if (!animal) return nullptr;
        // The view learns of the animal before it joins the list; without a view the animal is
        // still created, just with no parent object.
        if (view) view->RegisterAnimal(*animal);
        m_animals.push_back(animal);
        if (CharacterView* character = animal->GetCharacterView()) character->SetScale(1);
        return animal;
    }

    void RescueController::EnterStateIdle()
    {
        RegisterBack(&RescueController::OnExitAsked);
        if (RescueView* view = m_view.Get())
        {
            view->OnRestartRequested.Add(this, &RescueController::OnRestartAsked);
            view->OnBoosterRequested.Add(this, &RescueController::OnBoosterAsked);
            view->OnInfoRequested.Add(this, &RescueController::OnInfoAsked);
            view->OnAnimalSelected.Add(this, &RescueController::OnAnimalAsked);
        }
        if (m_cameraController)
        {
            // The handler is called once by hand with the present position, because the event
            // reports only later moves and an override would otherwise start without one.
            OnCameraMoved(m_cameraController->GetCameraPosition());
            m_cameraController->OnCameraMoved.Add(this, &RescueController::OnCameraAsked);
        }
    }

    // Mirrors EnterStateIdle line by line. A handler added there needs its removal here, or it
    // would go on answering after Idle has been left.
    void RescueController::ExitStateIdle()
    {
        UnregisterBack(&RescueController::OnExitAsked);
        if (RescueView* view = m_view.Get())
        {
            view->OnRestartRequested.Remove(this, &RescueController::OnRestartAsked);
            view->OnBoosterRequested.Remove(this, &RescueController::OnBoosterAsked);
            view->OnInfoRequested.Remove(this, &RescueController::OnInfoAsked);
            view->OnAnimalSelected.Remove(this, &RescueController::OnAnimalAsked);
        }
        if (m_cameraController) m_cameraController->OnCameraMoved.Remove(this, &RescueController::OnCameraAsked);
    }

    void RescueController::OnAnimalSelected(WildController* animalController, Platform::Vector2 position)
    {
        // Only odd animals react to a tap here; any other selection ends without effect.
        if (!animalController || !animalController->Odd()) return;
        const std::shared_ptr<AnimalData>& data = animalController->GetAnimalData();
        if (data)
        {
            // The reward screen takes a three-dimensional position, so the tap's x and y are
            // passed on with a z of 0.
            TopPanelView::BankRewardScreen(data->m_oddReward, {position.x, position.y, 0});
            if (m_metricsService) m_metricsService->LogEvent(MetricsIdentifiers::k_eventOddFound, data->m_oddReward);
        }
        animalController->TriggerHappy();
        animalController->ShowOddity(false);
    }

    // Does nothing by default; it is the hook for a rescue that has to follow the camera.
    void RescueController::OnCameraMoved(Platform::Vector3) {}

    // Shared by Lost and Win, which offer restart and info but neither boosters nor animal
    // selection.
    void RescueController::SubscribeRestartInfo()
    {
        if (RescueView* view = m_view.Get())
        {
            view->OnRestartRequested.Add(this, &RescueController::OnRestartAsked);
            view->OnInfoRequested.Add(this, &RescueController::OnInfoAsked);
        }
    }

    void RescueController::EnterStateLost()
    {
        RegisterBackButton();
        SubscribeRestartInfo();
        PlaySFX(AudioIdentifiers::k_sfxGameLost);
        // The enclosure's own music replaces the action music while the loss is shown;
        // ExitStateLost fades the action music back in, as play may go on from there.
        if (m_audioService && m_categoryData) m_audioService->PlayMusicFadeCross(AudioIdentifiers::GetCategoryMusic(m_categoryData->m_music));
    }

    void RescueController::ExitStateLost()
    {
        UnregisterBackButton();
        if (RescueView* view = m_view.Get())
        {
            view->OnRestartRequested.Remove(this, &RescueController::OnRestartAsked);
            view->OnInfoRequested.Remove(this, &RescueController::OnInfoAsked);
        }
        if (m_audioService) m_audioService->PlayMusicFadeCross(AudioIdentifiers::k_musicMinigameAction);
    }

    void RescueController::EnterStateWin()
    {
        // Once the rescue is won, back leads to finishing instead of the exit question. The flag
        // records the registration so that OnDispose removes it only if OnFinished has not done so
        // already.
        RegisterBack(&RescueController::OnFinishRequested);
        m_finishRegistered = true;
        // Win has no exit handler that would unsubscribe, so the flag keeps a second entry from
        // adding the same handlers again. They stay until OnDispose.
        if (!m_winSubscribed)
        {
            m_winSubscribed = true;
            SubscribeRestartInfo();
        }
        RescueView* view = m_view.Get();
        if (view) view->HideBoosters();
        if (m_cameraController)
        {
            std::weak_ptr<RescueController> weak = Weak();
            // Halving the size zooms in, for example from 6 to 3. The callback runs later and may
            // find the controller gone or disposed, hence the weak pointer and the check. The
            // toast is meant for several animals at once: with none or one rescued the callback
            // returns before the sound.
            m_cameraController->SetCameraSize(m_cameraController->GetCameraSize() * 0.5f, 1.0f, [weak] {
                std::shared_ptr<RescueController> self = weak.lock();
                if (!self || self->IsDisposed() || self->m_rescuedAnimals.size() < 2) return;
                self->PlaySFX(AudioIdentifiers::k_sfxGamePerfect);
                if (!self->m_popupService) return;
                auto* toast = dynamic_cast<ToastHintImage*>(self->m_popupService->QueueToastPopup(k_popupToastPerfectFind));
                if (!toast) return;
                toast->m_layerable = false;
                toast->m_coverable = false;
                toast->SetImage(GameUtils::GetPrintSprite(AnimalData::GetRegularID(self->m_primaryTarget)));
                toast->SetBodyText(LocalisationExtension::LocaliseGame(k_hintMultiTag, static_cast<int>(self->m_rescuedAnimals.size())));
            });
        }
        if (m_audioService && m_categoryData) m_audioService->PlayMusicFadeCross(AudioIdentifiers::GetCategoryMusic(m_categoryData->m_music));
        if (view && view->ParticlesHolder()) ParticleUtils::SpawnParticles(ParticleIdentifiers::k_tagWin, &view->ParticlesHolder()->GetTransform());
    }

    void RescueController::OnFinished()
    {
        // A second request, such as another press of back, must not pay the reward twice, so the
        // flag is set before anything is handed out.
        if (m_finished) return;
        m_finished = true;
        UnregisterBack(&RescueController::OnFinishRequested);
        m_finishRegistered = false;
        DazudodarUvevoro::RewardsContainer rewards;
        rewards.m_items[RewardIdentifiers::k_animal] = {DazudodarUvevoro::InventoryItem(m_primaryTarget, 1)};
        if (m_transactionService) m_transactionService->Reward(rewards);
        // The animal and the trip's end are one write.
        if (auto* vehicles = CoreFramework::GlobalDirector::FindService<VehicleService>()) vehicles->CloseTrip();
        const int rescued = static_cast<int>(m_rescuedAnimals.size());
        // The first animal is the reward itself and only the further ones earn tokens: three
        // rescued give 2 * k_bonusTracks, one gives nothing extra.
        if (rescued >= 2 && m_animalService) m_animalService->AddAnimalTokens(m_primaryTarget, k_bonusTracks * (rescued - 1));
        if (m_ceremonyService && m_categoryData) m_ceremonyService->StartRescue(*m_categoryData, m_primaryTarget);
    }

    void RescueController::UpdateStats()
    {
        // Shows the attempts left rather than those used: with a maximum of 5 and 2 used, the view
        // gets 3.
        if (RescueView* view = m_view.Get()) view->SetAttempts(m_attemptsMax - m_attemptsCurrent);
    }

    std::vector<WildController*> RescueController::GetAnimalsInCircle(Platform::Vector3 position, float radius)
    {
        // The last argument is a bit mask, not a layer number, so the layer index is shifted into
        // its bit: index 3 would give 8.
        std::vector<Platform::BoxCollider2D*> hits = Platform::Physics2D::OverlapCircleAll({position.x, position.y}, radius, 1u << WorldArt::k_layerTouch);
        std::vector<WildController*> found;
        if (hits.empty()) return found;
        // Colliders are matched back to animals by walking m_animals, so the result follows
        // creation order, not distance. Disposed animals are skipped. The returned pointers do not
        // own the animals and hold only while m_animals does.
        for (const std::shared_ptr<WildController>& animal : m_animals)
        {
            CharacterView* view = animal && !animal->IsDisposed() ? animal->GetCharacterView() : nullptr;
            Platform::BoxCollider2D* touch = view ? view->TouchCollider() : nullptr;
            if (touch && std::find(hits.begin(), hits.end(), touch) != hits.end()) found.push_back(animal.get());
        }
        return found;
    }

    void RescueController::OnExitRequested()
    {
        // During the tutorial the request is ignored without a sound or a question, so the player
        // cannot leave until it is complete.
        if (m_tutorialService && !m_tutorialService->IsTutorialComplete()) return;
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        if (!m_popupService) return;
        auto* popup = m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_gameQuestion, true);
        if (!popup) return;
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_exitHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_exitBody));
        std::weak_ptr<RescueController> weak = Weak();
        // The popup can outlive the controller, so the answer is acted on only if the controller
        // is still there. Only confirming is handled; declining leaves the rescue as it was.
        popup->OnPopupConfirmed.Add([weak] {
            std::shared_ptr<RescueController> self = weak.lock();
            if (self && !self->IsDisposed()) self->OnBackButtonRequest();
        });
    }

    void RescueController::OnRestartRequested()
    {
        // Restarting switches to the minigame's scene instead of resetting this controller; with
        // no scene name it does nothing.
        if (m_sceneService && !m_minigameSceneID.empty()) m_sceneService->SwitchToScene(m_minigameSceneID);
    }

    void RescueController::OnDispose()
    {
        // Disposal can come in any state, so the back handlers of both Win and Idle are removed
        // here, whichever was active.
        if (m_finishRegistered) UnregisterBack(&RescueController::OnFinishRequested);
        UnregisterBack(&RescueController::OnExitAsked);
        if (RescueView* view = m_view.Get())
        {
            // RemoveTarget drops every handler of this object at once, which covers subscriptions
            // from Idle, Lost and Win without knowing which of them were made.
            view->OnRestartRequested.RemoveTarget(this);
            view->OnBoosterRequested.RemoveTarget(this);
            view->OnInfoRequested.RemoveTarget(this);
            view->OnAnimalSelected.RemoveTarget(this);
        }
        if (m_cameraController) m_cameraController->OnCameraMoved.Remove(this, &RescueController::OnCameraAsked);
        SceneFSMController::OnDispose();
    }

    void RescueController::RegisterBack(void (RescueController::*handler)()) { RegisterBackButton(Platform::Action::Bind(this, handler)); }

    // Builds a fresh Action rather than keeping the registered one, so removal relies on two
    // bindings of the same object and method being equal. A lambda could not be matched this way.
    void RescueController::UnregisterBack(void (RescueController::*handler)()) { UnregisterBackButton(Platform::Action::Bind(this, handler)); }

    void RescueController::PlaySFX(const std::string& effectID) const
    {
        if (m_audioService) m_audioService->PlaySFX(effectID);
    }

    void RescueController::LogEvent(const std::string& eventID) const
    {
        if (m_metricsService) m_metricsService->LogEvent(eventID);
    }

    void RescueController::LogEvent(const std::string& eventID, const std::string& key, const std::string& value) const
    {
        if (m_metricsService) m_metricsService->LogEvent(eventID, key, value);
    }

    void RescueController::LogCost(const std::string& eventID, const CoreFramework::CurrencyItem& cost) const
    {
        // The cost is logged under the enclosure's id, so without category data nothing is logged.
        if (m_metricsService && m_categoryData) m_metricsService->LogEvent(eventID, m_categoryData->m_id, cost);
    }

    // The answer gets true or false once the spending is settled. It is not called at all when the
    // transaction service is missing or the controller has gone by then, so callers must not rely
    // on it for cleanup.
    void RescueController::AskToSpend(const PopupData& popupData, const CoreFramework::CurrencyItem& cost, std::function<void(bool paid)> answer)
    {
        if (!m_transactionService) return;
        std::weak_ptr<RescueController> weak = Weak();
        // The cost is captured by value because the callback can run after this call has returned.
        // The payment is recorded before the controller is checked, so money spent is noted for
        // the trip even if the scene has closed meanwhile.
        m_transactionService->TryToSpend(popupData, TransactionData(cost), [weak, answer, cost](bool paid) {
            // Bought for the trip: given back with it when the game closes before its end.
            if (paid)
                if (auto* vehicles = CoreFramework::GlobalDirector::FindService<VehicleService>()) vehicles->AddTripPayment(cost);
            std::shared_ptr<RescueController> self = weak.lock();
            if (!self || self->IsDisposed()) return;
            if (answer) answer(paid);
        });
    }
}
