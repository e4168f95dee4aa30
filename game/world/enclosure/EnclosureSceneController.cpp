/*
 * Runs one enclosure's scene as a state machine. OnConstructed creates the environment, registers
 * the states and fires the first action, which leads a finished enclosure and a building site
 * through different intros that share their closing steps. Idle and details attach their listeners
 * on entry and detach them on exit, with flags that keep each pair balanced, and both ask for the
 * drop timer through a flag that their update picks up. Delayed callbacks hold the scene weakly
 * and check it again before they act. Static fields carry the chosen arrival, releases and escapes
 * from one scene to the next.
 */
#include "game/world/enclosure/EnclosureSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameUtils.h"
#include "game/meta/ChallengeItemView.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/TeaserService.h"
#include "game/meta/TutorialService.h"
#include "game/core/GameIdentifiers.h"
#include "game/model/AnimalService.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/RewardService.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/biome/CategoryItemController.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/characters/ZookeeperController.h"
#include "game/world/enclosure/BreedingHutView.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "game/world/enclosure/EnclosureView.h"
#include "game/world/park/BoostBuildingController.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/SpeciesProgressView.h"
#include "game/world/park/UnlockableView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <algorithm>

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::GlobalDirector;
    using CoreFramework::RoutineExtension;

    // These fields outlive a single scene, so they must be cleared together: an escape's species
    // without its hiding place, or listeners from an earlier session, would affect the next
    // enclosure that opens.
    void EnclosureSceneController::ResetStatics()
    {
        s_releasedAnimalID.clear();
        OnEscapedTapped.Clear();
        s_escapedAnimalID.clear();
        s_escapedEnclosureID.clear();
        OnEscapedBabyTapped.Clear();
        s_babiesEscapedFound = 0;
        s_babiesEscapedTarget = 0;
        s_babiesEscapedFrom.clear();
        s_escapedBabies.clear();
    }

    // Only copies what the previous scene left in EnclosureLocalDirector. The scene itself is
    // built in OnConstructed, because Weak needs an object already owned by a shared pointer,
    // which is not so during construction.
    EnclosureSceneController::EnclosureSceneController(CoreFramework::LocalDirector* localDirector, EnclosureSceneView* view,
                                                       std::shared_ptr<CameraController> cameraController, std::shared_ptr<CategoryData> categoryData)
        : SceneFSMController(localDirector, view, SceneIdentifiers::k_mainMenu),
          m_view(view),
          m_cameraController(std::move(cameraController)),
          m_categoryData(std::move(categoryData))
    {
        m_newAnimal.m_id = EnclosureLocalDirector::s_newAnimalID;
        m_newAnimal.m_isBaby = EnclosureLocalDirector::s_newBaby;
        m_focusPoint = EnclosureLocalDirector::s_focus;
        // Capacity to avoid early reallocation, not a limit on how many may be shown.
        m_animals.reserve(20);
        m_babies.reserve(10);
        m_droppings.reserve(20);
    }

    EnclosureSceneController::~EnclosureSceneController() = default;

    // Requires that a shared pointer owns the object. The base class supplies shared_from_this,
    // hence the cast down to this class.
    std::weak_ptr<EnclosureSceneController> EnclosureSceneController::Weak()
    {
        return std::static_pointer_cast<EnclosureSceneController>(shared_from_this());
    }

    // Both may be null, when the scene has no view or its template has no enclosure view; callers
    // check.
    EnclosureSceneView* EnclosureSceneController::GetSceneView() const { return m_view.Get(); }
    EnclosureView* EnclosureSceneController::GetEnclosureView() const { return m_enclosureView.Get(); }

    // The strong reference ends with this function, so the result lives only as long as its list
    // keeps it. Use it at once and do not store it. A disposed animal counts as no selection.
    AnimalController* EnclosureSceneController::SelectedAnimal() const
    {
        std::shared_ptr<AnimalController> selected = m_selectedAnimal.lock();
        return selected && !selected->IsDisposed() ? selected.get() : nullptr;
    }

    // The state machine reports its state as a hash, so the name is hashed for the comparison.
    bool EnclosureSceneController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    // The order matters: the environment must exist before visitors, camera bounds and intro use
    // it, and the states must be registered before the first action is executed.
    void EnclosureSceneController::OnConstructed()
    {
        EnclosureSceneView* view = m_view.Get();
        CategoryData& definition = *m_categoryData;
        // The hut's panel starts closed (at zero scale, never inactive: the hut opens it by scaling it up).
        if (view)
        {
            if (Platform::GameObject* holder = view->BreedingItemView())
                if (auto* panel = holder->GetComponent<BreedingItemView>()) panel->ShowPanelImmediate(false);
            // The card controller stays null if the view has no card or the scene no factory, so
            // its later uses are guarded.
            if (CategoryItemView* card = view->GetCategoryItemView())
                if (auto* cards = SceneFactory<CategoryFactory>()) m_categoryController = cards->CreateCategoryItem(definition.m_id, card);
        }
        if (auto* metrics = GlobalDirector::FindService<MetricsService>()) metrics->SetScreen(k_screenName, k_screenName);

        auto* categories = GlobalDirector::FindService<CategoryService>();
        // Without the category service the enclosure is treated as not built and opens as a
        // building site.
        m_built = categories && categories->IsCategoryBuilt(definition.m_id);
        std::string resource;
        if (m_built)
        {
            // The id is put into the path, so each built enclosure has a template of its own,
            // while all building sites share one.
            resource = CoreFramework::StringFormat::Format(k_environmentTemplatePath, definition.m_id);
            m_theme = definition.m_music;
            if (view && view->MoodlightHolder()) GameUtils::CreateMoodlight(definition, view->MoodlightHolder());
            m_firstAction = k_actionNext;
        }
        else
        {
            resource = k_workingTemplatePath;
            m_theme = k_workTheme;
            m_firstAction = k_actionWork;
        }

        // A missing template is logged but does not stop the scene: the states still run, with the
        // parts that need the enclosure skipped, and the player can leave again.
        Platform::GameObject* environment = Platform::Resources::Instantiate(resource, view ? view->ObjectsHolder() : nullptr);
        m_enclosureView = environment ? environment->GetComponent<EnclosureView>() : nullptr;
        EnclosureView* enclosure = m_enclosureView.Get();
        if (!enclosure) Platform::Log::Error("Enclosure scene: the template " + resource + " has no enclosure view");
        if (enclosure)
            if (auto* settings = GlobalDirector::FindService<PlayerSettingsService>()) enclosure->ShowDecorations(settings->GraphicsHigh());
        if (auto* visitors = SceneService<VisitorService>()) visitors->Initialise(enclosure, view ? view->CharactersHolder() : nullptr);
        if (m_audioService) m_audioService->PlayMusicFadeCross(AudioIdentifiers::GetCategoryMusic(m_theme));

        Platform::Bounds bounds;
        // The bounds come before the size is read. The size kept here is the resting size that
        // idle restores and the zoom button halves.
        if (enclosure && m_cameraController && enclosure->TryGetCameraBounds(bounds)) m_cameraController->SetScreenBounds(bounds);
        if (m_cameraController) m_cameraSize = m_cameraController->GetCameraSize();
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        // Decided once for this scene; CreateAnimals uses it to put the droppings at fixed places.
        m_tutorialDrop = tutorial && !tutorial->IsDroppingDone();

        // The three callbacks are for entry, update and exit. A null one means that the state has
        // nothing to do then; the two intros, for example, only act on entry.
        m_fsm.RegisterStateCallback(k_stateIntroWork, [this] { EnterStateIntroWork(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateWorking, [this] { EnterStateWorking(); }, nullptr, [this] { ExitStateWorking(); });
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, [this] { UpdateStateIdle(); }, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateToDetails, [this] { EnterStateToDetails(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateDetails, [this] { EnterStateDetails(); }, [this] { UpdateStateDetails(); },
                                    [this] { ExitStateDetails(); });
        // Comes last because it may enter a state, whose callbacks use all that was set up above.
        m_fsm.ExecuteAction(m_firstAction);
    }

    // Can run in whatever state the scene is in, so it does not rely on the exit callbacks. The
    // subscription helpers do nothing when their flag shows they are not subscribed.
    void EnclosureSceneController::OnDispose()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        // All pending routines end here. Those that still got a call would find the scene disposed
        // and return.
        for (Platform::RoutineHandle* handle :
             {&m_breedRoutine, &m_dropRoutine, &m_visitorsRoutine, &m_ceremonyRoutine, &m_keeperRoutine, &m_tutorialRoutine, &m_collectRoutine})
        {
            RoutineExtension::Stop(*handle);
            *handle = {};
        }
        SubscribeIdle(false);
        SubscribeDetails(false);
        ListenForAnimals(false);
        ListenForDroppings(false);
        // The flag avoids removing a listener that ExitStateIdle has already removed.
        if (m_bankSubscribed)
            if (auto* categories = GlobalDirector::FindService<CategoryService>())
                categories->OnCollected.Remove(this, &EnclosureSceneController::OnBankCollected);
        m_bankSubscribed = false;
        // Removes whatever handlers of this object remain on the event, whichever state added
        // them.
        if (EnclosureView* enclosure = m_enclosureView.Get()) enclosure->OnZookeeperRequested.RemoveTarget(this);
        if (m_categoryController) m_categoryController->Dispose();
        // The base class is disposed of last, after the steps that still use the view and the
        // services.
        SceneFSMController::OnDispose();
    }

    // --- building site ---

    void EnclosureSceneController::EnterStateIntroWork()
    {
        // Diggers take random cells without sharing: each cell drawn is removed from a local copy.
        // A template with fewer cells than k_diggerAmount gets one digger for each cell at most.
        EnclosureView* enclosure = m_enclosureView.Get();
        EnclosureSceneView* view = m_view.Get();
        auto* characters = SceneFactory<CharacterFactory>();
        if (enclosure && characters)
        {
            std::vector<Platform::Vector3> cells = enclosure->GetAnimalPositions();
            for (int i = 0; i < k_diggerAmount && !cells.empty(); ++i)
            {
                const size_t index = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(cells.size())));
                // Kept in m_extras and not in m_animals, so that diggers do not count as adults.
                if (auto digger = characters->CreateDiggerController(view ? view->AnimalsHolder() : nullptr, cells[index])) m_extras.push_back(digger);
                // Removed even if no digger could be created, which keeps the loop moving on to
                // other cells.
                cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        InitialiseIntroState();
    }

    void EnclosureSceneController::EnterStateWorking()
    {
        // A building site offers leaving and the neighbouring enclosures only; there are no
        // details, droppings or animals to listen for.
        RegisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        if (EnclosureSceneView* view = m_view.Get())
        {
            view->OnPreviousRequested.Add(this, &EnclosureSceneController::OnPreviousRequested);
            view->OnNextRequested.Add(this, &EnclosureSceneController::OnNextRequested);
        }
    }

    // Mirrors EnterStateWorking exactly. No flag guards these listeners, so a listener added there
    // must be removed here.
    void EnclosureSceneController::ExitStateWorking()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        if (EnclosureSceneView* view = m_view.Get())
        {
            view->OnPreviousRequested.Remove(this, &EnclosureSceneController::OnPreviousRequested);
            view->OnNextRequested.Remove(this, &EnclosureSceneController::OnNextRequested);
        }
    }

    // --- built enclosure ---

    void EnclosureSceneController::EnterStateIntro()
    {
        // Populates a built enclosure. The steps follow each other's needs: the dropping count is
        // refreshed before CreateAnimals reads it, and the buildings are placed before the
        // animals.
        const CategoryData& definition = *m_categoryData;
        EnclosureSceneView* view = m_view.Get();
        EnclosureView* enclosure = m_enclosureView.Get();
        auto* categories = GlobalDirector::FindService<CategoryService>();
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        const bool tutorialComplete = tutorial && tutorial->IsTutorialComplete();

        CreatePanels();
        // With a keeper the sign is hidden by SpawnZookeeper; without one it is offered only after
        // the tutorial.
        if (categories && categories->HasZookeeper(definition.m_id)) SpawnZookeeper();
        else if (Platform::GameObject* sign = enclosure ? enclosure->ZookeeperSignHolder() : nullptr) sign->SetActive(tutorialComplete);
        // Without this refresh CreateAnimals would put down the number of droppings from an
        // earlier visit.
        if (categories) categories->UpdateDroppings(definition.m_id);

        auto* animals = GlobalDirector::FindService<AnimalService>();
        // Counted from the records and not from the characters on show. Twelve adults and three
        // babies make 15 the number given to the visitors' service.
        const int adults = animals ? animals->GetAnimalCount(definition.m_animals) : 0;
        const int babies = animals ? animals->GetBabyCount(definition.m_animals) : 0;
        if (auto* visitors = SceneService<VisitorService>()) visitors->SpawnVisitors(adults + babies, definition.m_id, definition.m_peopleScale);
        // Shown only if there are neither adults nor babies on record.
        if (view) view->ShowTumbleweed(adults == 0 && babies == 0);
        if (tutorialComplete) CreateBuildings();
        CreateAnimals();

        auto* hive = GlobalDirector::FindService<BeekeepingService>();
        const int bees = hive ? hive->GetBeekeepingModel().m_bees : 0;
        Platform::GameObject* hut = enclosure ? enclosure->BreedingView() : nullptr;
        // The chance grows with the number of bees and is zero without any. Once the product
        // passes one a bee appears on each visit, but there is one at most.
        if (enclosure && Platform::Random::Value() < static_cast<float>(bees) * k_beeChance)
            if (Platform::GameObject* bee = Platform::Resources::Instantiate(ParticleIdentifiers::k_bee, &enclosure->GetGameObject()))
            {
                // Starts at the breeding hut if the template has one, otherwise where the effect's
                // own template puts it.
                if (hut) bee->GetTransform().SetPosition(hut->GetTransform().Position());
                // Half of the bees fly the other way.
                if (Platform::Random::Value() < 0.5f) bee->GetTransform().SetLocalScale({-1, 1, 1});
            }
        InitialiseIntroState();
    }

    // The shared end of both intros. It sets the buttons, the challenge, the camera and the
    // visitors' delayed set-up, then fires the idle action, so callers must have finished their
    // own work before.
    void EnclosureSceneController::InitialiseIntroState()
    {
        const CategoryData& definition = *m_categoryData;
        EnclosureSceneView* view = m_view.Get();
        auto* categories = GlobalDirector::FindService<CategoryService>();
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        auto* animals = GlobalDirector::FindService<AnimalService>();
        if (view)
        {
            // The next unlocked enclosure may turn out to be this one, when no other is open; the
            // button would then lead nowhere and is hidden. The previous button stays, as it falls
            // back to the main menu.
            std::shared_ptr<CategoryData> next = categories ? categories->GetUnlockedNext(definition) : nullptr;
            view->ShowNext(next && next->m_id != definition.m_id);
            view->ShowPrevious(true);
        }
        // Stored in a static field of the service. The count must exceed ten, so the eleventh
        // captured animal is the first to allow a challenge.
        ChallengeService::s_canShowChallenge = tutorial && tutorial->IsTutorialComplete() && animals && animals->GetTotalCapturedCount() > 10;
        if (Platform::GameObject* challenge = view ? view->ChallengeView() : nullptr)
        {
            // The banners are looked up with inactive ones included, so they are initialised even
            // when the challenge has just been switched off.
            challenge->SetActive(ChallengeService::s_canShowChallenge);
            for (ChallengeItemView* banner : challenge->GetComponentsInChildren<ChallengeItemView>(true)) banner->Initialise();
        }
        // Jumps without a glide, because the scene is only now being opened.
        if (EnclosureView* enclosure = m_enclosureView.Get(); enclosure && m_cameraController)
            m_cameraController->FocusOnTargetImmediate(enclosure->GetFocusPoint(m_focusPoint));

        // The visitors' set-up has a handle of its own: the drop timer's first
        // scheduling must not cancel it.
        std::weak_ptr<EnclosureSceneController> self = Weak();
        // The callback may run after the player has left, so it holds the scene weakly, and it
        // clears its handle because the wait is over.
        m_visitorsRoutine = GlobalDirector::WaitFor(k_visitorsSetUpDelay, [self] {
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed()) return;
            scene->m_visitorsRoutine = {};
            auto* visitors = scene->SceneService<VisitorService>();
            if (!visitors) return;
            // At least one, so that the division below is defined for a limit of zero.
            const float max = static_cast<float>(std::max(1, scene->m_categoryData->m_maxPopulation));
            // Runs from 2 for an empty enclosure down to 1 for a full one: five adults of a
            // possible 20 give 2 - 0.25 = 1.75. The clamp keeps an overfull enclosure at 1.
            visitors->SetTimeModifier(2 - std::clamp(static_cast<float>(scene->AdultsShown()) / max, 0.0f, 1.0f));
            visitors->EnableBubbles();
            scene->UpdateVisitorsMood();
        });
        // Fired last, since it may enter idle, which expects the view and camera to be ready.
        m_fsm.ExecuteAction(k_actionIdle);
    }

    // --- idle ---

    void EnclosureSceneController::EnterStateIdle()
    {
        // Restores everything that ExitStateIdle or the details state took away, then takes one of
        // three ways to InitialiseIdle: after an arrival's ceremony, after a pending reward, or
        // directly. Animals are not yet selectable here; that comes at the end of InitialiseIdle.
        RegisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        SubscribeIdle(true);
        ListenForDroppings(true);
        if (m_categoryController) m_categoryController->RefreshPopulation();
        if (auto* visitors = SceneService<VisitorService>()) visitors->EnableCollectables();
        // Undoes a zoom left over from the details.
        if (m_cameraController) m_cameraController->SetCameraSize(m_cameraSize, k_cameraTime);
        // The flag prevents a second listener, which would handle each collection twice.
        if (auto* categories = GlobalDirector::FindService<CategoryService>(); categories && !m_bankSubscribed)
        {
            categories->OnCollected.Add(this, &EnclosureSceneController::OnBankCollected);
            m_bankSubscribed = true;
        }

        std::weak_ptr<EnclosureSceneController> self = Weak();
        // Shared by the delayed ways. It holds the scene weakly, as a ceremony or a reward can end
        // after the player has gone.
        auto initialiseIdle = [self] {
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed()) scene->InitialiseIdle();
        };
        // Valid only if CreateAnimals found an arrival and its ceremony has not yet cleared it, so
        // going to the details and back does not repeat a finished ceremony.
        if (std::shared_ptr<AnimalController> arrival = m_newAnimal.m_controller.lock(); arrival && !arrival->IsDisposed())
        {
            // Leaving idle does not stop a ceremony, so one still running is stopped before it is
            // started over.
            RoutineExtension::Stop(m_ceremonyRoutine);
            m_ceremonyRoutine = GlobalDirector::ExecuteRoutine(m_newAnimal.m_isBaby ? TriggerNewBabyCeremony(initialiseIdle)
                                                                                     : TriggerNewAnimalCeremony(initialiseIdle));
        }
        else
        {
            // A reward is looked at only without an arrival, so the two displays do not compete.
            // With an arrival it stays pending for a later entry.
            auto* rewards = GlobalDirector::FindService<RewardService>();
            if (rewards && rewards->HasPendingReward())
            {
                rewards->ShowPendingReward([self, initialiseIdle] {
                    std::shared_ptr<EnclosureSceneController> scene = self.lock();
                    if (!scene || scene->IsDisposed()) return;
                    auto* animals = GlobalDirector::FindService<AnimalService>();
                    // The set-up must follow in any case, or the animals would remain
                    // unselectable.
                    if (!animals)
                    {
                        initialiseIdle();
                        return;
                    }
                    // The released animal's id is needed until the level-up has been handled. It
                    // is cleared in the callback, so the same release is not used again on the
                    // next entry, and then the set-up continues.
                    animals->TrySpeciesEndangermentLevelUp(s_releasedAnimalID, [initialiseIdle] {
                        s_releasedAnimalID.clear();
                        initialiseIdle();
                    });
                });
            }
            else InitialiseIdle();
            UpdateVisitorsMood();
        }
        // ExitStateIdle stops the drop timer, so each entry asks for it anew. The update after
        // this one schedules it.
        m_requestDrop = true;
        // Comes after the listeners and InitialiseIdle, because a tutorial step may have to take
        // back what they switched on.
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (tutorial && !tutorial->IsTutorialComplete()) TriggerTutorial();
        // Refreshed after the tutorial call, which therefore still sees the value from before this
        // entry.
        auto* categories = GlobalDirector::FindService<CategoryService>();
        std::shared_ptr<BreedingModel> breeding = categories ? categories->GetBreedingInfo(m_categoryData->m_id) : nullptr;
        m_breeding = breeding && breeding->IsOccupied();
    }

    // Completes the entry to idle. An overfull enclosure is reduced and reloaded; otherwise the
    // progress signs are put up and the story, animal taps and teasers follow.
    void EnclosureSceneController::InitialiseIdle()
    {
        const CategoryData& definition = *m_categoryData;
        // This can be called long after idle was entered, by a ceremony or reward that has ended
        // meanwhile in another state.
        if (IsDisposed() || !InState(k_stateIdle)) return;
        // With 23 adults on show and a limit of 20 the excess is three; zero or less means nothing
        // to remove.
        const int excess = AdultsShown() - definition.m_maxPopulation;
        if (excess > 0)
        {
            auto* animals = GlobalDirector::FindService<AnimalService>();
            if (auto* metrics = GlobalDirector::FindService<MetricsService>())
            {
                auto* login = GlobalDirector::FindService<LoginService>();
                metrics->LogEvent(k_eventOverpopulated, MetricsIdentifiers::k_keyItemID,
                                  CoreFramework::StringFormat::Format("{0}_{1}", login ? login->GetPlayFabID() : std::string(), definition.m_id));
            }
            AnimalService::EnclosedModels shown;
            for (const auto& adult : m_animals) shown.push_back(adult->GetEnclosedModel());
            // Asks for a group of similar animals to choose from, given how many have to go.
            // Without the animal service the group is empty, which leads to the warning below.
            AnimalService::EnclosedModels group = animals ? animals->GetSimilarAnimals(shown, excess) : AnimalService::EnclosedModels();
            // Only a reduced enclosure reloads: a group smaller than the
            // excess removes nothing, and reloading would meet it again.
            if (static_cast<int>(group.size()) >= excess)
            {
                // Each chosen animal leaves the list, so the removals are distinct. From a group
                // of eight and an excess of three, three random ones go and five stay. The group
                // is not empty here, so the animal service exists.
                for (int i = 0; i < excess; ++i)
                {
                    const size_t index = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(group.size())));
                    animals->RemoveAnimal(group[index]);
                    group.erase(group.begin() + static_cast<std::ptrdiff_t>(index));
                }
                // Visiting the same enclosure again builds the scene from the reduced records; the
                // rest of the set-up is left to that scene.
                if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->VisitCategory(definition.m_id);
                return;
            }
            Platform::Log::Warning("Enclosure " + definition.m_id + " holds " + std::to_string(excess) +
                                   " adults too many, and no species has as many: none removed");
        }

        // Each entry to idle puts the signs in anew.
        ClearProgressWidgets();
        // Signs and holders are paired by index, so the order of the regular species decides the
        // places. Holders beyond the last species stay empty.
        EnclosureView* enclosure = m_enclosureView.Get();
        const std::vector<Platform::GameObject*> holders = enclosure ? enclosure->ProgressHolders() : std::vector<Platform::GameObject*>();
        for (size_t i = 0; i < definition.m_regulars.size(); ++i)
        {
            if (i >= holders.size())
            {
                Platform::Log::Warning("Enclosure " + definition.m_id + " has no progress holder for " + definition.m_regulars[i]);
                // The later species have higher indices and would find no holder either.
                break;
            }
            if (SpeciesProgressView* widget = CreateSpeciesProgress(definition.m_regulars[i], holders[i]))
            {
                // Kept so that the next entry to idle can destroy the sign before creating a new
                // one.
                m_progressWidgets.emplace_back(&widget->GetGameObject());
                widget->OnInfoRequested.Add(this, &EnclosureSceneController::OnAnimalInfoRequested);
            }
        }
        std::weak_ptr<EnclosureSceneController> self = Weak();
        // The story may take a while, so the scene and its state are checked again. The completion
        // event comes last, when the animals and teasers are ready for its listeners.
        auto afterStory = [self] {
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed() || !scene->InState(k_stateIdle)) return;
            auto* tutorial = GlobalDirector::FindService<TutorialService>();
            if (tutorial && scene->m_categoryData->m_canDrill) tutorial->ShowDnaEnclosure();
            // Animals open their details from now on, unless a tutorial step holds the taps.
            if (!scene->m_animalTapsHeld) scene->ListenForAnimals(true);
            if (auto* teasers = GlobalDirector::FindService<TeaserService>()) teasers->ShowEnclosureTeasers();
            scene->OnIdleInitialised.Invoke();
        };
        // The story gets the rest of the set-up as its callback; without a tutorial service it
        // runs at once, so idle is completed either way.
        if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) tutorial->UpdateRankingStoryProgress(afterStory);
        else afterStory();
    }

    // Handles may outlive their objects; those already gone are skipped and the list is emptied in
    // any case.
    void EnclosureSceneController::ClearProgressWidgets()
    {
        for (const auto& widget : m_progressWidgets)
            if (Platform::GameObject* object = widget.Get()) Platform::Object::Destroy(object);
        m_progressWidgets.clear();
    }

    // Both states share one request flag, so the drop timer is scheduled the same way from either.
    void EnclosureSceneController::UpdateStateIdle() { RequestDropIfAsked(); }
    void EnclosureSceneController::UpdateStateDetails() { RequestDropIfAsked(); }

    void EnclosureSceneController::RequestDropIfAsked()
    {
        // The flag is cleared before scheduling, so a request raised meanwhile is kept for the
        // next update instead of being lost.
        if (!m_requestDrop) return;
        m_requestDrop = false;
        ScheduleDrop();
    }

    // Takes back what EnterStateIdle attached. Ceremonies and tutorial delays go on, which is why
    // their callbacks check the state themselves.
    void EnclosureSceneController::ExitStateIdle()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        SubscribeIdle(false);
        ListenForAnimals(false);
        ListenForDroppings(false);
        // The bank is listened to in idle only. The flag is cleared below even if the service is
        // gone.
        if (m_bankSubscribed)
            if (auto* categories = GlobalDirector::FindService<CategoryService>())
                categories->OnCollected.Remove(this, &EnclosureSceneController::OnBankCollected);
        m_bankSubscribed = false;
        if (auto* visitors = SceneService<VisitorService>()) visitors->DisableCollectables();
        // Stopped between states; the next entry to idle or details requests a new one.
        RoutineExtension::Stop(m_dropRoutine);
        m_dropRoutine = {};
    }

    // Safe to call repeatedly: the flag makes a second call with the same value return at once, so
    // no handler is added twice. Animal and dropping taps are kept out of it because the tutorial
    // switches them separately.
    void EnclosureSceneController::SubscribeIdle(bool subscribe)
    {
        if (subscribe == m_idleSubscribed) return;
        m_idleSubscribed = subscribe;
        EnclosureSceneView* view = m_view.Get();
        EnclosureView* enclosure = m_enclosureView.Get();
        CategoryItemView* card = view ? view->GetCategoryItemView() : nullptr;
        if (subscribe)
        {
            if (view)
            {
                view->OnPreviousRequested.Add(this, &EnclosureSceneController::OnPreviousRequested);
                view->OnNextRequested.Add(this, &EnclosureSceneController::OnNextRequested);
                view->OnInfoRequested.Add(this, &EnclosureSceneController::OnInfoRequested);
            }
            if (enclosure) enclosure->OnZookeeperRequested.Add(this, &EnclosureSceneController::OnZookeeperRequested);
            // Selecting a species on the card belongs to idle only; the details offer zooming and
            // a tap on the ground instead.
            if (card) card->OnAnimalSelected.Add(this, &EnclosureSceneController::SelectAnimal);
            return;
        }
        if (view)
        {
            view->OnPreviousRequested.Remove(this, &EnclosureSceneController::OnPreviousRequested);
            view->OnNextRequested.Remove(this, &EnclosureSceneController::OnNextRequested);
            view->OnInfoRequested.Remove(this, &EnclosureSceneController::OnInfoRequested);
        }
        if (enclosure) enclosure->OnZookeeperRequested.Remove(this, &EnclosureSceneController::OnZookeeperRequested);
        if (card) card->OnAnimalSelected.Remove(this, &EnclosureSceneController::SelectAnimal);
    }

    // Switched apart from the other listeners, as a tutorial step can hold the animals while the
    // buttons work. The flag changes even without a view, so it records what was last asked for.
    void EnclosureSceneController::ListenForAnimals(bool listen)
    {
        if (listen == m_listeningForAnimals) return;
        m_listeningForAnimals = listen;
        EnclosureSceneView* view = m_view.Get();
        if (!view) return;
        if (listen) view->OnAnimalSelected.Add(this, &EnclosureSceneController::OnAnimalSelected);
        else view->OnAnimalSelected.Remove(this, &EnclosureSceneController::OnAnimalSelected);
    }

    // Works like ListenForAnimals, with its own flag, because the first tutorial step keeps the
    // droppings untouchable for a while after idle has begun.
    void EnclosureSceneController::ListenForDroppings(bool listen)
    {
        if (listen == m_listeningForDroppings) return;
        m_listeningForDroppings = listen;
        EnclosureSceneView* view = m_view.Get();
        if (!view) return;
        if (listen) view->OnDroppingSelected.Add(this, &EnclosureSceneController::OnDroppingTapped);
        else view->OnDroppingSelected.Remove(this, &EnclosureSceneController::OnDroppingTapped);
    }

    // --- details ---

    void EnclosureSceneController::EnterStateToDetails() { InitialiseDetails(); }

    // Repeats InitialiseDetails after the transition state has already called it; this only
    // applies the same selection, camera target and panel data again. Unlike in idle, the animals
    // can be tapped at once, which lets the player change the selection.
    void EnclosureSceneController::EnterStateDetails()
    {
        RegisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        SubscribeDetails(true);
        ListenForAnimals(true);
        ListenForDroppings(true);
        if (auto* visitors = SceneService<VisitorService>()) visitors->EnableCollectables();
        m_requestDrop = true;
        InitialiseDetails();
    }

    // Besides detaching the listeners it releases the selected animal, which would otherwise stay
    // marked and standing still. The handle itself is kept, so the animal remains known as the
    // last selection.
    void EnclosureSceneController::ExitStateDetails()
    {
        SubscribeDetails(false);
        ListenForAnimals(false);
        ListenForDroppings(false);
        UnregisterBackButton(Platform::Action::Bind(this, &EnclosureSceneController::OnMapRequested));
        if (auto* visitors = SceneService<VisitorService>()) visitors->DisableCollectables();
        if (AnimalController* selected = SelectedAnimal())
        {
            selected->m_autoMove = true;
            selected->Unselect();
        }
        RoutineExtension::Stop(m_dropRoutine);
        m_dropRoutine = {};
    }

    // Guarded by its own flag, so entry, exit and disposal may each call it. The panels are
    // switched along with the rest.
    void EnclosureSceneController::SubscribeDetails(bool subscribe)
    {
        if (subscribe == m_detailsSubscribed) return;
        m_detailsSubscribed = subscribe;
        EnclosureSceneView* view = m_view.Get();
        EnclosureView* enclosure = m_enclosureView.Get();
        if (subscribe)
        {
            if (view)
            {
                view->OnPreviousRequested.Add(this, &EnclosureSceneController::OnPreviousRequested);
                view->OnNextRequested.Add(this, &EnclosureSceneController::OnNextRequested);
                view->OnInfoRequested.Add(this, &EnclosureSceneController::OnInfoRequested);
                view->OnZoomRequested.Add(this, &EnclosureSceneController::OnZoomRequested);
            }
            if (enclosure) enclosure->OnZookeeperRequested.Add(this, &EnclosureSceneController::OnZookeeperRequested);
            // In the details a tap on the ground means closing them.
            if (m_cameraController) m_cameraController->OnCameraTapped.Add(this, &EnclosureSceneController::OnGroundTapped);
        }
        else
        {
            if (view)
            {
                view->OnPreviousRequested.Remove(this, &EnclosureSceneController::OnPreviousRequested);
                view->OnNextRequested.Remove(this, &EnclosureSceneController::OnNextRequested);
                view->OnInfoRequested.Remove(this, &EnclosureSceneController::OnInfoRequested);
                view->OnZoomRequested.Remove(this, &EnclosureSceneController::OnZoomRequested);
            }
            if (enclosure) enclosure->OnZookeeperRequested.Remove(this, &EnclosureSceneController::OnZookeeperRequested);
            if (m_cameraController) m_cameraController->OnCameraTapped.Remove(this, &EnclosureSceneController::OnGroundTapped);
        }
        SubscribePanels(subscribe);
    }

    // Handles a tap on an adult or a baby. A new animal releases the previous one and gets a burst
    // of particles; tapping the selected one again only makes it happy and keeps it selected.
    void EnclosureSceneController::OnAnimalSelected(AnimalController* animalController, Platform::Vector2 position)
    {
        if (!animalController) return;
        AnimalController* selected = SelectedAnimal();
        EnclosureSceneView* view = m_view.Get();
        if (animalController != selected)
        {
            // The effect sits on the canvas, so the tap's screen position is used directly with
            // zero depth.
            if (view && view->Canvas())
                if (Platform::GameObject* particles = Platform::Resources::Instantiate(ParticleIdentifiers::k_happy, view->Canvas()))
                    particles->GetTransform().SetPosition({position.x, position.y, 0});
            // Released before the new one is selected, so that only one animal is marked and
            // standing still.
            if (selected)
            {
                selected->m_autoMove = true;
                selected->Unselect();
            }
        }
        animalController->TriggerHappy();
        animalController->m_autoMove = false;
        animalController->Select();
        // A weak handle, so a selection does not keep an animal alive that the scene has disposed
        // of.
        m_selectedAnimal = std::static_pointer_cast<AnimalController>(animalController->shared_from_this());
        m_animalDetail = animalController->AnimalID();
        // Fired last: the details state reads the selection and the species id as it is entered.
        m_fsm.ExecuteAction(k_actionDetails);
    }

    // Selects by species instead of by a tapped character. A species not yet created is ignored.
    // If none of its adults is on show the details still open for the species, only without a
    // marked animal or camera move.
    void EnclosureSceneController::SelectAnimal(const std::string& animalID)
    {
        auto* animals = GlobalDirector::FindService<AnimalService>();
        if (!animals || !animals->IsAnimalCreated(animalID)) return;
        if (AnimalController* selected = SelectedAnimal()) selected->Unselect();
        // Cleared before the search, so a species without an adult here does not keep the previous
        // animal selected.
        m_selectedAnimal.reset();
        for (const auto& adult : m_animals)
            if (adult->AnimalID() == animalID)
            {
                // The first adult found stands for its species.
                m_selectedAnimal = adult;
                break;
            }
        m_animalDetail = animalID;
        m_fsm.ExecuteAction(k_actionDetails);
    }

    void EnclosureSceneController::InitialiseDetails()
    {
        // The arrow has done its work once the details open.
        DeactivateAnimalArrow();
        // Marks the animal, stops it and brings it into view. This is repeated here because
        // SelectAnimal only stores the choice.
        if (AnimalController* selected = SelectedAnimal())
        {
            selected->m_autoMove = false;
            selected->Select();
            if (m_cameraController)
                if (CharacterView* character = selected->GetCharacterView())
                    m_cameraController->FocusOnTarget(character->GetGameObject().GetTransform().Position(), k_cameraTime);
        }
        // Uses the stored species id and not the selected animal, so it also works when nobody is
        // selected.
        UpdateAnimalDetails(m_animalDetail);
    }

    // Closing the panel and tapping the ground both just fire the idle action; the tidying up
    // happens in ExitStateDetails.
    void EnclosureSceneController::OnDetailsCloseRequested() { m_fsm.ExecuteAction(k_actionIdle); }
    void EnclosureSceneController::OnGroundTapped(Platform::Vector3) { m_fsm.ExecuteAction(k_actionIdle); }

    void EnclosureSceneController::OnZoomRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        if (!m_cameraController) return;
        // Only an exact match with the resting size zooms in, and a different size goes back to
        // it. With a resting size of 8, presses alternate between 4 and 8.
        const float size = m_cameraController->GetCameraSize() == m_cameraSize ? m_cameraSize / 2 : m_cameraSize;
        m_cameraController->SetCameraSize(size, k_cameraTime);
        // The view changes its extent, so the camera is aimed at the selected animal again.
        if (AnimalController* selected = SelectedAnimal())
            if (CharacterView* character = selected->GetCharacterView())
                m_cameraController->FocusOnTarget(character->GetGameObject().GetTransform().Position(), k_cameraTime);
    }

    // --- navigation ---

    void EnclosureSceneController::OnMapRequested()
    {
        // The map scene reads these static fields to know where to appear, so they are set before
        // it is loaded.
        BiomeLocalDirector::s_showEntrance = true;
        BiomeLocalDirector::s_categoryID = m_categoryData->m_id;
        if (m_sceneService) m_sceneService->LoadSceneAdditively(SceneIdentifiers::k_biome);
    }

    void EnclosureSceneController::OnPreviousRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        auto* categories = GlobalDirector::FindService<CategoryService>();
        std::shared_ptr<CategoryData> previous = categories ? categories->GetUnlockedPrevious(*m_categoryData) : nullptr;
        // Without another unlocked enclosure before this one the player returns to the main menu.
        // A valid result implies that the category service exists.
        if (previous && previous->m_id != m_categoryData->m_id) categories->VisitCategory(previous->m_id);
        else if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_mainMenu);
    }

    void EnclosureSceneController::OnNextRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        auto* categories = GlobalDirector::FindService<CategoryService>();
        std::shared_ptr<CategoryData> next = categories ? categories->GetUnlockedNext(*m_categoryData) : nullptr;
        // With no other enclosure to go to nothing happens beyond the sound; there is no fallback
        // as for the previous button.
        if (next && next->m_id != m_categoryData->m_id) categories->VisitCategory(next->m_id);
    }
}

namespace Murro
{
    // Null when the scene has no building factory; InitialiseIdle then simply leaves the sign out.
    SpeciesProgressView* EnclosureSceneController::CreateSpeciesProgress(const std::string& animalID, Platform::GameObject* holder)
    {
        auto* buildings = SceneFactory<BuildingFactory>();
        return buildings ? buildings->CreateSpeciesProgress(animalID, holder) : nullptr;
    }

    // Called only once the tutorial is complete, so the places of the boost buildings stay as the
    // template left them until then.
    void EnclosureSceneController::CreateBuildings()
    {
        auto* buildings = SceneFactory<BuildingFactory>();
        EnclosureView* enclosure = m_enclosureView.Get();
        if (!buildings || !enclosure) return;
        // The place around each building is switched on before its controller is created. A view
        // without a parent is skipped.
        for (UpgradableView* view : {enclosure->CapacityBoostView(), enclosure->RateBoostView()})
            if (view && view->GetGameObject().GetParent()) view->GetGameObject().GetParent()->SetActive(true);
        // Each building is optional: one that the factory does not create is not stored and does
        // not hold up the next.
        if (auto hut = buildings->CreateCapacityBoostBuilding(enclosure->CapacityBoostView(), m_categoryData)) m_buildings.push_back(hut);
        if (auto machine = buildings->CreateRateBoostBuilding(enclosure->RateBoostView(), m_categoryData)) m_buildings.push_back(machine);
        CreateIncubator();
    }
}
