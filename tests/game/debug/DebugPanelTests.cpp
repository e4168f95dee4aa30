// The debug panel over a new park: its controls give currencies, open and
// fill enclosures, move the daily reward and the hive in time, switch the
// packs and clear the player's data.
#include "game/support/UnlockFixture.h"

#include "framework/ui/SceneService.h"
#include "game/activities/ceremony/DebugCeremoniesView.h"
#include "game/debug/DebugAlpha.h"
#include "game/debug/DebugMenuView.h"
#include "game/debug/DebugPanel.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/DailyRewardView.h"
#include "game/model/BeekeepingService.h"
#include "game/model/UpgradeData.h"
#include "game/world/EnclosureLocalDirector.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Time.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Murro;
using CoreFramework::GlobalDirector;
using DazudodarUvevoro::OverlayBankIdentifiers;

namespace
{
    // Puts the debug panel into a new park and calls its handlers directly. OpenPanel has to run
    // before a test uses the panel or the park, because it creates both; the helpers then read
    // counts and balances from the park's services, not from the panel.
    class DebugPanelTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            // The fade level is static, so a test that ended with the interface faded out would
            // pass that on to the next one.
            DebugAlpha::ResetStatics();
            // NextDailySlot reads the real popup, so its template has to be registered before a
            // reward is shown.
            DailyRewardView::RegisterTemplate();
        }

        void TearDown() override
        {
            DebugAlpha::ResetStatics();
            UnlockFixture::TearDown();
        }

        // A new park and the panel in the scene; from inside an enclosure when one is named.
        DebugMenuView& OpenPanel(const std::string& enclosure = "")
        {
            NewUnlockPark<BeekeepingService, DailyRewardService, DazudodarUvevoro::LocalSaveService>();
            // Set before the panel is built, so that it starts up knowing where it is. The ID is
            // static and therefore written on every opening, also when no enclosure is named;
            // otherwise the one from an earlier opening would remain.
            EnclosureLocalDirector::s_categoryID = enclosure;
            m_view = DebugPanel::Build();
            Step();
            return *m_view;
        }

        // Animals and babies are counted separately because each has its own limit,
        // m_maxPopulation and m_maxBabies.
        int32_t Animals(const std::string& enclosure) const { return m_animals->GetAnimalCount(Category(enclosure)->m_animals); }
        int32_t Babies(const std::string& enclosure) const { return m_animals->GetBabyCount(Category(enclosure)->m_animals); }
        int32_t Balance(const char* currency) const { return m_bank->GetBalance(currency); }

        // The slot the daily reward popup shows next; -1 when none opens.
        int32_t NextDailySlot()
        {
            // This opens the popup for real and steps two frames, so it changes the state of the
            // park and belongs at the end of a test.
            GlobalDirector::Service<DailyRewardService>()->ShowDailyReward({});
            Step(2);
            const auto queue = m_popups->NormalQueue();
            // The newest popup is at the back of the queue. The cast gives null when that is some
            // other popup, which ends in -1 just as an empty queue does.
            auto* popup = queue.empty() ? nullptr : dynamic_cast<DailyRewardView*>(queue.back());
            return popup ? popup->CurrentDay() : -1;
        }

        DebugMenuView* m_view = nullptr;
    };
}

TEST_F(DebugPanelTest, TheControlShowsAndHidesTheHiddenPanel)
{
    DebugMenuView& panel = OpenPanel();
    ASSERT_TRUE(panel.IsReady());
    EXPECT_FALSE(panel.IsShown()) << "the panel starts hidden";
    Platform::GameObject* control = panel.GetGameObject().FindDeep("DebugButton");
    ASSERT_NE(control, nullptr);
    // The first press goes through the button, which proves that it is wired to the panel; the
    // second calls the handler directly.
    control->GetComponent<Platform::UI::Button>()->OnClick.Invoke();
    EXPECT_TRUE(panel.IsShown());
    panel.OnDebugPressed();
    EXPECT_FALSE(panel.IsShown());
    EXPECT_FALSE(panel.UsesCurrent()) << "outside an enclosure the actions search the park";
    ASSERT_TRUE(panel.CurrentCategory());
    EXPECT_EQ(panel.CurrentCategory()->m_index, 0);
}

TEST_F(DebugPanelTest, CurrencyControlsDepositThroughTheBank)
{
    DebugMenuView& panel = OpenPanel();
    struct Case
    {
        const char* name;
        std::function<void()> press;
        const char* currency;
        int32_t added;
    };
    const Case cases[] = {
        {"credits", [&panel] { panel.OnAddCredits(); }, OverlayBankIdentifiers::k_currencyCredits, 10000},
        {"food", [&panel] { panel.OnAddFood(); }, OverlayBankIdentifiers::k_currencyFood, 250},
        {"premium", [&panel] { panel.OnAddPremium(); }, OverlayBankIdentifiers::k_currencyPremium, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new park may already hold start currencies, so the difference is checked and not the
        // balance itself.
        const int32_t before = Balance(c.currency);
        c.press();
        EXPECT_EQ(Balance(c.currency), before + c.added);
    }
    const int referred = m_progress->m_referred;
    panel.OnAddFriend();
    EXPECT_EQ(m_progress->m_referred, referred + 1);
}

TEST_F(DebugPanelTest, InsideAnEnclosureAnimalsGoOnlyThereAndAFullOneGetsNone)
{
    DebugMenuView& panel = OpenPanel("Savanna");
    ASSERT_TRUE(panel.UsesCurrent());
    ASSERT_TRUE(panel.m_currentToggle.Get());
    EXPECT_TRUE(panel.m_currentToggle.Get()->IsOn()) << "the switch shows the enclosure is current";
    // A second built enclosure gives a stray animal somewhere to go; without it, an unchanged
    // Arctic would prove little.
    Open("Arctic");
    const int32_t arctic = Animals("Arctic");
    const int32_t max = Category("Savanna")->m_maxPopulation;
    // Presses three times more than there is room. With 2 animals and a maximum of 10 that makes
    // 11 presses: 8 add an animal and the last 3 meet a full enclosure.
    for (int32_t i = Animals("Savanna"); i < max + 3; ++i) panel.OnAddAnimal();
    EXPECT_EQ(Animals("Savanna"), max);
    EXPECT_EQ(Animals("Arctic"), arctic) << "only the current enclosure gets animals";

    // With the switch off the first built enclosure with room gets the next one.
    panel.m_currentToggle.Get()->SetIsOn(false);
    EXPECT_FALSE(panel.UsesCurrent());
    panel.OnAddAnimal();
    // Savanna was filled above, so the search passes it and the animal goes to Arctic.
    EXPECT_EQ(Animals("Arctic"), arctic + 1);
}

TEST_F(DebugPanelTest, FillingTheParkTakesEveryBuiltEnclosureToItsMaximumsAndLeavesTheRest)
{
    DebugMenuView& panel = OpenPanel();
    Open("Arctic");
    panel.OnFillParkPressed();
    // Savanna is built from the start and Arctic was opened above. Both limits must be met
    // exactly, so the fill may neither stop short nor run over.
    for (const char* enclosure : {"Savanna", "Arctic"})
    {
        SCOPED_TRACE(enclosure);
        EXPECT_EQ(Animals(enclosure), Category(enclosure)->m_maxPopulation);
        EXPECT_EQ(Babies(enclosure), Category(enclosure)->m_maxBabies);
    }
    EXPECT_EQ(Animals("Reef"), 0) << "an enclosure not built stays empty";
    // The second press finds no room anywhere and must not push a count past its limit.
    panel.OnFillParkPressed();
    EXPECT_EQ(Animals("Savanna"), Category("Savanna")->m_maxPopulation) << "a full park stays as it is";
    EXPECT_EQ(Babies("Savanna"), Category("Savanna")->m_maxBabies);
}

TEST_F(DebugPanelTest, UnlockingOpensTheFirstClosedEnclosureBuiltAndMarked)
{
    DebugMenuView& panel = OpenPanel();
    const auto ordered = m_categories->GetOrderedCategories();
    // The first closed enclosure is looked up before the press, since the press itself changes
    // which one that is.
    const auto closed = std::find_if(ordered.begin(), ordered.end(), [this](const auto& c) { return !m_categories->IsCategoryUnlocked(c->m_id); });
    ASSERT_NE(closed, ordered.end());
    const std::string first = (*closed)->m_id;
    panel.OnUnlockCategory();
    // Opening has to leave two marks: the category counts as built, and its ID is among the owned
    // unlocks.
    EXPECT_TRUE(m_categories->IsCategoryBuilt(first)) << first;
    EXPECT_NE(std::find(Owned().begin(), Owned().end(), first), Owned().end());

    panel.OnUnlockAllCategories();
    for (const auto& category : m_categories->GetAllCategories()) EXPECT_TRUE(m_categories->IsCategoryBuilt(category->m_id)) << category->m_id;
    // With everything open, another press must do nothing; a repeated entry in the owned list
    // would show in its size.
    const size_t owned = Owned().size();
    panel.OnUnlockCategory();
    EXPECT_EQ(Owned().size(), owned) << "nothing is left to open";
}

TEST_F(DebugPanelTest, HoneyStopsAtOneHundredAndABeeJoinsTheHive)
{
    DebugMenuView& panel = OpenPanel();
    // A reference to the live model, so the test sets the honey that the panel then changes and
    // reads the result from the same object.
    BeekeepingModel& hive = m_progress->GetBeekeepingModel();
    // One press adds 1 up to the cap: 99 becomes 100, 100 stays, and an empty hive goes to 1.
    // Starting at the cap catches a limit that is tested too late.
    for (const auto& [before, after] : {std::pair{99, 100}, std::pair{100, 100}, std::pair{0, 1}})
    {
        hive.m_honey = before;
        panel.OnAddHoneyPressed();
        EXPECT_EQ(hive.m_honey, after) << before;
    }
    const int32_t bees = hive.m_bees;
    panel.OnAddBeePressed();
    EXPECT_EQ(hive.m_bees, bees + 1);
}

namespace
{
    struct DayCase
    {
        const char* name;
        // A member pointer and not a bound call, because the table of cases is built before any
        // panel exists.
        void (DebugMenuView::*press)();
        int32_t slot;       // the slot the next reward pays
        int32_t daysBack;   // the hive's and the ladder's date, days before now; -1: never

        // Lets GoogleTest print the case by name; without it a failure would show the bytes of the
        // struct.
        friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
    };

    // Adds the parameter to the existing fixture, so plain and parameterised tests share the same
    // set-up and helpers.
    class DebugPanelDayTest : public DebugPanelTest, public testing::WithParamInterface<DayCase>
    {
    };
}

TEST_P(DebugPanelDayTest, MovingTheDayContinuesRestartsOrResetsTheDailyLadder)
{
    const DayCase& c = GetParam();
    DebugMenuView& panel = OpenPanel();
    m_progress->SetTutorialCompleted();
    // Two rewards banked, the last one today; three bees in the hive.
    m_progress->m_dailyRewardIndex = 2;
    m_progress->m_dailyRewardDate = Platform::Time::Now();
    m_progress->GetBeekeepingModel().m_bees = 3;
    auto* daily = GlobalDirector::Service<DailyRewardService>();
    // The starting point: a reward taken today blocks the next one, so readiness after the press
    // comes from the moved date.
    EXPECT_FALSE(daily->IsDailyRewardReady());
    (panel.*c.press)();
    EXPECT_TRUE(daily->IsDailyRewardReady());
    // The dates are compared for equality, so Time::Now has to give the same moment here as during
    // the press. No frame may be stepped in between.
    const Platform::DateTime when = c.daysBack < 0 ? Platform::DateTime::MinValue() : Platform::Time::Now().AddDays(-c.daysBack);
    EXPECT_EQ(m_progress->GetBeekeepingModel().m_date, when);
    EXPECT_EQ(m_progress->m_dailyRewardDate, when);
    EXPECT_EQ(m_progress->GetBeekeepingModel().m_bees, c.daysBack < 0 ? 0 : 3) << "only the reset empties the hive";
    EXPECT_TRUE(m_progress->IsSaveRequested());
    // Comes last because showing the popup steps frames, which could upset the date checks above.
    EXPECT_EQ(NextDailySlot(), c.slot);
}

// The ladder stands at index 2 before each press. One day back continues it, so slot 2 pays next;
// two days back breaks the run and starts again at slot 0; a reset has no date at all and begins
// at k_firstSlot.
INSTANTIATE_TEST_SUITE_P(Days, DebugPanelDayTest,
                         testing::Values(DayCase{"NextDay", &DebugMenuView::OnDailyNext, 2, 1}, DayCase{"MissedDay", &DebugMenuView::OnDailyMissed, 0, 2},
                                         DayCase{"Reset", &DebugMenuView::OnDailyReset, DailyRewardService::k_firstSlot, -1}),
                         [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST_F(DebugPanelTest, PacksSwitchOnAndOffWithTheirButtons)
{
    DebugMenuView& panel = OpenPanel();
    Platform::GameObject* mythical = panel.m_mythicalPackButton.Get();
    Platform::GameObject* booster = panel.m_boosterPackButton.Get();
    ASSERT_TRUE(mythical && booster);
    EXPECT_TRUE(mythical->IsActiveSelf());
    // Noted before any pack is given, because removing both packs has to bring the vehicle back to
    // exactly this level.
    const int32_t level = m_vehicles->GetVehicleLevel(VehicleService::k_vehicleStargate);
    panel.OnAddMythicalPack();
    panel.OnAddBoosterPack();
    EXPECT_TRUE(m_progress->m_mythicalPack);
    EXPECT_FALSE(mythical->IsActiveSelf()) << "an owned pack's button hides";
    EXPECT_FALSE(booster->IsActiveSelf());
    EXPECT_GT(m_vehicles->GetVehicleLevel(VehicleService::k_vehicleStargate), level);

    panel.OnRemoveMythicalPack();
    panel.OnRemoveBoosterPack();
    EXPECT_FALSE(m_progress->m_mythicalPack);
    EXPECT_FALSE(m_progress->m_boosterPack);
    EXPECT_TRUE(mythical->IsActiveSelf());
    EXPECT_TRUE(booster->IsActiveSelf());
    EXPECT_EQ(m_vehicles->GetVehicleLevel(VehicleService::k_vehicleStargate), level) << "every level of the vehicle is gone";
    // Compares base IDs, so a leftover unlock of the vehicle is caught whichever level it belongs
    // to.
    for (const std::string& unlock : Owned()) EXPECT_NE(UpgradeData::GetBaseID(unlock), VehicleService::k_vehicleStargate) << unlock;
    panel.OnAddMythicalPack();
    EXPECT_TRUE(m_progress->m_mythicalPack) << "the pack can be given again";
}

TEST_F(DebugPanelTest, CleanFootageFadesEveryMarkedLayerAndBack)
{
    DebugMenuView& panel = OpenPanel();
    DebugAlpha* marked[2] = {};
    // The loop variable is a reference to the array element, so each new component is stored in
    // the array for the checks below.
    for (DebugAlpha*& alpha : marked)
    {
        Platform::GameObject* layer = Platform::GameObject::Create("Layer");
        alpha = layer->AddComponent<DebugAlpha>();
        alpha->m_canvasGroup = layer->AddComponent<Platform::UILayer>();
    }
    // A mark without a layer is passed over.
    Platform::GameObject::Create("Bare")->AddComponent<DebugAlpha>();
    // The unlayered mark is in the scene during this press, so the fade has to check for a layer
    // before setting its opacity.
    panel.OnCleanFootagePressed();
    EXPECT_EQ(DebugAlpha::s_alpha, 0.0f);
    for (DebugAlpha* alpha : marked) EXPECT_EQ(alpha->m_canvasGroup.Get()->Opacity(), 0.0f);
    // The panel was hidden when it opened, so the first press shows it and the second, which
    // brings the layers back, hides it again.
    EXPECT_TRUE(panel.IsShown()) << "the switch also toggles the panel";
    panel.OnCleanFootagePressed();
    EXPECT_EQ(DebugAlpha::s_alpha, 1.0f);
    for (DebugAlpha* alpha : marked) EXPECT_EQ(alpha->m_canvasGroup.Get()->Opacity(), 1.0f);
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(DebugPanelTest, ClearingDataLeavesANewPlayerWithTheStartCurrencies)
{
    DebugMenuView& panel = OpenPanel();
    // Gives shards a start amount, so that the end balance of 7 tells a fresh grant from a plain
    // reset to 0.
    m_progress->AddStartCurrency(OverlayBankIdentifiers::k_currencyShard, 7);
    m_progress->SetTutorialCompleted();
    m_encounters->SetEncountered("HintShop");
    m_progress->m_referred = 4;
    m_progress->m_boosterPack = true;
    // Neither 55 nor 9000 may survive: the balances have to fall to 0 before the start amounts are
    // added, or the old money would be counted in.
    m_bank->SetBalance(OverlayBankIdentifiers::k_currencyPremium, 55);
    m_bank->SetBalance(OverlayBankIdentifiers::k_currencyCredits, 9000);

    panel.OnClearDataPressed();
    EXPECT_FALSE(m_progress->TutorialDone());
    // The tutorial's state is asked of the progress record and of the tutorial service, and both
    // have to be cleared.
    EXPECT_FALSE(GlobalDirector::Service<TutorialService>()->IsTutorialComplete());
    EXPECT_EQ(m_encounters->GetNumberOfTimesEcountered("HintShop"), 0);
    EXPECT_TRUE(m_encounters->GetEncounters().empty());
    EXPECT_EQ(m_progress->m_referred, 0);
    EXPECT_FALSE(m_progress->m_boosterPack);
    // Every balance back to 0, then the start currencies granted again.
    for (const std::string& currency : OverlayBankIdentifiers::k_currencies)
    {
        int32_t start = 0;
        // Amounts are added up because the list holds pairs and could name a currency twice;
        // entries of 5 and 2 would make 7.
        for (const auto& [id, amount] : m_progress->StartCurrencies())
            if (id == currency) start += amount;
        EXPECT_EQ(Balance(currency.c_str()), start) << currency;
    }
    EXPECT_EQ(Balance(OverlayBankIdentifiers::k_currencyShard), 7);
    // The flag is set again after the clearing, so the start currencies count as granted and are
    // not given a second time.
    EXPECT_TRUE(m_progress->InitialisedPlayer());
    EXPECT_TRUE(m_progress->IsSaveRequested()) << "the new player is written";
}

TEST_F(DebugPanelTest, PettingControlsClearTheZooOrMakeItsStickerDue)
{
    DebugMenuView& panel = OpenPanel();
    PettingModel& petting = m_progress->GetPettingModel();
    petting.m_date = Platform::Time::Now();
    petting.m_chosen = 2;
    panel.OnPettingForwardPressed();
    // Only the date moves, back to the earliest value there is, while the choice of 2 stays. The
    // reset pressed afterwards is what removes the choice.
    EXPECT_EQ(petting.m_date, Platform::DateTime::MinValue());
    EXPECT_EQ(petting.m_chosen, 2);
    panel.OnPettingResetPressed();
    EXPECT_FALSE(petting.IsChosen());
}

TEST_F(DebugPanelTest, WithTheSwitchOnEachControlChangesOnlyTheCurrentEnclosureAndNothingWhenItIsClosed)
{
    struct Case
    {
        const char* name;
        void (DebugMenuView::*press)();
        // Takes the category as an argument, so one function measures both the current enclosure
        // and the total of the others.
        std::function<int32_t(const CategoryData&)> measure;
        bool needsBuilt; // a closed current enclosure gets nothing
    };
    // Prints and releases are read per species here, so they are added up over the enclosure's
    // list.
    auto sum = [](const std::vector<std::string>& species, auto count) {
        int32_t total = 0;
        for (const std::string& id : species) total += count(id);
        return total;
    };
    // The functions capture the fixture and not its services, so they read the present park even
    // though it is created anew in each round. Release is the only row that does not need a built
    // enclosure.
    const Case cases[] = {
        {"animal", &DebugMenuView::OnAddAnimal, [this](const CategoryData& c) { return m_animals->GetAnimalCount(c.m_regulars); }, true},
        {"mythical", &DebugMenuView::OnAddMythicalAnimal, [this](const CategoryData& c) { return m_animals->GetAnimalCount(c.m_mythicals); }, true},
        {"baby", &DebugMenuView::OnAddBaby, [this](const CategoryData& c) { return m_animals->GetBabyCount(c.m_animals); }, true},
        {"print", &DebugMenuView::OnAddPrint,
         [this, sum](const CategoryData& c) { return sum(c.m_regulars, [this](const std::string& id) { return m_animals->GetAnimalTokens(id); }); }, true},
        {"release", &DebugMenuView::OnReleaseAnimal,
         [this, sum](const CategoryData& c) { return sum(c.m_regulars, [this](const std::string& id) { return Species(id).m_released; }); }, false},
    };
    for (const char* enclosure : {"Savanna", "Reef"})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(enclosure) + " " + c.name);
            DebugMenuView& panel = OpenPanel(enclosure);
            ASSERT_TRUE(panel.UsesCurrent());
            const bool built = m_categories->IsCategoryBuilt(enclosure);
            EXPECT_EQ(built, std::string(enclosure) == "Savanna");
            // Every species has its record, so that a release has a model to count in.
            for (const std::string& id : Category(enclosure)->m_regulars) Species(id);
            // Arctic is built as well, so an action that searches the park instead of staying in
            // the current enclosure has somewhere to go and is noticed.
            Open("Arctic");
            auto others = [this, &c, enclosure] {
                int32_t total = 0;
                for (const auto& category : m_categories->GetAllCategories())
                    if (category->m_id != enclosure) total += c.measure(*category);
                return total;
            };
            // Both totals are taken right before the press, after the records were made and Arctic
            // was opened, so only the press can alter them.
            const int32_t here = c.measure(*Category(enclosure)), elsewhere = others();
            (panel.*c.press)();
            // Savanna is built and gains 1 from each control. Reef is closed: release still adds 1
            // there, and the other four controls add 0.
            EXPECT_EQ(c.measure(*Category(enclosure)), here + (built || !c.needsBuilt ? 1 : 0));
            EXPECT_EQ(others(), elsewhere) << "no other enclosure changes";
            TearDown();
            // Each round starts from a fresh fixture. SetUp is the last call, so the TearDown that
            // GoogleTest runs after the test again finds something to take down.
            SetUp();
        }
}

TEST_F(DebugPanelTest, TheCurrentEnclosureStepsOnAndWrapsAndTheSceneControlsSwitch)
{
    // The scenes have to be registered before a control can switch to them; an empty main menu is
    // enough for the way back.
    Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu, [](Platform::Scene&) {});
    DebugCeremoniesView::RegisterScene();
    DebugMenuView& panel = OpenPanel();
    // By index over every definition, the hidden "Islands" too, then back to index 0.
    for (const char* next : {"Himalaya", "Arctic", "Reef", "Islands", "Meadow", "Savanna"})
    {
        // The panel starts at index 0, so six presses visit the five other categories and return
        // to Savanna.
        panel.OnNextCategoryPressed();
        EXPECT_EQ(panel.CurrentCategory()->m_id, next);
        EXPECT_EQ(panel.m_currentText.Get()->GetText(), panel.CurrentCategory()->m_id);
    }
    auto* scenes = GlobalDirector::Service<CoreFramework::SceneService>();
    panel.OnCeremonies();
    EXPECT_TRUE(StepUntil([scenes] { return scenes->GetActiveScene() == "Ceremonies_Working"; }));
    // The view is awaited separately, since the scene's name alone does not prove that it exists,
    // and the next line dereferences it.
    ASSERT_TRUE(StepUntil([] { return Platform::SceneManager::FindObjectOfType<DebugCeremoniesView>() != nullptr; }));
    Platform::SceneManager::FindObjectOfType<DebugCeremoniesView>()->OnBackTapped();
    EXPECT_TRUE(StepUntil([scenes] { return scenes->GetActiveScene() == "MainMenu"; }));
}

TEST_F(DebugPanelTest, TheHostGivesEachActiveSceneOnePanel)
{
    for (const char* name : {"First", "Second"}) Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {});
    NewUnlockPark();
    Platform::SceneManager::LoadSceneImmediate("First");
    Platform::GameObject* kept = Platform::GameObject::Create("Host");
    // The host has to outlive the scene it was made in, because the last load below replaces the
    // scenes that are open.
    Platform::SceneManager::DontDestroyOnLoad(kept);
    auto* host = kept->AddComponent<DebugPanelHost>();
    // Counts the panels in the loaded scenes, so a second one in the same scene would show.
    auto panels = [] { return Platform::SceneManager::FindObjectsOfType<DebugMenuView>().size(); };
    Step(2);
    ASSERT_NE(host->Panel(), nullptr);
    EXPECT_EQ(host->Panel()->GetGameObject().GetScene()->GetName(), "First");
    EXPECT_EQ(panels(), 1u);

    // Loaded additively, so the first scene stays open with its panel and the count rises to 2.
    Platform::Scene* second = Platform::SceneManager::LoadSceneImmediate("Second", Platform::LoadSceneMode::Additive);
    Platform::SceneManager::SetActiveScene(second);
    Step(2);
    EXPECT_EQ(host->Panel()->GetGameObject().GetScene(), second);
    EXPECT_EQ(panels(), 2u);
    // Back on the first scene, its panel is still there: no second one.
    Platform::SceneManager::SetActiveScene(Platform::SceneManager::GetSceneByName("First"));
    Step(2);
    EXPECT_EQ(host->Panel()->GetGameObject().GetScene()->GetName(), "First");
    EXPECT_EQ(panels(), 2u);
    // A scene loaded anew gets a new one.
    Platform::SceneManager::LoadSceneImmediate("Second");
    Step(2);
    // Compared by name, because the earlier scene pointer belongs to the copy that this load
    // replaced.
    EXPECT_EQ(host->Panel()->GetGameObject().GetScene()->GetName(), "Second");
    // A plain load closes both open scenes along with their panels, so the count falls from 2 to
    // 1.
    EXPECT_EQ(panels(), 1u);
}

TEST_F(DebugPanelTest, TheHostFadesTheInterfaceLayersOfTheScenesItGivesAPanel)
{
    Platform::SceneManager::RegisterScene("Screens", [](Platform::Scene&) {
        Platform::GameObject::Create("Buttons")->AddComponent<Platform::UILayer>();
        Platform::GameObject* world = Platform::GameObject::Create("World");
        // This layer sits below an object without one, so the host has to search the children too
        // and not only the roots.
        world->CreateChild("Labels")->AddComponent<Platform::UILayer>();
    });
    NewUnlockPark();
    Platform::SceneManager::LoadSceneImmediate("Screens");
    Platform::GameObject* kept = Platform::GameObject::Create("Host");
    Platform::SceneManager::DontDestroyOnLoad(kept);
    auto* host = kept->AddComponent<DebugPanelHost>();
    Step(2);
    ASSERT_NE(host->Panel(), nullptr);
    std::vector<std::string> faded;
    for (DebugAlpha* alpha : Platform::SceneManager::FindObjectsOfType<DebugAlpha>())
    {
        ASSERT_NE(alpha->m_canvasGroup.Get(), nullptr);
        // Each mark must point to the layer on its own object, or fading one would change another.
        EXPECT_EQ(&alpha->m_canvasGroup->GetGameObject(), &alpha->GetGameObject());
        faded.push_back(alpha->GetGameObject().GetName());
    }
    // Sorted, so the result does not depend on the order in which the objects are found.
    std::sort(faded.begin(), faded.end());
    EXPECT_EQ(faded, (std::vector<std::string>{"Buttons", "Labels"})) << "not the panel's own layer";

    host->Panel()->OnCleanFootagePressed();
    // Fading changes the opacity and leaves the objects active, which is why they can still be
    // found by name here.
    for (const char* name : {"Buttons", "Labels"})
        EXPECT_EQ(Platform::EventSystem::FindActiveObjects(name).front()->GetComponent<Platform::UILayer>()->Opacity(), 0.0f) << name;
    EXPECT_EQ(host->Panel()->GetGameObject().GetComponent<Platform::UILayer>()->Opacity(), 1.0f) << "the panel stays to bring them back";
    host->Panel()->OnCleanFootagePressed();
    for (const char* name : {"Buttons", "Labels"})
        EXPECT_EQ(Platform::EventSystem::FindActiveObjects(name).front()->GetComponent<Platform::UILayer>()->Opacity(), 1.0f) << name;
}
