// The park map's buildings and people on the test clock, each over its own
// view as the map's scenery builds it: the cashier, the flags, the
// vehicles, the hive, the parade, the animal of the day and the petting area.
#include "game/support/BuildingFixture.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/petting/PettingAreaController.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPopup.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingModel.h"
#include "game/model/PettingService.h"
#include "game/world/characters/ParadeItemView.h"
#include "game/world/characters/TappableView.h"
#include "game/world/park/AttractView.h"
#include "game/world/park/CashierController.h"
#include "game/world/park/FlagController.h"
#include "game/world/park/HiveController.h"
#include "game/world/park/HiveView.h"
#include "game/world/park/MapBuildingPrefabs.h"
#include "game/world/park/ParadeController.h"
#include "game/world/park/PopupHiveStatus.h"
#include "game/world/park/VehicleController.h"
#include "game/world/park/VehicleFactory.h"
#include "game/world/park/ZanyController.h"
#include "overlay/core/LocalSaveService.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Murro;

namespace
{
    class ParkBuildingTest : public Testing::BuildingFixture
    {
    protected:
        void SetUp() override
        {
            BuildingFixture::SetUp();
            CoreFramework::MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            StartBuildings<DazudodarUvevoro::LocalSaveService, BeekeepingService, PettingService>(
                {{"CashierHeader", "cashier"}, {"CashierBody", "hire for {0}"}, {"PettingLocked", "not yet"}});
            m_hive = CoreFramework::GlobalDirector::Service<BeekeepingService>();
            m_petting = CoreFramework::GlobalDirector::Service<PettingService>();
            m_saves = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::LocalSaveService>();
        }

        template <class View>
        View* Instantiate(const std::string& path)
        {
            Platform::GameObject* object = Platform::Resources::Instantiate(path, nullptr);
            View* view = object ? object->GetComponent<View>() : nullptr;
            EXPECT_NE(view, nullptr) << path;
            return view;
        }

        // The pen of an enclosure with its flag, as the map's scenery has it.
        FlagView* Flag(const std::string& categoryID)
        {
            Platform::GameObject* pen = Platform::GameObject::Create(categoryID);
            return MapBuildingPrefabs::BuildFlag(*pen, {0, 0});
        }

        // The parade guy as the map has him.
        TappableFSMView* ParadeGuy()
        {
            Platform::GameObject* guy = Platform::GameObject::Create("ParadeGuy");
            auto* animator = guy->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(ParadeController::k_animationPath));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            auto* view = guy->AddComponent<TappableFSMView>();
            view->SetFSMAnimator(animator);
            return view;
        }

        void Capture(const std::string& animalID, int32_t count = 1)
        {
            m_animals->AddAnimal(animalID, count);
            m_animals->GetSpeciesModel(animalID)->m_captured += count;
        }

        void CompleteTutorial() { m_progress->SetTutorialCompleted(); }

        static std::string Name(const std::shared_ptr<Platform::Sprite>& sprite) { return sprite ? sprite->Name() : "(none)"; }

        BeekeepingService* m_hive = nullptr;
        PettingService* m_petting = nullptr;
        DazudodarUvevoro::LocalSaveService* m_saves = nullptr;
    };
}

// Bought once, the cashier collects every built enclosure's coins in one
// tap; with nothing to collect a tap changes no balance.
TEST_F(ParkBuildingTest, TheCashierIsBoughtOnceThenCollectsEveryEnclosure)
{
    auto* view = Instantiate<UnlockableView>(MapBuildingPrefabs::k_cashierPath);
    auto cashier = Factory<BuildingFactory>()->CreateCashierBuilding(view);
    Step(4);
    EXPECT_TRUE(InState(*cashier, UnlockableController::k_stateLocked));
    SetBalances(0, 50);
    Tap(view);
    EXPECT_EQ(Answer({"confirm"}), std::vector<std::string>{"GameQuestionProminent: hire for 10 gems"});
    Step(4);
    EXPECT_TRUE(InState(*cashier, UnlockableController::k_stateUnlocked));
    EXPECT_TRUE(m_unlocks->IsUnlocked(BuildingIdentifiers::k_cashier));
    EXPECT_EQ(m_bank->GetBalance("premium"), 40);
    EXPECT_EQ(EventCount("unlock"), 1);

    // Both enclosures emptied first: nothing to collect.
    const std::string first = m_categories->GetBuiltCategories().front();
    Open("Himalaya");
    for (const std::string& id : m_categories->GetBuiltCategories()) m_categories->CollectRent(id);
    const int32_t before = m_bank->GetBalance("credits");
    Tap(view);
    Step(2);
    EXPECT_EQ(cashier->LastCollected().m_value, 0);
    EXPECT_EQ(m_bank->GetBalance("credits"), before);

    Advance(Platform::TimeSpan(0, 10, 0));
    const int32_t stored = m_categories->GetCategoryModel(first)->m_rentModel.GetTotal() +
                           m_categories->GetCategoryModel("Himalaya")->m_rentModel.GetTotal();
    ASSERT_GT(stored, 0);
    Tap(view);
    Step(2);
    EXPECT_EQ(cashier->LastCollected().m_value, stored);
    EXPECT_EQ(m_bank->GetBalance("credits"), before + stored);
    EXPECT_EQ(m_categories->GetCategoryModel("Himalaya")->m_rentModel.GetTotal(), 0);
    EXPECT_EQ(m_bank->GetPendingBalance("credits"), 0) << "without a top panel the coins show at once";
}

// A flag shows its enclosure's captured species; with one it holds still,
// with three the picture moves on at every pulse and comes round again. A
// tap opens the enclosure's panel only once the field trip was explained.
TEST_F(ParkBuildingTest, FlagsShowTheirCapturedSpeciesInTurn)
{
    struct Case
    {
        std::vector<std::string> captured;
        bool pulses;
    };
    for (const Case& c : {Case{{"Giraffe"}, false}, Case{{"Giraffe", "Elephant", "Oryx"}, true}})
    {
        SCOPED_TRACE(c.captured.size());
        for (const std::string& id : c.captured) Capture(id);
        FlagView* view = Flag("Savanna");
        auto flag = Factory<BuildingFactory>()->CreateFlag(view, "Savanna");
        Step(4);
        ASSERT_TRUE(InState(*flag, UnlockableController::k_stateUnlocked));
        EXPECT_EQ(flag->PictureCount(), c.captured.size());
        EXPECT_NE(view->BaseSprite(), nullptr) << "Images/Flags/baseSavanna";
        EXPECT_EQ(Name(view->AnimalSprite()), Name(GameUtils::GetAnimalSprite("Giraffe")));
        EXPECT_EQ(view->GetAttractView()->IsPulsing(), c.pulses);
        if (c.pulses)
        {
            std::vector<int> shown;
            for (int pulse = 0; pulse < 3; ++pulse)
            {
                view->GetAttractView()->OnPulseStart.Invoke();
                Step(3);
                shown.push_back(flag->CurrentIndex());
                EXPECT_TRUE(InState(*flag, UnlockableController::k_stateUnlocked));
            }
            EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
            EXPECT_EQ(Name(view->AnimalSprite()), Name(GameUtils::GetAnimalSprite("Giraffe")));
        }
        flag->Dispose();
    }

    FlagView* view = Flag("Savanna");
    auto flag = Factory<BuildingFactory>()->CreateFlag(view, "Savanna");
    Step(4);
    Tap(view);
    Step(3);
    EXPECT_TRUE(m_popups->NormalQueue().empty()) << "before the field trip was explained";
    m_encounters->SetEncountered(TutorialIdentifiers::k_fieldTrip);
    Tap(view);
    EXPECT_EQ(m_answers->FrontID(), StatsPanelView::k_categoryInfoPanel);
}

// A vehicle given by a pack while the map is open redraws that vehicle
// only; a level bought through the upgrade sign redraws it from the
// purchase's own answer.
TEST_F(ParkBuildingTest, VehiclesRedrawForAPackAndForAnUpgrade)
{
    std::map<std::string, std::shared_ptr<VehicleController>> vehicles;
    std::map<std::string, VehicleView*> views;
    for (const char* id : {"Land", "Air", "Stargate"})
    {
        views[id] = Instantiate<VehicleView>(CoreFramework::StringFormat::Format(VehicleFactory::k_vehicleTemplatePath, id));
        views[id]->GetGameObject().SetName(id);
        CoreFramework::LocalDirector* director = m_director;
        vehicles[id] = CoreFramework::Controller::Create<VehicleController>(director, views[id], m_vehicles->GetVehicleData(id));
    }
    Step(4);
    auto shown = [&](const char* id) {
        for (const auto& [level, object] : views[id]->Levels())
            if (object.Get() && object.Get()->IsActiveSelf()) return level;
        return -2;
    };
    EXPECT_EQ(shown("Stargate"), -1);
    std::vector<std::string> tapped;
    vehicles["Stargate"]->OnTapped.Add([&tapped](const std::string& id) { tapped.push_back(id); });
    Tap(views["Stargate"]);
    EXPECT_EQ(tapped, std::vector<std::string>{"Stargate"}) << "the map shows its teaser";

    const int airBefore = shown("Air");
    m_vehicles->UnlockTopVehicle("Stargate");
    Step(4);
    EXPECT_EQ(shown("Stargate"), m_vehicles->GetVehicleLevel("Stargate"));
    EXPECT_EQ(shown("Air"), airBefore);

    ASSERT_GE(m_vehicles->GetVehicleLevel("Land"), 0);
    const int land = m_vehicles->GetVehicleLevel("Land");
    EXPECT_TRUE(views["Land"]->IsUpgradeSignShown());
    SetBalances(100000, 100);
    views["Land"]->OnUpgradePressed();
    Answer({"confirm"});
    Step(4);
    EXPECT_EQ(m_vehicles->GetVehicleLevel("Land"), land + 1);
    EXPECT_EQ(shown("Land"), land + 1);
}

// The hive is locked until the tutorial is done; then its bees fly for
// their number with one beekeeper per four bees (at least one), a full pot
// starts it full, and harvesting banks the reward and makes it idle.
TEST_F(ParkBuildingTest, TheHiveShowsItsBeesAndHarvestsAFullPot)
{
    auto* view = Instantiate<HiveView>(MapBuildingPrefabs::k_hivePath);
    auto hive = CoreFramework::Controller::Create<HiveController>(m_director, view);
    Step(4);
    EXPECT_EQ(hive->CurrentStateName(), HiveController::k_stateLocked);
    view->OnTapped();
    EXPECT_EQ(m_answers->FrontID(), "TeaserHive");
    Answer({"confirm"});
    hive->Dispose();

    CompleteTutorial();
    struct Case
    {
        int bees, keepers;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 1}, Case{8, 2}})
    {
        SCOPED_TRACE(c.bees);
        m_hive->GetBeekeepingModel().m_bees = c.bees;
        view = Instantiate<HiveView>(MapBuildingPrefabs::k_hivePath);
        auto built = CoreFramework::Controller::Create<HiveController>(m_director, view);
        Step(4);
        m_hive->OnBeeAmountChanged.Invoke();
        Step(30);
        EXPECT_EQ(built->BeekeepersSpawned(), c.keepers);
        Platform::ParticleSystem* bees = built->Bees();
        if (c.bees == 0)
        {
            EXPECT_TRUE(!bees || bees->AliveCount() == 0) << "no bee flies";
        }
        else if (bees)
        {
            EXPECT_EQ(bees->MaxParticles(), c.bees);
            EXPECT_GT(bees->AliveCount(), 0);
            EXPECT_LE(bees->AliveCount(), c.bees);
            const float rotation = bees->StartRotation();
            Seconds(1.05f);
            EXPECT_NE(bees->StartRotation(), rotation) << "the bees turn once a second";
        }
        else
        {
            ADD_FAILURE() << "no bees";
        }
        built->Dispose();
    }

    m_hive->GetBeekeepingModel().m_honey = 100;
    const int32_t premium = m_bank->GetBalance("premium");
    view = Instantiate<HiveView>(MapBuildingPrefabs::k_hivePath);
    auto full = CoreFramework::Controller::Create<HiveController>(m_director, view);
    Step(4);
    EXPECT_EQ(full->CurrentStateName(), HiveController::k_stateFull);
    view->OnTapped();
    auto* status = dynamic_cast<PopupHiveStatus*>(m_answers->Front());
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->IsLocked());
    EXPECT_FLOAT_EQ(status->HoneyProgress(), 1.0f);
    Answer({"HarvestButton", "confirm"});
    Step(4);
    EXPECT_EQ(full->CurrentStateName(), HiveController::k_stateIdle);
    EXPECT_EQ(m_hive->GetBeekeepingModel().m_honey, 0);
    EXPECT_EQ(m_bank->GetBalance("premium"), premium + m_settings->HiveReward().m_value);
}

// A confirmed parade brings the drum major, up to ten land species one a
// second with music on the 4th, 7th and 10th marcher, then the trumpeter
// and the drummer; 12 s later it is done and its marchers are gone.
TEST_F(ParkBuildingTest, AParadeMarchesTheBandAndUpToTenSpecies)
{
    struct Case
    {
        bool animals;
        size_t marchers;
    };
    for (const Case& c : {Case{false, 3}, Case{true, 13}})
    {
        SCOPED_TRACE(c.marchers);
        if (c.animals)
            for (const char* id : {"Snowleopard", "Wildyak", "Redpanda", "Giraffe", "Elephant", "Oryx", "Quokka", "Kakapo", "Fairytern", "Polarbear",
                                   "Arcticfox", "Snowbunting", "Ladybird", "Bumblebee", "Dormouse", "Dolphin"})
                m_animals->AddAnimal(id, 1);
        else
            for (const std::string& id : m_animals->GetAnimalsInEnclosures())
                for (const auto& model : m_animals->GetEnclosedModels(id)) m_animals->RemoveAnimal(model);
        TappableFSMView* guy = ParadeGuy();
        auto parade = CoreFramework::Controller::Create<ParadeController>(m_director, guy);
        int started = 0, finished = 0;
        parade->OnParadeStarted.Add([&started] { ++started; });
        parade->OnParadeFinished.Add([&finished] { ++finished; });
        Step(4);
        guy->OnTapped();
        EXPECT_EQ(m_answers->FrontID(), ParadeController::k_popupStart);
        Answer({"confirm"});
        Step(2);
        EXPECT_EQ(started, 1);
        std::vector<ParadeItemView*> items;
        for (int second = 0; second < 14 && (items.size() < c.marchers); ++second)
        {
            Seconds(1.0f);
            items = parade->ParadeItems();
        }
        ASSERT_EQ(items.size(), c.marchers);
        std::vector<size_t> music;
        std::set<std::string> names;
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (items[i]->IsMusicOn()) music.push_back(i + 1);
            names.insert(items[i]->GetGameObject().GetName());
        }
        EXPECT_EQ(names.size(), items.size()) << "each species marches once";
        EXPECT_EQ(names.count("Dolphin"), 0u) << "no underwater species";
        if (c.animals)
        {
            EXPECT_EQ(music, (std::vector<size_t>{1, 4, 7, 10, 12, 13}));
            EXPECT_GT(parade->DroppedCount(), 3);
        }
        Seconds(11.0f);
        EXPECT_EQ(finished, 0);
        Seconds(1.5f);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(parade->CurrentStateName(), ParadeController::k_stateDone);
        EXPECT_TRUE(parade->ParadeItems().empty());
        parade->Dispose();
    }
}

// The animal of the day: hidden for fewer than three animals; a pick is
// kept for the day, handed to the track board and saved; a new day moves
// it to the recent five; a recorded species the park does not know reads
// as none.
TEST_F(ParkBuildingTest, TheAnimalOfTheDayIsPickedOnceADay)
{
    auto marker = [] {
        Platform::GameObject* object = Platform::GameObject::Create("HiddenAnimal");
        return object->AddComponent<TappableView>();
    };
    for (const std::string& id : m_animals->GetAnimalsInEnclosures())
        for (const auto& model : m_animals->GetEnclosedModels(id)) m_animals->RemoveAnimal(model);
    m_animals->AddAnimal("Giraffe", 2);
    {
        TappableView* view = marker();
        ZanyController zany(view);
        EXPECT_FALSE(view->GetGameObject().IsActiveSelf()) << "two animals";
    }
    m_animals->AddAnimal("Dolphin", 1);
    m_animals->AddAnimal("Oryx", 1);
    TappableView* view = marker();
    auto zany = std::make_unique<ZanyController>(view);
    EXPECT_TRUE(view->GetGameObject().IsActiveSelf());
    const std::string pick = zany->NextAnimal();
    EXPECT_TRUE(pick == "Giraffe" || pick == "Oryx") << pick << ": never the underwater dolphin";
    view->OnTapped();
    EXPECT_EQ(FindLocalDirector::s_animalOfTheDay, pick);
    EXPECT_FALSE(view->GetGameObject().IsActiveSelf());
    EXPECT_EQ(CeremonyLocalDirector::s_ceremonyID.substr(0, 4), "Zany");
    zany.reset();

    // The same day: no new pick, the same species for the track board.
    FindLocalDirector::s_animalOfTheDay.clear();
    view = marker();
    zany = std::make_unique<ZanyController>(view);
    EXPECT_FALSE(view->GetGameObject().IsActiveSelf());
    EXPECT_EQ(FindLocalDirector::s_animalOfTheDay, pick);

    // An earlier day's record with six recent species: the pick joins them
    // and the oldest two go, so that five remain.
    CoreFramework::Json::JsonValue record = CoreFramework::Json::JsonWrapper::Deserialize(
        std::string(R"({"A": "Oryx", "D": "2024/04/30-00:00:00", "P": ["Quokka", "Kakapo", "Fairytern", "Polarbear", "Arcticfox", "Snowbunting"]})"));
    m_saves->SaveData(ZanyController::k_keyZany, record);
    view = marker();
    zany = std::make_unique<ZanyController>(view);
    EXPECT_EQ(zany->Model().m_previousAnimals, (std::vector<std::string>{"Fairytern", "Polarbear", "Arcticfox", "Snowbunting", "Oryx"}));
    EXPECT_EQ(zany->NextAnimal(), "Giraffe") << "the only land species not picked lately";
    EXPECT_TRUE(FindLocalDirector::s_animalOfTheDay.empty());

    // Today's record names a species without a definition.
    m_saves->SaveData(ZanyController::k_keyZany,
                      CoreFramework::Json::JsonWrapper::Deserialize(std::string(R"({"A": "../Unicorn", "D": "2024/05/01-00:00:00"})")));
    view = marker();
    zany = std::make_unique<ZanyController>(view);
    EXPECT_TRUE(FindLocalDirector::s_animalOfTheDay.empty());
    EXPECT_FALSE(zany->NextAnimal().empty()) << "offered a pick as a park without one";
}

// The petting area: locked with the keeper's word for a player not yet
// engaged; the ready marker and the story for an engaged one, which opens
// it; an open zoo with a sticker due starts in Alert.
TEST_F(ParkBuildingTest, ThePettingAreaOpensForAnEngagedPlayer)
{
    auto* view = Instantiate<PettingAreaView>(MapBuildingPrefabs::k_pettingAreaPath);
    auto area = CoreFramework::Controller::Create<PettingAreaController>(m_director, view);
    Step(4);
    EXPECT_EQ(area->CurrentStateName(), PettingAreaController::k_stateLocked);
    EXPECT_FALSE(view->IsReadyShown());
    EXPECT_FALSE(m_petting->IsOpen());
    view->OnTapped();
    EXPECT_EQ(Answer({"confirm"}), std::vector<std::string>{"GameInfoKeeper: not yet"});
    area->Dispose();

    CompleteTutorial();
    Capture("Giraffe", 11);
    view = Instantiate<PettingAreaView>(MapBuildingPrefabs::k_pettingAreaPath);
    area = CoreFramework::Controller::Create<PettingAreaController>(m_director, view);
    Step(4);
    EXPECT_EQ(area->CurrentStateName(), PettingAreaController::k_stateLocked);
    EXPECT_TRUE(view->IsReadyShown());
    view->OnTapped();
    Step(2);
    if (m_answers->FrontID() == TutorialPopup::k_popupID) m_answers->Talk();
    Step(4);
    EXPECT_TRUE(m_petting->IsOpen());
    EXPECT_EQ(area->CurrentStateName(), PettingAreaController::k_stateIdle);
    area->Dispose();

    m_petting->GetModel().m_date = Platform::Time::Now() - Platform::TimeSpan(2, 0, 0, 0);
    view = Instantiate<PettingAreaView>(MapBuildingPrefabs::k_pettingAreaPath);
    area = CoreFramework::Controller::Create<PettingAreaController>(m_director, view);
    Step(4);
    EXPECT_EQ(area->CurrentStateName(), PettingAreaController::k_stateAlert);
}

// The petting area's state against the player and the zoo: engaged or not,
// open or not, a sticker due or not; every entry to "Locked" stores the
// closed flag (a new park's zoo counts as open), and a tap on an open zoo
// enters it.
TEST_F(ParkBuildingTest, ThePettingAreaStateMarkerAndTapFollowThePlayerAndTheZoo)
{
    struct Case
    {
        const char* name;
        bool engaged;
        bool open;
        bool stickerDue;
        const char* state;
        bool marker;
    };
    const Case cases[] = {
        {"a new player", false, true, true, PettingAreaController::k_stateLocked, false},
        {"engaged, closed", true, false, true, PettingAreaController::k_stateLocked, true},
        {"open, nothing due", true, true, false, PettingAreaController::k_stateIdle, false},
        {"open, a sticker due", true, true, true, PettingAreaController::k_stateAlert, false},
    };
    Platform::SceneManager::RegisterScene(PettingService::k_scenePetting, [](Platform::Scene&) {});
    CompleteTutorial();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.engaged && !m_petting->IsAccessible()) Capture("Giraffe", 11);
        ASSERT_EQ(m_petting->IsAccessible(), c.engaged);
        PettingModel& zoo = m_petting->GetModel();
        zoo.m_open = c.open;
        zoo.m_date = c.stickerDue ? Platform::DateTime::MinValue() : Platform::Time::Now();
        auto* view = Instantiate<PettingAreaView>(MapBuildingPrefabs::k_pettingAreaPath);
        auto area = CoreFramework::Controller::Create<PettingAreaController>(m_director, view);
        Step(4);
        EXPECT_EQ(area->CurrentStateName(), c.state);
        EXPECT_EQ(view->IsReadyShown(), c.marker);
        EXPECT_EQ(zoo.m_open, c.open && c.engaged) << "the closed flag stored on entering Locked";
        area->Dispose();
        Platform::Object::Destroy(&view->GetGameObject());
        Step();
    }
    // The last case's zoo is open: a tap enters it.
    auto* view = Instantiate<PettingAreaView>(MapBuildingPrefabs::k_pettingAreaPath);
    auto area = CoreFramework::Controller::Create<PettingAreaController>(m_director, view);
    Step(4);
    view->OnTapped();
    EXPECT_TRUE(StepUntil([] {
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        return active && active->GetName() == PettingService::k_scenePetting;
    }, 5.0));
    area->Dispose();
}
