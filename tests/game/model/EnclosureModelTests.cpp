/*
 * Checks how an enclosure earns coins and how its record is saved and read. RentModel turns
 * elapsed time, a rate and the number of droppings into income; CategoryModel wraps it with
 * levels, breeding, incubating, drilling and a keeper. Time comes from the platform clock, which
 * the fixture sets to noon and the tests move by hand. Queries work from stored dates, while calls
 * such as CashIn, UpdateDroppings and RemoveDropping write new counts, coins and dates, so the
 * order of clock moves and calls decides the results.
 */
#include "framework/data/JsonWrapper.h"
#include "game/model/CategoryModel.h"
#include "game/model/DroppingModel.h"
#include "game/model/RecordNotes.h"
#include "overlay/core/EnergyModel.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    // The enclosure's income runs on the device clock; the tests move it.
    class EnclosureModelTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::Time::SetNow(m_noon);
        }

        // The offset counts from noon, not from the present time, so a second call replaces the
        // first and can also move the clock back.
        void At(TimeSpan sinceNoon) { Platform::Time::SetNow(m_noon + sinceNoon); }

        // Cleaned at noon and not paused, with no droppings and no coins.
        static RentModel CleanedAt(DateTime clean)
        {
            RentModel rent;
            rent.m_capacity = CategoryModel::k_baseCapacity;
            rent.m_lastClean = clean;
            rent.m_dropChange = clean;
            rent.m_collectedDate = clean;
            return rent;
        }

        const DateTime m_noon{2024, 5, 1, 12, 0, 0};
    };

    const TimeSpan k_tick(1);

    // Both helpers end in the same serializer, so a comparison does not depend on the spacing of
    // the expected text.
    std::string Written(const Json::ISerializable& record) { return Json::JsonWrapper::Serialize(record.Serialize()); }
    std::string Canonical(const char* text) { return Json::JsonWrapper::Serialize(Json::JsonWrapper::Deserialize(text)); }
}

TEST_F(EnclosureModelTest, DroppingsStartHalfAnHourAfterACleaningAndComeEverySixMinutes)
{
    const RentModel rent = CleanedAt(m_noon);
    EXPECT_EQ(rent.GetStartDroppingDate(), m_noon + TimeSpan(0, 30, 0));
    EXPECT_EQ(rent.GetStopDroppingDate(), m_noon + TimeSpan(1, 30, 0));
    struct Case
    {
        TimeSpan at;
        int32_t droppings;
    };
    // The count is the number of six-minute steps after 12:30 that have been passed, not just
    // reached: at 12:42 sharp it is 1, and one tick later 2. It ends at 10, after 30 + 10 * 6 = 90
    // minutes, however late it gets.
    const Case cases[] = {
        {TimeSpan(0, 30, 0), 0},
        {TimeSpan(0, 36, 0), 0},
        {TimeSpan(0, 36, 0) + k_tick, 1},
        {TimeSpan(0, 42, 0), 1},
        {TimeSpan(0, 42, 0) + k_tick, 2},
        {TimeSpan(1, 24, 0) + k_tick, 9},
        {TimeSpan(1, 30, 0), 9},
        {TimeSpan(1, 30, 0) + k_tick, 10},
        {TimeSpan(30, 0, 0), 10},
    };
    for (const Case& c : cases) EXPECT_EQ(rent.GetDroppings(m_noon + c.at), c.droppings) << c.at.ToString();

    At(TimeSpan(0, 40, 0));
    EXPECT_EQ(rent.GetDroppings(), 1);
    // This date is built from the stored count, still 0 here, so it can lie in the past: at 12:40
    // it is 12:36. GetDroppings works out its count from the clock and stores nothing.
    EXPECT_EQ(rent.GetNextDroppingDate(), m_noon + TimeSpan(0, 36, 0));
    EXPECT_EQ(rent.GetLastDroppingDate(), m_noon + TimeSpan(1, 30, 0));
}

TEST_F(EnclosureModelTest, CoinsAccrueAtTheRateUpToTheCapacity)
{
    RentModel rent = CleanedAt(m_noon);
    rent.m_rate = 2.0f;
    // Moving the collection date back works like letting the clock run: 100 s * 2 coins = 200.
    rent.m_collectedDate = m_noon - TimeSpan(0, 0, 100);
    EXPECT_EQ(rent.GetAccrued(), 200);
    EXPECT_EQ(rent.GetTotal(), 200);
    EXPECT_FALSE(rent.IsFull());
    EXPECT_FLOAT_EQ(rent.GetDisplayRate(), 2.0f);

    // 250 s * 2 coins = 500, exactly the capacity. A full enclosure shows a rate of 0 although
    // m_rate is still 2.
    At(TimeSpan(0, 0, 150));
    EXPECT_EQ(rent.GetAccrued(), 500);
    EXPECT_TRUE(rent.IsFull());
    EXPECT_FLOAT_EQ(rent.GetDisplayRate(), 0.0f);

    // CashIn moves the accrued coins into m_current and sets the collection date to now; without
    // the new date the same seconds would be paid twice.
    rent.CashIn();
    EXPECT_EQ(rent.m_current, 500);
    EXPECT_EQ(rent.m_collectedDate, m_noon + TimeSpan(0, 0, 150));
    EXPECT_EQ(rent.GetAccrued(), 0);
    rent.ResetRent();
    EXPECT_EQ(rent.GetTotal(), 0);
    rent.SetTotal(800);
    EXPECT_EQ(rent.m_current, 500);
}

TEST_F(EnclosureModelTest, DroppingsSlowTheIncomeDownUntilTenStopIt)
{
    struct Case
    {
        int32_t droppings;
        float displayRate;
        int32_t accruedInAMinute;
    };
    // Each dropping takes a tenth off the rate: with 5 of them, 2.0 * 0.5 = 1 coin a second, so 60
    // in a minute, and ten leave nothing.
    const Case cases[] = {{0, 2.0f, 120}, {5, 1.0f, 60}, {9, 0.2f, 12}, {10, 0.0f, 0}};
    for (const Case& c : cases)
    {
        // The row before left the clock at 12:01, so it goes back to noon first.
        At(TimeSpan::Zero());
        RentModel rent = CleanedAt(m_noon);
        rent.m_rate = 2.0f;
        rent.m_droppings = c.droppings;
        rent.m_dropChange = m_noon;
        rent.m_collectedDate = m_noon;
        EXPECT_NEAR(rent.GetDisplayRate(), c.displayRate, 1e-5f) << c.droppings;
        EXPECT_NEAR(rent.GetModifiedRate(m_noon), c.displayRate, 1e-5f) << c.droppings;
        // A minute is shorter than the six-minute step, so the count stays fixed while the coins
        // build up.
        At(TimeSpan(0, 1, 0));
        EXPECT_EQ(rent.GetAccrued(), c.accruedInAMinute) << c.droppings;
    }
}

// The count rises during a span: each six-minute step earns at the count of its start.
TEST_F(EnclosureModelTest, CoinsOverADroppingsTimelineFollowTheStepsAndStopAtTheTenth)
{
    RentModel rent = CleanedAt(m_noon);
    rent.m_rate = 1.0f;
    rent.m_capacity = 100000;
    // 30 minutes of grace and one step at full rate, then a tenth less each step down to the ninth.
    const float steps = 1.0f + 1.0f + 0.9f + 0.8f + 0.7f + 0.6f + 0.5f + 0.4f + 0.3f + 0.2f;
    // The factor 1.0 stands twice because the count at 12:36 sharp is still 0, so that step earns
    // in full too. The last step, from 13:24, starts at a count of 8 and earns 0.2. The factors
    // add up to 6.4, so the result is 1800 + 360 * 6.4 = 4104 coins.
    const int32_t expected = static_cast<int32_t>(1800.0f + 360.0f * steps);
    EXPECT_NEAR(rent.GetRent(m_noon, m_noon + TimeSpan(5, 0, 0)), expected, 1);
    // At 13:30 sharp the count is still 9, yet this is the stop date, so nothing is earned from
    // here on.
    EXPECT_EQ(rent.GetRent(m_noon + TimeSpan(1, 30, 0), m_noon + TimeSpan(5, 0, 0)), 0);
    EXPECT_EQ(rent.GetRent(m_noon, m_noon + TimeSpan(0, 10, 0)), 600);
    // A span that ends before it starts earns 0, not a negative amount.
    EXPECT_EQ(rent.GetRent(m_noon + TimeSpan(0, 10, 0), m_noon), 0);
}

TEST_F(EnclosureModelTest, RemovingTheTenthDroppingRestartsTheAccrualThere)
{
    RentModel rent = CleanedAt(m_noon - TimeSpan(3, 0, 0));
    rent.m_rate = 2.0f;
    rent.m_droppings = 10;
    rent.m_dropChange = m_noon - TimeSpan(1, 0, 0);
    rent.m_collectedDate = m_noon - TimeSpan(1, 0, 0);
    EXPECT_EQ(rent.GetAccrued(), 0);

    // Income has stood still since 11:00. If the collection date stayed there, that hour would be
    // paid at the new rate, 3600 s * 0.2 = 720 coins before the cap, so the removal moves the date
    // to now.
    rent.RemoveDropping();
    EXPECT_EQ(rent.m_droppings, 9);
    EXPECT_EQ(rent.m_collectedDate, m_noon);
    EXPECT_EQ(rent.m_dropChange, m_noon);
    At(TimeSpan(0, 0, 100));
    EXPECT_EQ(rent.GetAccrued(), 20) << "100 s at a tenth of the rate, counted from the removal";

    // Removing the last one is a cleaning: the 30 minutes of grace start again.
    RentModel one = CleanedAt(m_noon - TimeSpan(3, 0, 0));
    one.m_droppings = 1;
    one.m_dropChange = m_noon - TimeSpan(0, 1, 0);
    one.RemoveDropping();
    EXPECT_EQ(one.m_droppings, 0);
    EXPECT_EQ(one.m_lastClean, m_noon + TimeSpan(0, 0, 100));
    // The clock stands at 12:01:40, and 30 minutes of grace on top give 12:31:40, written here as
    // 30 minutes and 100 seconds.
    EXPECT_EQ(one.GetStartDroppingDate(), m_noon + TimeSpan(0, 30, 100));
    one.RemoveDropping();
    EXPECT_EQ(one.m_droppings, 0);
}

TEST_F(EnclosureModelTest, AddedAndUpdatedDroppingsStayWithinTen)
{
    RentModel rent = CleanedAt(m_noon);
    rent.m_droppings = 10;
    rent.AddDropping(m_noon, 1);
    EXPECT_EQ(rent.m_droppings, 10);
    EXPECT_EQ(rent.m_dropChange, m_noon);
    // 9 + 5 is cut to 10, and the change date becomes the date passed in.
    rent.m_droppings = 9;
    rent.AddDropping(m_noon + TimeSpan(0, 1, 0), 5);
    EXPECT_EQ(rent.m_droppings, 10);
    EXPECT_EQ(rent.m_dropChange, m_noon + TimeSpan(0, 1, 0));

    // The clock's count is stored, cashing in what was earned before.
    RentModel clocked = CleanedAt(m_noon);
    // The low rate keeps the income under the capacity of 500: 2910 s * 0.1 is at most 291 coins.
    clocked.m_rate = 0.1f;
    At(TimeSpan(0, 48, 30));
    EXPECT_EQ(clocked.GetDroppings(), 3);
    EXPECT_EQ(clocked.m_droppings, 0);
    clocked.UpdateDroppings();
    EXPECT_EQ(clocked.m_droppings, 3);
    EXPECT_EQ(clocked.m_dropChange, m_noon + TimeSpan(0, 48, 30));
    EXPECT_EQ(clocked.m_current, clocked.GetTotal());
    EXPECT_GT(clocked.m_current, 0);
    // Steps now count from the stored change at 12:48:30, not from the old timeline, so the next
    // one falls at 12:54:30 instead of 12:54.
    EXPECT_EQ(clocked.GetNextDroppingDate(), m_noon + TimeSpan(0, 54, 30));
}

// While paused no dropping comes; the resume must not count the pause.
TEST_F(EnclosureModelTest, APausedEnclosureKeepsItsDroppingsAndGoesOnSixMinutesAfterTheResume)
{
    RentModel rent = CleanedAt(m_noon - TimeSpan(2, 0, 0));
    rent.m_droppings = 3;
    rent.m_dropChange = m_noon;
    rent.m_rate = 1.0f;
    rent.m_capacity = 1000000;
    rent.PauseDroppings();
    EXPECT_TRUE(rent.Paused());
    EXPECT_EQ(rent.GetNextDroppingDate(), DateTime::MaxValue());

    // The pause holds the count at 3, but income goes on at seven tenths: 7200 s * 0.7 is about
    // 5040 coins, which is why the capacity was raised.
    At(TimeSpan(2, 0, 0));
    EXPECT_EQ(rent.GetDroppings(), 3);
    EXPECT_NEAR(rent.GetDisplayRate(), 0.7f, 1e-5f);
    const int32_t paused = rent.GetTotal();
    rent.ResumeDroppings();
    EXPECT_EQ(rent.m_current, paused) << "the resume cashes in what the pause earned";
    EXPECT_FALSE(rent.Paused());
    EXPECT_EQ(rent.GetDroppings(), 3);
    EXPECT_EQ(rent.GetDroppings(m_noon + TimeSpan(2, 6, 0)), 3);
    EXPECT_EQ(rent.GetDroppings(m_noon + TimeSpan(2, 6, 0) + k_tick), 4);
    EXPECT_EQ(rent.GetNextDroppingDate(), m_noon + TimeSpan(2, 6, 0));

    // Without droppings a resume starts the grace of a cleaning.
    RentModel clean = CleanedAt(m_noon - TimeSpan(5, 0, 0));
    clean.PauseDroppings();
    clean.ResumeDroppings();
    EXPECT_EQ(clean.GetStartDroppingDate(), m_noon + TimeSpan(2, 30, 0));

    // A last change that lies ahead of the resume (set by a keeper's hire) stays.
    RentModel ahead = CleanedAt(m_noon);
    ahead.m_droppings = 4;
    ahead.m_dropChange = m_noon + TimeSpan(3, 0, 0);
    ahead.PauseDroppings();
    ahead.ResumeDroppings();
    // The resume at 14:00 leaves the change date at 15:00, so the fifth dropping comes just after
    // 15:06.
    EXPECT_EQ(ahead.GetDroppings(m_noon + TimeSpan(3, 6, 0)), 4);
    EXPECT_EQ(ahead.GetDroppings(m_noon + TimeSpan(3, 6, 0) + k_tick), 5);
}

TEST_F(EnclosureModelTest, TheIncomeRecordKeepsTheRateInFixedPoint)
{
    struct Case
    {
        const char* record;
        float rate;
    };
    // A stored 1234 means 0.1234, that is ten-thousandths, while a value with a fraction such as
    // 0.25 is taken as it stands.
    const Case reads[] = {{R"({"R": 1234})", 0.1234f}, {R"({"R": 0.25})", 0.25f}, {R"({"R": 20000})", 2.0f}, {R"({})", 0.0f}};
    for (const Case& c : reads)
    {
        RentModel rent;
        rent.Deserialize(Json::JsonWrapper::Deserialize(c.record));
        EXPECT_FLOAT_EQ(rent.m_rate, c.rate) << c.record;
    }

    // Rates of 0 or below are not written, and a missing key reads back as 0.
    const std::pair<float, const char*> writes[] = {{0.1234f, R"({"R":1234})"}, {2.0f, R"({"R":20000})"}, {0.0f, R"({})"}, {-1.0f, R"({})"}};
    for (const auto& [rate, expected] : writes)
    {
        RentModel rent;
        rent.m_rate = rate;
        EXPECT_EQ(Written(rent), Canonical(expected)) << rate;
    }
}

TEST_F(EnclosureModelTest, AnIncomeRecordWithoutDatesStartsNowAndADamagedCountStaysWithinTen)
{
    RentModel rent;
    rent.Deserialize(Json::JsonWrapper::Deserialize(R"({"D": 3, "DC": "Min", "CL": "not a date", "CR": 40})"));
    EXPECT_EQ(rent.m_droppings, 3);
    EXPECT_EQ(rent.m_dropChange, m_noon);
    EXPECT_EQ(rent.m_lastClean, m_noon);
    EXPECT_EQ(rent.m_collectedDate, DateTime::MaxValue()) << "an absent collection date stays the largest";
    EXPECT_EQ(rent.m_current, 40);

    // Both signs are tried because a damaged count has to be brought into range from either side
    // and must still be there 100 hours later.
    for (const char* record : {R"({"D": -2000000000, "CL": "Min"})", R"({"D": 2000000000, "CL": "Min"})"})
    {
        RentModel damaged;
        damaged.Deserialize(Json::JsonWrapper::Deserialize(record));
        EXPECT_GE(damaged.m_droppings, 0) << record;
        EXPECT_LE(damaged.m_droppings, RentModel::k_droppingMax) << record;
        EXPECT_LE(damaged.GetDroppings(m_noon + TimeSpan(100, 0, 0)), RentModel::k_droppingMax) << record;
    }
}

TEST_F(EnclosureModelTest, TheEnclosureRecordWritesItsKeysInOrderUnderTheirConditions)
{
    CategoryModel fresh("SA");
    EXPECT_TRUE(fresh.IsBuilt());
    EXPECT_TRUE(fresh.m_rentModel.Paused());
    EXPECT_EQ(Written(fresh), Canonical(R"({"RM":{}})"));

    CategoryModel model("SA");
    model.m_buildDate = m_noon;
    model.m_breedingModel.m_animal1 = "Giraffe";
    model.m_breedingModel.m_animal2 = "Giraffe+";
    model.m_incubatorModel = std::make_unique<IncubatorModel>();
    model.m_drillingModel = std::make_unique<DrillingModel>();
    model.SetRateLevel(1);
    model.SetCapacityLevel(2);
    model.m_zookeeperDate = m_noon;
    EXPECT_FALSE(model.IsBuilt());
    // Level 2 doubles 500 twice. The capacity does not appear in the written record, where "RM"
    // stays empty, because it can be derived from "T".
    EXPECT_EQ(model.m_rentModel.m_capacity, 2000);
    EXPECT_EQ(Written(model),
              Canonical(R"({"BD":"2024/05/01-12:00:00","BM":{"A1":"Giraffe","A2":"Giraffe+"},"IM":{},"DNA":{},"V":1,"T":2,)"
                        R"("ZD":"2024/05/01-12:00:00","RM":{}})"));
    // A permanent keeper makes the hiring date irrelevant.
    model.m_zookeeper = true;
    // Emptying the pair drops "BM", whereas the incubator and drilling models are written as {}
    // because they exist, even with no work in them.
    model.m_breedingModel.Reset();
    EXPECT_EQ(Written(model), Canonical(R"({"BD":"2024/05/01-12:00:00","IM":{},"DNA":{},"V":1,"T":2,"Z":true,"RM":{}})"));
}

TEST_F(EnclosureModelTest, ATicketHutLevelDoublesTheCapacity)
{
    // The capacity is 500 * 2^level, so level 3 gives 4000. A level below 0 counts as 0, and level
    // 40 would go far beyond int32_t, so it is held at 2147483647.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 500}, {0, 500}, {1, 1000}, {2, 2000}, {3, 4000}, {40, 2147483647}};
    for (const auto& [level, capacity] : cases) EXPECT_EQ(CategoryModel::GetCapacity(level), capacity) << level;

    CategoryModel model("SA");
    model.Deserialize(Json::JsonWrapper::Deserialize(R"({"T": 2, "RM": {"CR": 300}})"));
    EXPECT_EQ(model.m_capacityLevel, 2);
    EXPECT_EQ(model.m_rentModel.m_capacity, 2000);
    EXPECT_EQ(model.m_rentModel.m_current, 300);

    // The ticket level and the 300 coins read above are wiped, and the pause ends with a new grace
    // counted from now.
    model.SetBuilt();
    EXPECT_TRUE(model.IsBuilt());
    EXPECT_EQ(model.m_capacityLevel, 0);
    EXPECT_EQ(model.m_rentModel.m_capacity, 500);
    EXPECT_EQ(model.m_rentModel.m_current, 0);
    EXPECT_FALSE(model.m_rentModel.Paused());
    EXPECT_EQ(model.m_rentModel.GetStartDroppingDate(), m_noon + TimeSpan(0, 30, 0));
}

TEST_F(EnclosureModelTest, TheFirstFormatsDroppingsStandInForTheIncomeRecord)
{
    CategoryModel model("SA");
    // "DM" replaces "RM" as a whole: the count is 4, not 1, and the rate of 0.5 that 5000 stands
    // for is not taken over either.
    model.Deserialize(Json::JsonWrapper::Deserialize(
        R"({"DM": {"Amount": 4, "Drop": "2024/05/01-11:00:00", "Clean": "2024/05/01-10:00:00"}, "RM": {"D": 1, "R": 5000}})"));
    EXPECT_EQ(model.m_rentModel.m_droppings, 4);
    EXPECT_EQ(model.m_rentModel.m_dropChange, DateTime(2024, 5, 1, 11, 0, 0));
    EXPECT_EQ(model.m_rentModel.m_lastClean, DateTime(2024, 5, 1, 10, 0, 0));
    EXPECT_FLOAT_EQ(model.m_rentModel.m_rate, 0.0f) << "\"RM\" is ignored";

    // A first-format record that was never cleaned is paused.
    CategoryModel never("SA");
    never.Deserialize(Json::JsonWrapper::Deserialize(R"({"DM": {"Amount": 2, "Clean": "Min"}})"));
    EXPECT_TRUE(never.m_rentModel.Paused());
    EXPECT_EQ(never.m_rentModel.m_dropChange, DateTime::MaxValue());

    // Its old income generator hands over its coins and its start.
    DazudodarUvevoro::EnergyModel energy(500);
    energy.Deserialize(Json::JsonWrapper::Deserialize(R"({"Cap": 500, "Cur": 120, "SD": "2024/05/01-11:30:00"})"));
    model.m_rentModel.Initialise(energy);
    EXPECT_EQ(model.m_rentModel.m_current, 120);
    EXPECT_EQ(model.m_rentModel.m_collectedDate, DateTime(2024, 5, 1, 11, 30, 0));
}

// The record comes from the player's file: a level outside the tuning's
// price lists would index past them on the first tap, a negative count
// would show as a negative income, and work of what the enclosure cannot
// hold would hatch or pay what no rule gives.
TEST_F(EnclosureModelTest, AnEnclosureRecordReadsWithinItsLimitsAndTheNotesNameWhatChanged)
{
    struct Case
    {
        const char* record;
        int32_t ticket, vending, droppings, stored;
        bool breeding, incubating, drilling;
        std::vector<std::string> notes;
    };
    CategoryModel::Limits limits;
    // These limits are the highest valid levels, not one past the end: a ticket level of 4 passes,
    // and a vending level of 999 is cut to 4.
    limits.m_ticketLevels = 4;
    limits.m_vendingLevels = 4;
    limits.m_drillingTeams = 3;
    limits.m_species = {"Giraffe", "Oryx", "Giraffe+", "Oryx+"};
    // The first row is within the limits and gives no notes. Numbers out of range move to the
    // nearest limit, so 50 droppings become 10 and -5 coins become 0. An unknown species or
    // drilling team has no nearest value, so that work is dropped.
    const Case cases[] = {
        {R"({"T": 4, "V": 2, "RM": {"D": 3, "CR": 700}, "BM": {"A1": "Giraffe", "A2": "Giraffe+"}, "IM": {"A": "Oryx"}, "DNA": {"T": 2}})", 4, 2, 3, 700,
         true, true, true, {}},
        {R"({"T": -1, "V": 999, "RM": {"D": 50, "CR": -5, "R": -3}})", 0, 4, 10, 0, false, false, false,
         {"Categories.SV.V (vending-machine level) 999 is above 4", "Categories.SV.RM.D (droppings) 50 is above 10",
          "Categories.SV.RM.R (coins per second) is negative", "Categories.SV.RM.CR (stored coins) -5 is below 0",
          "Categories.SV.T (ticket-hut level) -1 is below 0"}},
        {R"({"BM": {"A1": "Unicorn", "A2": "Giraffe"}, "IM": {"A": "Dragon"}, "DNA": {"T": 7}, "DM": {"Amount": -2}})", 0, 0, 0, 0, false, false, false,
         {"Categories.SV.BM (breeding hut) holds Unicorn and Giraffe, not a pair of the enclosure's species",
          "Categories.SV.IM (incubator) hatches Dragon, no species of the enclosure", "Categories.SV.DNA.T (drilling team) 7 is no drilling team",
          "Categories.SV.DM.Amount (droppings) -2 is below 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        CategoryModel model("SV");
        RecordNotes notes;
        model.Read(Json::JsonWrapper::Deserialize(c.record), limits, notes);
        EXPECT_EQ(model.m_capacityLevel, c.ticket);
        // The capacity has to follow the corrected level: 4 gives 8000, and -1, read as 0, gives
        // 500.
        EXPECT_EQ(model.m_rentModel.m_capacity, CategoryModel::GetCapacity(c.ticket));
        EXPECT_EQ(model.m_rateLevel, c.vending);
        EXPECT_EQ(model.m_rentModel.m_droppings, c.droppings);
        EXPECT_EQ(model.m_rentModel.m_current, c.stored);
        EXPECT_GE(model.m_rentModel.m_rate, 0.0f);
        EXPECT_EQ(model.m_breedingModel.IsOccupied(), c.breeding);
        // The incubator and drilling models can be absent, so the pointer is tested first and an
        // absent one counts as idle.
        EXPECT_EQ(model.m_incubatorModel && model.m_incubatorModel->IsOccupied(), c.incubating);
        EXPECT_EQ(model.m_drillingModel && model.m_drillingModel->IsOccupied(), c.drilling);
        std::vector<std::string> noted;
        for (const RecordNotes::Note& note : notes.Notes()) noted.push_back(note.m_what);
        // The order of the notes counts too: vending level, then the income record, then the
        // ticket level, so reading the keys in another order fails here.
        EXPECT_EQ(noted, c.notes);
    }
}
