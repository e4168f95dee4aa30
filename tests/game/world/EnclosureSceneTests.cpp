// The enclosure scene as the game builds it, on a prepared park, the test
// clock and a seeded random source: the building site, the enclosure's
// characters and arrivals, its droppings, the visitors' mood, the bank and
// the scene's states, and what an enclosure id from outside can do.
#include "game/support/EnclosureFixture.h"

#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPopup.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/model/EnclosedModel.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/characters/ZookeeperController.h"
#include "game/world/biome/CategoryItemController.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "game/world/enclosure/EnclosureView.h"
#include "game/world/park/SpeciesProgressView.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/TimeService.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "framework/ui/ProgressBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

using namespace Murro;
using CoreFramework::GlobalDirector;
using CoreFramework::SceneService;
using Enclosure = Murro::EnclosureSceneController;

namespace
{
    // The shared ground for the enclosure scene's tests. A test prepares the stored park through
    // its services first and enters the scene afterwards, since the scene is built from what the
    // models and the static arrival fields hold at that moment. A test that loops over cases calls
    // Restart at the top of each round, so that no case inherits the park of the one before.
    class EnclosureSceneTest : public Testing::EnclosureFixture
    {
    protected:
        // A park past its tutorial with the enclosure open.
        template <class... Extra>
        void StartOpenPark(const std::string& categoryID)
        {
            // Extra names services a test needs on top of the park's usual ones, such as
            // AudioService where a clip is counted; left out, the pack is empty. The park must be
            // started before the other two calls, which work on its services.
            StartPark<Extra...>();
            FinishTutorial();
            Open(categoryID);
        }

        // The stored droppings of a built enclosure, the last one laid now.
        void SetDroppings(const std::string& categoryID, int count, Platform::DateTime lastChange = Platform::Time::Now())
        {
            CategoryModel* model = m_categories->GetCategoryModel(categoryID);
            // A failed ASSERT in a helper returns from the helper alone. The failure is recorded,
            // but the calling test runs on with its droppings unset.
            ASSERT_NE(model, nullptr);
            model->m_rentModel.m_droppings = count;
            // Both moments take the same value. The default argument is evaluated anew at each
            // call, so it is the clock at the time of the call; a caller that wants the next
            // dropping to be due soon passes a moment in the past instead.
            model->m_rentModel.m_dropChange = lastChange;
            model->m_rentModel.m_lastClean = lastChange;
        }

        static Platform::Vector3 At(const CharacterController& character)
        {
            // Reads the position from the view's own object, so a test sees where the character is
            // drawn and not where its walk is meant to end.
            return character.GetCharacterView()->GetGameObject().GetTransform().Position();
        }

        // The effect players playing the clip now.
        static int Playing(const std::string& clip)
        {
            // The clip is matched by a part of its name, so a name with something before or after
            // the searched text counts too. A source without a clip is passed over before its name
            // is asked for.
            int playing = 0;
            for (Platform::AudioSource* source : Platform::SceneManager::FindObjectsOfType<Platform::AudioSource>(true))
                if (source->IsPlaying() && source->Clip() && source->Clip()->Name().find(clip) != std::string::npos) ++playing;
            return playing;
        }

        static size_t ChildrenNamed(Platform::GameObject& parent, const std::string& name)
        {
            size_t count = 0;
            // A child can still be listed after it was destroyed, so only living ones count.
            // Without that check an object just replaced would be counted together with its
            // successor.
            for (const auto& child : parent.Children())
                if (child->IsAlive() && child->GetName() == name) ++count;
            return count;
        }
    };

    TEST_F(EnclosureSceneTest, ABuildingSiteHasEightDiggersOnDistinctCellsToTheWorkThemeAndStaysWorking)
    {
        // AudioService is asked for the music further down, so it has to be among the started
        // services.
        StartPark<DazudodarUvevoro::TimeService, DazudodarUvevoro::AudioService>();
        FinishTutorial();
        // Unlocking without opening is what leaves the enclosure a building site. That is why this
        // test does not use StartOpenPark.
        m_categories->UnlockCategory("Himalaya");
        // The park owns two adults of this enclosure, so the empty Animals list below comes from
        // the building site and not from a lack of animals.
        m_animals->AddAnimal("Redpanda", 2);
        Enclosure* scene = Enter("Himalaya", Enclosure::k_stateWorking);
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->IsBuilt());
        // A set keeps equal positions once. Two diggers on one cell would leave seven entries, and
        // so would an extra that is no character, because the cast skips it; eight here and eight
        // extras together prove both points.
        std::set<std::pair<float, float>> cells;
        for (const auto& extra : scene->Extras())
            if (auto digger = std::dynamic_pointer_cast<CharacterController>(extra)) cells.emplace(At(*digger).x, At(*digger).y);
        EXPECT_EQ(scene->Extras().size(), 8u);
        EXPECT_EQ(cells.size(), 8u) << "each digger on a cell of its own";
        EXPECT_TRUE(GlobalDirector::Service<DazudodarUvevoro::AudioService>()->IsMusicPlaying("ThemeWork"));
        // Three seconds pass to show that the working state holds and that nothing of the built
        // enclosure turns up late.
        Wait(3);
        EXPECT_TRUE(scene->InState(Enclosure::k_stateWorking));
        EXPECT_TRUE(scene->Animals().empty());
        EXPECT_TRUE(scene->Droppings().empty());
        EXPECT_EQ(scene->SceneVisitors()->VisitorCount(), 0);
    }

    TEST_F(EnclosureSceneTest, AnEnclosureWithoutAnimalsShowsTheTumbleweedAndNoVisitors)
    {
        StartOpenPark("Arctic");
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->GetSceneView()->Tumbleweed()->IsActiveSelf());
        EXPECT_EQ(scene->SceneVisitors()->VisitorCount(), 0);
        EXPECT_TRUE(m_log.Contains("Enclosure scene ready: Arctic"));
    }

    TEST_F(EnclosureSceneTest, AnEnclosureShowsItsAdultsBabiesAndVisitorsAndEveryThirdAdultWaitsBeforeItsFirstWalk)
    {
        StartOpenPark("Arctic");
        m_animals->AddAnimal("Polarbear", 3);
        m_animals->AddBaby("Polarbear");
        // The wait ends on the first step that shows three adults and asks for no state, so the
        // starting positions are read as early as possible. Read later, they could already include
        // part of a walk.
        m_categories->VisitCategory("Arctic");
        ASSERT_TRUE(StepUntil([] { return Scene() && Scene()->Animals().size() == 3u; }));
        Enclosure* scene = Scene();
        std::vector<Platform::Vector3> start;
        for (const auto& adult : scene->Animals()) start.push_back(At(*adult));
        std::vector<float> moved(3, 0.0f);
        // Less than the shortest idle time: only a walk that starts at once moves.
        for (int frame = 0; frame < 90; ++frame)
        {
            Step();
            // The greatest distance is kept, not the last one, so an adult that walks off and
            // comes back still counts as having moved.
            for (size_t i = 0; i < 3; ++i) moved[i] = std::max(moved[i], Platform::Vector3::Distance(At(*scene->Animals()[i]), start[i]));
        }
        EXPECT_GT(moved[0], 0.05f);
        EXPECT_GT(moved[1], 0.05f);
        // Index 2 is the third adult. The tiny tolerance allows for rounding only, whereas the
        // first two must have gone at least 0.05 units.
        EXPECT_LT(moved[2], 1e-4f) << "the third adult stands still first";
        EXPECT_EQ(scene->Babies().size(), 1u);
        EXPECT_EQ(scene->SceneVisitors()->VisitorCount(), 4);
        EXPECT_FALSE(scene->GetSceneView()->Tumbleweed()->IsActiveSelf());
    }

    TEST_F(EnclosureSceneTest, ARescuedAdultWaitsOffScreenUntilItsCeremonyRevealsIt)
    {
        StartOpenPark("Savanna");
        m_animals->AddAnimal("Giraffe", 2);
        // The arrival is handed over in a static field, which must be set before the scene is
        // entered. The scene takes it up while it is built and then clears it, as checked below.
        EnclosureLocalDirector::s_newAnimalID = "Giraffe";
        Enclosure* scene = Enter("Savanna");
        ASSERT_NE(scene, nullptr);
        std::shared_ptr<AnimalController> arrival = scene->GetNewAnimal().m_controller.lock();
        ASSERT_NE(arrival, nullptr);
        // The place of the reveal is read now, while the arrival still waits at the hidden
        // position, so that the later comparison has a target that does not depend on the animal's
        // own movement.
        const Platform::Vector3 reveal = scene->GetNewAnimal().m_position;
        EXPECT_EQ(At(*arrival), Enclosure::k_hiddenPosition);
        // The id of the newcomer is used up on entry, so another entry would not celebrate the
        // same animal again. The category stays set, as it still names the open enclosure.
        EXPECT_TRUE(EnclosureLocalDirector::s_newAnimalID.empty());
        EXPECT_FALSE(EnclosureLocalDirector::s_newBaby);
        EXPECT_EQ(EnclosureLocalDirector::s_categoryID, "Savanna");

        // By 0.6 s the arrival must have been brought from the hidden position to its place. The
        // 0.3 units of tolerance leave room for movement around that point.
        Wait(0.6);
        EXPECT_NEAR(At(*arrival).x, reveal.x, 0.3f);
        EXPECT_NEAR(At(*arrival).y, reveal.y, 0.3f);
        Wait(3);
        // After the tutorial a villain's line may follow the rescue: the ceremony waits for it.
        AnswerAll();
        // The test itself still holds the arrival by a strong pointer, so the handle cannot have
        // expired through the controller's death. It is empty only because the scene let go of it
        // at the end of the ceremony.
        EXPECT_TRUE(scene->GetNewAnimal().m_controller.expired()) << "the ceremony has ended";
    }

    TEST_F(EnclosureSceneTest, AnArrivalWithNoRestedAdultsBesideItIsStillRevealedAndItsCeremonyEnds)
    {
        StartOpenPark("Savanna");
        m_animals->AddAnimal("Giraffe", 2);
        // Every adult but the newcomer is tired.
        for (const char* species : {"Giraffe", "Elephant", "Oryx"})
            for (const auto& model : m_animals->GetEnclosedModels(species)) model->m_tired = true;
        // The last giraffe in the list is woken again to play the newcomer, which leaves the
        // ceremony without rested company.
        m_animals->GetEnclosedModels("Giraffe").back()->m_tired = false;
        EnclosureLocalDirector::s_newAnimalID = "Giraffe";
        Enclosure* scene = Enter("Savanna");
        ASSERT_NE(scene, nullptr);
        // One at most, since the newcomer itself may be counted among the rested adults. This
        // guards the set-up: with a second rested adult the case would not be the one meant.
        ASSERT_LE(scene->RestedAdultHandles().size(), 1u);
        std::shared_ptr<AnimalController> arrival = scene->GetNewAnimal().m_controller.lock();
        ASSERT_NE(arrival, nullptr);
        const Platform::Vector3 reveal = scene->GetNewAnimal().m_position;
        Wait(0.6);
        EXPECT_NEAR(At(*arrival).x, reveal.x, 0.3f);
        EXPECT_NEAR(At(*arrival).y, reveal.y, 0.3f);
        Wait(3);
        // A dialogue the arrival brings (a step, the villain's word) holds the end until it is read.
        AnswerAll();
        Wait(2);
        EXPECT_TRUE(scene->GetNewAnimal().m_controller.expired()) << "the ceremony has ended";
        // The arrow being allowed again shows that the ceremony ran through to its end and did not
        // merely lose its animal.
        EXPECT_TRUE(scene->IsArrowAllowed());
    }

    TEST_F(EnclosureSceneTest, ANewParksDroppingsLieOnTheDiagonalUntilTheDroppingsStepIsDone)
    {
        // The tutorial is left unfinished on purpose, because the fixed layout belongs to a park
        // whose droppings step is still open.
        StartPark();
        Enclosure* scene = Enter("Savanna");
        ASSERT_NE(scene, nullptr);
        ASSERT_GE(scene->Droppings().size(), 2u);
        for (size_t i = 0; i < scene->Droppings().size(); ++i)
        {
            // Counting starts at one: index 0 lies at (1, 1, 1) and index 1 at (2, 2, 2). The
            // depth follows the diagonal as well, so all three coordinates are compared.
            const float step = static_cast<float>(i + 1);
            EXPECT_EQ(scene->Droppings()[i].Get()->GetGameObject().GetTransform().Position(), Platform::Vector3(step, step, step)) << i;
        }
    }

    TEST_F(EnclosureSceneTest, TheBeeFliesWithAChanceOfOneTwentiethPerBeeOfTheHive)
    {
        struct Case
        {
            int bees;
            size_t shown;
        };
        // The two ends of the range need no tolerance: 0 of 20 is never and 20 of 20 is every
        // time, so ten entries show 0 or 10 bees whatever the seeds draw. A hive in between would
        // tie the expected number to the random sequence.
        for (const Case& c : {Case{0, 0}, Case{20, 10}})
        {
            Restart();
            StartOpenPark("Arctic");
            m_animals->AddAnimal("Polarbear", 1);
            GlobalDirector::Service<BeekeepingService>()->GetBeekeepingModel().m_bees = c.bees;
            size_t shown = 0;
            for (uint32_t seed = 1; seed <= 10; ++seed)
            {
                // The seed is set before each entry, so the draws made while the scene is built
                // are repeatable and differ from one round to the next.
                Platform::Random::InitState(seed);
                Enclosure* scene = Enter("Arctic");
                ASSERT_NE(scene, nullptr);
                shown += ChildrenNamed(scene->GetEnclosureView()->GetGameObject(), "Bee");
            }
            EXPECT_EQ(shown, c.shown) << c.bees << " bees";
        }
    }

    TEST_F(EnclosureSceneTest, AnyNumberOfSwitchesBetweenIdleAndDetailsLeavesOneCollectionReaction)
    {
        // The sound of the collection is what is counted at the end, so the audio service must
        // run.
        StartOpenPark<DazudodarUvevoro::TimeService, DazudodarUvevoro::AudioService>("Arctic");
        m_animals->AddAnimal("Polarbear", 2);
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 3; ++i)
        {
            scene->SelectAnimal("Polarbear");
            // Each switch is waited for before the next is asked for. Requests made back to back
            // might not pass through both states, and the round trips are the point of this test.
            ASSERT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateDetails); }));
            scene->OnDetailsCloseRequested();
            ASSERT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateIdle); }));
        }
        CategoryModel* model = m_categories->GetCategoryModel("Arctic");
        model->m_rentModel.m_current = 5;
        // The capacity is raised to hold the five coins if it is smaller, so that the stored rent
        // stays a valid amount.
        model->m_rentModel.m_capacity = std::max(model->m_rentModel.m_capacity, 5);
        const int32_t credits = m_bank->GetBalance("credits");
        scene->GetSceneView()->GetCategoryItemView()->OnCollectPressed();
        EXPECT_GT(m_bank->GetBalance("credits"), credits);
        // One press must start one player. If each return to idle added another reaction to the
        // collection, the three round trips would show here as several players of the same clip.
        EXPECT_EQ(Playing("CollectCurrency"), 1);
    }

    // The enclosure's card in the scene: idle on a built enclosure, its
    // population counted anew on each return to idle, its portraits opening
    // the details; on a building site it counts down the construction.
    TEST_F(EnclosureSceneTest, TheCardIsTheEnclosuresOwnCountsItsPopulationInIdleAndItsPortraitsSelect)
    {
        // A card that does not exist yet answers false instead of being followed, so the function
        // can be polled while the scene is still setting up. States are compared by the hash of
        // their names.
        auto cardIn = [](Enclosure* scene, const char* state) {
            CategoryItemController* card = scene->GetCategoryController();
            return card && card->GetFSM().GetCurrentStateHash() == Platform::Animator::StringToHash(state);
        };
        // The population bar's fill, in adults.
        auto population = [](Enclosure* scene) {
            // The bar stores a fraction, so it is multiplied by the largest population to get
            // adults back: a fill of 0.2 in an enclosure for 10 reads as 2.
            const float filled = scene->GetSceneView()->GetCategoryItemView()->m_populationBar.Get()->GetProgress();
            return filled * static_cast<float>(scene->GetCategoryData()->m_maxPopulation);
        };
        // A portrait is found by its object's name, which is the species id. A missing holder,
        // child or button all give null, which the caller asserts on.
        auto portrait = [](Enclosure* scene, const std::string& id) {
            Platform::GameObject* holder = scene->GetSceneView()->GetCategoryItemView()->m_animalsHolder.Get();
            Platform::GameObject* found = holder ? holder->Find(id) : nullptr;
            return found ? found->GetComponent<Platform::UI::Button>() : nullptr;
        };

        StartOpenPark("Arctic");
        m_animals->AddAnimal("Polarbear", 2);
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(StepUntil([&] { return cardIn(scene, CategoryItemController::k_stateIdle); }));
        // The addresses are compared, not the contents: card and scene must share one data object,
        // and an equal copy would fail.
        EXPECT_EQ(&scene->GetCategoryController()->GetCategoryData(), scene->GetCategoryData().get());
        EXPECT_FLOAT_EQ(population(scene), 2);
        Platform::UI::Button* bear = portrait(scene, "Polarbear");
        ASSERT_NE(bear, nullptr) << "one portrait per regular species";

        bear->Press();
        ASSERT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateDetails); }));
        EXPECT_EQ(scene->AnimalDetail(), "Polarbear");
        scene->OnDetailsCloseRequested();
        // The adult is added after closing was asked for and before idle is reached. The bar
        // showed 2 on the first idle, so a 3 afterwards can only come from a fresh count.
        m_animals->AddAnimal("Polarbear", 1);
        ASSERT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateIdle); }));
        EXPECT_FLOAT_EQ(population(scene), 3) << "counted anew in idle";
        EXPECT_TRUE(cardIn(scene, CategoryItemController::k_stateIdle));

        Restart();
        StartPark();
        FinishTutorial();
        m_categories->UnlockCategory("Himalaya");
        // The pointer is taken anew, because the scene of the first half belongs to the park that
        // Restart ended.
        scene = Enter("Himalaya", Enclosure::k_stateWorking);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(StepUntil([&] { return cardIn(scene, CategoryItemController::k_stateBuilding); }));
    }

    TEST_F(EnclosureSceneTest, DroppingsFallOnTheirScheduleWhileTheSceneIsOpen)
    {
        struct Case
        {
            const char* name;
            bool keeper;
            int lying;
            // Seconds from the start until the next dropping is due. It has no effect in the
            // keeper's case, where the stored times are left alone.
            double dueSeconds;
            double quiet;  // no new dropping before
            double laid;   // a new one by then; 0: none at all
        };
        // The moments before and after each expected dropping enclose it within a second or less.
        // In the third case the dropping is already due at 2 s but must not fall before about 5 s,
        // while the one due at 30 s falls on time. With ten lying, nothing falls even in two
        // minutes.
        const Case cases[] = {
            {"the keeper's every minute", true, 0, 0, 59.5, 60.5},
            {"none with ten lying", false, 10, 2, 120, 0},
            {"due in 2 s, after 5 s", false, 3, 2, 4.8, 5.2},
            {"due in 30 s, then", false, 3, 30, 29.8, 30.2},
        };
        for (const Case& c : cases)
        {
            Restart();
            StartOpenPark("Arctic");
            m_animals->AddAnimal("Polarbear", 2);
            if (c.keeper) m_categories->AddZookeeper("Arctic");
            // The next dropping falls a sixth of an hour after the last change.
            const Platform::DateTime change = Platform::Time::Now() - RentModel::k_dropTimer + Platform::TimeSpan::FromSeconds(c.dueSeconds);
            // The last change is set back by the drop interval less the remaining seconds. With an
            // interval of 10 minutes and 30 s to go, it lies 9 minutes 30 s in the past.
            if (!c.keeper) SetDroppings("Arctic", c.lying, change);
            Enclosure* scene = Enter("Arctic");
            ASSERT_NE(scene, nullptr) << c.name;
            const size_t start = scene->Droppings().size();
            EXPECT_EQ(start, static_cast<size_t>(c.lying)) << c.name;
            int laid = 0;
            // Droppings picked up are counted apart, since one that is laid and then taken would
            // otherwise leave no trace in the list.
            scene->GetSceneView()->OnDroppingSelected.Add([&laid](DroppingView*, Platform::Vector2) { ++laid; });
            // The difference is unsigned. Were fewer droppings lying than at the start, it would
            // wrap to a huge number and fail the comparison with 0 instead of passing unnoticed.
            auto count = [&] { return scene->Droppings().size() - start; };
            Wait(c.quiet);
            EXPECT_EQ(count(), 0u) << c.name;
            if (c.laid > 0)
            {
                // Only the rest of the time is waited, so the total is the value in the table:
                // 59.5 s and then 1 s make 60.5 s.
                Wait(c.laid - c.quiet);
                // The keeper may be on its way to it already.
                EXPECT_EQ(count() + static_cast<size_t>(laid), 1u) << c.name;
            }
        }
    }

    TEST_F(EnclosureSceneTest, TheVisitorsMoodFollowsTheHutFirstThenTheDroppings)
    {
        struct Case
        {
            const char* name;
            int droppings;
            int hut;  // 0 empty, 1 breeding, 2 done
            const char* mood;
        };
        // The first two rows sit on either side of the limit, where a fourth dropping turns the
        // mood. The last two have eight droppings, enough for a grumpy mood, so another mood there
        // proves that the hut is asked first.
        const Case cases[] = {
            {"four of ten", 4, 0, VisitorService::k_moodGrumpy},
            {"three of ten", 3, 0, VisitorService::k_moodHappy},
            {"breeding", 8, 1, VisitorService::k_moodEmbarrassed},
            {"bred", 8, 2, VisitorService::k_moodExcited},
        };
        for (const Case& c : cases)
        {
            Restart();
            StartOpenPark("Savanna");
            m_animals->AddAnimal("Giraffe", 3);
            SetDroppings("Savanna", c.droppings);
            // Both hut cases start the same breeding of one hour. The finished one then moves the
            // clock on by two, before the scene is entered, so the scene finds the hut done from
            // the start.
            if (c.hut > 0) m_categories->StartBreeding("Savanna", "Giraffe", "Giraffe", Platform::TimeSpan(1, 0, 0));
            if (c.hut > 1) Advance(Platform::TimeSpan(2, 0, 0));
            Enclosure* scene = Enter("Savanna");
            ASSERT_NE(scene, nullptr) << c.name;
            Wait(1);
            EXPECT_EQ(scene->SceneVisitors()->CurrentMood(), c.mood) << c.name;
            EXPECT_TRUE(scene->SceneVisitors()->BubblesEnabled()) << c.name << ": the visitors' set-up ran although idle came at once";
        }
    }

    TEST_F(EnclosureSceneTest, ADroppingCleanedTwiceInOneFramePaysOnceAndRemovesOneStoredDropping)
    {
        StartOpenPark("Arctic");
        m_animals->AddAnimal("Polarbear", 2);
        SetDroppings("Arctic", 3);
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->Droppings().size(), 3u);
        DroppingView* dropping = scene->Droppings().front().Get();
        const int32_t credits = m_bank->GetBalance("credits");
        // No step runs between the two touches, so the second arrives before any delayed part of
        // the cleaning. The stored count, the list in the scene and the payment must each change
        // once: 3 to 2 droppings and one credit.
        dropping->OnTouched({500, 900});
        dropping->OnTouched({500, 900});
        EXPECT_EQ(m_categories->GetDroppings("Arctic"), 2);
        EXPECT_EQ(scene->Droppings().size(), 2u);
        // The credit is checked only after a wait, because it need not be booked in the frame of
        // the touch. The wait also gives a second payment time to show.
        Wait(4);
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 1);
    }

    TEST_F(EnclosureSceneTest, AnEnclosureTooFullForItsSpeciesGroupsGoesOnWithoutReloading)
    {
        // Islands holds 8: twelve adults, two of each of its six species, leave an excess no group covers.
        StartOpenPark("Islands");
        // Twelve adults in a pen for 8 are 4 too many, and each group has only 2 to give.
        for (const char* id : {"Quokka", "Kakapo", "Fairytern", "Quokka+", "Kakapo+", "Fairytern+"}) m_animals->AddAnimal(id, 2);
        Enclosure* scene = Enter("Islands");
        ASSERT_NE(scene, nullptr);
        int initialised = 0;
        scene->OnIdleInitialised.Add([&initialised] { ++initialised; });
        Wait(2);
        // A reload would build a new scene object, so the same pointer shows that the scene
        // stayed.
        EXPECT_EQ(Scene(), scene) << "no reload";
        EXPECT_EQ(scene->Animals().size(), 12u);
        EXPECT_EQ(EventCount(Enclosure::k_eventOverpopulated), 1);
        AnswerAll();
        scene->GetSceneView()->OnAnimalSelected.Invoke(scene->Animals().front().get(), {540, 960});
        EXPECT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateDetails); })) << "the idle initialisation went on: taps open details";
    }

    TEST_F(EnclosureSceneTest, AnOverpopulatedEnclosureLosesItsExcessOfOneSpeciesAndReloadsOnce)
    {
        // More adults than the pen has cells: the draw takes a fresh copy of them.
        StartOpenPark("Savanna");
        m_animals->AddAnimal("Giraffe", 40);
        m_animals->AddAnimal("Elephant", 2);
        // The scene loads twice here, so the wait asks for the current scene at every step instead
        // of keeping a pointer that the reload would leave behind.
        m_categories->VisitCategory("Savanna");
        ASSERT_TRUE(StepUntil([] { return Scene() && Scene()->InState(Enclosure::k_stateIdle) && Scene()->Animals().size() == 10u; }, 10.0));
        // The whole excess comes from the giraffes: 40 and 2 in a pen for 10 are 32 too many,
        // which leaves 8 giraffes beside both elephants. The two elephants could never have
        // covered it.
        EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 8);
        EXPECT_EQ(m_animals->GetAnimalCount("Elephant"), 2);
        // A single event means that the second loading found the numbers right and took nothing
        // more away.
        EXPECT_EQ(EventCount(Enclosure::k_eventOverpopulated), 1);
    }

    TEST_F(EnclosureSceneTest, EscapesShowOnlyWhatTheParkHolds)
    {
        StartOpenPark("Savanna");
        Open("Arctic");
        m_animals->AddAnimal("Giraffe", 3);
        m_animals->AddBaby("Polarbear");
        m_animals->AddAnimal("Polarbear", 1);
        // The escapes are static fields, set before the first entry and read by both scenes. The
        // giraffe of Savanna hides in Arctic, and the baby of Arctic hides in Savanna together
        // with an id that no species has.
        Enclosure::s_escapedAnimalID = "Giraffe";
        Enclosure::s_escapedEnclosureID = "Arctic";
        Enclosure::s_babiesEscapedFrom = "Arctic";
        Enclosure::s_escapedBabies = {{"Savanna", {"Polarbear", "Nosuchbaby"}}};
        int escaped = 0;
        std::vector<std::pair<std::string, std::string>> babies;
        // These events belong to the class and not to one scene, so handlers added once hear the
        // taps in both enclosures entered below.
        Enclosure::OnEscapedTapped.Add([&escaped] { ++escaped; });
        Enclosure::OnEscapedBabyTapped.Add([&babies](const std::string& enclosure, const std::string& baby) { babies.emplace_back(enclosure, baby); });

        Enclosure* home = Enter("Savanna");
        ASSERT_NE(home, nullptr);
        // The expected number is taken from the park's own count, less the one that escaped, so it
        // holds whatever adults the enclosure began with.
        EXPECT_EQ(static_cast<int>(home->Animals().size()), m_animals->GetAnimalCount(m_categories->GetCategoryData("Savanna")->m_animals) - 1)
            << "the escaped giraffe is missing at home";
        ASSERT_EQ(home->Extras().size(), 1u) << "the polar bear baby hides here; the unknown one is skipped";
        auto baby = std::dynamic_pointer_cast<AnimalController>(home->Extras().front());
        ASSERT_NE(baby, nullptr);
        baby->OnAnimalTapped({540, 960});
        // The pair names the enclosure where the baby was found, not the one it ran from.
        EXPECT_EQ(babies, (std::vector<std::pair<std::string, std::string>>{{"Savanna", "Polarbear"}}));
        // The local pointer keeps the controller in memory, so its disposal can still be asked
        // about after the tap.
        EXPECT_TRUE(baby->IsDisposed());

        Enclosure* hiding = Enter("Arctic");
        ASSERT_NE(hiding, nullptr);
        EXPECT_TRUE(hiding->Babies().empty()) << "the baby is away from its own enclosure";
        ASSERT_EQ(hiding->Extras().size(), 1u);
        auto giraffe = std::dynamic_pointer_cast<AnimalController>(hiding->Extras().front());
        ASSERT_NE(giraffe, nullptr);
        Wait(2);
        giraffe->OnAnimalTapped({540, 960});
        Step(2);
        EXPECT_EQ(escaped, 1);
        EXPECT_TRUE(giraffe->IsDisposed());
        EXPECT_TRUE(hiding->InState(Enclosure::k_stateIdle)) << "the escaped animal opens no details";
    }

    TEST_F(EnclosureSceneTest, AnEnclosureIdFromOutsideThatNamesNoEnclosureLeadsToTheParkMap)
    {
        for (const char* id : {"", "Atlantis"})
        {
            Restart();
            StartPark();
            EnclosureLocalDirector::s_categoryID = id;
            // The static id is written and the scene switched by hand, since the expected end of
            // this journey is the park map and not an enclosure in idle.
            GlobalDirector::Service<SceneService>()->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_enclosure);
            EXPECT_TRUE(StepUntil([] { return ActiveScene() == DazudodarUvevoro::SceneIdentifiers::k_mainMenu; }, 10.0)) << "\"" << id << "\"";
        }
    }

    TEST_F(EnclosureSceneTest, LeavingDuringTheCeremoniesStopsEveryRoutineTheSceneStarted)
    {
        StartOpenPark("Savanna");
        m_animals->AddAnimal("Giraffe", 3);
        m_categories->AddZookeeper("Savanna");
        // The count is taken with the park running but before the enclosure exists, so whatever
        // the park itself keeps going is part of the baseline.
        const size_t before = Platform::Routines::Count();
        EnclosureLocalDirector::s_newAnimalID = "Giraffe";
        Enclosure* scene = Enter("Savanna");
        ASSERT_NE(scene, nullptr);
        scene->StartKeeperCeremony();
        // Two steps let both the arrival's ceremony and the keeper's get under way. The check that
        // follows makes sure there is something to stop, or the final comparison would prove
        // nothing.
        Step(2);
        EXPECT_GT(Platform::Routines::Count(), before);
        // A scene that starts nothing of its own, so what runs after is only
        // what the enclosure left behind.
        Platform::SceneManager::RegisterScene("Empty", [](Platform::Scene&) {});
        GlobalDirector::Service<SceneService>()->SwitchToScene("Empty");
        ASSERT_TRUE(StepUntil([] { return ActiveScene() == "Empty"; }));
        Step(2);
        EXPECT_EQ(Platform::Routines::Count(), before);
        // Time runs on past the length of the ceremonies, so anything still waiting to act on the
        // scene that is gone would come due within the test.
        Wait(6);
    }
}

namespace
{
    TEST_F(EnclosureSceneTest, EveryEntryToIdlePutsOneSignInEachSpeciesHolder)
    {
        StartOpenPark("Savanna");
        for (const char* id : {"Giraffe", "Elephant", "Oryx"})
        {
            m_animals->AddAnimal(id, 1);
            m_animals->GetSpeciesModel(id)->m_released = 1;
        }
        Enclosure* scene = Enter("Savanna");
        ASSERT_NE(scene, nullptr);
        AnswerAll();
        // Gives one number per holder, in the holders' order, so a holder with two signs cannot
        // make up for an empty one as it could in a plain total.
        auto signs = [scene] {
            std::vector<size_t> counts;
            for (Platform::GameObject* holder : scene->GetEnclosureView()->ProgressHolders())
            {
                size_t count = 0;
                for (const auto& child : holder->Children())
                    if (child->IsAlive() && child->GetComponent<SpeciesProgressView>()) ++count;
                counts.push_back(count);
            }
            return counts;
        };
        EXPECT_EQ(signs(), (std::vector<size_t>{1, 1, 1}));
        for (int i = 0; i < 3; ++i)
        {
            scene->SelectAnimal("Giraffe");
            ASSERT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateDetails); }));
            scene->OnDetailsCloseRequested();
            ASSERT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateIdle); }));
            // Popups brought by the return to idle are answered before the next selection, so they
            // do not stand in its way.
            AnswerAll();
        }
        // Idle has now been entered four times. Signs that piled up would give four in a holder,
        // and signs removed without a replacement would give none.
        EXPECT_EQ(signs(), (std::vector<size_t>{1, 1, 1}));
    }

    TEST_F(EnclosureSceneTest, TheBabyCeremonySendsFourOfSixRestedAdultsToTheNurseryAndLogsTheBirth)
    {
        StartOpenPark("Arctic");
        m_animals->AddAnimal("Polarbear", 6);
        m_animals->AddBaby("Polarbear");
        EnclosureLocalDirector::s_newAnimalID = "Polarbear";
        // The flag makes the id mean a baby. Without it the same id would announce an adult polar
        // bear.
        EnclosureLocalDirector::s_newBaby = true;
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        std::shared_ptr<AnimalController> baby = scene->GetNewAnimal().m_controller.lock();
        ASSERT_NE(baby, nullptr);
        // The flag is read now and again at the end, to see the ceremony both take and give back
        // the baby's freedom to wander.
        EXPECT_FALSE(baby->m_autoMove) << "the arrival stays put until its ceremony ends";
        Step(2);
        int walking = 0;
        // The comparison adds 1 for each adult on its way to a target and 0 for the others.
        for (const auto& adult : scene->Animals()) walking += adult->CurrentStateName() == CharacterController::k_stateMoveToTarget;
        EXPECT_EQ(walking, 4);
        const Platform::Vector3 nursery = scene->GetEnclosureView()->GetFocusPoint(FocusType::Babies);
        EXPECT_NEAR(At(*baby).x, nursery.x, 1e-4f);
        EXPECT_EQ(EventCount(Enclosure::k_eventBorn), 1);
        // 2 s, then the cascade of six and the rest of the 2 s.
        Wait(2.0 + 0.6 + 1.4 + 0.3);
        // The wait adds up to 4.3 s: the ceremony's two spans of 2 s, the second made of 0.6 and
        // 1.4, with 0.3 s to spare. The test still holds the baby, so the handle is empty because
        // the scene released it.
        EXPECT_TRUE(scene->GetNewAnimal().m_controller.expired());
        EXPECT_TRUE(baby->m_autoMove);
    }

    TEST_F(EnclosureSceneTest, AnAdultThatFillsThePenShowsTheFullPenStepAndAMythicalOneDoesNot)
    {
        struct Case
        {
            const char* arrival;
            bool fullPen;
        };
        for (const Case& c : {Case{"Giraffe", true}, Case{"Giraffe+", false}})
        {
            Restart();
            StartOpenPark("Savanna");
            // All steps are forgotten and only the new animal's is marked as seen. The full pen's
            // step is therefore open at the start, and its mark at the end can come only from this
            // visit.
            m_encounters->ClearEncounters();
            m_encounters->SetEncountered(TutorialIdentifiers::k_newAnimal);
            const int present = m_animals->GetAnimalCount(m_categories->GetCategoryData("Savanna")->m_animals);
            m_animals->AddAnimal(c.arrival, 1);
            // Elephants fill the pen to exactly 10 together with the arrival. With 3 adults
            // present, for example, 1 arrival and 6 elephants are added. Both cases are equally
            // full and differ only in the kind of newcomer.
            m_animals->AddAnimal("Elephant", 10 - present - 1);
            EnclosureLocalDirector::s_newAnimalID = c.arrival;
            Enclosure* scene = Enter("Savanna");
            ASSERT_NE(scene, nullptr) << c.arrival;
            ASSERT_EQ(scene->Animals().size(), 10u) << c.arrival;
            ASSERT_FALSE(scene->GetNewAnimal().m_controller.expired()) << c.arrival;
            Wait(4);
            EXPECT_TRUE(scene->GetNewAnimal().m_controller.expired()) << c.arrival << ": the ceremony has ended";
            // The mark is compared in both directions, so the mythical case fails if the step
            // appears although the pen is just as full.
            EXPECT_EQ(m_encounters->IsEncountered(TutorialIdentifiers::k_fullPen), c.fullPen) << c.arrival;
        }
    }

    TEST_F(EnclosureSceneTest, TheKeeperCeremonyCelebratesForTwoSecondsThenTheKeeperCleans)
    {
        StartOpenPark("Arctic");
        m_animals->AddAnimal("Polarbear", 2);
        m_categories->AddZookeeper("Arctic");
        SetDroppings("Arctic", 2);
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        ZookeeperController* keeper = scene->GetZookeeper();
        ASSERT_NE(keeper, nullptr);
        EXPECT_EQ(keeper->QueuedCount(), 2u) << "the droppings lying are queued";
        scene->StartKeeperCeremony();
        // No step has run since the ceremony began, so picking must be switched off by the call
        // itself. Otherwise the keeper could set off in the first frame.
        EXPECT_FALSE(keeper->m_enablePicking);
        Wait(2.4);
        EXPECT_FALSE(keeper->m_enablePicking) << "still celebrating";
        // Together with the 2.4 s before, this makes 2.7 s, so the keeper must be released between
        // those two moments.
        Wait(0.3);
        EXPECT_TRUE(keeper->m_enablePicking);
        // The balance is read as soon as picking is allowed again, before the first dropping is
        // paid for; two droppings then bring two credits.
        const int32_t credits = m_bank->GetBalance("credits");
        ASSERT_TRUE(StepUntil([scene] { return scene->Droppings().empty(); }, 30.0)) << "the keeper cleans both";
        Wait(4);
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 2);
    }

    TEST_F(EnclosureSceneTest, TheFirstVisitCleansTheTwoDroppingsThenShowsTheCleanedAndBankSteps)
    {
        StartPark();
        // The opening step of the game is marked as seen, so the droppings step is the first one
        // this visit has to show.
        m_encounters->SetEncountered(TutorialIdentifiers::k_gameStarted);
        Enclosure* scene = Enter("Savanna");
        ASSERT_NE(scene, nullptr);
        const size_t lying = scene->Droppings().size();
        ASSERT_EQ(lying, 2u);
        // The droppings step comes after 2 s; until then the droppings do not answer.
        scene->Droppings().front().Get()->OnTouched({540, 960});
        EXPECT_EQ(scene->Droppings().size(), lying);
        // The record of popups is emptied before each round of answers, so the first entry read
        // afterwards belongs to the step under test.
        m_answers->ClearSeen();
        AnswerAll();
        EXPECT_EQ(m_answers->Seen().front(), "TutorialPopup: TutorialDropping1");
        while (!scene->Droppings().empty()) scene->Droppings().front().Get()->OnTouched({540, 960});
        // The loop above takes the front dropping each time because a touch shortens the list. The
        // wait then gives the reload and its popups time to come.
        Wait(3);
        m_answers->ClearSeen();
        AnswerAll();
        std::vector<std::string> seen = m_answers->Seen();
        // At least two popups must have been seen before the first two are read by index.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[0], "TutorialPopup: TutorialCleaned1");
        EXPECT_EQ(seen[1], "TutorialPopup: TutorialBank1") << "the reload enters idle anew and shows the next step";
        EXPECT_EQ(EventCount("tutorial_cleaned"), 1);
        EXPECT_TRUE(GlobalDirector::Service<TutorialService>()->IsDroppingDone());

        // The coins collected on the card: the banked step, and idle anew.
        CategoryModel* model = m_categories->GetCategoryModel("Savanna");
        // At least one coin must lie in the bank, or pressing collect would have nothing to pay
        // out.
        model->m_rentModel.m_current = std::max(model->m_rentModel.m_current, 1);
        const int32_t credits = m_bank->GetBalance("credits");
        scene->GetSceneView()->GetCategoryItemView()->OnCollectPressed();
        EXPECT_GT(m_bank->GetBalance("credits"), credits);
        Wait(2);
        m_answers->ClearSeen();
        AnswerAll();
        seen = m_answers->Seen();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), "TutorialPopup: TutorialBanked1");
        // The popup shows that the step began, and this mark shows that it was also stored as
        // done.
        EXPECT_TRUE(m_encounters->IsEncountered(TutorialIdentifiers::k_banked));
    }
}
