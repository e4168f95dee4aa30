// The meta-game's popups filled from the park: species information, the
// reward popup's count and doubling, and the statistics panels.
#include "game/support/ParkFixture.h"

#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/ui/GamePopups.h"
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
    class GamePopupsTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            NewPark();
            GamePopups::RegisterTemplates();
        }

        template <class View>
        View* Queue(const std::string& popupID)
        {
            auto* view = m_popups->QueuePopup<View>(popupID, true);
            EXPECT_NE(view, nullptr) << popupID;
            return view;
        }

        AnimalSpeciesModel& Species(const std::string& id)
        {
            m_animals->CreateAnimal(id);
            return *m_animals->GetSpeciesModel(id);
        }
    };

    TEST_F(GamePopupsTest, AnimalInformationAdvisesOnReleasesByTheStatusAndFillsItsCounters)
    {
        std::shared_ptr<AnimalData> elephant = m_animals->GetAnimalData("Elephant");
        ASSERT_NE(elephant, nullptr);
        AnimalSpeciesModel& model = Species("Elephant");
        const int32_t required = m_animals->GetReleaseRequired(*elephant);
        ASSERT_GE(required, 2);
        struct Case
        {
            int32_t released;
            const char* advice;
            int32_t left;
        };
        for (const Case& c : {Case{required - 2, PopupAnimalInfo::k_releaseAdviceSeveral, 2}, Case{required - 1, PopupAnimalInfo::k_releaseAdvice, 1}})
        {
            SCOPED_TRACE(c.released);
            model.m_released = c.released;
            auto* popup = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
            ASSERT_NE(popup, nullptr);
            popup->InitialiseWithAnimal(*elephant, nullptr, nullptr);
            EXPECT_EQ(popup->AdviceText(), c.advice);
            EXPECT_EQ(m_animals->GetReleaseLeftNeeded(*elephant), c.left);
            EXPECT_EQ(popup->ConservationText(), m_animals->GetSpeciesEndangerment("Elephant"));
        }

        auto* counted = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
        ASSERT_NE(counted, nullptr);
        counted->InitialiseWithAnimal(*elephant, nullptr, nullptr);
        EXPECT_EQ(counted->BabyRewardText(), "AnimalBabyReward");
        EXPECT_EQ(counted->CountersText(), "AnimalInZoo | AnimalRescued | AnimalBorn | AnimalReleased");

        // At the last status, and outside the list of statuses.
        std::shared_ptr<AnimalData> bunting = m_animals->GetAnimalData("Snowbunting");
        ASSERT_NE(bunting, nullptr);
        ASSERT_EQ(m_animals->GetSpeciesEndangerment("Snowbunting"), "LC");
        auto* maxed = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
        ASSERT_NE(maxed, nullptr);
        maxed->InitialiseWithAnimal(*bunting, nullptr, nullptr);
        EXPECT_EQ(maxed->AdviceText(), PopupAnimalInfo::k_releaseMaxed);
        const std::string start = bunting->m_endangeredStart;
        bunting->m_endangeredStart = "DD";
        auto* unknown = Queue<PopupAnimalInfo>(PopupAnimalInfo::k_popupID);
        ASSERT_NE(unknown, nullptr);
        unknown->InitialiseWithAnimal(*bunting, nullptr, nullptr);
        bunting->m_endangeredStart = start;
        EXPECT_EQ(unknown->AdviceText(), PopupAnimalInfo::k_releaseNone);

        unknown->HideCollectionButton();
        EXPECT_FALSE(unknown->GetGameObject().FindDeep(PopupAnimalInfo::k_collectionButton)->IsActiveSelf());
    }

    TEST_F(GamePopupsTest, ARewardCountsUpOverASecondAndAWatchedAdDoublesItOnce)
    {
        auto* popup = Queue<PopupRewardView>(PopupRewardView::k_popupID);
        ASSERT_NE(popup, nullptr);
        popup->EnableDouble(true);
        Platform::GameObject* watch = popup->GetGameObject().FindDeep(PopupRewardView::k_watchButton);
        ASSERT_NE(watch, nullptr);
        Step();
        EXPECT_TRUE(watch->IsActiveSelf()) << "the double state shows the watch button";

        popup->SetReward({"credits", 50});
        EXPECT_EQ(popup->ShownAmount(), 0) << "a fresh popup counts from 0";
        Step(30);
        EXPECT_GT(popup->ShownAmount(), 0);
        EXPECT_LT(popup->ShownAmount(), 50);
        Step(32);
        EXPECT_EQ(popup->ShownAmount(), 50);
        EXPECT_FALSE(popup->IsCounting());

        // What a watched ad raises.
        watch->GetComponent<WatchComponent>()->OnWatched.Invoke();
        EXPECT_EQ(popup->GetReward(), CurrencyItem("credits", 100));
        EXPECT_EQ(popup->ShownAmount(), 50) << "from the old amount";
        Step(62);
        EXPECT_EQ(popup->ShownAmount(), 100);
        EXPECT_FALSE(watch->IsActiveSelf()) << "no second offer";
        EXPECT_EQ(EventCount("watched_ad"), 1);

        // Without the ad service the button does nothing.
        watch->GetComponent<WatchComponent>()->OnWatchPressed();
        EXPECT_FALSE(watch->GetComponent<WatchComponent>()->IsWatching());
    }

    TEST_F(GamePopupsTest, TheParkStatisticsShowOnePipPerRatingAndNoLevelUpAtTheTop)
    {
        struct Case
        {
            int32_t released;
            std::vector<bool> pips;
            const char* body;
            bool levelUp;
        };
        const Case cases[] = {
            {0, {true, false, false, false, false, false}, "Zoo0", true},
            {500, {true, true, true, true, true, true}, "Zoo5", false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.released);
            Species("Elephant").m_released = c.released;
            auto* panel = Queue<StatsPanelView>(StatsPanelView::k_statsPanel);
            ASSERT_NE(panel, nullptr);
            panel->InitialiseGlobalStats();
            EXPECT_EQ(panel->PipsShown(), c.pips);
            EXPECT_EQ(panel->BodyLabel()->GetText(), c.body);
            EXPECT_EQ(panel->Text("levelUp").empty(), !c.levelUp);
            EXPECT_EQ(panel->Text("released"), std::to_string(c.released));
            EXPECT_EQ(panel->Text("score"), "StatsScore");
        }
    }

    TEST_F(GamePopupsTest, AnEnclosurePanelCountsItsAnimalsAndSubscribesItsVisitOnce)
    {
        std::shared_ptr<CategoryData> savanna = m_categories->GetCategoryData("Savanna");
        ASSERT_NE(savanna, nullptr);
        auto* panel = Queue<StatsPanelView>(StatsPanelView::k_categoryInfoPanel);
        ASSERT_NE(panel, nullptr);
        panel->InitialiseStats(*savanna);
        EXPECT_EQ(panel->CategoryID(), "Savanna");
        EXPECT_EQ(panel->HeaderLabel()->GetText(), "Savanna");
        EXPECT_EQ(panel->Text("rescuedCurrent"), "AnimalInZoo");
        EXPECT_EQ(panel->PipsShown(), std::vector<bool>{});

        const size_t before = panel->OnPopupConfirmed.Count();
        panel->AllowVisiting();
        panel->AllowVisiting();
        EXPECT_EQ(panel->State(), StatsPanelView::k_stateVisit);
        EXPECT_EQ(panel->OnPopupConfirmed.Count(), before + 1);
    }

    TEST_F(GamePopupsTest, AnAnimalQuestionWritesItsAmountsAndStatus)
    {
        PopupAnimalQuestion::RegisterTemplate("GameAnimalQuestion");
        auto* question = Queue<PopupAnimalQuestion>("GameAnimalQuestion");
        ASSERT_NE(question, nullptr);
        question->SetAnimalAmount(3);
        EXPECT_EQ(question->AmountText(), "x3");
        question->SetAnimalAmount(2, 5);
        EXPECT_EQ(question->AmountText(), "2 / 5");
        question->InitialiseWithAnimal(*m_animals->GetAnimalData("Elephant"));
        EXPECT_EQ(question->ConservationText(), m_animals->GetSpeciesEndangerment("Elephant"));
    }
}
