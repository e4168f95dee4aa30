/*
 * Checks three records of timed work, a breeding hut, an incubator and a drilling site, against a
 * clock that the tests set by hand. The fixture puts the clock at noon, the tests write ids and
 * dates straight into the records, and moving the clock alone then changes what the records answer
 * about progress, time left and new work. Ids decide whether a record is occupied, dates how far
 * its work has come. The written form is compared as text.
 */
#include "framework/data/JsonWrapper.h"
#include "game/model/BreedingModel.h"
#include "game/model/DrillingModel.h"
#include "game/model/IncubatorModel.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;
using Platform::TimeSpan;

namespace
{
    class TimedWorkTest : public Testing::EngineFixture
    {
    protected:
        // The clock is set after the base set-up, so noon holds when a test body starts, whatever
        // the base did.
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::Time::SetNow(m_noon);
        }

        // Counts from noon, not from the present time, so calls do not add up and the clock can
        // also go back, as from 17:00 to 12:30 in the first test.
        void At(TimeSpan sinceNoon) { Platform::Time::SetNow(m_noon + sinceNoon); }

        const DateTime m_noon{2024, 5, 1, 12, 0, 0};
    };

    std::string Written(const Json::ISerializable& record) { return Json::JsonWrapper::Serialize(record.Serialize()); }
    // The expected text goes through the same parser and writer as the record, so spaces in a
    // literal make no difference.
    std::string Canonical(const char* text) { return Json::JsonWrapper::Serialize(Json::JsonWrapper::Deserialize(text)); }
}

TEST_F(TimedWorkTest, WorkRunsFromItsStartToItsEnd)
{
    BreedingModel hut;
    IncubatorModel incubator;
    DrillingModel site;
    EXPECT_FLOAT_EQ(hut.GetProgress(), 0.0f);
    EXPECT_EQ(incubator.GetTimeLeft(), TimeSpan::Zero());
    EXPECT_FALSE(site.IsOccupied());
    EXPECT_FALSE(site.IsDrillingDone());

    hut.m_animal1 = "Giraffe";
    hut.m_animal2 = "Giraffe";
    incubator.m_animal = "Okapi";
    // Team 0 is a real team, so a check for "not zero" would take this site for a free one.
    site.m_teamID = 0;
    for (DateTime* start : {&hut.m_startDate, &incubator.m_startDate, &site.m_startDate}) *start = m_noon;
    for (DateTime* end : {&hut.m_endDate, &incubator.m_endDate, &site.m_endDate}) *end = m_noon + TimeSpan(1, 0, 0);
    EXPECT_TRUE(site.IsOccupied());
    EXPECT_TRUE(site.IsDrilling(0));
    EXPECT_FALSE(site.IsDrilling(1));

    struct Case
    {
        TimeSpan at;
        float progress;
        TimeSpan left;
        bool done;
    };
    // A quarter of an hour out of one hour gives 0.25 with 45 minutes left. The end itself already
    // counts as done, and at 17:00 the values stay at 1 and zero instead of running on to 5 and
    // minus four hours.
    const Case cases[] = {
        {TimeSpan::Zero(), 0.0f, TimeSpan(1, 0, 0), false},
        {TimeSpan(0, 15, 0), 0.25f, TimeSpan(0, 45, 0), false},
        {TimeSpan(1, 0, 0), 1.0f, TimeSpan::Zero(), true},
        {TimeSpan(5, 0, 0), 1.0f, TimeSpan::Zero(), true},
    };
    for (const Case& c : cases)
    {
        At(c.at);
        const std::string when = c.at.ToString();
        EXPECT_FLOAT_EQ(hut.GetProgress(), c.progress) << when;
        EXPECT_FLOAT_EQ(incubator.GetProgress(), c.progress) << when;
        EXPECT_FLOAT_EQ(site.GetProgress(), c.progress) << when;
        EXPECT_EQ(hut.GetTimeLeft(), c.left) << when;
        EXPECT_EQ(incubator.GetTimeLeft(), c.left) << when;
        EXPECT_EQ(site.GetTimeLeft(), c.left) << when;
        EXPECT_EQ(hut.IsBreedingDone(), c.done) << when;
        EXPECT_EQ(incubator.IsIncubatingDone(), c.done) << when;
        EXPECT_EQ(site.IsDrillingDone(), c.done) << when;
    }

    // Dates that make no span (written by hand, a clock set back) read as not started.
    At(TimeSpan(0, 30, 0));
    // The start is now 14:00, the end 13:00 and the time 12:30. A bare quotient would be -1.5 h /
    // -1 h = 1.5, which a clamp turns into finished work, so the order of the dates has to be
    // checked first.
    hut.m_startDate = m_noon + TimeSpan(2, 0, 0);
    EXPECT_FLOAT_EQ(hut.GetProgress(), 0.0f);
}

TEST_F(TimedWorkTest, AResetFreesTheIncubatorAndTheSiteAtOnce)
{
    IncubatorModel incubator;
    DrillingModel site;
    EXPECT_TRUE(incubator.CanIncubate());
    EXPECT_TRUE(site.CanDrill());

    // Only the ids are set and no dates, so being occupied is enough to refuse new work.
    incubator.m_animal = "Okapi";
    site.m_teamID = 2;
    EXPECT_FALSE(incubator.CanIncubate());
    EXPECT_FALSE(site.CanDrill());

    incubator.Reset();
    site.Reset();
    EXPECT_FALSE(incubator.IsOccupied() || site.IsOccupied());
    EXPECT_EQ(incubator.m_endDate, m_noon);
    EXPECT_EQ(site.m_startDate, DateTime::MaxValue());
    EXPECT_TRUE(incubator.CanIncubate());
    EXPECT_TRUE(site.CanDrill());
    EXPECT_FALSE(site.IsDrilling(-1)) << "a free site has no team at work";

    // Free, but emptied with an end still ahead: no new work until then.
    incubator.m_endDate = m_noon + TimeSpan(0, 10, 0);
    site.m_endDate = m_noon + TimeSpan(0, 10, 0);
    EXPECT_FALSE(incubator.CanIncubate());
    EXPECT_FALSE(site.CanDrill());
    // The end is inclusive here too: at 12:10 exactly both take work again.
    At(TimeSpan(0, 10, 0));
    EXPECT_TRUE(incubator.CanIncubate());
    EXPECT_TRUE(site.CanDrill());

    BreedingModel hut;
    hut.m_animal1 = "Giraffe";
    hut.m_startDate = m_noon;
    hut.Reset();
    EXPECT_FALSE(hut.IsOccupied());
    // The incubator's end became the time of its reset. The hut instead gets the latest start and
    // the earliest end, a pair that makes no span.
    EXPECT_EQ(hut.m_startDate, DateTime::MaxValue());
    EXPECT_EQ(hut.m_endDate, DateTime::MinValue());
}

// "Fairytern" starts with "Fairy": a whole-id match keeps a fairy free while
// the terns breed, and still counts a mythical parent for its species.
TEST_F(TimedWorkTest, WhoIsAtWorkMatchesWholeSpeciesIds)
{
    struct Case
    {
        const char* parent1;
        const char* parent2;
        const char* asked;
        bool breeding;
        int32_t amount;
    };
    // The two answers follow different rules. IsBreeding lets a plain id match a parent with "+",
    // while GetBreedingAmount counts exact ids, so two "Hawksbill+" parents give true and 0 for
    // "Hawksbill". An empty id is never breeding, yet equals both empty parents and counts 2.
    const Case cases[] = {
        {"Hawksbill", "Hawksbill+", "Hawksbill", true, 1},
        {"Hawksbill", "Hawksbill+", "Hawksbill+", true, 1},
        {"Hawksbill+", "Hawksbill+", "Hawksbill", true, 0},
        {"Fairytern", "Fairytern", "Fairy", false, 0},
        {"Fairytern", "Fairytern", "Fairytern", true, 2},
        {"Fairy+", "Fairy", "Fairy", true, 1},
        {"Fairy+", "Fairy", "Fairytern", false, 0},
        {"Hawksbill", "Hawksbill", "Hawk", false, 0},
        {"", "", "", false, 2},
        {"Giraffe", "Giraffe", "", false, 0},
    };
    for (const Case& c : cases)
    {
        BreedingModel hut;
        hut.m_animal1 = c.parent1;
        hut.m_animal2 = c.parent2;
        EXPECT_EQ(hut.IsBreeding(c.asked), c.breeding) << c.parent1 << "+" << c.parent2 << " for " << c.asked;
        EXPECT_EQ(hut.GetBreedingAmount(c.asked), c.amount) << c.parent1 << "+" << c.parent2 << " for " << c.asked;
    }

    // The match goes one way: "Fairytern+" answers for "Fairytern", but a plain "Fairytern" does
    // not answer for "Fairytern+".
    const std::tuple<const char*, const char*, bool> hatching[] = {
        {"Fairytern+", "Fairy", false}, {"Fairytern+", "Fairytern", true}, {"Fairytern", "Fairytern+", false},
        {"Hawksbill+", "Hawksbill", true}, {"Hawksbill", "Hawksbill", true}, {"", "", false},
    };
    for (const auto& [animal, asked, incubating] : hatching)
    {
        IncubatorModel incubator;
        incubator.m_animal = animal;
        EXPECT_EQ(incubator.IsIncubating(asked), incubating) << animal << " for " << asked;
    }
}

TEST_F(TimedWorkTest, RecordsWriteTheirDatesOnlyOnceTheWorkHasThem)
{
    BreedingModel hut;
    EXPECT_EQ(Written(hut), Canonical(R"({"A1":"","A2":""})"));
    hut.m_animal1 = "Giraffe";
    hut.m_startDate = m_noon;
    hut.m_endDate = m_noon + TimeSpan(0, 5, 0);
    EXPECT_EQ(Written(hut), Canonical(R"({"A1":"Giraffe","A2":"","StartDate":"2024/05/01-12:00:00","EndDate":"2024/05/01-12:05:00"})"));

    BreedingModel undated;
    // With the start missing, the end that was given is dropped as well, so half a pair of dates
    // never reaches the record.
    undated.Deserialize(Json::JsonWrapper::Deserialize(R"({"A1": "Okapi", "EndDate": "2024/05/01-12:05:00"})"));
    EXPECT_EQ(undated.m_animal1, "Okapi");
    EXPECT_EQ(undated.m_animal2, "");
    EXPECT_EQ(undated.m_startDate, DateTime::MaxValue());
    EXPECT_EQ(undated.m_endDate, DateTime::MinValue());

    IncubatorModel incubator;
    DrillingModel site;
    EXPECT_EQ(Written(incubator), "{}");
    EXPECT_EQ(Written(site), "{}");
    incubator.Reset();
    site.Reset();
    // The end is written even for a free record, because it decides when new work may begin.
    EXPECT_EQ(Written(incubator), Canonical(R"({"EndDate":"2024/05/01-12:00:00"})"));
    EXPECT_EQ(Written(site), Canonical(R"({"EndDate":"2024/05/01-12:00:00"})"));
    site.m_teamID = 0;
    // Team 0 must be written out, or the site would load as free.
    EXPECT_EQ(Written(site), Canonical(R"({"T":0,"EndDate":"2024/05/01-12:00:00"})"));
}
