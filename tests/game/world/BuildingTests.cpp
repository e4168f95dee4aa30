// The park's buildings on the test clock: the ticket hut and vending
// machine bought level by level, refused, and answered after they have
// gone; the species progress signs.
#include "game/support/BuildingFixture.h"

#include "game/model/CategoryModel.h"
#include "game/world/park/AttractView.h"
#include "game/world/park/BoostBuildingController.h"
#include "game/world/park/SpeciesProgressView.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

using namespace Murro;

namespace
{
    // Exists only to make LoadSettings reachable: the using-declaration makes it public here. No
    // object of this type is created. A pointer to the member named through it still belongs to
    // GameSettingsService, so it can be called on the real service without a cast.
    struct TuningReader : GameSettingsService
    {
        using GameSettingsService::LoadSettings;
    };

    // Buys the way a player does: Tap() on the view brings up the question and Answer() replies to
    // it. The outcome is then read from the categories service, which holds the lasting level,
    // from the controller and from the view, and these have to agree unless a test changes the
    // record itself.
    class BuildingTest : public Testing::BuildingFixture
    {
    protected:
        void SetUp() override
        {
            BuildingFixture::SetUp();
            // Short texts with the price as {0} and the benefit as {1}, so that a whole offer can
            // be compared: "build for {0}, holds {1}" reads "build for 100 coins, holds 1000".
            StartBuildings({{"CapacityBoostHeader", "hut"},
                            {"CapacityBoostBodyFirst", "build for {0}, holds {1}"},
                            {"CapacityBoostBody", "grow for {0}, holds {1}"},
                            {"CapacityBoostMax", "hut complete"},
                            {"RateBoostHeader", "machine"},
                            {"RateBoostBodyFirst", "build for {0}, +{1}%"},
                            {"RateBoostBody", "grow for {0}, +{1}%"},
                            {"RateBoostMax", "machine complete"}});
            // The number of costs sets the number of levels: the hut is complete at level 3 and
            // the machine at level 2. The prices and totals expected in the tests are worked out
            // from these values.
            Tuning(R"({"CapUpgrades": [{"CurrencyID": "credits", "Value": 100}, {"CurrencyID": "credits", "Value": 200},
                                      {"CurrencyID": "credits", "Value": 300}],
                       "RateUpgrades": [{"CurrencyID": "credits", "Value": 50}, {"CurrencyID": "premium", "Value": 2}]})");
            m_enclosure = m_categories->GetBuiltCategories().front();
            SetBalances(1000, 10);
        }

        void Tuning(const std::string& json)
        {
            const CoreFramework::Json::JsonValue value = CoreFramework::Json::JsonWrapper::Deserialize(json);
            // Must come before TryObject() is dereferenced. A failed ASSERT leaves this function
            // only, so the caller still runs on, with the failure recorded.
            ASSERT_TRUE(value.IsObject());
            (m_settings->*&TuningReader::LoadSettings)(*value.TryObject());
        }

        // Creates the view before the controller that takes it, and hands the view back through
        // the reference, since the tests tap it and look at its levels.
        template <class Controller>
        std::shared_ptr<Controller> Building(const char* path, UpgradableView*& view)
        {
            view = BuildingFactory::CreateBuildingView(path, nullptr);
            EXPECT_NE(view, nullptr);
            std::shared_ptr<Controller> controller;
            auto data = m_categories->GetCategoryData(m_enclosure);
            // Only the branch for the requested type is compiled. With a plain if, both
            // assignments would have to fit the one pointer type.
            if constexpr (std::is_same_v<Controller, CapacityBoostBuildingController>)
                controller = Factory<BuildingFactory>()->CreateCapacityBoostBuilding(view, data);
            else
                controller = Factory<BuildingFactory>()->CreateRateBoostBuilding(view, data);
            // "Next", then "Lock" or "Unlock": a state a frame.
            Step(4);
            return controller;
        }

        // Gives one flag for each level entry of the view, in the order of Levels(). An entry
        // whose object is missing counts as not shown.
        static std::vector<bool> LevelsShown(const UpgradableView& view)
        {
            std::vector<bool> shown;
            for (const auto& [level, object] : view.Levels()) shown.push_back(object.Get() && object.Get()->IsActiveSelf());
            return shown;
        }

        std::string m_enclosure;
    };
}

// Each purchase offers the next level at its price and what it brings;
// confirmed, it is recorded, shown and counted, and once the last cost is
// paid a tap only says that the building is complete, and its pulse stops.
TEST_F(BuildingTest, BoostBuildingsAreBoughtLevelByLevelUntilComplete)
{
    // One building and its whole course: each offer stands for one purchase, in order, and
    // complete is the reply to a tap after the last one.
    struct Case
    {
        const char* path;
        std::vector<std::string> offers;
        std::string complete;
        // Credits, then premium. The hut takes 100 + 200 + 300 = 600 and no premium, the machine
        // 50 and 2.
        std::pair<int32_t, int32_t> spent;
        const char* item;
    };
    const Case cases[] = {
        {BuildingFactory::k_ticketHutPath,
         {"GameQuestionProminent: build for 100 coins, holds 1000", "GameQuestionProminent: grow for 200 coins, holds 2000",
          "GameQuestionProminent: grow for 300 coins, holds 4000"},
         "GameInfo: hut complete",
         {600, 0},
         "building_capacity"},
        {BuildingFactory::k_vendingMachinePath,
         {"GameQuestionProminent: build for 50 coins, +25%", "GameQuestionProminent: grow for 2 gems, +25%"},
         "GameInfo: machine complete",
         {50, 2},
         "building_rate"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Filled up again for each building, so that the second is not measured against what the
        // first has left.
        SetBalances(1000, 10);
        UpgradableView* view = nullptr;
        const bool hut = std::string(c.path) == BuildingFactory::k_ticketHutPath;
        std::shared_ptr<BoostBuildingController> building;
        // The template argument has to be known at compile time, so the choice made at run time
        // needs two calls. The common base pointer lets the rest of the loop treat both alike.
        if (hut)
            building = Building<CapacityBoostBuildingController>(c.path, view);
        else
            building = Building<RateBoostBuildingController>(c.path, view);
        ASSERT_NE(building, nullptr);
        EXPECT_TRUE(InState(*building, UnlockableController::k_stateLocked));
        // The view has four entries whichever building it is, more than either can buy here, and
        // none is shown before the first purchase.
        EXPECT_EQ(LevelsShown(*view), std::vector<bool>(4, false));
        // The world is not restarted between the cases, so the hut's three events would otherwise
        // count for the machine too.
        const int32_t events = EventCount("unlock");

        // The index is the level already owned: at 0 the first offer is made and level 1 is
        // bought, so the record, the controller and the view are all checked against level + 1.
        for (size_t level = 0; level < c.offers.size(); ++level)
        {
            Tap(view);
            EXPECT_EQ(Answer({"confirm"}), std::vector<std::string>{c.offers[level]});
            const int32_t stored = hut ? m_categories->GetTicketHutLevel(m_enclosure) : m_categories->GetVendingMachineLevel(m_enclosure);
            EXPECT_EQ(stored, static_cast<int32_t>(level) + 1);
            EXPECT_EQ(building->CurrentLevel(), static_cast<int32_t>(level) + 1);
            EXPECT_TRUE(InState(*building, UnlockableController::k_stateUnlocked));
            EXPECT_TRUE(view->Levels().at(static_cast<int>(level) + 1).Get()->IsActiveSelf()) << "level " << level + 1;
        }
        if (hut)
        {
            // The capacity promised by the last offer must have reached the rent model, not just
            // the text.
            EXPECT_EQ(m_categories->GetCategoryModel(m_enclosure)->m_rentModel.m_capacity, 4000);
        }
        EXPECT_EQ(m_bank->GetBalance("credits"), 1000 - c.spent.first);
        EXPECT_EQ(m_bank->GetBalance("premium"), 10 - c.spent.second);
        EXPECT_EQ(EventCount("unlock") - events, static_cast<int32_t>(c.offers.size())) << c.item;
        EXPECT_TRUE(building->IsMaxedOut());
        EXPECT_FALSE(view->GetAttractView()->IsPulsing());

        // A tap on a complete building still gets an answer, but confirming it must leave the
        // balance as it is.
        Tap(view);
        EXPECT_EQ(Answer({"confirm"}), std::vector<std::string>{c.complete});
        EXPECT_EQ(m_bank->GetBalance("credits"), 1000 - c.spent.first);
        building->Dispose();
    }
}

// A declined purchase, or one the player cannot pay, changes nothing.
TEST_F(BuildingTest, ARefusedPurchaseLeavesTheBuildingAsItWas)
{
    UpgradableView* view = nullptr;
    auto hut = Building<CapacityBoostBuildingController>(BuildingFactory::k_ticketHutPath, view);
    Tap(view);
    // Exactly one dialog: declining must not lead to another question.
    EXPECT_EQ(Answer({"decline"}).size(), 1u);
    SetBalances(0, 0);
    Tap(view);
    // Short: the conversion closed, the question comes again and is declined.
    Answer({"confirm", "back", "decline"});
    // Gives a late effect of the refused purchase time to show before everything is checked.
    Step(10);
    EXPECT_EQ(m_categories->GetTicketHutLevel(m_enclosure), 0);
    EXPECT_EQ(hut->CurrentLevel(), 0);
    EXPECT_TRUE(InState(*hut, UnlockableController::k_stateLocked));
    EXPECT_EQ(LevelsShown(*view), std::vector<bool>(4, false));
    EXPECT_EQ(m_bank->GetBalance("credits"), 0);
    EXPECT_EQ(EventCount("unlock"), 0);
}

// The answer to a purchase may come after its building has gone (the shop
// detour reloads the scene): the level paid for is still recorded once,
// and a payment for a level bought meanwhile goes back.
TEST_F(BuildingTest, APaymentAnsweredAfterItsBuildingHasGoneIsRecordedOnce)
{
    UpgradableView* firstView = nullptr;
    auto first = Building<CapacityBoostBuildingController>(BuildingFactory::k_ticketHutPath, firstView);
    Tap(firstView);
    Step(2);
    // Watches the controller without keeping it alive, to prove below that nothing else does.
    std::weak_ptr<CapacityBoostBuildingController> gone = first;
    first->Dispose();
    Platform::Object::Destroy(&firstView->GetGameObject());
    // The test's own reference has to go as well, or the weak pointer could not expire.
    first.reset();
    Step(2);
    // The question is still open at this point. If it owned the controller, this would fail, so
    // the answer has to manage with what it keeps apart from the building.
    ASSERT_TRUE(gone.expired());
    Answer({"confirm"});
    EXPECT_EQ(m_categories->GetTicketHutLevel(m_enclosure), 1);
    // Level 1 cost 100 of the 1000.
    EXPECT_EQ(m_bank->GetBalance("credits"), 900);

    // Asked for level 2, which another purchase buys before the answer.
    UpgradableView* secondView = nullptr;
    // The new building starts from the recorded level 1, so its question is for level 2 at 200
    // credits.
    auto second = Building<CapacityBoostBuildingController>(BuildingFactory::k_ticketHutPath, secondView);
    Tap(secondView);
    Step(2);
    // Written straight to the record while the question is open. The answer must compare levels
    // when it arrives, or it would charge for a level already owned.
    m_categories->SetTicketHutLevel(m_enclosure, 2);
    Answer({"confirm"});
    EXPECT_EQ(m_categories->GetTicketHutLevel(m_enclosure), 2);
    // The 200 must not stay spent: 900 is what the first purchase left.
    EXPECT_EQ(m_bank->GetBalance("credits"), 900) << "paid back";
    // The record was changed without telling this controller, and the returned payment does not
    // raise its level either.
    EXPECT_EQ(second->CurrentLevel(), 1);
    // Only the first payment counts as an unlock; the returned one logs nothing.
    EXPECT_EQ(EventCount("unlock"), 1);
}

// A sign stands only for a species released at least once, in the colour
// of its status, and a tap asks for that species.
TEST_F(BuildingTest, SpeciesSignsStandForReleasedSpeciesOnly)
{
    const std::string species = m_animals->GetAnimalsInEnclosures().front();
    Platform::GameObject* parent = Platform::GameObject::Create("Signs");
    EXPECT_EQ(Factory<BuildingFactory>()->CreateSpeciesProgress(species, parent), nullptr);
    // The refusal must not leave an empty sign behind under the parent.
    EXPECT_EQ(parent->ChildCount(), 0u);

    // One release is enough for a sign.
    m_animals->GetSpeciesModel(species)->m_released = 1;
    SpeciesProgressView* sign = Factory<BuildingFactory>()->CreateSpeciesProgress(species, parent);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->AnimalID(), species);
    // The object's name carries the endangerment status, so it tells which of the signs was
    // chosen.
    EXPECT_EQ(sign->GetGameObject().GetName(), "Species" + m_animals->GetSpeciesEndangerment(species));
    std::string asked;
    sign->OnInfoRequested.Add([&asked](const std::string& id) { asked = id; });
    // Fired at the touch component rather than at the sign, so the link between the two is tested
    // as well.
    sign->GetGameObject().GetComponentInChildren<TouchComponent>()->m_tapEvent.Invoke({});
    EXPECT_EQ(asked, species);

    // An unknown species gives null just like one that was never released, so callers have a
    // single case to check.
    EXPECT_EQ(Factory<BuildingFactory>()->CreateSpeciesProgress("Unicorn", parent), nullptr);
}
