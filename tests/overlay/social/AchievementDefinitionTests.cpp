/*
 * Checks how achievement definitions are read from JSON, how progress is computed from them, and
 * how achievements are ordered for display. The fixture fixes the running game's id in the shared
 * settings before each test. Its helpers then build a definition from a JSON snippet and, where
 * needed, wrap it in a model. The tests set a model's progress fields directly, so no save data or
 * back-end takes part.
 */
#include "framework/data/JsonWrapper.h"
#include "overlay/core/GameSettings.h"
#include "overlay/social/AchievementModel.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace
{
    class AchievementDefinitionTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            GameSettings::ResetInstance();
            // A fatal failure here ends SetUp before the next line dereferences the instance, and
            // the test body is then not run.
            ASSERT_NE(GameSettings::Instance(), nullptr);
            GameSettings::Instance()->m_gameID = "Murro";
        }

        void TearDown() override
        {
            // Drops the instance that carries "Murro", so the id does not leak into later tests.
            GameSettings::ResetInstance();
            DirectorFixture::TearDown();
        }

        // A definition read as the loader reads it: game id and index first.
        static std::shared_ptr<AchievementData> Definition(const std::string& gameID, int index, const std::string& json)
        {
            auto data = std::make_shared<AchievementData>();
            data->m_gameID = gameID;
            data->m_index = index;
            // The id joins game and index with no separator ("Murro4"), unlike the default text
            // ids, which use underscores ("Murro_4_Name"). Those defaults are built from the game
            // id and index, so both must be set before Deserialize.
            data->SetId(gameID + std::to_string(index));
            data->Deserialize(Json::JsonWrapper::Deserialize(json));
            return data;
        }

        static AchievementModel Model(const std::string& gameID, int index, const std::string& json = "{}")
        {
            AchievementModel model;
            model.SetData(Definition(gameID, index, json));
            return model;
        }
    };
}

TEST_F(AchievementDefinitionTest, EntriesTakeTheirDefaultsAndAtLeastOneRepetition)
{
    struct Case
    {
        const char* entry;
        const char* nameID;
        const char* event;
        int valueInt, reward, repetition;
        bool show;
        bool warned;
    };
    const Case cases[] = {
        {"{}", "Murro_4_Name", "", 0, 0, 1, true, false},
        {R"({"NameID": "Own", "Event": "Collect", "ValueInt": 10, "RewardAmount": 25, "Repetition": 3, "Show": false})", "Own", "Collect", 10,
         25, 3, false, false},
        // Progress divides by the repetitions, and a count of 0 would already have reached them.
        {R"({"Repetition": 0})", "Murro_4_Name", "", 0, 0, 1, true, true},
        {R"({"Repetition": -2})", "Murro_4_Name", "", 0, 0, 1, true, true},
    };
    for (const Case& c : cases)
    {
        // The log accumulates across cases: without this, the warning for a repetition of 0 would
        // also satisfy the check for -2.
        m_log.Clear();
        std::shared_ptr<AchievementData> data = Definition("Murro", 4, c.entry);
        EXPECT_EQ(data->m_nameID, c.nameID) << c.entry;
        EXPECT_EQ(data->m_descriptionID, "Murro_4_Description") << c.entry;
        EXPECT_EQ(data->m_pictureID, "") << c.entry;
        EXPECT_EQ(data->m_event, c.event) << c.entry;
        EXPECT_EQ(data->m_valueString, "") << c.entry;
        EXPECT_EQ(data->m_valueInt, c.valueInt) << c.entry;
        EXPECT_EQ(data->m_rewardAmount, c.reward) << c.entry;
        EXPECT_EQ(data->m_repetition, c.repetition) << c.entry;
        EXPECT_EQ(data->m_show, c.show) << c.entry;
        EXPECT_EQ(m_log.Contains(Platform::LogLevel::Warning, "Murro4 asks for"), c.warned) << c.entry;
    }
}

TEST_F(AchievementDefinitionTest, ProgressFollowsTheValueOfOneStepAchievementsAndTheCountOfOthers)
{
    struct Case
    {
        const char* name;
        const char* entry;
        int repetitions, value;
        bool unlocked;
        float progress;
    };
    // With one repetition, progress is value over threshold, capped at 1: 4 of 10 gives 0.4, while
    // 14 of 10 gives 1. With more, only the count matters: 1 of 3 gives a third although the value
    // is 2. A missing threshold gives 0 instead of a division by zero, and an unlocked achievement
    // reads 1 even with a count of 0.
    const Case cases[] = {
        {"one step, value 4 of 10", R"({"ValueInt": 10})", 0, 4, false, 0.4f},
        {"one step, value past the threshold", R"({"ValueInt": 10})", 0, 14, false, 1.0f},
        {"three steps counted once, whatever the value", R"({"ValueInt": 10, "Repetition": 3})", 1, 2, false, 1.0f / 3},
        {"three steps, none", R"({"Repetition": 3})", 0, 0, false, 0.0f},
        {"one step without a threshold", "{}", 0, 5, false, 0.0f},
        {"unlocked", R"({"Repetition": 3})", 0, 0, true, 1.0f},
        {"a count of 0 repetitions read as 1", R"({"Repetition": 0})", 0, 0, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        AchievementModel model = Model("Murro", 0, c.entry);
        model.m_currentRepetitions = c.repetitions;
        model.m_currentValue = c.value;
        model.m_unlocked = c.unlocked;
        EXPECT_FLOAT_EQ(model.GetProgressPercentage(), c.progress) << c.name;
    }
}

TEST_F(AchievementDefinitionTest, TheRunningGameComesFirstThenOtherGamesByIdEachByIndex)
{
    std::vector<AchievementModel> models{Model("Zoo", 1), Model("Murro", 2), Model("Arctic", 0), Model("Murro", 0), Model("Zoo", 0)};
    // Checked before sorting, while the indexes still match the list above; the flag depends on
    // the game id set in SetUp.
    EXPECT_TRUE(models[1].m_currentGame);
    EXPECT_FALSE(models[0].m_currentGame);
    std::stable_sort(models.begin(), models.end());
    std::vector<std::string> order;
    for (const AchievementModel& model : models) order.push_back(model.Data().m_id);
    // By id alone Murro would fall between Arctic and Zoo, so its place at the front shows that
    // the running game outranks the alphabet.
    EXPECT_EQ(order, (std::vector<std::string>{"Murro0", "Murro2", "Arctic0", "Zoo0", "Zoo1"}));
    EXPECT_EQ(models[0].CompareTo(models[0]), 0);
}
