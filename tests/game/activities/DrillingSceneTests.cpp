// The drilling site as the game builds it, on a prepared park, the test
// clock and a seeded random source: hiring (the quest's free team), the
// countdown over closed hours, the premium skip, the collect with its
// reward popups, and what an enclosure id from outside can do.
#include "game/support/EnclosureFixture.h"

#include "framework/ui/ProgressBar.h"
#include "game/activities/DrillData.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/activities/DrillTeamData.h"
#include "game/activities/drilling/DrillPrefabs.h"
#include "game/activities/drilling/DrillRewardView.h"
#include "game/activities/drilling/DrillSceneController.h"
#include "game/activities/drilling/DrillSceneView.h"
#include "game/activities/drilling/DrillTeamView.h"
#include "game/activities/drilling/SampleItemView.h"
#include "game/core/GameProgressService.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/ui/ToastHint.h"
#include "game/model/CategoryData.h"
#include "game/model/DrillingModel.h"
#include "game/model/GameTransactionService.h"
#include "game/world/characters/VisitorController.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <map>

using namespace Murro;
using Site = Murro::DrillSceneController;

namespace
{
    // A usual test calls StartSite, Enter and PassQuest, then Hire, moves the clock with Advance,
    // taps collect and clears the popups with DismissRewards. The site goes from Idle to Working
    // to Ready and back to Idle along the way.
    class DrillingSceneTest : public Testing::EnclosureFixture
    {
    public:
        // Public, like SetLoot below, because the refusal cases reach the fixture through a
        // DrillingSceneTest reference, and a derived test may not use protected members that way.
        Murro::GameSettingsService* Settings() const { return m_settings; }

    protected:
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            DrillLocalDirector::ResetStatics();
            // Registered after the reset and before any test visits the site, so the switch to the
            // drill scene finds it.
            DrillLocalDirector::RegisterScene();
        }

        void TearDown() override
        {
            DrillLocalDirector::ResetStatics();
            EnclosureFixture::TearDown();
        }

        // A park past its tutorial with Islands open and, unless asked, the drilling quest done.
        void StartSite(bool questDone = true)
        {
            StartPark<Murro::GameTransactionService>();
            FinishTutorial();
            Open("Islands");
            // One animal makes Islands an inhabited enclosure, which counts when a currency reward
            // is multiplied by the inhabited enclosures.
            m_animals->AddAnimal("Quokka", 1);
            // Without this entry the visit runs as the drilling quest, with its dialogue and the
            // free middle team.
            if (questDone) m_progress->m_questsDone.push_back(QuestIndex());
            // Fixed texts keep the checks independent of the game's wording. "{0} samples" with 40
            // gives "40 samples", for example.
            GameTexts({{"Free", "free"}, {"Cost", "{1} {0}"}, {"Team{0}", "team"}, {"Team0", "Prospectors"}, {"Team1", "Field crew"},
                       {"DrillItems", "{0} samples"}, {"DrillingChoose", "choose"}, {"DrillingWorking", "working"}, {"DrillingDone", "done"},
                       {"SkipButtonFlat", "skip {0}"}, {"SkipButtonFlatWatch", "skip {0}"}});
        }

        static int32_t QuestIndex()
        {
            const auto& quests = TutorialIdentifiers::k_tutorialQuests;
            // The string_view makes the comparison go by characters and not by pointer. A name
            // missing from the list would give the list's size, not -1.
            return static_cast<int32_t>(std::find(quests.begin(), quests.end(), std::string_view(TutorialIdentifiers::k_dnaDrilling)) - quests.begin());
        }

        // Null while no drill scene exists and until its director has made the controller, so the
        // tests use it to wait for both arrival and departure.
        static Site* Scene()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<DrillLocalDirector>();
            return director ? director->GetSceneController() : nullptr;
        }
        static DrillSceneView* View() { return Scene() ? Scene()->GetSceneView() : nullptr; }
        // Refers to Islands whichever site is visited, so a test at another enclosure cannot use
        // it for its own site.
        DrillingModel* Model() const { return m_categories->GetDrill("Islands"); }

        // Visits the site as the enclosure card does and waits for the state.
        Site* Enter(const char* state, const std::string& categoryID = "Islands")
        {
            // Remembers the controller of a site that is already open. On a second visit the wait
            // then holds until that one is gone, so the old scene cannot pass for the new one.
            // With no scene before, the empty pointer counts as expired at once.
            std::weak_ptr<CoreFramework::Controller> before = Scene() ? Scene()->weak_from_this() : std::weak_ptr<CoreFramework::Controller>();
            m_categories->VisitDrillingSite(categoryID);
            EXPECT_TRUE(StepUntil([state, before] { return Scene() && before.expired() && Scene()->InState(state); }, 10.0)) << "never reached " << state;
            return Scene();
        }

        // Reads the quest's dialogue when it shows, then waits for the hire buttons to listen.
        void PassQuest()
        {
            // Handles at most three popups and waits up to 30 frames for each. It stops at the
            // first wait that brings none, so it can also be called when the quest has nothing to
            // say.
            for (int popups = 0; popups < 3; ++popups)
            {
                for (int frames = 0; frames < 30 && m_popups->NormalQueue().empty(); ++frames) Step();
                if (m_popups->NormalQueue().empty()) break;
                if (m_answers->FrontID() == TutorialPopup::k_popupID) m_answers->Talk();
                else m_answers->Confirm();
            }
            Step(2);
        }

        // Taps a team's hire button and answers its question.
        bool Hire(int teamID, bool confirm = true)
        {
            // The tap only opens a question; the hire depends on the answer. The result tells
            // whether the question could be answered, not whether the site has started.
            View()->OnDrillTapped(teamID);
            return confirm ? m_answers->Confirm() : m_answers->Decline();
        }

        // The reward popups of a collect, front first, each dismissed after it has counted.
        std::vector<std::string> DismissRewards(std::vector<std::vector<int>>* pips = nullptr)
        {
            std::vector<std::string> amounts;
            for (;;)
            {
                // The next popup may follow a few frames after the last one. After 120 frames
                // without one, or with another kind in front, the list is taken as complete.
                for (int frames = 0; frames < 120 && m_popups->NormalQueue().empty(); ++frames) Step();
                auto* popup = m_popups->NormalQueue().empty() ? nullptr : dynamic_cast<DrillRewardView*>(m_answers->Front());
                if (!popup) break;
                // The amount on the popup counts up, so reading it at once would give a number
                // that is too small.
                Step(70);
                amounts.push_back(popup->AmountText());
                if (pips)
                {
                    std::vector<int> marks;
                    // Each pip becomes one number: 2 with the mythical mark, 1 when only switched
                    // on, 0 when neither. The mythical mark is tested first because a marked pip
                    // can have both objects active.
                    for (PipView* pip : popup->Pips()) marks.push_back(pip->m_mythical->IsActiveSelf() ? 2 : pip->m_iconOn->IsActiveSelf() ? 1 : 0);
                    pips->push_back(marks);
                }
                EXPECT_TRUE(Scene()->InState(Site::k_stateReady)) << "Ready until the last popup has gone";
                // A popup that cannot be confirmed ends the loop, which would otherwise meet the
                // same popup again and again.
                if (!m_answers->Confirm()) break;
            }
            return amounts;
        }

    public:
        // Only these loot entries at Islands.
        void SetLoot(std::vector<std::pair<std::string, float>> species, std::vector<std::pair<CoreFramework::CurrencyItem, float>> currencies)
        {
            DrillData& loot = *m_categories->GetCategoryData("Islands")->m_drillData;
            // Both tables are emptied first, so the entries given here are the only ones a draw
            // can hit. An id or currency listed twice keeps its last weight.
            loot.m_tokenTable = {};
            loot.m_currencyTable = {};
            for (const auto& [id, weight] : species) loot.m_tokenTable[id] = weight;
            for (const auto& [item, weight] : currencies) loot.m_currencyTable[item] = weight;
        }
    };
}

TEST_F(DrillingSceneTest, TheQuestVisitOffersTheMiddleTeamFreeThenEveryTeamAtItsPrice)
{
    StartSite(false);
    // With no gems at all, the hire below can only succeed if it is free.
    m_bank->SetBalance("premium", 0);
    Site* site = Enter(Site::k_stateIdle);
    ASSERT_NE(site, nullptr);
    PassQuest();
    DrillSceneView* view = View();
    EXPECT_TRUE(site->IsTutorial());
    // The quest offers only the middle team, index 1, so the outer two are hidden, both the view
    // and the team's object in the scene.
    for (size_t hidden : {size_t{0}, size_t{2}})
    {
        EXPECT_FALSE(view->TeamView(hidden)->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(view->TeamObject(hidden)->IsActiveSelf());
    }
    EXPECT_EQ(view->TeamView(1)->CostText(), "free");
    EXPECT_EQ(view->TeamView(1)->NameText(), "Field crew");
    EXPECT_EQ(view->TeamView(1)->ItemsText(), "40 samples");
    EXPECT_EQ(view->TeamView(1)->DurationText(), "4h");

    ASSERT_TRUE(Hire(1));
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateWorking); }));
    // The hire ends the tutorial state, not the collect that comes hours later.
    EXPECT_FALSE(site->IsTutorial());
    EXPECT_EQ(Model()->m_teamID, 1);
    EXPECT_EQ(m_bank->GetBalance("premium"), 0) << "the quest's team costs nothing";
    EXPECT_EQ(site->Diggers().size(), 10u);
    EXPECT_EQ(view->CallToAction(), "working");

    // One second past the team's four hours, so the end has surely been reached.
    Advance(Platform::TimeSpan(4, 0, 1));
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateReady); }));
    view->OnCollectTapped();
    DismissRewards();
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateIdle); }));
    // With the quest over, all three teams are offered and the middle one shows its real price
    // instead of "free".
    for (size_t team = 0; team < 3; ++team) EXPECT_TRUE(view->TeamView(team)->GetGameObject().IsActiveSelf()) << team;
    EXPECT_EQ(view->TeamView(1)->CostText(), "20 gems");
    EXPECT_TRUE(site->Diggers().empty());
}

TEST_F(DrillingSceneTest, ADeclinedHireOrABusySiteChangesNothing)
{
    StartSite();
    Site* site = Enter(Site::k_stateIdle);
    PassQuest();
    // Read before both attempts, so the comparison at the end covers the declined hire and the
    // unknown team together.
    const int32_t credits = m_bank->GetBalance("credits");
    ASSERT_TRUE(Hire(0, false));
    Step(3);
    EXPECT_TRUE(site->InState(Site::k_stateIdle));
    EXPECT_FALSE(Model()->IsOccupied());
    View()->OnDrillTapped(7);
    // Gives a question time to show up, so the empty queue below means that none was asked.
    Step(10);
    EXPECT_TRUE(m_popups->NormalQueue().empty()) << "a team beyond the list only plays the sound";
    EXPECT_EQ(m_bank->GetBalance("credits"), credits);
}

TEST_F(DrillingSceneTest, ASiteLeftWorkingAndVisitedAfterItsEndIsReadyInTheFirstFrame)
{
    StartSite();
    m_bank->SetBalance("credits", 10000);
    Site* site = Enter(Site::k_stateIdle);
    PassQuest();
    ASSERT_TRUE(Hire(0));
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateWorking); }));
    // The first team costs 5000, so 10000 drops to half. The payment is taken when work starts,
    // not at the collect.
    EXPECT_EQ(m_bank->GetBalance("credits"), 5000);
    EXPECT_EQ(NotificationCount("Digging"), 0u) << "an hour's drilling sends no notification";
    m_categories->VisitCategory("Islands");
    // The scene has to be gone before the clock moves, so that the drilling ends while nobody is
    // at the site.
    ASSERT_TRUE(StepUntil([] { return Scene() == nullptr; }));

    Advance(Platform::TimeSpan(2, 0, 0));
    m_categories->VisitDrillingSite("Islands");
    ASSERT_TRUE(StepUntil([] { return Scene() != nullptr; }));
    // The states frame by frame: Working lasts one frame, its first countdown finds the end.
    std::vector<std::string> states;
    int workingFrames = 0;
    // Ends after ten frames at the latest, so a site that never gets ready fails the assertion
    // below instead of hanging the test.
    for (int frame = 0; frame < 10 && !Scene()->InState(Site::k_stateReady); ++frame)
    {
        for (const char* state : {Site::k_stateIntro, Site::k_stateWorking})
            if (Scene()->InState(state) && (states.empty() || states.back() != state)) states.push_back(state);
        if (Scene()->InState(Site::k_stateWorking)) ++workingFrames;
        Step();
    }
    ASSERT_TRUE(Scene()->InState(Site::k_stateReady));
    EXPECT_EQ(states.back(), "Working");
    // The saved end lies an hour back, so the first countdown already finds it and Working cannot
    // last longer than this one frame.
    EXPECT_EQ(workingFrames, 1);
    // The diggers of the hired team are there although this visit did not hire them; they come
    // from the saved site.
    EXPECT_EQ(Scene()->Diggers().size(), 3u);
}

TEST_F(DrillingSceneTest, APremiumSkipMovesTheSavedDatesAndAnimatesToReady)
{
    StartSite();
    m_bank->SetBalance("premium", 500);
    Site* site = Enter(Site::k_stateIdle);
    PassQuest();
    ASSERT_TRUE(Hire(2));
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateWorking); }));
    EXPECT_EQ(NotificationCount("Digging"), 1u);
    // A copy, since the skip changes the date in the model.
    const Platform::DateTime end = Model()->m_endDate;
    // Part of the work is done before the skip, so the bar starts its run from somewhere above
    // zero.
    Advance(Platform::TimeSpan(2, 0, 0));
    Step();
    // Read after the hire, so the drop checked below is the price of the skip alone.
    const int32_t premium = m_bank->GetBalance("premium");
    View()->OnSkipTapped();
    ASSERT_TRUE(m_answers->Choose("premium"));
    Step(2);
    EXPECT_TRUE(site->IsTimerPaused());
    EXPECT_LT(Model()->m_endDate, end);
    // The saved end is already in the past while the bar is still running up, so the site counts
    // as finished even if the scene is left now. The timer is paused meanwhile.
    EXPECT_LE(Model()->m_endDate, Platform::Time::Now());
    EXPECT_LT(m_bank->GetBalance("premium"), premium);
    // Thirty frames fall inside the one-second run, so the bar must have moved but must not be
    // full yet.
    Step(30);
    const float halfway = View()->ProgressBar()->GetProgress();
    EXPECT_GT(halfway, 0.25f);
    EXPECT_LT(halfway, 1.0f) << "the bar runs up over a second";
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateReady); }));
    EXPECT_FALSE(site->IsTimerPaused());
}

// Forty draws over two species; the table's currency pays per inhabited enclosure.
TEST_F(DrillingSceneTest, ACollectGivesASamplePopupPerSpeciesAndUpToTwoCurrenciesBankedAtOnce)
{
    StartSite();
    // A prize of 50 food is paid for each inhabited enclosure. With the six enclosures set up
    // below, that makes 50 * 6 = 300 for one currency popup.
    SetLoot({{"Quokka", 60}, {"Kakapo", 40}}, {{CoreFramework::CurrencyItem("food", 50), 1}});
    for (const char* id : {"Savanna", "Arctic", "Himalaya", "Meadow", "Reef"}) Open(id);
    for (const char* species : {"Giraffe", "Polarbear", "Snowleopard", "Ladybird", "Dolphin"}) m_animals->AddAnimal(species, 1);
    // The amounts of 300 and 600 below depend on exactly six inhabited enclosures: Islands and the
    // five opened here.
    ASSERT_EQ(m_categories->GetInhabitedCategories().size(), 6u);
    m_bank->SetBalance("premium", 1000);
    Site* site = Enter(Site::k_stateIdle);
    PassQuest();

    bool sawCurrency = false;
    // Whether a collect draws a currency is up to chance, so up to six rounds are played until one
    // does. Six hires at 20 gems cost 120, well within the 1000 set above.
    for (int round = 0; round < 6 && !sawCurrency; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Hire(1));
        Advance(Platform::TimeSpan(4, 0, 1));
        ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateReady); }));
        // Taken after the site is ready and before the tap, so the differences below belong to
        // this collect alone.
        const int32_t quokka = m_animals->GetAnimalTokens("Quokka"), kakapo = m_animals->GetAnimalTokens("Kakapo");
        const int32_t food = m_bank->GetBalance("food");
        View()->OnCollectTapped();
        // A second tap in the same frame must not draw again. If it did, the samples would exceed
        // 40 and there would be more popups.
        View()->OnCollectTapped();
        // Saved at the tap: the samples and the currencies, shown as pending.
        EXPECT_EQ(m_animals->GetAnimalTokens("Quokka") + m_animals->GetAnimalTokens("Kakapo") - quokka - kakapo, 40);
        EXPECT_FALSE(Model()->IsOccupied());
        // With at most two currency draws this is 0, 300 or 600. A result of 300 means three
        // popups: one for each of the two species and one for the food.
        const int32_t won = m_bank->GetBalance("food") - food;
        EXPECT_EQ(won % 300, 0);
        EXPECT_LE(won, 600);
        // The balance already includes the prize, and the pending amount names the part of it
        // whose flight has not landed yet.
        EXPECT_EQ(m_bank->GetPendingBalance("food"), won);
        EXPECT_EQ(site->PendingPopups(), 2 + won / 300) << "the second tap draws nothing";

        std::vector<std::vector<int>> pips;
        const std::vector<std::string> amounts = DismissRewards(&pips);
        ASSERT_EQ(amounts.size(), static_cast<size_t>(2 + won / 300));
        // substr(1) drops the leading "+" before the conversion. "+24" and "+16", for example, add
        // up to the team's 40 draws.
        EXPECT_EQ(std::stoi(amounts[0].substr(1)) + std::stoi(amounts[1].substr(1)), 40);
        for (size_t i = 2; i < amounts.size(); ++i) EXPECT_EQ(amounts[i], "+300");
        // Every pip complete, those up to the popup's own index marked.
        for (size_t i = 0; i < pips.size(); ++i)
        {
            ASSERT_EQ(pips[i].size(), amounts.size());
            // On the second of three popups, i is 1, so the marks have to be 2, 2, 1.
            for (size_t p = 0; p < pips[i].size(); ++p) EXPECT_EQ(pips[i][p], p <= i ? 2 : 1) << i << " " << p;
        }
        ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateIdle); }));
        EXPECT_EQ(m_bank->GetPendingBalance("food"), 0) << "the flights have landed";
        // Ends the loop after the first round that paid a currency; the check after the loop fails
        // if no round did.
        sawCurrency = won > 0;
    }
    EXPECT_TRUE(sawCurrency);
}

TEST_F(DrillingSceneTest, ASiteWithoutCurrenciesPaysOnlySamples)
{
    StartSite();
    Open("Reef");
    // Four hires of the first team cost 4 * 5000 = 20000, so the money lasts for every round.
    m_bank->SetBalance("credits", 50000);
    Site* site = Enter(Site::k_stateIdle, "Reef");
    ASSERT_NE(site, nullptr);
    PassQuest();
    // The draws differ from round to round, so several collects give an empty reward more than one
    // chance to appear.
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE(Hire(0));
        Advance(Platform::TimeSpan(1, 0, 1));
        ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateReady); }));
        View()->OnCollectTapped();
        EXPECT_LE(site->PendingPopups(), 3);
        // An amount of "+0" would mean a popup for a reward that holds nothing.
        for (const std::string& amount : DismissRewards()) EXPECT_NE(amount, "+0");
        ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateIdle); }));
    }
}

TEST_F(DrillingSceneTest, ATeamWithoutWorkingTimeIsReadyAtOnceWithAFullBar)
{
    StartSite();
    // The empty TimeSpan makes a working time of zero, so no elapsed share can be worked out from
    // it and the bar has to read full. The teams are replaced before Enter, so the scene is built
    // with them.
    m_settings->SetDrillingTeams({DrillTeamData(0, 3, 5, Platform::TimeSpan(), CoreFramework::CurrencyItem("credits", 0)),
                                  DrillTeamData(1, 3, 5, Platform::TimeSpan(), CoreFramework::CurrencyItem("credits", 0))});
    Site* site = Enter(Site::k_stateIdle);
    PassQuest();
    ASSERT_TRUE(Hire(0));
    ASSERT_TRUE(StepUntil([site] { return site->InState(Site::k_stateReady); }));
    EXPECT_FLOAT_EQ(View()->ProgressBar()->GetProgress(), 1.0f);
}

// A hire paid after its scene went (the shop detour) still starts the saved site.
TEST_F(DrillingSceneTest, AHirePaidAfterTheSceneWentStillStartsTheSite)
{
    StartSite();
    m_bank->SetBalance("credits", 10000);
    Enter(Site::k_stateIdle);
    PassQuest();
    View()->OnDrillTapped(0);
    // A handle instead of a raw pointer, because Get() becomes null if the popup is destroyed
    // along with the scene. That makes it possible to test for it after the change.
    Platform::Handle<CoreFramework::PopupView> question(m_answers->Front());
    ASSERT_TRUE(question.Get());
    // The question is still unanswered here, so the hire can only be completed without the site's
    // view and controller.
    m_categories->VisitCategory("Islands");
    ASSERT_TRUE(StepUntil([] { return Scene() == nullptr; }));
    ASSERT_TRUE(question.Get()) << "the question outlives the scene";
    question.Get()->OnConfirmButtonPressed();
    Step(30);
    // Both halves must hold together: the 5000 are paid and the site is working, although no drill
    // scene was there to start it.
    EXPECT_TRUE(Model()->IsOccupied());
    EXPECT_EQ(m_bank->GetBalance("credits"), 5000);
}

// An id that names no enclosure leads to the main menu, since there is no enclosure to go back to.
// An existing enclosure that cannot drill leads to its own scene.
TEST_F(DrillingSceneTest, AnEnclosureThatCannotDrillIsRefusedAtStart)
{
    struct Case
    {
        const char* name;
        std::string id;
        // Empty for the cases that need no change to the park. Calling an empty std::function
        // throws, so the loop tests it first.
        std::function<void(DrillingSceneTest&)> spoil;
        const char* exit;
    };
    const Case cases[] = {
        {"empty id", "", nullptr, "MainMenu"},
        {"no definition", "Atlantis", nullptr, "MainMenu"},
        {"cannot drill", "Savanna", nullptr, "Enclosure"},
        {"no species", "Islands", [](DrillingSceneTest& t) { t.SetLoot({}, {{CoreFramework::CurrencyItem("credits", 5), 1}}); }, "Enclosure"},
        {"a team without draws", "Islands",
         [](DrillingSceneTest& t) {
             // A single team with zero draws is enough for the refusal, even though its price and
             // its hour of work are in order.
             t.Settings()->SetDrillingTeams({DrillTeamData(0, 3, 0, Platform::TimeSpan(1, 0, 0), CoreFramework::CurrencyItem("credits", 10))});
         },
         "Enclosure"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a new park, because a case before it may have replaced the loot or the
        // teams.
        Restart();
        StartSite();
        if (c.spoil) c.spoil(*this);
        // Written directly, without VisitDrillingSite, so the id reaches the start of the scene
        // exactly as given, even when it is empty or unknown.
        DrillLocalDirector::s_categoryID = c.id;
        CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->SwitchToScene("Drill");
        ASSERT_TRUE(StepUntil([&c] { return CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->GetActiveScene() == c.exit; }, 10.0));
        EXPECT_EQ(Scene(), nullptr);
        EXPECT_TRUE(m_log.Contains("refused"));
    }
}

// Runs without the fixture, on the popup template alone, so it resets the engine itself before and
// after.
TEST(DrillRewardTest, TheSecondOfThreePopupsShowsThreePipsTheFirstTwoMarked)
{
    Platform::Engine::Reset();
    DrillRewardView::RegisterTemplate();
    Platform::GameObject* popup = Platform::Resources::Instantiate("Prefabs/Popups/DrillReward");
    auto* view = popup->GetComponent<DrillRewardView>();
    ASSERT_NE(view, nullptr);
    // The index counts from 0, so 1 of 3 is the second popup.
    view->SetRewardIndex(1, 3);
    std::vector<int> marks;
    // Adds the two objects of a pip: 2 when it is both on and marked, 1 when it is only on. Pips 0
    // and 1 lie at or before the popup's index and give 2, pip 2 gives 1.
    for (PipView* pip : view->Pips()) marks.push_back((pip->m_iconOn->IsActiveSelf() ? 1 : 0) + (pip->m_mythical->IsActiveSelf() ? 1 : 0));
    EXPECT_EQ(marks, (std::vector<int>{2, 2, 1}));
    view->InitialiseCurrency(CoreFramework::CurrencyItem("credits", 250));
    EXPECT_EQ(view->AmountText(), "+250");
    // The card belongs to sample rewards, so a currency reward has to hide it.
    EXPECT_FALSE(view->SampleCard()->GetGameObject().IsActiveSelf());
    // The habitat's picture behind the reward and the currency's own picture show.
    view->SetBackingType("Savanna");
    for (const char* name : {"Backing", "Icon"})
    {
        auto* picture = popup->FindDeep(name)->GetComponent<Platform::UI::Image>();
        // Tests the whole chain of parents, not just the object's own flag, because a picture
        // under a hidden parent would not be seen. The sprite is checked too, since an active
        // image can still be without one.
        EXPECT_TRUE(picture->GetGameObject().IsActiveInHierarchy()) << name;
        EXPECT_TRUE(picture->GetSprite()) << name;
    }
    Platform::Engine::Reset();
}
