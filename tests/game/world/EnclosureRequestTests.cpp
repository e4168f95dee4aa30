// The enclosure scene's requests from its panels and its keeper sign, as
// the game builds the scene: breeding, the mythical upgrade, a baby moved
// in, the keeper hired for coins or by a video, and a payment answered
// after a detour to the shop brought the player back to a rebuilt scene.
#include "game/support/EnclosureFixture.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/ui/WatchComponent.h"
#include "game/model/BabyModel.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/EnclosedModel.h"
#include "game/model/GameTransactionService.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/enclosure/AnimalItemController.h"
#include "game/world/enclosure/AnimalItemView.h"
#include "game/world/enclosure/BreedingHutController.h"
#include "game/world/enclosure/EnclosurePanelPrefabs.h"
#include "game/world/enclosure/IncubatorController.h"
#include "platform/engine/EventSystem.h"

#include <gtest/gtest.h>

using namespace Murro;
using CoreFramework::GlobalDirector;
using Enclosure = Murro::EnclosureSceneController;

namespace
{
    constexpr const char* k_savanna = "Savanna";

    class EnclosureRequestTest : public Testing::EnclosureFixture
    {
    protected:
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            ShopLocalDirector::ResetStatics();
            ShopLocalDirector::RegisterScene();
            CeremonyLocalDirector::ResetStatics();
            CeremonyLocalDirector::RegisterScene();
            // The game registers these popups at its start.
            CoreFramework::PopupView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameInfo);
            CoreFramework::PopupYesNoView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameQuestion);
            EnclosurePanelPrefabs::RegisterTemplates();
        }

        void TearDown() override
        {
            EnclosureFixture::TearDown();
            ShopLocalDirector::ResetStatics();
            CeremonyLocalDirector::ResetStatics();
        }

        // A park past its tutorial whose Savanna holds these adults, entered.
        Enclosure* EnterWith(const std::vector<std::pair<std::string, int>>& adults)
        {
            StartPark<GameTransactionService, CeremonyService>();
            FinishTutorial();
            Open(k_savanna);
            for (const auto& model : m_animals->GetEnclosedModels("Giraffe")) m_animals->RemoveAnimal(model);
            for (const auto& [id, count] : adults) m_animals->AddAnimal(id, count);
            return Enter(k_savanna);
        }

        // The first adult shown of the species, selected as a tap does.
        EnclosedController* Select(Enclosure& scene, const std::string& animalID)
        {
            for (const auto& adult : scene.Animals())
                if (adult->AnimalID() == animalID)
                {
                    scene.OnAnimalSelected(adult.get(), {540, 960});
                    EXPECT_TRUE(StepUntil([&scene] { return scene.InState(Enclosure::k_stateDetails); }, 3.0));
                    return adult.get();
                }
            ADD_FAILURE() << "no " << animalID << " shown";
            return nullptr;
        }
    };
}

// A mythical adult breeds with an awake adult of its regular species; both
// walk into the hut, which starts breeding them two seconds later.
TEST_F(EnclosureRequestTest, AMythicalAdultBreedsWithItsRegularSpecies)
{
    Enclosure* scene = EnterWith({{"Giraffe+", 1}, {"Giraffe", 1}, {"Elephant", 1}});
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Animals().size(), 3u);
    Select(*scene, "Giraffe+");
    scene->OnBreedRequested();
    Step(3);
    EXPECT_TRUE(scene->InState(Enclosure::k_stateIdle)) << "back to idle at once";
    Wait(2.2);
    const auto hut = m_categories->GetBreedingInfo(k_savanna);
    ASSERT_TRUE(hut->IsOccupied());
    EXPECT_EQ(hut->m_animal1, "Giraffe+");
    EXPECT_EQ(hut->m_animal2, "Giraffe");
    EXPECT_EQ(scene->Animals().size(), 1u) << "the pair went into the hut";
    EXPECT_EQ(scene->SelectedAnimal(), nullptr) << "the selection went with its walker";
}

// The pair's arrival opens the hut's floating panel in the scene as the
// game builds it: its skip button can be found and tapped on the screen,
// and the tap asks for the skip.
TEST_F(EnclosureRequestTest, TheArrivingPairOpensTheHutsPanelWithAReachableSkip)
{
    Enclosure* scene = EnterWith({{"Giraffe", 3}});
    ASSERT_NE(scene, nullptr);
    Select(*scene, "Giraffe");
    scene->OnBreedRequested();
    Wait(2.8);
    ASSERT_TRUE(m_categories->GetBreedingInfo(k_savanna)->IsOccupied());
    Platform::GameObject* skip = Platform::EventSystem::FindActiveObject("SkipButton");
    ASSERT_NE(skip, nullptr) << "the hut's panel is open";
    const std::optional<Platform::Rect> bounds = Platform::EventSystem::ScreenRectOf(*skip);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_GT(bounds->width, 100.0f);
    EXPECT_TRUE(bounds->XMin() >= 0 && bounds->XMax() <= 1080 && bounds->YMin() >= 0 && bounds->YMax() <= 1920)
        << "on screen: " << bounds->XMin() << "," << bounds->YMin() << " to " << bounds->XMax() << "," << bounds->YMax();
    ASSERT_TRUE(Platform::EventSystem::Tap(*skip));
    EXPECT_TRUE(StepUntil([this] { return m_answers->FrontID() == CoreFramework::PopupIdentifiers::k_skipTime; }, 2.0)) << "the skip's offer";
}

TEST_F(EnclosureRequestTest, ABreedRequestWithTheHutBusyOrNoAwakePartnerDoesNothing)
{
    for (bool busy : {true, false})
    {
        SCOPED_TRACE(busy ? "the hut busy" : "the partner asleep");
        Restart();
        Enclosure* scene = EnterWith({{"Giraffe", 4}});
        ASSERT_NE(scene, nullptr);
        if (busy) m_categories->StartBreeding(k_savanna, "Giraffe", "Giraffe", Platform::TimeSpan(0, 5, 0));
        else
            for (size_t i = 1; i < scene->Animals().size(); ++i) scene->Animals()[i]->GetEnclosedModel()->m_tired = true;
        Select(*scene, "Giraffe");
        scene->OnBreedRequested();
        Wait(2.5);
        EXPECT_TRUE(scene->InState(Enclosure::k_stateDetails)) << "no walk, no state change";
        EXPECT_EQ(scene->Animals().size(), 4u);
        EXPECT_FALSE(scene->IsBreeding());
    }
}

TEST_F(EnclosureRequestTest, TheUpgradeTurnsTheAdultMythicalAndLeavesForItsCeremony)
{
    Enclosure* scene = EnterWith({{"Giraffe", 2}});
    ASSERT_NE(scene, nullptr);
    m_animals->AddAnimalTokens("Giraffe", 20);
    Select(*scene, "Giraffe");
    scene->OnUpgradeRequested();
    ASSERT_EQ(m_answers->FrontID(), "AnimalUpgrade");
    ASSERT_TRUE(m_answers->Confirm());
    Step(2);
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe+"), 1);
    EXPECT_EQ(EventCount("upgraded"), 1);
    EXPECT_TRUE(StepUntil([] { return ActiveScene() == "Ceremony"; }, 3.0)) << ActiveScene();
}

TEST_F(EnclosureRequestTest, AGrownBabyMovedInComesBackAsTheNewAdult)
{
    Enclosure* scene = EnterWith({{"Giraffe", 1}});
    ASSERT_NE(scene, nullptr);
    m_animals->AddBaby("Giraffe");
    std::shared_ptr<BabyModel> baby = m_animals->GetBabies("Giraffe").back();
    baby->m_feedAmount = 4;
    scene->OnTransferRequested(baby);
    ASSERT_EQ(m_answers->FrontID(), "GameQuestion");
    ASSERT_TRUE(m_answers->Confirm());
    EXPECT_EQ(m_animals->GetAnimalCount("Giraffe"), 2);
    EXPECT_TRUE(m_animals->GetBabies("Giraffe").empty());
    // The scene is built again and celebrates the arrival.
    std::weak_ptr<CoreFramework::Controller> before = scene->weak_from_this();
    ASSERT_TRUE(StepUntil([&before] { return before.expired() && Scene(); }, 5.0));
    EXPECT_EQ(Scene()->GetNewAnimal().m_id, "Giraffe");
}

// The keeper is hired for its cost, or for a while by a video; declined, none.
TEST_F(EnclosureRequestTest, TheKeeperIsHiredForItsCostOrByAVideo)
{
    struct Case
    {
        const char* name;
        const char* answer;
        bool hired;
        bool paid;
        const char* event;
    };
    const Case cases[] = {
        {"paid", "confirm", true, true, "zookeeper"},
        {"by video", "watch", true, false, "watched_ad"},
        {"declined", "decline", false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Enclosure* scene = EnterWith({{"Giraffe", 2}});
        ASSERT_NE(scene, nullptr);
        const CoreFramework::CurrencyItem cost = scene->GetCategoryData()->m_keeperCost;
        m_bank->SetBalance(cost.m_currencyID, cost.m_value + 5);
        scene->OnZookeeperRequested();
        CoreFramework::PopupView* offer = m_answers->Front();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(m_answers->FrontID(), "HireKeeper");
        const std::string answer = c.answer;
        if (answer == "watch")
        {
            auto* watch = offer->GetGameObject().GetComponentInChildren<WatchComponent>();
            ASSERT_NE(watch, nullptr);
            // The ad stand-in reports the video watched to its end.
            watch->OnWatched.Invoke();
            Step(60);
        }
        else
        {
            ASSERT_TRUE(answer == "confirm" ? m_answers->Confirm() : m_answers->Decline());
        }
        Step(3);
        EXPECT_TRUE(m_answers->None());
        EXPECT_EQ(m_categories->HasZookeeper(k_savanna), c.hired);
        EXPECT_EQ(scene->GetZookeeper() != nullptr, c.hired);
        EXPECT_EQ(m_bank->GetBalance(cost.m_currencyID), c.paid ? 5 : cost.m_value + 5);
        if (*c.event) { EXPECT_EQ(EventCount(c.event), 1); }
    }
}

// Short of coins, the player goes to the shop and comes back to the
// enclosure, which is built anew; the offer is made again and, paid, hires
// the keeper once. The scene that asked first is gone and is not called.
TEST_F(EnclosureRequestTest, AKeeperPaidAfterAShopDetourToARebuiltEnclosureIsHiredOnce)
{
    Enclosure* scene = EnterWith({{"Giraffe", 2}});
    ASSERT_NE(scene, nullptr);
    const CoreFramework::CurrencyItem cost = scene->GetCategoryData()->m_keeperCost;
    m_bank->SetBalance(cost.m_currencyID, 0);
    m_bank->SetBalance("premium", 0);
    scene->OnZookeeperRequested();
    ASSERT_TRUE(m_answers->Confirm()) << "the offer";
    const std::string cantAfford = m_answers->FrontID();
    ASSERT_FALSE(cantAfford.empty()) << "can't afford: off to the shop";
    ASSERT_TRUE(cantAfford == "PopupLowPremium" ? m_answers->Confirm() : m_answers->Choose("Shop"));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "Shop"; }, 5.0));

    // Back through the park: the enclosure is built again.
    m_bank->SetBalance(cost.m_currencyID, cost.m_value);
    std::weak_ptr<CoreFramework::Controller> first = scene->weak_from_this();
    m_categories->VisitCategory(k_savanna);
    ASSERT_TRUE(StepUntil([&first] { return first.expired() && Scene() && Scene()->InState(Enclosure::k_stateIdle); }, 10.0));
    ASSERT_EQ(m_answers->FrontID(), "HireKeeper") << "the offer is made again";
    ASSERT_TRUE(m_answers->Confirm());
    Step(3);
    EXPECT_TRUE(m_categories->HasZookeeper(k_savanna));
    EXPECT_EQ(m_bank->GetBalance(cost.m_currencyID), 0);
    EXPECT_EQ(EventCount("zookeeper"), 1);
}
