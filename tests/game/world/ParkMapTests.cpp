// The park map as the game builds it, on the park's rules and the test
// clock: the intro, the welcome chain of each idle visit (the game-start
// dialogue, the retention gift, the hive, the quests, the ranking story),
// what the map's buttons open, and the rewards links grant.
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/SceneService.h"
#include "framework/util/RichText.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/RequestsView.h"
#include "game/meta/TeaserService.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/model/BeekeepingService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/RewardService.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/MainLocalDirector.h"
#include "game/world/MainMenuScenery.h"
#include "game/world/MainSceneController.h"
#include "game/world/MainSceneView.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/biome/CategoryItemController.h"
#include "game/world/biome/CategoryItemView.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/ParadeController.h"
#include "game/world/characters/TappableView.h"
#include "game/activities/CollectionLocalDirector.h"
#include "game/activities/album/CollectionPrefabs.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/NotificationCategories.h"
#include "overlay/social/RatingService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Murro;
using namespace CoreFramework;
using DazudodarUvevoro::SceneIdentifiers;

namespace
{
    // The album's close button answers once the album's controller is there.
    bool AlbumReady()
    {
        // The album's director can be found before it has a controller, so callers poll this
        // through StepUntil and tap only once both are there.
        auto* album = Platform::SceneManager::FindObjectOfType<Murro::CollectionLocalDirector>();
        return album && album->GetController();
    }

    // A test goes through StartPark, then sets the progress, animals and enclosures it needs, then
    // calls OpenMap and answers the popups. State the opening visit depends on, such as the last
    // log or the finished tutorial, has to be in place before OpenMap.
    class ParkMapTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            // These statics outlive a single test, so they are reset here and again in TearDown;
            // otherwise one test's popups or visitors could reach the next.
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            VisitorService::ResetStatics();
            BiomeLocalDirector::ResetStatics();
            // Both flags make the next opening count as the game's first, with its intro; without
            // them a test's result would depend on the tests run before it.
            MainLocalDirector::s_playIntro = true;
            MainSceneController::s_firstOpen = true;
            // A fixed seed makes the random draws the same on each run, which the tests that count
            // invitations and pickups rely on.
            Platform::Random::InitState(1);
            // The size is fixed in portrait because the layout test compares world rectangles,
            // which follow from the screen.
            Platform::Screen::SetSize(1080, 1920);
            // Popup templates, particles and scenes are registered before a test switches scenes
            // or shows a popup, as both are looked up from what is registered.
            GamePopups::RegisterTemplates();
            ParticleUtils::RegisterTemplates();
            MainMenuScenery::RegisterScene();
            BiomeLocalDirector::RegisterScene();
            CollectionLocalDirector::RegisterScene();
            EnclosureLocalDirector::RegisterScene();
        }

        void TearDown() override
        {
            // The answers hold the popup service and callbacks into this fixture, so they go
            // before the base class takes its services down.
            m_answers.reset();
            ParkFixture::TearDown();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            VisitorService::ResetStatics();
            BiomeLocalDirector::ResetStatics();
            MainSceneController::s_firstOpen = true;
        }

        // The rules with the texts the tests read (keys not given answer
        // themselves), and the record read; the map not yet open.
        template <class... Extra>
        void StartPark(const std::string& record = "{}")
        {
            // A test names further services as template arguments, as in StartPark<TeaserService,
            // ...>; they are put ahead of the two that each park here gets.
            StartRules<Extra..., DazudodarUvevoro::LocalisationService, RewardService>();
            auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            texts->LoadCategories();
            // The texts load over several frames, so the clock is stepped until they are in, for
            // at most five seconds.
            ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
            // The placeholder {0} is filled in by the game: "a gift from {0}" becomes "a gift from
            // Ann". Keys left out here appear as themselves, which is why the expected lists hold
            // names such as TutorialGameStart1.
            GameTexts({{GameTextIdentifiers::k_linkReward, "a gift from {0}"},
                       {TutorialService::k_keyRankingLevelUp, "now a {0}"},
                       {TutorialService::k_keyRankingTop, "{0} at the top"},
                       {"Zoo1", "class 1"}});
            // The default record is an empty JSON object, which stands for a new player. What a
            // test changes in the progress comes after this read.
            Read(record);
            // As after the record's read from the server data: the map waits for it.
            m_progress->OnConnected();
            // The answers get two ways to move the test clock: until a condition holds or a time
            // limit passes, and by a number of frames. They are made last, so AnswerAll works only
            // after StartPark.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        // A fresh world for the next case of a table.
        void Restart()
        {
            // Runs the fixture's own pair by hand. It has to end with SetUp, because the framework
            // still calls TearDown once more when the test is over.
            TearDown();
            SetUp();
        }

        void FinishTutorial()
        {
            // The two marks go together: the tutorial as completed and the greeting as met. The
            // second is the same mark the game sets itself once its game-start dialogue has been
            // read.
            m_progress->SetTutorialCompleted();
            m_encounters->SetEncountered(TutorialIdentifiers::k_gameStarted);
        }

        // The park map switched to and started.
        MainSceneController* OpenMap()
        {
            GlobalDirector::Service<SceneService>()->SwitchToScene(SceneIdentifiers::k_mainMenu);
            // Waits only until the map's controller exists, so the intro is still ahead when this
            // returns; most tests then step 100 frames to get past it. On a timeout the result is
            // null, which callers assert against.
            EXPECT_TRUE(StepUntil([] { return Map() != nullptr; }, 5.0));
            return Map();
        }

        // Looked up anew on each call, since a scene switch replaces the director; null while no
        // map is loaded.
        static MainLocalDirector* Director() { return Platform::SceneManager::FindObjectOfType<MainLocalDirector>(); }
        static MainSceneController* Map()
        {
            MainLocalDirector* director = Director();
            return director ? director->GetMainSceneController() : nullptr;
        }
        static bool InState(const char* state)
        {
            // The state machine holds its state as a hash, so the name is hashed to compare. With
            // no map the answer is false, which lets StepUntil poll this during a scene change.
            MainSceneController* map = Map();
            return map && map->GetFSM().GetCurrentStateHash() == Platform::Animator::StringToHash(state);
        }

        // Answers what the map shows until nothing more comes: dialogues
        // read to their end, every other popup confirmed.
        std::vector<std::string> AnswerAll()
        {
            // Forgets what earlier calls saw, so the returned list holds this call's popups alone.
            m_answers->ClearSeen();
            // The limit of 20 popups ends the loop should the map keep showing new ones, and the
            // list then fails the comparison instead of hanging the test.
            for (int popups = 0; popups < 20; ++popups)
            {
                int frames = 0;
                // Popups of a chain come with gaps between them. A queue still empty after 240
                // frames, four seconds at 60 frames a second, is taken as the chain's end.
                for (; frames < 240 && m_popups->NormalQueue().empty(); ++frames) Step();
                if (m_popups->NormalQueue().empty()) break;
                const std::string id = m_answers->FrontID();
                if (id.empty()) break;
                // A tutorial dialogue is talked through, which can add several entries to the
                // list; other popups get one confirmation. A popup that cannot be answered ends
                // the loop, so the same one is not tried again and again.
                if (!(id == TutorialPopup::k_popupID ? m_answers->Talk() : m_answers->Confirm())) break;
            }
            return m_answers->Seen();
        }

        static Platform::Vector3 CameraAt() { return Platform::Camera::Main()->GetGameObject().GetTransform().Position(); }

        std::optional<Testing::PopupAnswers> m_answers;
    };

    // Each entry is the popup's ID, a colon and its text, here the bare text keys.
    const std::vector<std::string> k_gameStart = {"TutorialPopup: TutorialGameStart1", "TutorialPopup: TutorialGameStart2",
                                                  "TutorialPopup: TutorialGameStart3"};

    // At 60 frames a second the steps below sample the pan at 0.25 s, 1.25 s and about 1.58 s, so
    // the last lies just past its one and a half seconds.
    TEST_F(ParkMapTest, TheMapPansToItsEntranceOverOneAndAHalfSecondsUnderItsCoverThenGreetsANewPark)
    {
        StartPark();
        MainSceneController* map = OpenMap();
        ASSERT_NE(map, nullptr);
        MainSceneView* view = Director()->GetMainSceneView();
        Platform::Transform* entrance = view->Entrance();
        ASSERT_NE(entrance, nullptr);
        // The intro is counted as it begins, so the count is already one although the camera has
        // not yet arrived.
        EXPECT_EQ(map->PlayedIntros(), 1);
        const Platform::Vector3 start = CameraAt();
        EXPECT_GT(start.y - entrance->Position().y, 2.0f) << "the map starts above its entrance";
        EXPECT_TRUE(view->IsCoverShown());

        // A quarter of a second in, the camera has to be strictly between start and entrance,
        // which rules out both a jump and a late start.
        Step(15);
        EXPECT_GT(CameraAt().y, entrance->Position().y + 0.1f) << "on its way";
        EXPECT_LT(CameraAt().y, start.y - 0.1f);
        // 75 frames in all, or 1.25 s: the intro is still running and must hold the greeting back.
        Step(60);
        EXPECT_TRUE(m_popups->NormalQueue().empty()) << "no dialogue during the intro";
        Step(20);
        // Only x and y are compared; the camera's depth is left out of it.
        EXPECT_NEAR(CameraAt().x, entrance->Position().x, 1e-3f);
        EXPECT_NEAR(CameraAt().y, entrance->Position().y, 1e-3f);
        EXPECT_TRUE(InState(MainSceneController::k_stateIdle));
        EXPECT_FALSE(view->IsCoverShown());

        EXPECT_EQ(AnswerAll(), k_gameStart);
        EXPECT_EQ(EventCount("tutorial_gamestart"), 1);
        EXPECT_TRUE(m_encounters->IsEncountered(TutorialIdentifiers::k_gameStarted));
        EXPECT_EQ(map->ChainsEnded(), 1);
        EXPECT_EQ(map->PlayedIntros(), 1);

        // The greeted player's map holds still for that visit only.
        EXPECT_FALSE(map->GetCameraController()->IsDragEnabled());
        // Opening the album leaves the idle state and closing it starts a new idle visit, which is
        // the moment the map's dragging comes back.
        map->OnCollectionRequested();
        Platform::GameObject* close = nullptr;
        // The button pointer is renewed on each poll, so the tap uses the object found when both
        // conditions held.
        ASSERT_TRUE(StepUntil([&] { return (close = Platform::EventSystem::FindActiveObject(CollectionPrefabs::k_closeButton)) && AlbumReady(); }, 2.0));
        ASSERT_TRUE(Platform::EventSystem::Tap(*close));
        ASSERT_TRUE(StepUntil([] { return InState(MainSceneController::k_stateIdle); }, 3.0));
        // Two more frames let the new idle visit get under way before dragging is checked.
        Step(2);
        EXPECT_TRUE(map->GetCameraController()->IsDragEnabled());
        EXPECT_EQ(AnswerAll(), std::vector<std::string>{}) << "greeted once";
        EXPECT_EQ(map->PlayedIntros(), 1) << "no intro after a submenu";
    }

    // The gift has two sizes by length of absence and is given once. The last case falls one
    // minute short of seven days, to pin the lower limit.
    TEST_F(ParkMapTest, AnAbsenceOfMoreThanAFortnightOrAWeekEarnsItsRetentionGiftOnce)
    {
        struct Case
        {
            const char* name;
            Platform::TimeSpan away;
            std::vector<std::string> shown;
            // The expected change in balance, which also says whether a gift is due: zero means no
            // gift, no event and the reminder left in place.
            int32_t premium;
        };
        const Case cases[] = {
            {"20 days", Platform::TimeSpan(20, 0, 0, 0), {"Reward: NotificationRetentionReward"}, 100},
            {"10 days", Platform::TimeSpan(10, 0, 0, 0), {"Reward: NotificationRetentionReward"}, 50},
            {"a week but a minute", Platform::TimeSpan(6, 23, 59, 0), {}, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            StartPark();
            FinishTutorial();
            // The quest is had: the gift is all the visit shows.
            m_progress->m_questsDone.push_back(0);
            // Set before the map opens, since the visit measures the absence from this time and
            // then overwrites it with its own.
            m_progress->m_lastLog = Platform::Time::Now() - c.away;
            // Checks use the difference from this balance, so the amount a new park starts with
            // does not matter.
            const int32_t before = m_bank->GetBalance("premium");
            // One reminder is planned beforehand so that its cancelling can be seen: the count
            // goes to 0 with a gift and stays at 1 without.
            m_notifications->ScheduleNotification(DazudodarUvevoro::NotificationCategories::k_retention, Platform::TimeSpan(7, 0, 0, 0), "gift",
                                                  "body");
            ASSERT_NE(OpenMap(), nullptr);
            // 100 frames, about 1.7 s, pass the intro and bring up the gift's popup, which is left
            // unanswered for the two checks that follow.
            Step(100);
            // A game closed while the gift's popup shows keeps the gift and the record that it was had: one write.
            EXPECT_EQ(m_progress->m_retentionOfferReceived, c.premium > 0) << "while its popup shows";
            EXPECT_EQ(m_bank->GetBalance("premium") - before, c.premium) << "while its popup shows";
            EXPECT_EQ(AnswerAll(), c.shown);
            EXPECT_EQ(m_bank->GetBalance("premium") - before, c.premium);
            // Ten seconds leave room for the steps since the visit began, including the four
            // seconds AnswerAll waits before it gives up on more popups.
            EXPECT_LT((Platform::Time::Now() - m_progress->m_lastLog).TotalSeconds(), 10.0) << "the visit is the last one";
            EXPECT_EQ(m_progress->m_retentionOfferReceived, c.premium > 0);
            EXPECT_EQ(NotificationCount(DazudodarUvevoro::NotificationCategories::k_retention), c.premium > 0 ? 0u : 1u)
                << "a gift received cancels the reminders of it";
            EXPECT_EQ(EventCount(MainSceneController::k_eventRetentionOffer), c.premium > 0 ? 1 : 0);

            // Never a second one.
            m_progress->m_lastLog = Platform::Time::Now() - Platform::TimeSpan(30, 0, 0, 0);
            // Sets what the check above expects, so that the second visit starts from a known mark
            // even if that check failed.
            m_progress->m_retentionOfferReceived = c.premium > 0;
            if (c.premium > 0)
            {
                Platform::GameObject* album = Platform::EventSystem::FindActiveObject(MainMenuScenery::k_albumButton);
                ASSERT_NE(album, nullptr);
                // Going through the album and back begins a new idle visit without loading the map
                // again.
                ASSERT_TRUE(Platform::EventSystem::Tap(*album));
                ASSERT_TRUE(StepUntil([] { return InState(MainSceneController::k_stateSubmenu); }, 2.0));
                Platform::GameObject* close = nullptr;
                ASSERT_TRUE(StepUntil([&] { return (close = Platform::EventSystem::FindActiveObject(CollectionPrefabs::k_closeButton)) && AlbumReady(); }, 2.0));
                ASSERT_TRUE(Platform::EventSystem::Tap(*close));
                ASSERT_TRUE(StepUntil([] { return InState(MainSceneController::k_stateIdle); }, 3.0));
                EXPECT_EQ(AnswerAll(), std::vector<std::string>{}) << "the gift is had";
            }
            Restart();
        }
    }

    // The first two cases have the same animals and differ in the tutorial; the last two differ in
    // the animals alone. So each missing popup can be traced to one cause.
    TEST_F(ParkMapTest, TheChainAfterTheTutorialShowsTheQuestAndTheRankingStoryWhileANewParkMeetsOnlyItsGreeting)
    {
        struct Case
        {
            const char* name;
            bool tutorialDone;
            // Animals added to the adult the park starts with: 8 make nine, enough for the ranking
            // story, while 3 make four, which are too few.
            int animals;
            std::vector<std::string> shown;
            // The value expected in the progress at the ranking story's index, 1 once the story
            // has been shown.
            int ranking;
        };
        const Case cases[] = {
            {"a new park", false, 8, k_gameStart, 0},
            {"after the tutorial", true, 8,
             {"Tutorial_Collection: QuestCollectionBody", "TutorialPopup: StoryRanking1a", "TutorialPopup: StoryRanking1b", "StatsPanel: Zoo0",
              "TutorialPopup: StoryRanking2a", "TutorialPopup: StoryRanking2b"},
             1},
            {"after the tutorial, four animals", true, 3, {"Tutorial_Collection: QuestCollectionBody"}, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            StartPark();
            if (c.tutorialDone) FinishTutorial();
            // The new park holds one adult.
            m_animals->AddAnimal("Elephant", c.animals);
            MainSceneController* map = OpenMap();
            ASSERT_NE(map, nullptr);
            Step(100);
            EXPECT_EQ(AnswerAll(), c.shown);
            // One start and one end show that the chain ran through all its steps in a single
            // visit, without being stopped or begun again.
            EXPECT_EQ(map->ChainsStarted(), 1);
            EXPECT_EQ(map->ChainsEnded(), 1);
            EXPECT_EQ(map->JumpsToEnclosure(), !c.tutorialDone) << "a new player goes straight into the first enclosure";
            EXPECT_EQ(map->GetCameraController()->IsDragEnabled(), c.tutorialDone) << "and the map holds still";
            EXPECT_EQ(m_progress->m_stories.at(TutorialIdentifiers::k_indexRanking), c.ranking);
            Restart();
        }
    }

    // Each case starts the park with its own set of services, and the chain has to reach its end
    // whether or not a step finds its service.
    TEST_F(ParkMapTest, AWelcomeStepWhoseServiceIsThereShowsAndOneThatIsNotIsSkipped)
    {
        // The hive greets the park's first bee once the tutorial is over.
        struct Case
        {
            const char* name;
            // A function and not plain data, because the services are template arguments of
            // StartPark and have to be fixed at compile time.
            std::function<void()> start;
            std::vector<std::string> shown;
        };
        const Case cases[] = {
            {"with the hive", [this] { StartPark<GameTransactionService, BeekeepingService>(); },
             {"HiveNewBee: HiveFirstBeeBody", "Tutorial_Collection: QuestCollectionBody"}},
            {"without it", [this] { StartPark(); }, {"Tutorial_Collection: QuestCollectionBody"}},
            // Two enclosures built: the teasers offer the starter pack after the quest, before the ranking story.
            {"with the teasers",
             [this] {
                 StartPark<TeaserService, DazudodarUvevoro::RatingService>();
                 Open("Arctic");
                 // Eight more animals bring the ranking story into this case, so the teaser's
                 // place between quest and story shows. The other two cases keep the single adult
                 // and end at the quest.
                 m_animals->AddAnimal("Elephant", 8);
             },
             {"Tutorial_Collection: QuestCollectionBody", "StarterPackTeaser: ShopStarterPackDescription", "TutorialPopup: StoryRanking1a",
              "TutorialPopup: StoryRanking1b", "StatsPanel: Zoo0", "TutorialPopup: StoryRanking2a", "TutorialPopup: StoryRanking2b"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Calls StartPark, and with it the reading of the record, so the tutorial can be
            // marked as finished only after this.
            c.start();
            FinishTutorial();
            MainSceneController* map = OpenMap();
            ASSERT_NE(map, nullptr);
            Step(100);
            EXPECT_EQ(AnswerAll(), c.shown);
            EXPECT_EQ(map->ChainsEnded(), 1);
            Restart();
        }
    }

    TEST_F(ParkMapTest, TheEnclosuresButtonTakesANewPlayerIntoTheFirstEnclosureAndOthersToTheListOverTheMap)
    {
        for (bool tutorialDone : {false, true})
        {
            SCOPED_TRACE(tutorialDone);
            // Cleared on each pass, since the fixture's SetUp does not do it; a category left from
            // before could otherwise satisfy the check below.
            EnclosureLocalDirector::ResetStatics();
            StartPark();
            if (tutorialDone) FinishTutorial();
            ASSERT_NE(OpenMap(), nullptr);
            Step(100);
            // Clears the visit's popups away, so that the tap is made on a map with nothing left
            // open over it.
            AnswerAll();
            Platform::GameObject* button = Platform::EventSystem::FindActiveObject(MainMenuScenery::k_biomeButton);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(Platform::EventSystem::Tap(*button));
            Step(10);
            auto* scenes = GlobalDirector::Service<SceneService>();
            if (!tutorialDone)
            {
                EXPECT_TRUE(StepUntil([scenes] { return scenes->GetActiveScene() == SceneIdentifiers::k_enclosure; }, 3.0));
                // The enclosure scene takes its category from this static, so it tells which
                // enclosure the button chose: the first one.
                EXPECT_EQ(EnclosureLocalDirector::s_categoryID, m_categories->GetCategory(0)->m_id);
            }
            else
            {
                // For other players the map goes into its submenu state and the list loads on top
                // of it, so the map's director must still be found.
                EXPECT_TRUE(InState(MainSceneController::k_stateSubmenu));
                EXPECT_TRUE(StepUntil([scenes] { return scenes->GetActiveScene() == SceneIdentifiers::k_biome; }, 3.0));
                EXPECT_NE(Director(), nullptr) << "the map stays beneath";
            }
            Restart();
        }
    }

    // The chain is interrupted while it waits for a popup. That popup outlives the chain, and
    // answering it must not set the old chain going again beside the new one.
    TEST_F(ParkMapTest, LeavingTheIdleMapStopsItsChainSoThatTheNextVisitRunsItsStepsOnce)
    {
        StartPark();
        FinishTutorial();
        m_animals->AddAnimal("Elephant", 8);
        MainSceneController* map = OpenMap();
        ASSERT_NE(map, nullptr);
        Step(100);
        // The chain waits for the quest's popup; the album opens over the map meanwhile.
        ASSERT_EQ(m_answers->FrontID(), TutorialIdentifiers::k_collection);
        EXPECT_TRUE(map->IsChainRunning());
        // Asked of the controller and not by a tap, as the quest's popup is still open.
        map->OnCollectionRequested();
        ASSERT_TRUE(StepUntil([] { return InState(MainSceneController::k_stateSubmenu); }, 2.0));
        EXPECT_TRUE(InState(MainSceneController::k_stateSubmenu));
        EXPECT_FALSE(map->IsChainRunning()) << "the chain ends with its visit";
        // The popup is still at the front behind the submenu. Its answer would have led on to the
        // ranking story, so the queue is watched for a further 60 frames.
        ASSERT_TRUE(m_answers->Confirm());
        Step(60);
        EXPECT_TRUE(m_popups->NormalQueue().empty()) << "the stopped chain goes no further";

        Platform::GameObject* close = Platform::EventSystem::FindActiveObject(CollectionPrefabs::k_closeButton);
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(Platform::EventSystem::Tap(*close));
        ASSERT_TRUE(StepUntil([] { return InState(MainSceneController::k_stateIdle); }, 3.0));
        EXPECT_EQ(AnswerAll(), (std::vector<std::string>{"TutorialPopup: StoryRanking1a", "TutorialPopup: StoryRanking1b", "StatsPanel: Zoo0",
                                                         "TutorialPopup: StoryRanking2a", "TutorialPopup: StoryRanking2b"}))
            << "the quest was had; the story once";
        // Two visits started a chain, but only the second ran to its end; a chain stopped by
        // leaving is not counted as ended.
        EXPECT_EQ(map->ChainsStarted(), 2);
        EXPECT_EQ(map->ChainsEnded(), 1);
    }

    TEST_F(ParkMapTest, PastItsStarterPackTheMapOffersTheInvitationOnAboutHalfItsVisitsAndATapOpensIt)
    {
        // An empty scene to go to, so that the map is unloaded and the next opening is a new
        // visit. The check keeps it from being registered twice.
        if (!Platform::SceneManager::IsRegistered("Away")) Platform::SceneManager::RegisterScene("Away", [](Platform::Scene&) {});
        StartPark();
        FinishTutorial();
        // Fetches the view on each call, because each visit below builds a new map and a kept
        // pointer would belong to the old one.
        auto shown = [](bool invite) {
            MainSceneView* view = Director()->GetMainSceneView();
            return (invite ? view->InviteHolder() : view->StarterPackHolder())->IsActiveSelf();
        };
        ASSERT_NE(OpenMap(), nullptr);
        EXPECT_TRUE(shown(false)) << "the running starter pack";
        EXPECT_FALSE(shown(true));

        // With the pack expired its place on the map is free, and each visit decides anew whether
        // the invitation takes it.
        m_progress->m_starterPackExpired = true;
        int invitations = 0;
        constexpr int k_visits = 16;
        for (int visit = 0; visit < k_visits; ++visit)
        {
            GlobalDirector::Service<SceneService>()->SwitchToScene("Away");
            // Waits for the old map to be gone; otherwise OpenMap could find it still there and
            // return at once without a new visit.
            ASSERT_TRUE(StepUntil([] { return Director() == nullptr; }, 5.0));
            ASSERT_NE(OpenMap(), nullptr);
            EXPECT_FALSE(shown(false)) << visit;
            if (shown(true)) ++invitations;
        }
        // With 16 visits an even chance gives about 8; the two checks accept 4 to 12.
        EXPECT_GT(invitations, 3) << "about half of " << k_visits;
        EXPECT_LT(invitations, k_visits - 3);

        // A visit with the invitation: a tap opens it on its invite layout, as its own.
        for (int visit = 0; visit < 20 && !shown(true); ++visit)
        {
            GlobalDirector::Service<SceneService>()->SwitchToScene("Away");
            ASSERT_TRUE(StepUntil([] { return Director() == nullptr; }, 5.0));
            ASSERT_NE(OpenMap(), nullptr);
        }
        ASSERT_TRUE(shown(true));
        Step(100);
        // The visit's own popups are answered first, so that the one at the front after the tap is
        // the one the tap opened.
        AnswerAll();
        Platform::GameObject* invite = Director()->GetMainSceneView()->InviteHolder();
        ASSERT_TRUE(Platform::EventSystem::Tap(*invite));
        Step(2);
        // The cast gives null for another kind of popup or for none, and the next line stops the
        // test there.
        auto* popup = dynamic_cast<PopupInvite*>(m_answers->Front());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(m_answers->FrontID(), PopupIdentifiers::k_inviteInfo);
        EXPECT_EQ(popup->State(), PopupInvite::k_stateInvite);
        EXPECT_EQ(popup->ShareData().m_metricsEvent, "invite_low");
    }

    TEST_F(ParkMapTest, TheRequestBubblesSlotsLieClearOfTheBannerTheTeasersAndTheButtonsBar)
    {
        StartPark();
        FinishTutorial();
        ASSERT_NE(OpenMap(), nullptr);
        MainSceneView* view = Director()->GetMainSceneView();
        auto* requests = Platform::SceneManager::FindObjectOfType<RequestsView>();
        ASSERT_TRUE(view && requests && view->ChallengeView());
        auto bounds = [](Platform::GameObject* object) { return object->GetComponent<Platform::UI::RectTransform>()->WorldBounds(); };
        // The starter pack and the invitation are both compared, although they are not shown
        // together, since a slot has to stay clear of either.
        const std::pair<const char*, Platform::GameObject*> others[] = {
            {"the challenge banner", view->ChallengeView()->FindDeep("Holder")},
            {"the starter pack", view->StarterPackHolder()},
            {"the invitation", view->InviteHolder()},
            {"the buttons bar", requests->GetGameObject().GetParent()->FindDeep("Buttons")},
        };
        const auto& slots = requests->GetGameObject().Children();
        // The view's children are taken to be the slots and nothing else. The count also keeps the
        // loop below from passing on an empty list.
        ASSERT_EQ(slots.size(), static_cast<size_t>(RequestsView::k_slotCount));
        for (const auto& slot : slots)
            for (const auto& [what, other] : others)
            {
                // A name not found in the hierarchy gives null, so this stops the test before the
                // rectangle is read.
                ASSERT_NE(other, nullptr) << what;
                EXPECT_FALSE(bounds(slot.get()).Overlaps(bounds(other))) << slot->GetName() << " over " << what;
            }
    }

    TEST_F(ParkMapTest, TheMapsCardFactoryMakesACardForEveryEnclosureThePlayerCanReachInOrder)
    {
        StartPark();
        FinishTutorial();
        Open("Himalaya");
        // Himalaya is opened while Arctic is merely unlocked, so the list mixes enclosures in
        // different states.
        m_categories->UnlockCategory("Arctic");
        ASSERT_NE(OpenMap(), nullptr);
        auto* factory = Director()->GetFactory<CategoryFactory>();
        ASSERT_NE(factory, nullptr);
        std::vector<std::string> expected;
        // The expected order is that of the categories service, so the comparison at the end
        // covers the order as well as the set.
        for (const auto& category : m_categories->GetAccessibleCategories()) expected.push_back(category->m_id);
        ASSERT_GE(expected.size(), 3u) << "two built, one being built and those to come";
        std::vector<std::string> made;
        for (const auto& card : factory->CreateAllCategories())
        {
            made.push_back(card->GetCategoryData().m_id);
            ASSERT_NE(card->CategoryView(), nullptr);
            // The card's object is named after its category, the ID just added to the list.
            EXPECT_EQ(card->CategoryView()->GetGameObject().GetName(), made.back());
            // The test made these cards outside the list that would normally hold them, so it
            // disposes of each one itself.
            card->Dispose();
        }
        EXPECT_EQ(made, expected);
    }

    TEST_F(ParkMapTest, OneVisitorPerBuiltEnclosureWalksTheMapAndDropsPickupsOnlyWhileItIsIdle)
    {
        StartPark();
        FinishTutorial();
        Open("Arctic");
        MainSceneController* map = OpenMap();
        ASSERT_NE(map, nullptr);
        VisitorService* crowd = Director()->GetService<VisitorService>();
        ASSERT_NE(crowd, nullptr);
        // Two visitors: one for the enclosure the park starts with and one for Arctic.
        EXPECT_EQ(crowd->VisitorCount(), 2);
        Step(100);
        AnswerAll();
        ASSERT_TRUE(InState(MainSceneController::k_stateIdle));
        // The drop time is 5 to 15 s.
        Step(15 * 60);
        const int dropped = crowd->DroppedCount();
        EXPECT_GE(dropped, 1);
        // Wherever they wander, they stay on the map.
        Step(60 * 60);
        Platform::Bounds park;
        ASSERT_TRUE(Director()->GetMainSceneView()->GetEnvironmentView()->TryGetCameraBounds(park));
        for (const auto& visitor : crowd->Visitors())
        {
            const Platform::Vector3 at = visitor->GetCharacterView()->GetGameObject().GetTransform().Position();
            EXPECT_TRUE(at.x > park.Min().x && at.x < park.Max().x && at.y > park.Min().y && at.y < park.Max().y) << at.x << ", " << at.y;
        }

        map->OnCollectionRequested();
        ASSERT_TRUE(StepUntil([] { return InState(MainSceneController::k_stateSubmenu); }, 2.0));
        // Counted after the submenu state is reached, because a pickup may still fall while the
        // map is leaving its idle state.
        const int before = crowd->DroppedCount();
        // 20 seconds, more than the longest drop time of 15, so a visitor still dropping would
        // show in the count.
        Step(20 * 60);
        EXPECT_EQ(crowd->DroppedCount(), before) << "nothing drops behind a submenu";
    }

    // The cases run one after another on the same open map, without a restart, so balance and log
    // are taken afresh for each.
    TEST_F(ParkMapTest, ALinkRewardGrantsOnlyTheGamesCurrenciesAndShowsItsSenderAsTyped)
    {
        StartPark();
        FinishTutorial();
        MainSceneController* map = OpenMap();
        ASSERT_NE(map, nullptr);
        Step(100);
        AnswerAll();
        struct Case
        {
            const char* reward;
            std::vector<std::string> shown;
            int32_t premium;
            // Part of the warning expected in the log; null means the log is not checked for that
            // case.
            const char* logged;
        };
        // A known currency is granted and its sender's markup is escaped, so <b> appears as typed.
        // An unknown currency, a missing one and a value of zero grant nothing and show no popup.
        const Case cases[] = {
            {R"({"CurrencyID": "premium", "Value": 5, "From": "<b>Ann</b>"})", {"Reward: a gift from " + RichText::Escape("<b>Ann</b>")}, 5, nullptr},
            {R"({"CurrencyID": "gold", "Value": 5, "From": "Bo"})", {}, 0, "unknown currency 'gold'"},
            {R"({"Value": 5})", {}, 0, "no currency item"},
            {R"({"CurrencyID": "premium", "Value": 0})", {}, 0, nullptr},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.reward);
            const int32_t before = m_bank->GetBalance("premium");
            // Emptied for each case, so that an earlier warning cannot satisfy this one's check.
            m_log.Clear();
            map->OnRewardReceived(*Json::JsonWrapper::Deserialize(c.reward).TryObject());
            EXPECT_EQ(AnswerAll(), c.shown);
            EXPECT_EQ(m_bank->GetBalance("premium") - before, c.premium);
            if (c.logged) { EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, c.logged)) << c.logged; }
        }
    }

    // The map's own buildings: the cashier from two enclosures on, the
    // parade guy for three once the last parade is a day old; his parade
    // celebrates, is saved as the last, ends in "ParadeDone" and takes him away.
    TEST_F(ParkMapTest, TheMapShowsItsCashierFromTwoEnclosuresAndAParadeFromThreeAfterADay)
    {
        struct Case
        {
            const char* name;
            std::vector<std::string> opened;
            Platform::TimeSpan sinceParade;
            bool cashier, paradeGuy;
        };
        // With four numbers a time span begins with days, with three it begins with hours:
        // TimeSpan(1, 0, 0, 0) is one day and TimeSpan(23, 0, 0) is 23 hours. The last two cases
        // thus differ by a single hour.
        const Case cases[] = {
            {"one enclosure", {}, Platform::TimeSpan(2, 0, 0, 0), false, false},
            {"two, a parade a day ago", {"Himalaya"}, Platform::TimeSpan(1, 0, 0, 0), true, false},
            {"three, a parade 23 hours ago", {"Himalaya", "Arctic"}, Platform::TimeSpan(23, 0, 0), true, false},
            {"three, a parade a day ago", {"Himalaya", "Arctic"}, Platform::TimeSpan(1, 0, 0, 0), true, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Restarts at the top of the loop and not at its end, because cases without a parade
            // leave early through the continue below.
            Restart();
            StartPark();
            FinishTutorial();
            m_progress->m_questsDone.push_back(0);
            for (const std::string& id : c.opened) Open(id);
            m_progress->m_lastParade = Platform::Time::Now() - c.sinceParade;
            MainSceneController* map = OpenMap();
            ASSERT_NE(map, nullptr);
            Step(100);
            AnswerAll();
            MainSceneView* view = Director()->GetMainSceneView();
            EXPECT_EQ(view->CashierView()->IsActiveSelf(), c.cashier);
            // The controller is there in each case; the number of enclosures decides only whether
            // the cashier is visible.
            EXPECT_NE(map->GetCashierController(), nullptr);
            // One flag for each built enclosure: those opened here and the one the park starts
            // with, so three for two opened.
            EXPECT_EQ(map->Flags().size(), c.opened.size() + 1);
            TappableFSMView* guy = view->ParadeView();
            EXPECT_EQ(guy->GetGameObject().IsActiveSelf(), c.paradeGuy);
            if (!c.paradeGuy) continue;

            // Only the last case comes this far. The tap asks first, and the parade begins once
            // the question is confirmed.
            guy->OnTapped();
            EXPECT_EQ(m_answers->FrontID(), "ParadeStart");
            m_answers->Confirm();
            Step(5);
            EXPECT_TRUE(InState(MainSceneController::k_stateParade));
            // The time of the last parade moves from a day ago to now as the parade starts, not
            // when it ends.
            EXPECT_LT((Platform::Time::Now() - m_progress->m_lastParade).TotalSeconds(), 5.0);
            ASSERT_NE(map->GetParadeController(), nullptr);
            EXPECT_FALSE(map->GetParadeController()->ParadeItems().empty());
            // Thirty seconds are enough for the whole parade, after which the map returns to idle
            // by itself.
            Step(30 * 60);
            EXPECT_TRUE(InState(MainSceneController::k_stateIdle));
            EXPECT_FALSE(guy->GetGameObject().IsActiveSelf());
            EXPECT_EQ(m_answers->FrontID(), "ParadeDone");
        }
    }
}
