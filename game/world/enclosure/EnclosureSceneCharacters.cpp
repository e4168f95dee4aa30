// The enclosure scene's characters: the adults, babies and droppings
// present on entry, the escapes of the park moments, the keeper, the
// arrival ceremonies and the tutorial arrow.
#include "game/world/enclosure/EnclosureSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/util/List.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/TransformFollower.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/MomentItemView.h"
#include "game/meta/MomentsService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ToastHint.h"
#include "game/model/AnimalService.h"
#include "game/model/BabyModel.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/characters/ZookeeperController.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "game/world/enclosure/EnclosureView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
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
    using Self = std::weak_ptr<EnclosureSceneController>;

    namespace
    {
        // Tested against the list size after each spawn, so the third, sixth, ninth and so on
        // stand still. Adults and babies are counted apart, each in their own list.
        constexpr int k_stillCharacter = 3;
        // Length in seconds of the three ceremonies' main part. The animal and baby ceremonies use
        // it as a budget that shrinks by k_loveStep for each adult.
        constexpr float k_celebrationTime = 2.0f;
        // Both the pause before the next adult reacts and the amount its reaction is shortened by,
        // which makes a staggered start end together.
        constexpr float k_loveStep = 0.1f;
        // Upper limit on the rested adults that walk over to a newborn. With two rested adults
        // only two go.
        constexpr int k_babyVisitors = 4;
        // The spectators' cheering outlasts the routine that starts it: the keeper's ceremony ends
        // after a further two seconds while this runs for five.
        constexpr float k_visitorsCelebration = 5.0f;

        // A random element taken out of the list; none from an empty one.
        template <class T>
        std::optional<T> TakeRandom(std::vector<T>& list)
        {
            // An empty list is answered before the random index is drawn, since no index would be
            // valid. The range's upper bound has to be exclusive for the index to stay inside the
            // list.
            if (list.empty()) return std::nullopt;
            const size_t index = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(list.size())));
            // Copied out first, because erasing moves the later elements down over this slot.
            T taken = list[index];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
            return taken;
        }

        // The live scene behind a weak handle, or null once it is gone.
        std::shared_ptr<EnclosureSceneController> Live(const Self& self)
        {
            // A disposed scene counts as gone even while something still owns it. The result is a
            // strong reference, so a routine must reset it before it waits, or the waiting routine
            // would keep the scene alive.
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            return scene && !scene->IsDisposed() ? scene : nullptr;
        }

        // Polled once a frame by the ceremonies. It is false for an empty handle as well as for a
        // popup that is inactive in the hierarchy, so a popup that was never created ends the wait
        // at once.
        bool Showing(const Platform::Handle<CoreFramework::PopupView>& popup)
        {
            CoreFramework::PopupView* view = popup.Get();
            return view && view->GetGameObject().IsActiveInHierarchy();
        }

        // Falls back to a default vector when the character has no view. Read it before disposing
        // a character, while the view can still give a position.
        Platform::Vector3 PositionOf(const CharacterController& animal)
        {
            CharacterView* view = animal.GetCharacterView();
            return view ? view->GetGameObject().GetTransform().Position() : Platform::Vector3();
        }
    }

    // Fills the enclosure in a fixed order: adults, escaped guests, babies, droppings. The
    // dropping count must already be up to date, which EnterStateIntro sees to. One adult or baby
    // may be picked as the new arrival and kept out of sight until its ceremony reveals it.
    void EnclosureSceneController::CreateAnimals()
    {
        const CategoryData& definition = *m_categoryData;
        auto* animals = GlobalDirector::FindService<AnimalService>();
        EnclosureView* enclosure = m_enclosureView.Get();
        if (!animals || !enclosure) return;

        // Babies stay grouped under their species id, because SpawnBaby needs that id besides the
        // record. Adults go into one list so that they can be mixed.
        AnimalService::EnclosedModels adults;
        std::vector<std::pair<std::string, AnimalService::Babies>> babies;
        for (const std::string& id : definition.m_animals)
        {
            AnimalService::EnclosedModels visible = animals->GetVisibleEnclosedModels(id);
            adults.insert(adults.end(), visible.begin(), visible.end());
            babies.emplace_back(id, animals->GetBabies(id));
        }
        // Mixing the species before cells are handed out also leaves to chance which adults stand
        // still, which one gets the focus point and which candidate becomes the arrival.
        CoreFramework::List::Shuffle(adults);

        // A fresh copy of the cells whenever they run out: an enclosure may
        // hold more adults than its template has cells.
        std::vector<Platform::Vector3> cells = enclosure->GetAnimalPositions();
        // With a pen of 6 by 6 cells the first 36 adults get a cell each, and the 37th draws from
        // a refilled list and shares one. A template without cells still yields nothing after the
        // refill, so callers must test the result.
        auto nextCell = [&]() -> std::optional<Platform::Vector3> {
            if (cells.empty()) cells = enclosure->GetAnimalPositions();
            return TakeRandom(cells);
        };
        // One escape hides exactly one adult, however many of its species live here.
        bool heldBack = false;
        for (const std::shared_ptr<EnclosedModel>& model : adults)
        {
            // The escape is known by species, so whichever matching adult comes first after the
            // shuffle is left out. If the hiding place is this very enclosure nobody is left out
            // here, and SpawnEscapes adds the runaway as an extra.
            if (!heldBack && !s_escapedAnimalID.empty() && model->m_animalID == s_escapedAnimalID && s_escapedEnclosureID != definition.m_id)
            {
                // The one that ran away.
                heldBack = true;
                continue;
            }
            // The cell is used up even if the spawn below fails or the adult is moved elsewhere,
            // so it stays free until the list is refilled.
            std::optional<Platform::Vector3> cell = nextCell();
            if (!cell)
            {
                // The adult is missing from the screen only; its record is not touched.
                Platform::Log::Warning("Enclosure " + definition.m_id + " has no animal cell: " + model->m_animalID + " is not shown");
                continue;
            }
            std::shared_ptr<EnclosedController> adult = SpawnAnimal(model, *cell);
            if (!adult) continue;
            // The arrival is the first adult of the announced species that is not tired. An
            // expired handle means none has been picked yet, and as m_animals owns the picked
            // adult, the handle stays valid and blocks a second pick.
            if (!m_newAnimal.m_isBaby && model->m_animalID == m_newAnimal.m_id && m_newAnimal.m_controller.expired() && !model->m_tired)
            {
                // It must not wander while it waits out of sight. Its real cell is kept in
                // m_newAnimal.m_position, where AnimalCeremony looks up the place to reveal it.
                adult->m_startMoving = false;
                adult->SetPosition(k_hiddenPosition);
                m_newAnimal.m_controller = adult;
                m_newAnimal.m_position = *cell;
            }
            else if (m_animals.size() == 1) adult->SetPosition(enclosure->GetFocusPoint(FocusType::Animals));
        }

        // Runs after the adults. Its characters go to m_extras, so they affect neither the count
        // of adults nor the choice of who stands still.
        SpawnEscapes();

        // One entry for each missing baby, gathered from all the hiding places. If one enclosure
        // hides species A and another hides A and B, the list is A, A, B, and two babies of A and
        // one of B are left out below.
        std::vector<std::string> babiesHeldBack;
        if (!s_babiesEscapedFrom.empty() && s_babiesEscapedFrom == definition.m_id)
            for (const auto& [hidingEnclosure, species] : s_escapedBabies) babiesHeldBack.insert(babiesHeldBack.end(), species.begin(), species.end());
        for (const auto& [id, records] : babies)
            for (const std::shared_ptr<BabyModel>& record : records)
            {
                // Only the first matching entry is looked up; repeated species are meant to match
                // one record each.
                auto held = std::find(babiesHeldBack.begin(), babiesHeldBack.end(), record->m_animalID);
                if (held != babiesHeldBack.end())
                {
                    // Used up, so that this entry hides one baby and the next sibling is shown
                    // unless another entry names its species.
                    babiesHeldBack.erase(held);
                    continue;
                }
                // Babies have places of their own in the template and do not draw from the adults'
                // cells.
                const Platform::Vector3 position = enclosure->GetBabyPosition();
                std::shared_ptr<BabyController> baby = SpawnBaby(id, record, position);
                if (!baby) continue;
                // A feed amount of zero tells the newborn from siblings that have been fed. The
                // first such record of the species becomes the arrival.
                if (m_newAnimal.m_isBaby && id == m_newAnimal.m_id && m_newAnimal.m_controller.expired() && record->m_feedAmount == 0)
                {
                    // Held by both flags: one against moving at the start, one against moving by
                    // itself later. BabyCeremony turns the second back on when it ends.
                    baby->m_startMoving = false;
                    baby->m_autoMove = false;
                    baby->SetPosition(k_hiddenPosition);
                    m_newAnimal.m_controller = baby;
                    m_newAnimal.m_position = position;
                }
            }

        auto* categories = GlobalDirector::FindService<CategoryService>();
        // Without the category service the count is zero and nothing is put down.
        const int droppings = categories ? categories->GetDroppings(definition.m_id) : 0;
        // A separate copy of the cells, so a dropping may lie where an adult stands.
        std::vector<Platform::Vector3> dropCells = enclosure->GetAnimalPositions();
        for (int i = 0; i < droppings; ++i)
        {
            // During the dropping step of the tutorial the places are fixed instead of random: the
            // first lies at (1, 1, 1), the second at (2, 2, 2). No cell is needed for these.
            if (m_tutorialDrop)
            {
                const float step = static_cast<float>(1 + i);
                SpawnDropping({step, step, step});
                continue;
            }
            if (dropCells.empty()) dropCells = enclosure->GetAnimalPositions();
            // Drawn without repeats until the cells run out, then from a refilled copy, as for the
            // adults.
            std::optional<Platform::Vector3> cell = TakeRandom(dropCells);
            if (!cell)
            {
                Platform::Log::Warning("Enclosure " + definition.m_id + " has no animal cell for its droppings");
                // Stops rather than skips: the refill came back empty, so the remaining droppings
                // would find no cell either.
                break;
            }
            // The random shift keeps droppings that share a cell from lying exactly on one
            // another.
            SpawnDropping(*cell + CoreFramework::RandomUtils::GetRandomVector3(0.2f, 0.8f));
        }
    }

    // Adds the runaways that hide in this enclosure. They are not passed to RegisterAnimal and are
    // not in m_animals or m_babies; each answers taps through its own handler, which pays out the
    // moment, removes the character and tells the static event's listeners.
    void EnclosureSceneController::SpawnEscapes()
    {
        const CategoryData& definition = *m_categoryData;
        auto* animals = GlobalDirector::FindService<AnimalService>();
        auto* factory = SceneFactory<AnimalFactory>();
        EnclosureView* enclosure = m_enclosureView.Get();
        EnclosureSceneView* view = m_view.Get();
        Platform::GameObject* holder = view ? view->AnimalsHolder() : nullptr;
        // A missing scene view is tolerated here: the holder is then null and the characters are
        // created without one.
        if (!animals || !factory || !enclosure) return;

        if (!s_escapedAnimalID.empty() && s_escapedEnclosureID == definition.m_id)
        {
            // Drawn from a local list, so taking an element out does not change the service's
            // records.
            AnimalService::EnclosedModels active = animals->GetActiveEnclosedModels(s_escapedAnimalID);
            std::optional<std::shared_ptr<EnclosedModel>> record = TakeRandom(active);
            if (!record) Platform::Log::Warning("The escaped " + s_escapedAnimalID + " has no adult left to show");
            else
            {
                // An even chance between the visitors' path and the pen.
                const Platform::Vector3 position = Platform::Random::Value() < 0.5f ? enclosure->GetVisitorPosition() : enclosure->GetAnimalPosition();
                if (std::shared_ptr<EnclosedController> escaped = factory->CreateAdultController(*record, holder, position))
                {
                    m_extras.push_back(escaped);
                    // The handler is stored in the character's own event. A strong reference in it
                    // would make the character own itself and keep it from being freed.
                    std::weak_ptr<EnclosedController> weak = escaped;
                    escaped->OnAnimalSelected.Add([weak](AnimalController*, Platform::Vector2) {
                        // A second tap on a character that has been disposed of does nothing, so
                        // the moment is not paid twice.
                        std::shared_ptr<EnclosedController> tapped = weak.lock();
                        if (!tapped || tapped->IsDisposed()) return;
                        // The position is taken while the view is still there, then the character
                        // is disposed of, and the listeners hear of it last.
                        MomentItemView::Spawn(MomentsService::k_momentEscape, nullptr, PositionOf(*tapped));
                        tapped->Dispose();
                        OnEscapedTapped.Invoke();
                    });
                }
            }
        }

        // Looked up with find, because indexing the shared map would add an empty entry for an
        // enclosure that hides nobody.
        auto hiding = s_escapedBabies.find(definition.m_id);
        if (hiding == s_escapedBabies.end()) return;
        // Copied for the tap handlers below, which run long after this call has returned.
        const std::string enclosureID = definition.m_id;
        for (const std::string& species : hiding->second)
        {
            // Species can repeat in the list; each entry shows one baby of that species.
            AnimalService::Babies records = animals->GetBabies(species);
            std::optional<std::shared_ptr<BabyModel>> record = TakeRandom(records);
            if (!record)
            {
                Platform::Log::Warning("The escaped baby " + species + " has no record left to show");
                continue;
            }
            // Shown awake, and saved so (the record is the park's own).
            if ((*record)->m_sleeping)
            {
                (*record)->m_sleeping = false;
                (*record)->m_lastFeed = Platform::DateTime::MinValue();
            }
            // Runaway babies start on the visitors' path, unlike the adult, which may also turn up
            // in the pen.
            std::shared_ptr<BabyController> baby = factory->CreateBabyController(species, *record, holder, enclosure->GetVisitorPosition());
            if (!baby) continue;
            m_extras.push_back(baby);
            std::weak_ptr<BabyController> weak = baby;
            // The enclosure and species are captured by value and passed on, so that the listeners
            // know which of several hidden babies was found.
            baby->OnAnimalSelected.Add([weak, enclosureID, species](AnimalController*, Platform::Vector2) {
                std::shared_ptr<BabyController> tapped = weak.lock();
                if (!tapped || tapped->IsDisposed()) return;
                // Both effects need the baby's position and therefore come before it is disposed
                // of.
                ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, PositionOf(*tapped));
                MomentItemView::Spawn(MomentsService::k_momentBabies, nullptr, PositionOf(*tapped));
                tapped->Dispose();
                OnEscapedBabyTapped.Invoke(enclosureID, species);
            });
        }
    }

    // Creates an adult, registers it with the view and adds it to m_animals, which keeps it alive.
    // Returns null and changes nothing if the factory is missing or refuses. CreateAnimals relies
    // on the list having grown by the time this returns.
    std::shared_ptr<EnclosedController> EnclosureSceneController::SpawnAnimal(const std::shared_ptr<EnclosedModel>& model, Platform::Vector3 position)
    {
        auto* factory = SceneFactory<AnimalFactory>();
        EnclosureSceneView* view = m_view.Get();
        std::shared_ptr<EnclosedController> adult = factory ? factory->CreateAdultController(model, view ? view->AnimalsHolder() : nullptr, position) : nullptr;
        if (!adult) return nullptr;
        if (view) view->RegisterAnimal(adult.get());
        m_animals.push_back(adult);
        // The new adult is already counted, so with seven adults the third and the sixth stand
        // still.
        if (m_animals.size() % k_stillCharacter == 0) adult->m_startMoving = false;
        return adult;
    }

    // The counterpart of SpawnAnimal for babies, with m_babies as owner and as the count for
    // standing still. The species id is passed beside the record because the factory takes both.
    std::shared_ptr<BabyController> EnclosureSceneController::SpawnBaby(const std::string& animalID, const std::shared_ptr<BabyModel>& model,
                                                                        Platform::Vector3 position)
    {
        auto* factory = SceneFactory<AnimalFactory>();
        EnclosureSceneView* view = m_view.Get();
        std::shared_ptr<BabyController> baby = factory ? factory->CreateBabyController(animalID, model, view ? view->AnimalsHolder() : nullptr, position) : nullptr;
        if (!baby) return nullptr;
        if (view) view->RegisterAnimal(baby.get());
        m_babies.push_back(baby);
        if (m_babies.size() % k_stillCharacter == 0) baby->m_startMoving = false;
        return baby;
    }

    // Brings in the keeper once. On entry it runs before CreateAnimals has put down the droppings;
    // for a keeper who joins later, the closing loop hands over those already lying there.
    void EnclosureSceneController::SpawnZookeeper()
    {
        EnclosureView* enclosure = m_enclosureView.Get();
        EnclosureSceneView* view = m_view.Get();
        // The sign goes first, so it is hidden even when no keeper can be created below.
        if (enclosure)
            if (Platform::GameObject* sign = enclosure->ZookeeperSignHolder()) sign->SetActive(false);
        auto* characters = SceneFactory<CharacterFactory>();
        // An existing keeper is kept, which makes repeated calls harmless.
        if (!characters || !enclosure || m_zookeeperController) return;
        m_zookeeperController = characters->CreateZookeeperController(view ? view->CharactersHolder() : nullptr, enclosure->GetAnimalPosition(), *m_categoryData);
        if (!m_zookeeperController) return;
        // The list may still hold handles of droppings that are gone; these give null and are
        // skipped.
        for (const auto& dropping : m_droppings)
            if (DroppingView* live = dropping.Get()) m_zookeeperController->QueueDropping(live);
    }

    // Raw pointers for use on the spot. A routine that waits between adults must take
    // RestedAdultHandles instead, since an adult may be gone after the wait.
    std::vector<EnclosedController*> EnclosureSceneController::RestedAdults() const
    {
        std::vector<EnclosedController*> rested;
        for (const auto& adult : m_animals)
            if (!adult->IsDisposed() && !adult->GetEnclosedModel()->m_tired) rested.push_back(adult.get());
        return rested;
    }

    // --- ceremonies ---

    namespace
    {
        // The ceremonies hold the scene weakly and end quietly once it is gone.
        Platform::Routine AnimalCeremony(Self self, Platform::Action callback)
        {
            // Each stretch of the ceremony follows one pattern: take the scene, work with it, let
            // it go before waiting, and take it again afterwards. Leaving out a reset would keep a
            // closed scene alive during the wait, and leaving out the new check would run on a
            // disposed one.
            std::shared_ptr<EnclosureSceneController> scene = Live(self);
            if (!scene) co_return;
            // Held strongly through all the waits, so the pointer stays valid; the animal can
            // still be disposed of meanwhile, hence the checks before each use.
            std::shared_ptr<AnimalController> arrival = scene->GetNewAnimal().m_controller.lock();
            const Platform::Vector3 point = scene->GetNewAnimal().m_position;
            const float time = k_celebrationTime;
            // No arrow may appear over the celebration. It is allowed again before the popup,
            // which may ask for one.
            scene->AllowArrow(false);
            // The camera's half second equals the wait below, so the newcomer is revealed as the
            // camera reaches its cell.
            if (CameraController* camera = scene->GetCameraController()) camera->FocusOnTarget(point, 0.5f);
            // Gathered once and used for both the pause and the later wave of reactions. The
            // newcomer is in the list too, as an adult that is not tired.
            std::vector<std::weak_ptr<EnclosedController>> rested = scene->RestedAdultHandles();
            for (const auto& adult : rested)
                if (auto live = adult.lock()) live->TriggerIdle();
            scene.reset();
            co_await Platform::WaitForSeconds(0.5);

            if (!(scene = Live(self))) co_return;
            scene->PlaySound(AudioIdentifiers::k_sfxCelebrate);
            if (arrival && !arrival->IsDisposed())
            {
                // Made active and moved from the hiding place to the cell that CreateAnimals had
                // stored.
                if (CharacterView* view = arrival->GetCharacterView()) view->GetGameObject().SetActive(true);
                arrival->SetPosition(point);
            }
            if (EnclosureSceneView* view = scene->GetSceneView())
                ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, view->ObjectsHolder() ? &view->ObjectsHolder()->GetTransform() : nullptr, point);
            scene.reset();
            float remaining = time;
            for (const auto& adult : rested)
            {
                // Reduced before use: the first adult gets 1.9 seconds, the second starts 0.1
                // later with 1.8, the third with 1.7, so they all finish at the same moment.
                remaining -= k_loveStep;
                if (auto live = adult.lock(); live && !live->IsDisposed()) live->TriggerLove(remaining);
                co_await Platform::WaitForSeconds(k_loveStep);
                // Checked after each short wait, so the wave stops soon after the scene closes
                // instead of running through the list.
                if (!Live(self)) co_return;
            }
            if (!(scene = Live(self))) co_return;
            // The spectators join in once the wave has passed through the adults.
            if (auto* visitors = scene->SceneVisitors()) visitors->Celebrate(time);
            scene->AllowArrow(true);
            scene.reset();
            co_await Platform::WaitForSeconds(time * 0.5);

            if (!(scene = Live(self))) co_return;
            // Looked up again after the wait rather than kept from before it.
            TutorialService* tutorial = scene->Tutorial();
            Platform::Handle<CoreFramework::PopupView> popup(tutorial ? tutorial->ShowNewAnimal() : nullptr);
            // The extra second and the arrow on the newcomer belong to the tutorial's popup;
            // without one the ceremony goes straight on.
            if (popup.Get())
            {
                scene.reset();
                while (Showing(popup)) co_await Platform::WaitForNextFrame{};
                co_await Platform::WaitForSeconds(time * 0.5);
                if (!(scene = Live(self))) co_return;
                if (arrival && !arrival->IsDisposed())
                    if (CharacterView* view = arrival->GetCharacterView()) scene->ActivateAnimalArrow(&view->GetGameObject().GetTransform());
            }
            // The wait for the popup may have been long, so the service is fetched afresh.
            tutorial = scene->Tutorial();
            // A mythical newcomer triggers neither the full-pen hint nor a step of the story.
            if (tutorial && !(arrival && arrival->Mythical()))
            {
                // Compares the adults shown with the limit for equality, so an enclosure above its
                // limit does not count as full here; InitialiseIdle deals with that case.
                const bool full = static_cast<int>(scene->Animals().size()) == scene->GetCategoryData()->m_maxPopulation;
                // The hint appears on the first full pen only and the ceremony does not wait for
                // it. A full pen whose hint has been seen goes on to the story branch.
                if (full && !tutorial->IsEncountered(TutorialIdentifiers::k_fullPen)) tutorial->ShowFullPen();
                else if (tutorial->GetStoryProgress(0) == 0)
                {
                    // Progress is updated and then read again: if this arrival moved it off zero
                    // the story is told, otherwise the villain comments.
                    tutorial->UpdateMainStoryProgress();
                    Platform::Handle<CoreFramework::PopupView> story(tutorial->GetStoryProgress(0) != 0
                                                                         ? tutorial->ShowStory(TutorialIdentifiers::k_storyReached40, nullptr)
                                                                         : tutorial->ShowVillainNewAnimal());
                    scene.reset();
                    while (Showing(story)) co_await Platform::WaitForNextFrame{};
                    if (!(scene = Live(self))) co_return;
                }
            }
            // Without this the next entry to idle would find the arrival again and repeat the
            // ceremony.
            scene->ClearArrival();
            scene.reset();
            // Called only when the scene lasted to the end. The callback given by EnterStateIdle
            // locks the scene by itself, so the reset above does not disturb it.
            if (callback) callback();
        }

        Platform::Routine BabyCeremony(Self self, Platform::Action callback)
        {
            // Same pattern of taking and releasing the scene as in AnimalCeremony, but here the
            // newborn is shown at once and the popup comes before the wave of reactions.
            std::shared_ptr<EnclosureSceneController> scene = Live(self);
            if (!scene) co_return;
            std::shared_ptr<AnimalController> baby = scene->GetNewAnimal().m_controller.lock();
            // A budget: each adult's step takes its share, and what is left is waited out at the
            // end.
            float time = k_celebrationTime;
            scene->AllowArrow(false);
            EnclosureView* enclosure = scene->GetEnclosureView();
            // The newborn is revealed at the babies' focus point, where the camera is heading, not
            // at the position stored when it was spawned.
            const Platform::Vector3 focus = enclosure ? enclosure->GetFocusPoint(FocusType::Babies) : Platform::Vector3();
            if (CameraController* camera = scene->GetCameraController()) camera->FocusOnTarget(focus, 2.0f);
            scene->PlaySound(AudioIdentifiers::k_sfxCelebrate);
            if (baby && !baby->IsDisposed())
            {
                if (CharacterView* view = baby->GetCharacterView()) view->GetGameObject().SetActive(true);
                baby->SetPosition(focus);
                baby->TriggerIdle();
                // Logged only if the newborn is really there to be shown.
                if (auto* metrics = scene->Metrics()) metrics->LogEvent(EnclosureSceneController::k_eventBorn, MetricsIdentifiers::k_keyItemID, baby->AnimalID());
            }
            if (EnclosureSceneView* view = scene->GetSceneView())
                ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, view->ObjectsHolder() ? &view->ObjectsHolder()->GetTransform() : nullptr, focus);
            std::vector<std::weak_ptr<EnclosedController>> rested = scene->RestedAdultHandles();
            // The adults set off in list order, four at most. The handles were collected just
            // above with no wait between, so a disposal check is not needed yet.
            for (size_t i = 0; i < rested.size() && i < static_cast<size_t>(k_babyVisitors); ++i)
                if (auto live = rested[i].lock(); live && enclosure) live->MoveToTarget(enclosure->GetBabyInteractionPosition(), 2.0f);
            scene.reset();
            // Matches the two seconds given to the camera and to the adults' walk.
            co_await Platform::WaitForSeconds(2.0);

            if (!(scene = Live(self))) co_return;
            TutorialService* tutorial = scene->Tutorial();
            Platform::Handle<CoreFramework::PopupView> popup(tutorial ? tutorial->ShowNewBaby() : nullptr);
            // Remembered now, because the handle may be empty once the popup has been closed.
            const bool arrowWanted = popup.Get() != nullptr;
            scene.reset();
            while (Showing(popup)) co_await Platform::WaitForNextFrame{};
            for (const auto& adult : rested)
            {
                // Reduced before use as in AnimalCeremony, so later adults react for a shorter
                // time.
                time -= k_loveStep;
                if (auto live = adult.lock(); live && !live->IsDisposed()) live->TriggerLove(time);
                co_await Platform::WaitForSeconds(k_loveStep);
                if (!Live(self)) co_return;
            }
            // Five rested adults have used half a second by now, which leaves 1.5 seconds for the
            // wait below.
            if (!(scene = Live(self))) co_return;
            if (auto* visitors = scene->SceneVisitors()) visitors->Celebrate(k_visitorsCelebration);
            scene.reset();
            // Many rested adults eat the whole wait: it ends at once.
            if (time > 0) co_await Platform::WaitForSeconds(time);

            if (!(scene = Live(self))) co_return;
            // Must come before ActivateAnimalArrow, which refuses to show an arrow while it is not
            // allowed.
            scene->AllowArrow(true);
            if (baby && !baby->IsDisposed())
            {
                if (arrowWanted)
                {
                    baby->ResetSteps();
                    if (CharacterView* view = baby->GetCharacterView()) scene->ActivateAnimalArrow(&view->GetGameObject().GetTransform());
                }
                // Undoes the hold set by CreateAnimals; without it the baby would not move by
                // itself after its ceremony.
                baby->m_autoMove = true;
            }
            scene->ClearArrival();
            scene.reset();
            if (callback) callback();
        }

        Platform::Routine KeeperCeremony(Self self, Platform::Action callback)
        {
            // Takes and releases the scene like the other two ceremonies, but concerns the keeper
            // and leaves the arrival in m_newAnimal alone.
            std::shared_ptr<EnclosureSceneController> scene = Live(self);
            if (!scene) co_return;
            ZookeeperController* keeper = scene->GetZookeeper();
            if (!keeper)
            {
                // With no keeper there is nothing to celebrate, yet the callback still runs so
                // that whatever waits for it can go on. A closed scene, by contrast, ends without
                // a call.
                if (callback) callback();
                co_return;
            }
            const float time = k_celebrationTime;
            // Turned back on after the last wait, so the keeper's picking does not interrupt the
            // celebration.
            keeper->m_enablePicking = false;
            keeper->TriggerIdle();
            // Taken by value, as the keeper goes on existing independently of this routine.
            const Platform::Vector3 at = PositionOf(*keeper);
            if (CameraController* camera = scene->GetCameraController()) camera->FocusOnTarget(at, 0.5f);
            scene->PlaySound(AudioIdentifiers::k_sfxCelebrate);
            if (EnclosureSceneView* view = scene->GetSceneView())
                ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, view->ObjectsHolder() ? &view->ObjectsHolder()->GetTransform() : nullptr, at);
            scene.reset();
            co_await Platform::WaitForSeconds(0.5);

            if (!(scene = Live(self))) co_return;
            if (auto* popups = scene->Popups())
                if (CoreFramework::PopupView* toast = popups->QueueToastPopup(ToastHint::k_popupID))
                    toast->SetBodyText(LocalisationExtension::LocaliseGame(EnclosureSceneController::k_toastKeeperRecruited));
            // Raw pointers are enough here, as the loop does not wait. The adults react together
            // and for the same time, not in a wave.
            for (EnclosedController* adult : scene->RestedAdults())
            {
                adult->TriggerIdle();
                adult->TriggerLove(time);
            }
            if (auto* visitors = scene->SceneVisitors()) visitors->Celebrate(k_visitorsCelebration);
            // Asked for again after the wait; the pointer from the start of the routine is not
            // reused.
            if (ZookeeperController* live = scene->GetZookeeper()) live->StartCelebrating();
            scene.reset();
            co_await Platform::WaitForSeconds(time);

            if (!(scene = Live(self))) co_return;
            if (ZookeeperController* live = scene->GetZookeeper())
            {
                // Picking and celebrating are both restored in this one step, after the full two
                // seconds.
                live->m_enablePicking = true;
                live->StopCelebrating();
            }
            scene.reset();
            if (callback) callback();
        }
    }

    // The three triggers pass a weak handle instead of the object itself, so a routine can outlast
    // the scene without touching it. They only create the routine; the caller runs it and keeps
    // the handle.
    Platform::Routine EnclosureSceneController::TriggerNewAnimalCeremony(Platform::Action callback) { return AnimalCeremony(Weak(), std::move(callback)); }
    Platform::Routine EnclosureSceneController::TriggerNewBabyCeremony(Platform::Action callback) { return BabyCeremony(Weak(), std::move(callback)); }
    Platform::Routine EnclosureSceneController::TriggerNewKeeperCeremony(Platform::Action callback) { return KeeperCeremony(Weak(), std::move(callback)); }

    // A second start replaces a running ceremony. A ceremony stopped halfway leaves the keeper's
    // picking off until the new one ends. The separate handle keeps it from cancelling an
    // arrival's ceremony.
    void EnclosureSceneController::StartKeeperCeremony()
    {
        RoutineExtension::Stop(m_keeperRoutine);
        m_keeperRoutine = GlobalDirector::ExecuteRoutine(TriggerNewKeeperCeremony(nullptr));
    }

    // The same choice as RestedAdults, in a form that may be kept across waits: each handle must
    // be locked and checked for disposal before use.
    std::vector<std::weak_ptr<EnclosedController>> EnclosureSceneController::RestedAdultHandles() const
    {
        std::vector<std::weak_ptr<EnclosedController>> rested;
        for (const auto& adult : m_animals)
            if (!adult->IsDisposed() && !adult->GetEnclosedModel()->m_tired) rested.push_back(adult);
        return rested;
    }

    // Forgets the arrival only; the animal stays in its list and in the scene.
    void EnclosureSceneController::ClearArrival() { m_newAnimal.m_controller.reset(); }

    // Silent when there is no audio service.
    void EnclosureSceneController::PlaySound(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    // These lookups are made on each call and may give null, so callers test the result. The
    // visitors come from the scene's own services, the other three from the global ones.
    TutorialService* EnclosureSceneController::Tutorial() const { return GlobalDirector::FindService<TutorialService>(); }
    MetricsService* EnclosureSceneController::Metrics() const { return GlobalDirector::FindService<MetricsService>(); }
    CoreFramework::PopupService* EnclosureSceneController::Popups() const { return GlobalDirector::FindService<CoreFramework::PopupService>(); }
    VisitorService* EnclosureSceneController::SceneVisitors() const { return SceneService<VisitorService>(); }

    // --- the tutorial's arrow and steps ---

    void EnclosureSceneController::ActivateAnimalArrow(Platform::Transform* animalTransform)
    {
        // The old arrow goes first, before the checks, so at most one is shown and a refused
        // request still clears the previous one.
        DeactivateAnimalArrow();
        if (!m_allowArrow || !animalTransform) return;
        EnclosureSceneView* view = m_view.Get();
        Platform::GameObject* arrow = Platform::Resources::Instantiate(k_tutorialArrow, view ? view->Canvas() : nullptr);
        if (!arrow) return;
        m_animalArrow = arrow;
        // The follower ties the arrow to the animal; without that component the arrow stays where
        // it was created.
        if (auto* follower = arrow->GetComponent<CoreFramework::TransformFollower>()) follower->SetFollowing(animalTransform);
    }

    void EnclosureSceneController::DeactivateAnimalArrow()
    {
        // The handle is emptied before the object is destroyed, so a repeated call finds nothing
        // to do. Switching the object off hides it at once, whenever the destruction takes effect.
        Platform::GameObject* arrow = m_animalArrow.Get();
        m_animalArrow = nullptr;
        if (!arrow) return;
        arrow->SetActive(false);
        Platform::Object::Destroy(arrow);
    }

    // Resumes the tutorial at its first unfinished step and stops there, so the order of the
    // checks is the order of the steps. EnterStateIdle calls it on each entry until the tutorial
    // is complete.
    void EnclosureSceneController::TriggerTutorial()
    {
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (!tutorial) return;
        // Cleared first and set again by the steps that need it; otherwise a hold from a finished
        // step would block the animals for good.
        m_animalTapsHeld = false;
        if (!tutorial->IsDroppingDone())
        {
            // The flag and the call cover both orders of events: the call removes a listener
            // InitialiseIdle has already added, and the flag keeps it from adding one later.
            m_animalTapsHeld = true;
            ListenForAnimals(false);
            // EnterStateIdle has just switched the droppings on; they stay untouchable until the
            // delay is over.
            ListenForDroppings(false);
            Self self = Weak();
            // Returning to idle within the delay restarts it, instead of showing the step twice.
            RoutineExtension::Stop(m_tutorialRoutine);
            m_tutorialRoutine = GlobalDirector::WaitFor(k_droppingTutorialDelay, [self] {
                std::shared_ptr<EnclosureSceneController> scene = Live(self);
                if (!scene) return;
                scene->m_tutorialRoutine = {};
                // The other states do not listen for droppings, so a delay that ends in one of
                // them must not switch them on. Idle and details do so by themselves on entry.
                if (scene->InState(k_stateIdle) || scene->InState(k_stateDetails)) scene->ListenForDroppings(true);
                if (auto* steps = GlobalDirector::FindService<TutorialService>()) steps->ShowDropping(nullptr);
            });
            return;
        }
        // Having met either of the two bank steps is enough to pass on.
        if (!tutorial->IsEncountered(TutorialIdentifiers::k_bank) && !tutorial->IsEncountered(TutorialIdentifiers::k_banked))
        {
            m_animalTapsHeld = true;
            ListenForAnimals(false);
            tutorial->ShowCategoryBank(nullptr);
            return;
        }
        if (!tutorial->IsEncountered(TutorialIdentifiers::k_fieldTrip))
        {
            m_animalTapsHeld = true;
            ListenForAnimals(false);
            tutorial->ShowFieldTrip();
            return;
        }
        // This step does not hold the taps, as the player has to select an animal for it.
        if (!tutorial->IsEncountered(TutorialIdentifiers::k_breeding))
        {
            auto* categories = GlobalDirector::FindService<CategoryService>();
            auto* animals = GlobalDirector::FindService<AnimalService>();
            std::shared_ptr<BreedingModel> hut = categories ? categories->GetBreedingInfo(m_categoryData->m_id) : nullptr;
            // The arrow needs a free hut, two adults on show and two active adults of the first
            // one's species. The size test must precede the use of the front element.
            // EnterStateIdle refreshes m_breeding only after this call, so the hut's present state
            // is asked as well.
            if (!m_breeding && !(hut && hut->IsOccupied()) && m_animals.size() >= 2 && animals &&
                animals->GetActiveEnclosedModels(m_animals.front()->AnimalID()).size() >= 2)
                if (CharacterView* view = m_animals.front()->GetCharacterView()) ActivateAnimalArrow(&view->GetGameObject().GetTransform());
            return;
        }
        // The last step points at the first baby; with no baby here nothing is shown and the step
        // waits for a later entry.
        if (!tutorial->IsEncountered(TutorialIdentifiers::k_tutorialEnd) && !m_babies.empty())
            if (CharacterView* view = m_babies.front()->GetCharacterView()) ActivateAnimalArrow(&view->GetGameObject().GetTransform());
    }
}
