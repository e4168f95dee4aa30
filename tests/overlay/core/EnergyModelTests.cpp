/*
 * Checks the energy model by itself, on a clock the fixture sets by hand. What has accrued is
 * worked out on reading, from the rate and the time since the start date, and is added to the
 * amount held, up to the capacity. Cashing in moves the accrued part into the held amount and
 * restarts the clock, which is why a rate change does it first.
 */
#include "framework/data/JsonWrapper.h"
#include "overlay/core/EnergyModel.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    class EnergyModelTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::Time::SetNow(m_noon);
        }

        // Sets the clock relative to noon, not to the previous call.
        void At(int seconds) { Platform::Time::SetNow(m_noon + TimeSpan(0, 0, seconds)); }

        const DateTime m_noon{2024, 5, 1, 12, 0, 0};
    };
}

TEST_F(EnergyModelTest, UnitsAccrueFromTheStartUpToTheCapacity)
{
    EnergyModel energy(10);
    energy.m_rate = 0.5f;
    energy.m_startDate = m_noon;
    At(7);
    // Seven seconds at 0.5 give 3.5, of which the whole units count.
    EXPECT_EQ(energy.GetAccrued(), 3);
    At(30);
    EXPECT_EQ(energy.GetTotal(), 10);
    EXPECT_TRUE(energy.IsFull());

    // A start at the smallest date is full at once, without overflowing.
    energy.m_startDate = DateTime::MinValue();
    EXPECT_EQ(energy.GetTotal(), 10);

    // Holding more than the new capacity: the total is the capacity.
    energy.m_current = 8;
    int32_t announced = 0;
    energy.OnCapacityChanged.Add([&](int32_t capacity) { announced = capacity; });
    energy.ChangeCapacity(5);
    EXPECT_EQ(announced, 5);
    // The accrued part makes up the difference: 8 held against a capacity of 5 gives 5 - 8 = -3,
    // and so a total of 5.
    EXPECT_EQ(energy.GetAccrued(), -3);
    EXPECT_EQ(energy.GetTotal(), 5);
}

TEST_F(EnergyModelTest, ARateChangeCashesInAtTheOldRate)
{
    EnergyModel energy(100);
    energy.m_rate = 0.5f;
    energy.m_startDate = m_noon;
    At(4);
    energy.ChangeRate(2.0f);
    // Four seconds at the old 0.5 are banked as 2; two more at the new rate of 2 add 4, hence the
    // 6 below.
    EXPECT_EQ(energy.m_current, 2);
    EXPECT_EQ(energy.m_startDate, m_noon + TimeSpan(0, 0, 4));
    At(6);
    EXPECT_EQ(energy.GetTotal(), 6);

    EnergyModel idle(100);
    idle.m_startDate = m_noon;
    At(60);
    idle.CashIn();
    EXPECT_EQ(idle.m_startDate, m_noon) << "nothing held and nothing accrued keeps the start";
    idle.ForceAmount(500);
    // A forced amount is held to the capacity, so 500 becomes 100.
    EXPECT_EQ(idle.m_current, 100);
    idle.Reset();
    EXPECT_EQ(idle.m_current, 0);
    EXPECT_EQ(idle.m_startDate, m_noon + TimeSpan(0, 0, 60));
}

TEST_F(EnergyModelTest, TheRecordLeavesOutWhatIsUnset)
{
    EnergyModel energy(40);
    energy.m_currencyID = "food";
    // Rate, amount and start date are still at their defaults, so the record leaves them out.
    EXPECT_EQ(Json::JsonWrapper::Serialize(energy.Serialize()), R"({"Cap":40,"ID":"food"})");

    EnergyModel read;
    read.Deserialize(Json::JsonWrapper::Deserialize(R"({"Cap": 40})"));
    EXPECT_EQ(read.m_currencyID, "credits");
    EXPECT_EQ(read.m_capacity, 40);
    EXPECT_EQ(read.m_startDate, DateTime::MinValue());
}
