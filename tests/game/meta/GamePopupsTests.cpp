// The meta-game's popups filled from the park: species information, the
// reward popup's count and doubling, and the statistics panels.
#include "game/support/ParkFixture.h"

#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/ui/DangerView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/ToastHint.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameUtils.h"
#include "framework/ui/ProgressBar.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "game/meta/ui/WatchComponent.h"
#include "game/model/AnimalSpeciesModel.h"
#include "overlay/social/MetricsService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Each test queues popups by their ID, fills them through their own initialise and set
    // methods, and reads back the text or state they show. The park's models are written directly,
    // so an expected figure follows from a few assignments in the test rather than from play.
    class GamePopupsTest : public Testing::ParkFixture
    {
    protected:
        // The order matters. The base fixture comes first because the later calls build on its
        // services. The localisation service then starts before it is given its texts, and the
        // popup templates are registered last but ahead of any test body, which queues popups by
        // template ID.
        void SetUp() override
        {
            ParkFixture::SetUp();
            StartRules<DazudodarUvevoro::LocalisationService>();
            // An empty JSON object stands for a save with nothing in it, so a test starts from a
            // new park and not from an empty one: the statistics test below counts on one species
            // already rescued.
            Read("{}");
            // Each text shows its arguments, so that a wrong count or a swapped text shows.
            GameTexts({{"AnimalInZoo", "in zoo {0}"},
                       {"AnimalRescued", "rescued {0}"},
                       {"AnimalBorn", "born {0}"},
                       {"AnimalReleased", "released {0}"},
                       {"AnimalBabyReward", "baby {0}"},
                       {"AnimalAdultReward", "adult {0}"},
                       {"Reward", "{1} {0}"},
                       {PopupAnimalInfo::k_releaseAdvice, "one more {0}"},
                       {PopupAnimalInfo::k_releaseAdviceSeveral, "{0} more"},
                       {PopupAnimalInfo::k_releaseMaxed, "at its best"},
                       {PopupAnimalInfo::k_releaseNone, "no advice"},
                       {StatsPanelView::k_keyScore, "score {0}"},
                       {StatsPanelView::k_keySpecies, "species {0}"},
                       {"Population", "animals {0} of {1}"},
                       {StatsPanelView::k_keyMythical, "mythical {0}"},
                       {StatsPanelView::k_keyLevelUp, "next class at {0}"},
                       {StatsPanelView::k_keyRanking, "ranked {0}"},
                       {"Zoo0", "class 0"},
                       {"Zoo1", "class 1"},
                       {"Zoo5", "class 5"},
                       {PopupRewardView::k_keyRewardPopup, "reward {0}"},
                       {"Savanna", "the savanna"}});
            GamePopups::RegisterTemplates();
        }

        // A helper that returns a value can't use the ASSERT macros, which return from a void
        // function. A missing popup is therefore recorded here as a failure and still handed back
        // as null, so the callers assert on the pointer before they use it.
        template <class View>
        View* Queue(const std::string& popupID)
        {
            auto* view = m_popups->QueuePopup<View>(popupID, true);
            EXPECT_NE(view, nullptr) << popupID;
            return view;
        }

        // Creating the animal first makes sure that there is a model to dereference. The reference
        // leads to the model held by the animals service, so what a test writes through it is what
        // the popups later read. Calling it again for the same species is fine for tests that
        // assign absolute counts, as the statistics test does in each round.
        AnimalSpeciesModel& Species(const std::string& id)
        {
            m_animals->CreateAnimal(id);
            return *m_animals->GetSpeciesModel(id);
        }
    };

    // Goes through the advice in turn: several releases short, one short, at the last status and
    // at an unlisted one. The counters are checked in between, since they use the same elephant
    // model.
    TEST_F(GamePopupsTest, AnimalInformationAdvisesOnReleasesByTheStatusAndFillsItsCounters)
    {
        std::shared_ptr<AnimalData> elephant = m_animals->GetAnimalData("Elephant");
        ASSERT_NE(elephant, nullptr);
        AnimalSpeciesModel& model = Species("Elephant");
        const int32_t required = m_animals->GetReleaseRequired(*elephant);
        // The figure comes from the game's data, so the test checks what it needs of it. With at
        // least 3, required - 2 is still one release or more, and a single release later on leaves
        // at least two to go, which calls for the plural text.
        ASSERT_GE(required, 3);
        struct Case
        {
            int32_t released;
            const char* advice;
        };
        // Two short takes the text for several, "{0} more", and gives "2 more". One short takes
        // the singular text, which still receives the count, hence the odd "one more 1": it proves
        // both the choice of text and its argument.
        for (const Case& c : {Case{required - 2, "2 more"}, Case{required - 1, "one more 1"}})
        {
            SCOPED_TRACE(c.released);
            model.m_released = c.released;
            // A new popup is queued for each case and filled after the count is set, so the test
            // doesn't depend on an open popup following the model.
            auto* popup = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
            ASSERT_NE(popup, nullptr);
            popup->InitialiseWithAnimal(*elephant, nullptr, nullptr);
            EXPECT_EQ(popup->AdviceText(), c.advice);
            EXPECT_EQ(popup->ConservationText(), m_animals->GetSpeciesEndangerment("Elephant"));
        }

        // The counters add the mythical form's enclosed adults to the
        // regular's; a mythical form keeps no other counter through a save,
        // so what it holds of them until then does not count.
        model.SetEnclosed(2);
        model.m_captured = 3;
        model.m_born = 4;
        model.m_released = 1;
        AnimalSpeciesModel& mythical = Species("Elephant+");
        // Enclosed adults are the one counter that both forms share: 2 regular and 5 mythical give
        // the 7 expected below.
        mythical.SetEnclosed(5);
        // These figures are far larger than the regular form's, so any leak would be plain:
        // rescued would read 63 instead of 3, born 74 instead of 4 and released 81 instead of 1.
        mythical.m_captured = 60;
        mythical.m_born = 70;
        mythical.m_released = 80;
        auto* counted = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
        ASSERT_NE(counted, nullptr);
        counted->InitialiseWithAnimal(*elephant, nullptr, nullptr);
        EXPECT_EQ(counted->CountersText(), "in zoo 7 | rescued 3 | born 4 | released 1");
        // The advice follows the regular form's single release alone. If the mythical form's 80
        // counted as well, the number still needed would be a different one.
        EXPECT_EQ(counted->AdviceText(), std::to_string(required - 1) + " more");
        EXPECT_EQ(counted->BabyRewardText(), "baby 80 coins") << "a baby is worth the release reward";
        EXPECT_EQ(counted->ReleaseRewardText(), "adult 30 coins") << "an adult is worth the return reward";

        // At the last status, and outside the list of statuses.
        std::shared_ptr<AnimalData> bunting = m_animals->GetAnimalData("Snowbunting");
        ASSERT_NE(bunting, nullptr);
        // Checks the premise before the popup is filled. Should the data ever give this species
        // another starting status, the test stops here, with a clear cause, and not at the advice
        // text.
        ASSERT_EQ(m_animals->GetSpeciesEndangerment("Snowbunting"), "LC");
        auto* maxed = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
        ASSERT_NE(maxed, nullptr);
        maxed->InitialiseWithAnimal(*bunting, nullptr, nullptr);
        EXPECT_EQ(maxed->AdviceText(), "at its best");
        // The start status belongs to the species data that the animals service handed out, not to
        // a copy, so the test keeps the old value to put back.
        const std::string start = bunting->m_endangeredStart;
        // A status that isn't in the list has no next one to work towards, yet it isn't the last
        // one either. The popup must tell this from the maxed case, which has a text of its own.
        bunting->m_endangeredStart = "DD";
        auto* unknown = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
        ASSERT_NE(unknown, nullptr);
        unknown->InitialiseWithAnimal(*bunting, nullptr, nullptr);
        // Put back as soon as the popup is filled. The advice read afterwards is still the one for
        // the unlisted status, because the text was written during initialisation.
        bunting->m_endangeredStart = start;
        EXPECT_EQ(unknown->AdviceText(), "no advice");

        unknown->HideCollectionButton();
        // The button is looked up by name below the popup's root and stays there when hidden.
        // IsActiveSelf reads the object's own flag, so a hidden parent couldn't make this pass.
        EXPECT_FALSE(unknown->GetGameObject().FindDeep(PopupAnimalInfo::k_collectionButton)->IsActiveSelf());
    }

    // Two counts run one after the other, from 0 to 50 and from 50 to 100. The reward itself
    // changes at once while the shown amount follows over the frames, so the test reads both.
    TEST_F(GamePopupsTest, ARewardCountsUpOverASecondAndAWatchedAdDoublesItOnce)
    {
        auto* popup = Queue<PopupRewardView>(PopupRewardView::k_popupID);
        ASSERT_NE(popup, nullptr);
        popup->EnableDouble(true);
        Platform::GameObject* watch = popup->GetGameObject().FindDeep(PopupRewardView::k_watchButton);
        ASSERT_NE(watch, nullptr);
        // One frame passes between enabling the double state and reading its effect on the button.
        Step();
        EXPECT_TRUE(watch->IsActiveSelf()) << "the double state shows the watch button";

        popup->SetReward({"credits", 50});
        EXPECT_EQ(popup->ShownAmount(), 0) << "a fresh popup counts from 0";
        // At 60 frames a second this is half a second, about the middle of the count. The checks
        // ask for an amount strictly between 0 and 50 rather than an exact one, so they don't fix
        // the curve of the count, and the text must agree with whatever amount is shown.
        Step(30);
        EXPECT_GT(popup->ShownAmount(), 0);
        EXPECT_LT(popup->ShownAmount(), 50);
        EXPECT_EQ(popup->RewardText(), "reward " + std::to_string(popup->ShownAmount()) + " coins");
        // Together with the 30 frames before, 62 have passed, a little over one second. The two
        // spare frames keep the check off the exact frame on which the count ends.
        Step(32);
        EXPECT_EQ(popup->ShownAmount(), 50);
        EXPECT_EQ(popup->RewardText(), "reward 50 coins");
        EXPECT_FALSE(popup->IsCounting());

        // What a watched ad raises.
        watch->GetComponent<WatchComponent>()->OnWatched.Invoke();
        // The reward is 2 x 50 = 100 as soon as the ad is reported as watched, before any frame
        // runs. The label still stands at 50, so the second count carries on from there and
        // doesn't fall back to 0.
        EXPECT_EQ(popup->GetReward(), CurrencyItem("credits", 100));
        EXPECT_EQ(popup->ShownAmount(), 50) << "from the old amount";
        Step(62);
        EXPECT_EQ(popup->ShownAmount(), 100);
        EXPECT_EQ(popup->RewardText(), "reward 100 coins");
        EXPECT_FALSE(watch->IsActiveSelf()) << "no second offer";
        // The metric is counted by event name, so a doubling reported twice would show here even
        // if the amount were right.
        EXPECT_EQ(EventCount("watched_ad"), 1);

        // Without the ad service the button does nothing.
        watch->GetComponent<WatchComponent>()->OnWatchPressed();
        EXPECT_FALSE(watch->GetComponent<WatchComponent>()->IsWatching());
    }

    TEST_F(GamePopupsTest, TheParkStatisticsShowOnePipPerRatingAndNoLevelUpAtTheTop)
    {
        // The new park has one species rescued: 100 points; a release is
        // worth 200, an enclosed mythical adult 500.
        struct Case
        {
            int32_t released;
            int32_t mythicals;
            std::vector<bool> pips;
            const char* body;
            const char* score;
            const char* levelUp;
            const char* ranking;
        };
        // The scores follow from 100 + 200 per release + 500 per mythical. The second row gives
        // 100 + 15 x 200 + 3 x 500 = 4,600, which is past the first row's 4,000 and so in class 1
        // with two pips. The third gives 100 + 500 x 200 = 100,100, the top class, where all six
        // pips show and the text for the next class is empty.
        const Case cases[] = {
            {0, 0, {true, false, false, false, false, false}, "class 0", "score 100", "next class at 4,000", "ranked 487"},
            {15, 3, {true, true, false, false, false, false}, "class 1", "score 4,600", "next class at 10,000", "ranked 450"},
            {500, 0, {true, true, true, true, true, true}, "class 5", "score 100,100", "", "ranked 99"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.released);
            // The rounds share one park. Both counts are assigned in each round, even when they
            // are 0, so the last row drops the three mythical adults of the row before it.
            Species("Elephant").m_released = c.released;
            Species("Elephant+").SetEnclosed(c.mythicals);
            auto* panel = Queue<StatsPanelView>(StatsPanelView::k_statsPanel);
            ASSERT_NE(panel, nullptr);
            panel->InitialiseGlobalStats();
            // Comparing whole vectors checks the number of pips as well as which of them are lit:
            // class n lights n + 1 of six.
            EXPECT_EQ(panel->PipsShown(), c.pips);
            EXPECT_EQ(panel->BodyLabel()->GetText(), c.body);
            // Each count says what it counts.
            EXPECT_EQ(panel->Text("discovered"), "species 1");
            // The expected species count stays at 1 in each row, although the loop creates two
            // more models and encloses mythical adults in the second row.
            EXPECT_EQ(panel->Text("released"), "released " + std::to_string(c.released));
            EXPECT_EQ(panel->Text("special"), "mythical " + std::to_string(c.mythicals));
            // It only informs: one answer.
            EXPECT_EQ(panel->GetGameObject().FindDeep("CancelButton"), nullptr);
            EXPECT_EQ(panel->Text("score"), c.score);
            EXPECT_EQ(panel->Text("levelUp"), c.levelUp);
            EXPECT_EQ(panel->Text("ranking"), c.ranking);
        }
    }

    // Covers the same view in its other role, for one enclosure: totals over the enclosure's
    // species, no rating pips, and a visit that can be offered on top.
    TEST_F(GamePopupsTest, AnEnclosurePanelCountsItsAnimalsAndSubscribesItsVisitOnce)
    {
        std::shared_ptr<CategoryData> savanna = m_categories->GetCategoryData("Savanna");
        ASSERT_NE(savanna, nullptr);
        // Enclosed adults count for every form; the other counters for the regular ones.
        struct Counts
        {
            const char* animalID;
            int32_t enclosed, captured, born, released;
        };
        // Each species has a decimal place of its own, so a total shows which of them went in.
        // Enclosed adults give 1 + 10 + 0 + 100 = 111. The others leave out the mythical form: 2 +
        // 20 = 22 rescued, 3 + 30 = 33 born and 4 + 40 = 44 released. Oryx is set to 0 so that
        // nothing it held before disturbs the sums.
        for (const Counts& c : {Counts{"Giraffe", 1, 2, 3, 4}, Counts{"Elephant", 10, 20, 30, 40}, Counts{"Oryx", 0, 0, 0, 0},
                                Counts{"Elephant+", 100, 200, 300, 400}})
        {
            AnimalSpeciesModel& model = Species(c.animalID);
            model.SetEnclosed(c.enclosed);
            model.m_captured = c.captured;
            model.m_born = c.born;
            model.m_released = c.released;
        }
        auto* panel = Queue<StatsPanelView>(StatsPanelView::k_categoryInfoPanel);
        ASSERT_NE(panel, nullptr);
        panel->InitialiseStats(*savanna);
        EXPECT_EQ(panel->CategoryID(), "Savanna");
        EXPECT_EQ(panel->HeaderLabel()->GetText(), "the savanna");
        EXPECT_EQ(panel->Text("rescuedCurrent"), "in zoo 111");
        EXPECT_EQ(panel->Text("rescuedTotal"), "rescued 22");
        EXPECT_EQ(panel->Text("born"), "born 33");
        EXPECT_EQ(panel->Text("released"), "released 44");
        EXPECT_EQ(panel->Text("population"), "animals 111 of " + std::to_string(savanna->m_maxPopulation));
        // An empty list, not a list of unlit pips: the rating belongs to the whole park's panel.
        EXPECT_EQ(panel->PipsShown(), std::vector<bool>{});
        // Information alone has one answer; the visit brings its refusal beside it.
        EXPECT_FALSE(panel->CancelButton()->GetGameObject().IsActiveSelf());

        // The event may already have listeners from when the popup was set up, so the test
        // measures the increase. Two calls must add one listener between them; with two, a single
        // confirmation would start the visit twice.
        const size_t before = panel->OnPopupConfirmed.Count();
        panel->AllowVisiting();
        panel->AllowVisiting();
        EXPECT_TRUE(panel->CancelButton()->GetGameObject().IsActiveSelf());
        EXPECT_EQ(panel->State(), StatsPanelView::k_stateVisit);
        EXPECT_EQ(panel->OnPopupConfirmed.Count(), before + 1);
    }

    TEST_F(GamePopupsTest, AnAnimalQuestionWritesItsAmountsAndStatus)
    {
        // The template is registered under the very ID that the next line queues.
        PopupAnimalQuestion::RegisterTemplate("GameAnimalQuestion");
        auto* question = Queue<PopupAnimalQuestion>("GameAnimalQuestion");
        ASSERT_NE(question, nullptr);
        // One argument is written as a plain amount, "x3"; two are written as a share of a whole,
        // "2 / 5". The second call replaces the text of the first.
        question->SetAnimalAmount(3);
        EXPECT_EQ(question->AmountText(), "x3");
        question->SetAnimalAmount(2, 5);
        EXPECT_EQ(question->AmountText(), "2 / 5");
        question->InitialiseWithAnimal(*m_animals->GetAnimalData("Elephant"));
        EXPECT_EQ(question->ConservationText(), m_animals->GetSpeciesEndangerment("Elephant"));
    }

    TEST_F(GamePopupsTest, TheAnimalPopupsBadgeShowsTheStatusAndABarToTheNextUnlessAtTheLast)
    {
        // The elephant starts below the last status, most of the way to the next one release short of it.
        std::shared_ptr<AnimalData> elephant = m_animals->GetAnimalData("Elephant");
        std::shared_ptr<AnimalData> bunting = m_animals->GetAnimalData("Snowbunting");
        ASSERT_TRUE(elephant && bunting);
        AnimalSpeciesModel& model = Species("Elephant");
        // One release short keeps the elephant at its present status and gives the bar something
        // to show. With the full number it would move to the next status.
        model.m_released = m_animals->GetReleaseRequired(*elephant) - 1;
        struct Case
        {
            std::shared_ptr<AnimalData> animal;
            bool bar;
        };
        for (const Case& c : {Case{elephant, true}, Case{bunting, false}})
        {
            SCOPED_TRACE(c.animal->m_id);
            auto* popup = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
            ASSERT_NE(popup, nullptr);
            popup->InitialiseWithAnimal(*c.animal, nullptr, nullptr);
            DangerView* danger = popup->GetDangerView();
            ASSERT_NE(danger, nullptr);
            const std::string status = m_animals->GetSpeciesEndangerment(c.animal->m_id);
            // Textures are compared, not sprite objects, so the check holds whether or not two
            // lookups of a status return the same sprite.
            EXPECT_EQ(danger->m_badgeImage->GetSprite()->GetTexture(), GameUtils::GetEndangeredSprite(status)->GetTexture());
            EXPECT_EQ(danger->m_badgeProgressHolder->IsActiveSelf(), c.bar);
            // The last status has no successor to look up, so what follows applies to the elephant
            // alone.
            if (!c.bar) continue;
            EXPECT_EQ(danger->m_badgeNextImage->GetSprite()->GetTexture(),
                      GameUtils::GetEndangeredSprite(DangerIdentifiers::GetNextEndangerment(status))->GetTexture());
            // Guards the check above: if both statuses led to one picture, a badge that ignored
            // the next status would still pass.
            EXPECT_NE(danger->m_badgeNextImage->GetSprite()->GetTexture(), danger->m_badgeImage->GetSprite()->GetTexture());
            EXPECT_FLOAT_EQ(danger->m_badgeProgress->GetProgress(), m_animals->GetEndangermentProgress(*elephant));
            // Likewise, a bar and a service that both said 0 would agree without proving anything.
            EXPECT_GT(danger->m_badgeProgress->GetProgress(), 0.0f);
        }
    }

    TEST_F(GamePopupsTest, AHintToastShowsForTwoSecondsAndGoesByItself)
    {
        PopupView* toast = m_popups->QueueToastPopup(ToastHint::k_popupID);
        ASSERT_NE(toast, nullptr);
        toast->SetBodyText("a hint");
        // The toast goes away during the test, so it is watched through a handle that turns false
        // once the popup is gone. The raw pointer isn't used after this.
        Platform::Handle<PopupView> handle(toast);
        ASSERT_TRUE(StepUntil([&] { return handle && handle->IsShown(); }, 2.0));
        // 114 frames are 1.9 s, counted from when the toast is fully shown and not from when it
        // was queued, so the time it takes to appear isn't part of the two seconds.
        Step(114);
        ASSERT_TRUE(handle);
        EXPECT_FALSE(handle->IsDismissing()) << "1.9 s";
        // 114 + 36 = 150 frames, or 2.5 s. The half second beyond the two leaves room for the
        // toast to close and be destroyed.
        Step(36);
        EXPECT_FALSE(handle) << "2.5 s: gone without a tap";
        EXPECT_TRUE(m_popups->ToastQueue().empty());
    }
}
