/*
 * Checks dates and time spans, the virtual clocks, event subscriptions and random ranges against
 * fixed values. Dates and spans are plain values, while Time and Random keep global state: their
 * tests set it first, and the one for Time resets it at the end.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

TEST(DateTime, FormatsAndParsesTheSystemsForms)
{
    struct Case
    {
        DateTime date;
        const char* format;
        const char* text;
        // False where the text has no year, month or day, so the date cannot be read back from it.
        bool roundTrips = true;
    };
    const Case cases[] = {
        {DateTime(2026, 12, 27, 13, 5, 9), "yyyy/MM/dd-HH:mm:ss", "2026/12/27-13:05:09"},
        {DateTime(2024, 2, 29, 0, 0, 0), "dd.MM.yyyy HH:mm:ss", "29.02.2024 00:00:00"},
        {DateTime(1, 1, 1), "yyyy-MM-dd", "0001-01-01"},
        {DateTime(9999, 12, 31, 23, 59, 59), "yyyy/MM/dd-HH:mm:ss", "9999/12/31-23:59:59"},
        {DateTime(2020, 7, 4, 15, 30, 0, 250), "h:mm tt 'at' fff", "3:30 PM at 250", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.date.ToString(c.format), c.text) << c.text;
        if (!c.roundTrips) continue;
        auto parsed = DateTime::ParseExact(c.text, c.format);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.date) << c.text;
    }
    // A 29 February outside a leap year, a 13th month, missing seconds, a character too many and
    // an empty text are all refused.
    for (const char* bad : {"2023/02/29-00:00:00", "2026/13/01-00:00:00", "2026/12/27-13:05", "2026/12/27-13:05:09x", ""})
        EXPECT_FALSE(DateTime::ParseExact(bad, "yyyy/MM/dd-HH:mm:ss").has_value()) << bad;
}

TEST(DateTime, CalendarArithmeticSaturatesAtTheExtremes)
{
    DateTime date(2024, 1, 31, 12, 0, 0);
    // February has no 31st, so the day is cut to the month's last, the 29th in 2024.
    EXPECT_EQ(date.AddMonths(1), DateTime(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(date.AddDays(366).Year(), 2025);
    EXPECT_EQ(date.DayOfWeek(), DayOfWeek::Wednesday);
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(10), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1));
    EXPECT_EQ(DateTime(2000, 1, 1) - DateTime(1999, 12, 31), TimeSpan(1, 0, 0, 0));
}

TEST(TimeSpan, TextFormRoundTrips)
{
    // The negative span has days as well, and the last one half a millisecond, which the text must
    // not lose.
    const TimeSpan spans[] = {TimeSpan(), TimeSpan(1, 2, 3), -TimeSpan(3, 4, 5, 6), TimeSpan::FromMilliseconds(1500.5)};
    for (TimeSpan span : spans)
    {
        auto parsed = TimeSpan::Parse(span.ToString());
        ASSERT_TRUE(parsed.has_value()) << span.ToString();
        EXPECT_EQ(*parsed, span) << span.ToString();
    }
    EXPECT_EQ(TimeSpan(1, 2, 3).ToString(), "01:02:03");
    EXPECT_EQ((-TimeSpan(3, 4, 5, 6)).ToString(), "-3.04:05:06");
    // Hours end at 23; a longer span is written with days in front, as in the line above.
    EXPECT_FALSE(TimeSpan::Parse("25:00:00").has_value());
    EXPECT_FALSE(TimeSpan::Parse("abc").has_value());
}

TEST(Time, VirtualClocksMoveOnlyByFramesAndAdvances)
{
    Time::Reset(true);
    Time::SetNow(DateTime(2026, 3, 1, 23, 59, 59));
    Time::SetUtcOffset(TimeSpan(1, 0, 0));
    Time::SetTimeScale(0.5f);
    // Two real seconds at half speed give one of game time. The device clock ignores the scale:
    // 23:59:59 becomes 00:00:01 the next day, and UTC, an hour behind, 23:00:01.
    Time::BeginFrame(2.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 1.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 2.0);
    EXPECT_EQ(Time::Now(), DateTime(2026, 3, 2, 0, 0, 1)) << "the device clock moves past midnight with the frames";
    EXPECT_EQ(Time::UtcNow(), DateTime(2026, 3, 1, 23, 0, 1));
    Time::AdvanceRealTime(60);
    // 60 seconds more make it 00:01:01. The frame count below stays at 1, as advancing the clock
    // is not a frame.
    EXPECT_EQ(Time::Now().Minute(), 1);
    EXPECT_EQ(Time::FrameCount(), 1);
    Time::Reset(true);
}

namespace
{
    struct Target
    {
        std::vector<std::string>* log;
        void A() { log->push_back("A"); }
        void B() { log->push_back("B"); }
    };
}

TEST(Event, SubscribersBySnapshotAndIdentity)
{
    std::vector<std::string> log;
    Target t{&log};
    Event<> event;
    event.Add(&t, &Target::A);
    event.Add(&t, &Target::B);
    event.Add(&t, &Target::A);
    Action late = [&] { log.push_back("late"); };
    event.Add([&] {
        log.push_back("adder");
        event.Remove(&t, &Target::A); // removes the last A, which then is skipped
        event.Add(late);              // waits for the next raise
    });
    // The lambda comes fourth, after both calls of A, so its changes first show in the next raise:
    // A, B, the lambda and late are then subscribed.
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A", "adder"}));
    log.clear();
    event.Remove(Action::Bind(&t, &Target::B)); // a delegate made anew for the same pair
    // The lambda now removes the remaining A, which has already run, and adds a second late, which
    // again has to wait.
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "adder", "late"}));
}

#include "platform/core/Random.h"

TEST(Random, DrawsStayWithinTheirBounds)
{
    Random::InitState(7);
    for (int i = 0; i < 20000; ++i)
    {
        float f = Random::Range(-165.955994f, 994.369629f);
        ASSERT_GE(f, -165.955994f);
        // The float range may return its upper bound; the int range below stops short of it and
        // gives 3, 4 or 5.
        ASSERT_LE(f, 994.369629f);
        int n = Random::Range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6);
    }
    // An empty int range gives its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
}
