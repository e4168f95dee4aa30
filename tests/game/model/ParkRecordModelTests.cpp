#include "framework/data/JsonWrapper.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/PettingModel.h"
#include "game/model/StatsModel.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;

namespace
{
    class ParkRecordTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::Time::SetNow(m_noon);
        }

        const DateTime m_noon{2024, 5, 1, 12, 0, 0};
    };

    std::string Written(const Json::ISerializable& record) { return Json::JsonWrapper::Serialize(record.Serialize()); }
    std::string Canonical(const char* text) { return Json::JsonWrapper::Serialize(Json::JsonWrapper::Deserialize(text)); }
}

TEST_F(ParkRecordTest, RecordsWriteOnlyWhatDiffersFromANewOne)
{
    BeekeepingModel hive;
    PettingModel petting;
    StatsModel stats;
    EXPECT_EQ(Written(hive), "{}");
    EXPECT_EQ(Written(petting), "{}");
    EXPECT_EQ(Written(stats), "{}");

    hive.m_bees = 3;
    EXPECT_EQ(Written(hive), Canonical(R"({"A":3})"));
    hive.Reset();
    EXPECT_EQ(Written(hive), Canonical(R"({"D":"2024/05/01-12:00:00"})"));

    stats.m_fieldTrips = 2;
    EXPECT_EQ(Written(stats), Canonical(R"({"FT":2})"));

    petting.m_chosen = 0;
    petting.m_pettingAnimals.assign({0, 2});
    EXPECT_EQ(Written(petting), Canonical(R"({"A":"5","C":0})"));
}

// A brand-new park's petting zoo is open; an account reset leaves it closed.
TEST_F(ParkRecordTest, AClearedPettingZooIsClosedAndSaysSo)
{
    PettingModel petting;
    petting.Deserialize(Json::JsonWrapper::Deserialize(R"({"A": "7", "S": "3", "C": 2, "D": "2024/04/30-09:00:00"})"));
    EXPECT_TRUE(petting.m_open);
    EXPECT_TRUE(petting.IsChosen());
    petting.Clear();
    EXPECT_FALSE(petting.IsChosen());
    EXPECT_TRUE(petting.m_pettingAnimals.empty());
    EXPECT_EQ(petting.StickersLeft(), 6);
    EXPECT_EQ(Written(petting), Canonical(R"({"O":false})"));

    PettingModel reread;
    reread.Deserialize(petting.Serialize());
    EXPECT_FALSE(reread.m_open);
}

TEST_F(ParkRecordTest, StickersCountDownToReady)
{
    PettingModel petting;
    petting.m_stickers.assign({0, 2, 5});
    EXPECT_EQ(petting.StickersLeft(), 3);
    EXPECT_FALSE(petting.IsReady());
    petting.SetReady();
    EXPECT_EQ(petting.StickersLeft(), 0);
    EXPECT_TRUE(petting.IsReady());
    EXPECT_EQ(petting.m_stickers.size(), 6u);
    EXPECT_EQ(Written(petting), Canonical(R"({"S":"3f"})"));
}

TEST_F(ParkRecordTest, AbsentKeysReadAsANewRecordsValues)
{
    StatsModel stats;
    stats.m_rating = 4;
    stats.Deserialize(Json::JsonWrapper::Deserialize(R"({"FT": 2, "ZS": 4100})"));
    EXPECT_EQ(stats.m_fieldTrips, 2);
    EXPECT_EQ(stats.m_score, 4100);
    EXPECT_EQ(stats.m_rating, 0);
    EXPECT_EQ(stats.m_fed, 0);

    BeekeepingModel hive;
    hive.Deserialize(Json::JsonWrapper::Deserialize(R"({"H": 40})"));
    EXPECT_EQ(hive.m_bees, 0);
    EXPECT_EQ(hive.m_honey, 40);
    EXPECT_EQ(hive.m_date, DateTime::MinValue());
}
