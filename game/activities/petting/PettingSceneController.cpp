/*
 * Runs the petting zoo scene as a state machine: the intro fills the meadow with animals, visitors
 * and perhaps a bee, idle waits for taps, and the details states show one selected animal.
 * Entering idle or details attaches the view's events and the back button, and leaving takes them
 * off again, with flags that make a repeated call harmless. A newly won animal is hidden during
 * the intro and handed to the arrival routine in idle. Delayed callbacks hold weak pointers and
 * check IsDisposed, since the scene may close before they run.
 */
#include "game/activities/petting/PettingSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/List.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/StringFormat.h"
#include "game/activities/petting/PettingController.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/petting/PettingSceneView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPanelData.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/TutorialService.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingModel.h"
#include "game/model/PettingService.h"
#include "game/model/RewardService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"

#include <algorithm>

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::GlobalDirector;
    using CoreFramework::RoutineExtension;

    PettingSceneController::PettingSceneController(CoreFramework::LocalDirector* localDirector, PettingSceneView* view,
                                                   std::shared_ptr<CameraController> cameraController)
        : SceneFSMController(localDirector, view, SceneIdentifiers::k_mainMenu), m_view(view), m_cameraController(std::move(cameraController))
    {
        // Room set aside to avoid regrowth, not a limit on either list.
        m_animals.reserve(20);
        m_droppings.reserve(20);
        // Copied now because the local director clears the static as soon as the scene has
        // started.
        m_newAnimal.m_id = PettingLocalDirector::s_newAnimalID;
    }

    PettingSceneController::~PettingSceneController() = default;

    // Relies on a shared_ptr already owning this controller, so it cannot be used in the
    // constructor.
    std::weak_ptr<PettingSceneController> PettingSceneController::Weak()
    {
        return std::static_pointer_cast<PettingSceneController>(shared_from_this());
    }

    PettingSceneView* PettingSceneController::GetSceneView() const { return m_view.Get(); }
    VisitorService* PettingSceneController::SceneVisitors() const { return SceneService<VisitorService>(); }
    PettingModel* PettingSceneController::Model() const
    {
        auto* petting = GlobalDirector::FindService<PettingService>();
        return petting ? &petting->GetModel() : nullptr;
    }

    PettingController* PettingSceneController::SelectedAnimal() const
    {
        // Gives null once the animal is freed or disposed. The result carries no ownership, so
        // callers use it at once and do not store it.
        std::shared_ptr<PettingController> selected = m_selectedAnimal.lock();
        return selected && !selected->IsDisposed() ? selected.get() : nullptr;
    }

    // States are known by hash, so the name goes through the same hashing as the state machine's
    // names.
    bool PettingSceneController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    void PettingSceneController::PlaySound(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    void PettingSceneController::OnConstructed()
    {
        PettingSceneView* view = m_view.Get();
        EnvironmentView* environment = view ? view->Environment() : nullptr;
        if (auto* metrics = GlobalDirector::FindService<MetricsService>()) metrics->SetScreen(k_screenName, k_screenName);
        if (environment)
            if (auto* settings = GlobalDirector::FindService<PlayerSettingsService>()) environment->ShowDecorations(settings->GraphicsHigh());
        if (auto* visitors = SceneService<VisitorService>()) visitors->Initialise(environment, view ? view->CharactersHolder() : nullptr);
        if (m_audioService) m_audioService->PlayMusicFadeCross(AudioIdentifiers::k_musicMenu);

        LoadData();

        Platform::Bounds bounds;
        if (environment && m_cameraController && environment->TryGetCameraBounds(bounds)) m_cameraController->SetScreenBounds(bounds);
        // The size before any zoom. Idle returns to it and OnZoomRequested toggles against it, so
        // it has to be read before either can change the camera.
        if (m_cameraController) m_cameraSize = m_cameraController->GetCameraSize();

        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, [this] { UpdateStateIdle(); }, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateToDetails, [this] { EnterStateToDetails(); }, nullptr, nullptr);
        // Details shares idle's update, so a dropping request is served in both states.
        m_fsm.RegisterStateCallback(k_stateDetails, [this] { EnterStateDetails(); }, [this] { UpdateStateIdle(); }, [this] { ExitStateDetails(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    void PettingSceneController::OnDispose()
    {
        // The same object and method pair is bound for registering and unregistering the back
        // button; both sides have to stay alike for the handler to be found.
        UnregisterBackButton(Platform::Action::Bind(this, &PettingSceneController::OnMapRequested));
        // Stopped before the animals and the farmer are disposed, so no routine carries on with
        // them. Emptying the handle marks that nothing is left to stop.
        for (Platform::RoutineHandle* handle : {&m_dropRoutine, &m_visitorsRoutine, &m_arrivalRoutine})
        {
            RoutineExtension::Stop(*handle);
            *handle = {};
        }
        // The flags make these calls no-ops for whatever is not attached, so disposal works from
        // any state.
        SubscribeIdle(false);
        SubscribeDetails(false);
        ListenForAnimals(false);
        if (m_farmer) m_farmer->Dispose();
        for (const auto& animal : m_animals) animal->Dispose();
        SceneFSMController::OnDispose();
    }

    // --- intro ---

    void PettingSceneController::EnterStateIntro()
    {
        PettingSceneView* view = m_view.Get();
        EnvironmentView* environment = view ? view->Environment() : nullptr;
        if (auto* characters = SceneFactory<CharacterFactory>(); characters && environment)
            m_farmer = characters->CreateFarmer(view->CharactersHolder(), environment->GetVisitorPosition());
        // Has to run before the count is taken: population, tumbleweed and visitors all follow
        // from the animals actually placed, not from those owned.
        CreateAnimals();

        auto* petting = GlobalDirector::FindService<PettingService>();
        const int count = static_cast<int>(m_animals.size());
        if (view)
        {
            view->SetPopulation(count, petting ? petting->GetTotalAnimals() : count);
            view->ShowTumbleweed(count == 0);
            view->ShowAlert(petting && petting->IsStickerReady());
        }
        // The crowd grows with the animals, and an empty meadow asks for 0 visitors.
        if (auto* visitors = SceneService<VisitorService>()) visitors->SpawnVisitors(k_visitorsPerAnimal * count, k_screenName, 1.0f);
        SpawnBee();

        // The visitors' set-up has a handle of its own: the first dropping
        // schedule must not cancel it.
        std::weak_ptr<PettingSceneController> self = Weak();
        m_visitorsRoutine = GlobalDirector::WaitFor(k_visitorsSetUpDelay, [self] {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed()) return;
            // The wait is over, so the handle is emptied and disposal has nothing to stop for it.
            scene->m_visitorsRoutine = {};
            if (auto* visitors = scene->SceneService<VisitorService>())
            {
                visitors->EnableBubbles();
                visitors->SetMoodHappy();
            }
        });
        if (m_cameraController && view && view->CameraFocus())
            m_cameraController->FocusOnTarget(view->CameraFocus()->GetTransform().Position(), k_cameraTime);
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void PettingSceneController::CreateAnimals()
    {
        PettingSceneView* view = m_view.Get();
        EnvironmentView* environment = view ? view->Environment() : nullptr;
        auto* petting = GlobalDirector::FindService<PettingService>();
        auto* factory = SceneFactory<AnimalFactory>();
        // Environment is null whenever the view is, so past this line the view can be used without
        // another check.
        if (!environment || !petting || !factory) return;
        std::vector<std::shared_ptr<PettingData>> owned = petting->GetUnlockedAnimals();
        // Shuffled so that, when there are more animals than cells, which of them stay out changes
        // from visit to visit: with 12 owned and 10 cells, a different two may miss out.
        CoreFramework::List::Shuffle(owned);
        std::vector<Platform::Vector3> cells = environment->GetAnimalPositions();
        for (const auto& data : owned)
        {
            if (cells.empty())
            {
                Platform::Log::Warning("Petting zoo: no spawn cell left for " + data->m_id + "; it stays out of the meadow");
                continue;
            }
            const size_t index = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(cells.size())));
            const Platform::Vector3 cell = cells[index];
            // A cell is removed as it is drawn, so no two animals share one. It is spent even if
            // the factory then returns no controller.
            cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(index));
            std::shared_ptr<PettingController> animal = factory->CreatePettingController(data->m_id, view->AnimalsHolder(), cell);
            if (!animal) continue;
            view->RegisterAnimal(animal.get());
            m_animals.push_back(animal);
            // Counts placed animals, this one included: every k_stillCharacter-th of them starts
            // standing still.
            if (m_animals.size() % GameUtils::k_stillCharacter == 0) animal->m_startMoving = false;
            // The expired test lets just the first match become the arrival. It is parked out of
            // sight and switched off, and its drawn cell is kept in m_position as the place it
            // belongs to.
            if (data->m_id == m_newAnimal.m_id && m_newAnimal.m_controller.expired())
            {
                animal->m_startMoving = false;
                animal->SetPosition(k_hiddenPosition);
                if (CharacterView* character = animal->GetCharacterView()) character->GetGameObject().SetActive(false);
                m_newAnimal.m_controller = animal;
                m_newAnimal.m_position = cell;
            }
            else if (m_animals.size() == 1) animal->SetPosition({0, 0, 0});
        }
    }

    void PettingSceneController::SpawnBee()
    {
        PettingSceneView* view = m_view.Get();
        EnvironmentView* environment = view ? view->Environment() : nullptr;
        auto* hive = GlobalDirector::FindService<BeekeepingService>();
        const int bees = hive ? hive->GetBeekeepingModel().m_bees : 0;
        // The chance rises in step with the number of bees; a missing service counts as 0 bees and
        // so a chance of 0.
        if (!environment || !CoreFramework::RandomUtils::IsRandomSuccess(k_beeChance * static_cast<float>(bees))) return;
        Platform::GameObject* bee = ParticleUtils::SpawnParticles(ParticleIdentifiers::k_bee, &environment->GetGameObject().GetTransform(),
                                                                  environment->GetAnimalPosition());
        if (!bee) return;
        // Half of the bees fly the other way.
        if (CoreFramework::RandomUtils::IsRandomSuccess(0.5f))
            if (auto* particles = bee->GetComponent<Platform::ParticleSystem>()) particles->SetStartRotation(3.14159265f);
    }

    // --- idle ---

    void PettingSceneController::EnterStateIdle()
    {
        RegisterBackButton(Platform::Action::Bind(this, &PettingSceneController::OnMapRequested));
        SubscribeIdle(true);
        if (auto* visitors = SceneService<VisitorService>()) visitors->EnableCollectables();
        // Undoes a zoom left over from the details.
        if (m_cameraController) m_cameraController->SetCameraSize(m_cameraSize, k_cameraTime);

        std::weak_ptr<PettingSceneController> self = Weak();
        // Handed to the pending reward as its callback, which may come when the scene has closed
        // or moved to another state; InitialiseIdle checks the state again.
        auto initialiseIdle = [self] {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed()) scene->InitialiseIdle();
        };
        // Animals react to taps only after InitialiseIdle, and the three branches differ in what
        // comes before it: the arrival with its joke, a pending reward, or nothing. The arrival
        // goes first; a reward waiting at the same time is left for a later entry into idle.
        if (std::shared_ptr<PettingController> arrival = m_newAnimal.m_controller.lock(); arrival && !arrival->IsDisposed())
        {
            // Coming back to idle while an arrival is still running must not leave two routines
            // moving the same animal.
            RoutineExtension::Stop(m_arrivalRoutine);
            m_arrivalRoutine = GlobalDirector::ExecuteRoutine(Arrival(self, [self] {
                std::shared_ptr<PettingSceneController> scene = self.lock();
                if (scene && !scene->IsDisposed()) scene->ShowJoke();
            }));
        }
        else if (auto* rewards = GlobalDirector::FindService<RewardService>(); rewards && rewards->HasPendingReward())
            rewards->ShowPendingReward(initialiseIdle);
        else InitialiseIdle();
        // Only a request: the state's update picks it up through RequestDropIfAsked.
        m_requestDrop = true;
    }

    void PettingSceneController::UpdateStateIdle() { RequestDropIfAsked(); }

    void PettingSceneController::ExitStateIdle()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &PettingSceneController::OnMapRequested));
        // Idle may be left before InitialiseIdle ran; the flag then makes this a no-op.
        ListenForAnimals(false);
        SubscribeIdle(false);
        if (auto* visitors = SceneService<VisitorService>()) visitors->DisableCollectables();
        StopDropTimer();
    }

    void PettingSceneController::InitialiseIdle()
    {
        // Callers reach this from popups and rewards that can finish late. Outside idle it must
        // not attach the animal taps, since the details state manages them itself.
        if (IsDisposed() || !InState(k_stateIdle)) return;
        ListenForAnimals(true);
        OnIdleInitialised.Invoke();
        // The flag is static, so it outlives this controller and a reloaded scene does not greet
        // again. The listening and the event above come before it because they are due on each
        // visit to idle.
        if (s_shownGreetings) return;
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (m_animals.empty())
        {
            if (tutorial) tutorial->ShowStory(TutorialIdentifiers::k_storyPettingZooWelcome, nullptr);
            s_shownGreetings = true;
            return;
        }
        auto* petting = GlobalDirector::FindService<PettingService>();
        // Returns without setting the flag, so a sticker that becomes ready later can still be
        // announced on the next entry into idle.
        if (!petting || !petting->IsStickerReady()) return;
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* popup = popups ? popups->QueuePopup<TutorialPopup>(TutorialPopup::k_popupID, true) : nullptr;
        if (!popup) return;
        TutorialPanelData panel;
        panel.m_leftID = k_speakerFarmer;
        // The last sticker has its own text, chosen when exactly 1 is left.
        panel.m_bodyID = petting->GetModel().StickersLeft() == 1 ? GameTextIdentifiers::k_pettingAreaBackReward : GameTextIdentifiers::k_pettingAreaBack;
        popup->AddPanel(panel);
        s_shownGreetings = true;
    }

    void PettingSceneController::ShowJoke()
    {
        // Marks the arrival as done: the next entry into idle finds no controller here and takes
        // the ordinary path. The id stays, as the texts below are built from it.
        m_newAnimal.m_controller.reset();
        std::weak_ptr<PettingSceneController> self = Weak();
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* popup = popups ? popups->QueuePopup<TutorialPopup>(TutorialPopup::k_popupID, true) : nullptr;
        if (!popup)
        {
            // Without a popup there is no dismissal to wait for, so idle is completed directly;
            // otherwise the animals would not answer taps.
            InitialiseIdle();
            return;
        }
        using CoreFramework::StringFormat;
        TutorialPanelData intro;
        intro.m_leftID = k_speakerFarmer;
        intro.m_bodyText = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingJokeIntro, GameTextIdentifiers::LocaliseAnimal(m_newAnimal.m_id));
        TutorialPanelData question;
        question.m_leftID = k_speakerFarmer;
        // Question and answer are two texts of the same animal, told apart by the number 1 or 2
        // put into the text's id.
        question.m_bodyID = StringFormat::Format(GameTextIdentifiers::k_pettingJokeFormat, m_newAnimal.m_id, 1);
        TutorialPanelData answer;
        answer.m_leftID = k_speakerFarmerHappy;
        answer.m_bodyID = StringFormat::Format(GameTextIdentifiers::k_pettingJokeFormat, m_newAnimal.m_id, 2);
        for (const TutorialPanelData* panel : {&intro, &question, &answer}) popup->AddPanel(*panel);
        popup->OnPopupDismissed.Add([self](CoreFramework::PopupView*) {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed()) scene->InitialiseIdle();
        });
    }

    void PettingSceneController::SubscribeIdle(bool subscribe)
    {
        // The flag keeps a handler from being added twice, which would run it twice for one tap.
        // SubscribeDetails adds OnDroppingTapped too, so one state has to let go before the other
        // attaches.
        if (subscribe == m_idleSubscribed) return;
        m_idleSubscribed = subscribe;
        PettingSceneView* view = m_view.Get();
        if (!view) return;
        if (subscribe)
        {
            view->OnDroppingSelected.Add(this, &PettingSceneController::OnDroppingTapped);
            view->OnRewardRequested.Add(this, &PettingSceneController::OnRewardRequested);
            return;
        }
        view->OnDroppingSelected.Remove(this, &PettingSceneController::OnDroppingTapped);
        view->OnRewardRequested.Remove(this, &PettingSceneController::OnRewardRequested);
    }

    // Kept apart from SubscribeIdle because idle turns the animal taps on later than its other
    // events, after an arrival or a reward, while details turns them on at once.
    void PettingSceneController::ListenForAnimals(bool listen)
    {
        if (listen == m_listeningForAnimals) return;
        m_listeningForAnimals = listen;
        PettingSceneView* view = m_view.Get();
        if (!view) return;
        if (listen) view->OnAnimalSelected.Add(this, &PettingSceneController::OnAnimalSelected);
        else view->OnAnimalSelected.Remove(this, &PettingSceneController::OnAnimalSelected);
    }

    // --- details ---

    void PettingSceneController::OnAnimalSelected(PettingController* animal, Platform::Vector2 position)
    {
        if (!animal || animal->IsDisposed()) return;
        PettingController* selected = SelectedAnimal();
        // The previous animal is released and may walk again. Tapping the selected animal itself
        // skips this, so it is not unselected just to be selected again.
        if (selected && selected != animal)
        {
            selected->m_autoMove = true;
            selected->Unselect();
        }
        if (PettingSceneView* view = m_view.Get(); view && view->Canvas())
            ParticleUtils::SpawnParticles(ParticleIdentifiers::k_happy, &view->Canvas()->GetTransform(), {position.x, position.y, 0});
        // Held weakly: the selection does not keep an animal alive, and SelectedAnimal reports
        // null once it is gone.
        m_selectedAnimal = std::static_pointer_cast<PettingController>(animal->shared_from_this());
        animal->TriggerHappy();
        animal->m_autoMove = false;
        animal->Select();
        // The id is stored apart from the weak pointer, so the name and the info popup still work
        // if the controller is disposed.
        m_animalDetail = animal->GetPettingData() ? animal->GetPettingData()->m_id : animal->AnimalID();
        m_fsm.ExecuteAction(k_actionDetails);
    }

    // Sets the name and starts the camera move ahead of EnterStateDetails, which shows the panel
    // and then repeats the same set-up.
    void PettingSceneController::EnterStateToDetails() { InitialiseDetails(); }

    void PettingSceneController::EnterStateDetails()
    {
        RegisterBackButton(Platform::Action::Bind(this, &PettingSceneController::OnMapRequested));
        SubscribeDetails(true);
        ListenForAnimals(true);
        if (auto* visitors = SceneService<VisitorService>()) visitors->EnableCollectables();
        if (PettingSceneView* view = m_view.Get()) view->ShowDetails(true);
        m_requestDrop = true;
        InitialiseDetails();
    }

    void PettingSceneController::InitialiseDetails()
    {
        if (PettingController* selected = SelectedAnimal())
        {
            // Selected again on purpose: ExitStateDetails releases whichever animal is current,
            // and after a tap on another animal that is already the new one.
            selected->m_autoMove = false;
            selected->Select();
            // The view shows the animal as petted out when a further pet would not be rewarded.
            if (PettingSceneView* view = m_view.Get()) view->SetPettedOut(!CanRewardPet());
            if (m_cameraController)
                if (CharacterView* character = selected->GetCharacterView())
                    m_cameraController->FocusOnTarget(character->GetGameObject().GetTransform().Position(), k_cameraTime);
        }
        if (PettingSceneView* view = m_view.Get()) view->SetAnimalName(GameTextIdentifiers::LocaliseAnimal(m_animalDetail));
    }

    void PettingSceneController::ExitStateDetails()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &PettingSceneController::OnMapRequested));
        SubscribeDetails(false);
        ListenForAnimals(false);
        if (auto* visitors = SceneService<VisitorService>()) visitors->DisableCollectables();
        if (PettingSceneView* view = m_view.Get()) view->ShowDetails(false);
        // The animal is let go but m_selectedAnimal is not cleared, so SelectedAnimal still
        // returns it in idle until another one is tapped.
        if (PettingController* selected = SelectedAnimal())
        {
            selected->m_autoMove = true;
            selected->Unselect();
        }
        StopDropTimer();
    }

    void PettingSceneController::SubscribeDetails(bool subscribe)
    {
        if (subscribe == m_detailsSubscribed) return;
        m_detailsSubscribed = subscribe;
        PettingSceneView* view = m_view.Get();
        if (subscribe)
        {
            if (view)
            {
                view->OnDroppingSelected.Add(this, &PettingSceneController::OnDroppingTapped);
                view->OnPetRequested.Add(this, &PettingSceneController::OnPetRequested);
                view->OnInfoRequested.Add(this, &PettingSceneController::OnInfoRequested);
                view->OnZoomRequested.Add(this, &PettingSceneController::OnZoomRequested);
            }
            // Ground taps come from the camera controller, not the view, so they are attached even
            // when the view is gone.
            if (m_cameraController) m_cameraController->OnCameraTapped.Add(this, &PettingSceneController::OnGroundTapped);
            return;
        }
        if (view)
        {
            view->OnDroppingSelected.Remove(this, &PettingSceneController::OnDroppingTapped);
            view->OnPetRequested.Remove(this, &PettingSceneController::OnPetRequested);
            view->OnInfoRequested.Remove(this, &PettingSceneController::OnInfoRequested);
            view->OnZoomRequested.Remove(this, &PettingSceneController::OnZoomRequested);
        }
        if (m_cameraController) m_cameraController->OnCameraTapped.Remove(this, &PettingSceneController::OnGroundTapped);
    }

    // A tap on the ground closes the details.
    void PettingSceneController::OnGroundTapped(Platform::Vector3) { m_fsm.ExecuteAction(k_actionIdle); }

    void PettingSceneController::OnInfoRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (auto* petting = GlobalDirector::FindService<PettingService>()) petting->ShowAnimalInfo(m_animalDetail);
    }

    void PettingSceneController::OnZoomRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_cameraController) return;
        // A toggle between full size and half of it: at a stored size of 8 the first press asks
        // for 4 and the next for 8 again. Any current size other than the stored one, such as one
        // partway through a zoom, leads back to full size.
        const float size = m_cameraController->GetCameraSize() == m_cameraSize ? m_cameraSize / 2 : m_cameraSize;
        m_cameraController->SetCameraSize(size, k_cameraTime);
        // Centred again on where the animal is now, as the focus set on selection was a fixed
        // position.
        if (PettingController* selected = SelectedAnimal())
            if (CharacterView* character = selected->GetCharacterView())
                m_cameraController->FocusOnTarget(character->GetGameObject().GetTransform().Position(), k_cameraTime);
    }

    // Serves the back button in both idle and details, so back leaves for the main menu from
    // either and does not step from details to idle.
    void PettingSceneController::OnMapRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonBack);
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_mainMenu);
    }
}
