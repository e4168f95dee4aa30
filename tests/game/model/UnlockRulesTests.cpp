#include "game/model/UnlockableDataExtension.h"
#include "game/support/UnlockFixture.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "platform/backend/LocalBackend.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    UnlockableData Condition(const std::string& id, const std::string& type, const std::string& target, int32_t amount = 1)
    {
        UnlockableData unlock(id);
        unlock.m_type = type;
        unlock.m_target = target;
        unlock.m_amount = amount;
        return unlock;
    }

    class UnlockRulesTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            UnlockFixture::SetUp();
            NewUnlockPark();
        }
    };
}

TEST_F(UnlockRulesTest, ThePlainRuleCountsOwnedTargetsAndOwnedUnlocksOfUnknownTypes)
{
    struct Case
    {
        const char* type;
        const char* target;
        bool owned; // the target, or else the unlock itself
        int32_t amount;
        bool canUnlock;
    };
    const Case cases[] = {
        {"", "", false, 3, true},          // no condition at all
        {"", "Gate", false, 0, false},     // another unlock, not owned yet
        {"", "Gate", true, 3, true},       // ... owned
        {"Parade", "", false, 0, false},   // a type the game does not count
        {"Parade", "", true, 3, true},     // ... once the unlock itself is owned
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "/" + c.target + (c.owned ? " owned" : ""));
        m_unlocks->RemoveUnlock("Gate");
        m_unlocks->RemoveUnlock("Stand");
        if (c.owned) m_unlocks->SetUnlocked(*c.target ? c.target : "Stand");
        const UnlockableData unlock = Condition("Stand", c.type, c.target, 3);
        EXPECT_EQ(m_unlocks->GetCurrentAmount(unlock), c.amount);
        EXPECT_EQ(m_unlocks->CanUnlock(unlock), c.canUnlock);
        // The base rule alone answers the same.
        EXPECT_EQ(m_unlocks->UnlockableService::GetCurrentAmount(unlock), c.amount);
    }

    // Each id is kept once; removing what is not owned changes nothing.
    m_unlocks->RemoveUnlock("Stand");
    m_unlocks->SetUnlocked("Gate");
    m_unlocks->SetUnlocked("Gate");
    EXPECT_EQ(std::count(Owned().begin(), Owned().end(), "Gate"), 1);
    m_unlocks->RemoveUnlock("Gate");
    m_unlocks->RemoveUnlock("Gate");
    EXPECT_FALSE(m_unlocks->IsUnlocked("Gate"));
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land0"}));
}

TEST_F(UnlockRulesTest, EachConditionTypeCountsItsOwnProgressWithAndWithoutATarget)
{
    Open("Himalaya");
    Species("Giraffe").m_captured = 4;
    Species("Giraffe").m_released = 3;
    Species("Giraffe").m_born = 2;
    Species("Snowleopard").m_captured = 6;
    Species("Snowleopard").m_released = 2;
    Species("Snowleopard").m_born = 1;
    m_animals->AddAnimal("Giraffe+", 2);
    m_animals->AddAnimal("Oryx+", 1);
    m_animals->AddAnimal("Snowleopard+", 1);
    m_progress->m_referred = 3;
    m_upgrades->SetUpgradeLevel(Vehicle("Sea")->m_upgrades, 1);

    struct Case
    {
        const char* type;
        const char* target;
        int32_t amount;
        int32_t count;
    };
    const Case cases[] = {
        {"Release", "", 5, 5},          {"Release", "Savanna", 4, 3},   {"Capture", "", 10, 10},
        {"Capture", "Himalaya", 6, 6},  {"Born", "", 3, 3},             {"Born", "Savanna", 3, 2},
        // Animals living in the park, not species: of every mythical form,
        // of an enclosure's mythical forms, or of one species' mythical form.
        {"Special", "", 4, 4},          {"Special", "Savanna", 3, 3},   {"Special", "Giraffe", 3, 2},
        {"Vehicle", "Sea1", 1, 1},      {"Vehicle", "Sea2", 1, 0},      {"Vehicle", "Land0", 1, 1},
        {"Vehicle", "Air0", 1, 0},      {"Vehicle", "", 1, 0},
        {"Social", "", 3, 3},           {"Social", "Savanna", 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "/" + c.target);
        const UnlockableData unlock = Condition("Stand", c.type, c.target, c.amount);
        EXPECT_EQ(m_unlocks->GetCurrentAmount(unlock), c.count);
        EXPECT_EQ(m_unlocks->CanUnlock(unlock), c.count >= c.amount);
    }

    // "Sea2" is reached at level 2 and above.
    m_vehicles->UnlockTopVehicle("Sea");
    EXPECT_EQ(m_unlocks->GetCurrentAmount(Condition("Stand", "Vehicle", "Sea2")), 1);
}

TEST_F(UnlockRulesTest, AnUpgradeReportsTheLevelItsOwnedIdsName)
{
    const UpgradeData& land = Vehicle("Land")->m_upgrades;
    ASSERT_EQ(land.m_levels.size(), 4u);
    // A new park owns the base of its first vehicle.
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), 0);

    // Bought up to index 1: the level's own id (Land2) was recorded, then the level.
    m_unlocks->SetUnlocked("Land2");
    m_upgrades->SetUpgradeLevel(land, 1);
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land1"}));
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), 1);

    // The top: its own id stays beside the level's.
    m_unlocks->SetUnlocked("Land4");
    m_upgrades->SetUpgradeLevel(land, 3);
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna", "Land4", "Land3"}));
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), 3);

    m_unlocks->RemoveUnlock("Land3");
    m_unlocks->RemoveUnlock("Land4");
    EXPECT_EQ(m_upgrades->GetCurrentLevel(land), -1);
    EXPECT_FALSE(m_upgrades->IsUnlocked(land));
    // An upgrade without an id records nothing.
    m_upgrades->SetUpgradeLevel(UpgradeData(), 2);
    EXPECT_EQ(Owned(), (std::vector<std::string>{"Savanna"}));
}

namespace
{
    // The condition sentences in the game's English texts, as the content server serves them.
    class ConditionTextsTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<DazudodarUvevoro::LocalisedTextData, DazudodarUvevoro::LocalisedTextLoader>();
            Platform::Application::SetSystemLanguage("English");
            for (const char* category : {"Game", "Animals"})
            {
                const std::string id = DazudodarUvevoro::LocalisedTextLoader::GetResourceID(category, "English");
                std::ifstream in(Platform::LocalBackend::DefaultContentFolder() + "/" + id, std::ios::binary);
                Publish(id, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
            }
            StartContentServices<MetadataService, DazudodarUvevoro::LocalisationService>();
            auto* texts = GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            for (const char* category : {"Game", "Animals"}) texts->AddCategoryToLoad(category, nullptr);
            texts->OnLanguageChanged.Add([this] { m_loaded = true; });
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            ContentServicesFixture::TearDown();
        }

        bool m_loaded = false;
    };
}

TEST_F(ConditionTextsTest, EachConditionReadsAsASentenceWithItsAmountAndTarget)
{
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(StepUntil([&] { return m_loaded; }));
    struct Case
    {
        const char* type;
        const char* target;
        int32_t amount;
        const char* sentence;
    };
    const Case cases[] = {
        // A species target is named from the "Animals" texts, anything else from the "Game" texts.
        {"Release", "Redpanda", 5, "Release 5 animals of Red panda"},
        {"Release", "", 5, "Release 5 animals into the wild"},
        {"Special", "Himalaya", 2, "Keep 2 mythical animals of Himalaya"},
        {"Special", "", 1, "Keep 1 mythical animals in your park"},
        {"Capture", "Snowleopard", 3, "Rescue 3 animals of Snow leopard"},
        {"Capture", "", 10, "Rescue 10 animals"},
        {"Born", "Savanna", 4, "Welcome 4 babies of Savanna"},
        {"Born", "", 5, "Welcome 5 babies in your park"},
        {"Vehicle", "Sea2", 1, "Get the Boat (level 2)"},
        {"Vehicle", "", 1, "Get a new vehicle"},
        {"Social", "Savanna", 3, "Invite 3 friends who join the park"},
        {"Social", "", 3, "Invite 3 friends who join the park"},
        // No condition at all (an enclosure opened by its price alone): nothing to say, no key.
        {"", "", 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "/" + c.target);
        EXPECT_EQ(UnlockableDataExtension::GetCondition(Condition("Stand", c.type, c.target, c.amount)), c.sentence);
    }
}

TEST_F(UnlockRulesTest, OwnedIdsFollowTheRecordWhenItIsReadAgainOrChangedDirectly)
{
    ASSERT_TRUE(m_unlocks->IsUnlocked("Land0"));
    Read(R"({"Unlocks":["Gate","Savanna"],"Categories":{"SV":{}}})");
    EXPECT_TRUE(m_unlocks->IsUnlocked("Gate"));
    EXPECT_FALSE(m_unlocks->IsUnlocked("Land0"));
    m_progress->m_unlocks = {"Stand", "Savanna"};
    m_progress->MarkUnlocksChanged();
    EXPECT_TRUE(m_unlocks->IsUnlocked("Stand"));
    EXPECT_FALSE(m_unlocks->IsUnlocked("Gate"));
}

// The id handed over may be the record's own entry, which the removal moves
// over: every copy of that id still goes, and only those.
TEST_F(UnlockRulesTest, RemovingAnUnlockByTheRecordsOwnEntryRemovesEveryCopyOfItsId)
{
    for (size_t position : {size_t{0}, size_t{2}, size_t{4}})
    {
        SCOPED_TRACE(position);
        auto& record = m_progress->m_unlocks;
        record = {"Gate", "Stand", "Gate", "Pond", "Gate"};
        record[position] = "Bridge";
        std::vector<std::string> expected = record;
        std::erase(expected, std::string("Bridge"));
        record.push_back("Bridge");
        m_progress->MarkUnlocksChanged();
        m_unlocks->RemoveUnlock(record[position]);
        EXPECT_EQ(Owned(), expected);
        EXPECT_FALSE(m_unlocks->IsUnlocked("Bridge"));
    }
}
