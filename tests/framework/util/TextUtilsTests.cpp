#include "framework/core/Service.h"
#include "framework/util/ILocalisedTexts.h"
#include "framework/util/TextExtension.h"
#include "framework/util/TextUtils.h"
#include "framework/util/TweenUtils.h"
#include "platform/core/Culture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace CoreFramework;
using Platform::TimeSpan;
using Platform::UI::Label;

namespace
{
    // The framework texts as the English file gives them.
    class FrameworkTexts : public Service, public ILocalisedTexts
    {
    public:
        PLATFORM_TYPE(FrameworkTexts, "Testing.FrameworkTexts")

        std::string GetText(const std::string& category, const std::string& key) override
        {
            // The time patterns share one order of arguments, {0} seconds, {1} minutes, {2} hours
            // and {3} days, and each pattern uses the ones it needs.
            static const std::map<std::string, std::string> k_texts = {
                {"MillionFormat", "{0}M"},
                {"BillionFormat", "{0}B"},
                {"YearBCFormat", "{0} BC"},
                {"TonFormat", "{0} ton"},
                {"TonsFormat", "{0} tons"},
                {"TimeFormatDays", "{3}d {2}h {1}m"},
                {"TimeFormatHours", "{2}h {1}m {0}s"},
                {"TimeFormatMinutes", "{1}m {0}s"},
                {"TimeFormatSeconds", "{0}s"},
                {"TimeFormatDH", "{3}d {2}h"},
                {"TimeFormatHM", "{2}h {1}m"},
                {"TimeFormatMS", "{1}m {0}s"},
            };
            auto found = k_texts.find(key);
            // An unknown key, or any category but "Framework", returns the key itself, so a
            // missing pattern shows up as readable text in a failed comparison.
            return category == "Framework" && found != k_texts.end() ? found->second : key;
        }
    };

    class TextUtilsTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture must be set up before a director can be started. The service is
            // then in place before the body of each test runs.
            DirectorFixture::SetUp();
            StartGlobalDirector<FrameworkTexts>();
        }
    };

    struct Case
    {
        const char* culture;
        // Held as a function so that formatting happens inside the loop, after the row's culture
        // has been set. A plain string would be built with the table, under whatever culture was
        // current then.
        std::function<std::string()> format;
        const char* expected;
    };

    TimeSpan Span(int days, int hours, int minutes, int seconds) { return TimeSpan(days, hours, minutes, seconds); }
}

// Whether decimals appear depends on the scaled value before rounding: 1000000 is exactly 1 and
// shows "1M", while 1999999 is 1.999999 and shows "2.00M". The sign does not affect the choice of
// unit, so -2500000 is abbreviated like its positive counterpart.
TEST_F(TextUtilsTest, NumbersDurationsAndUnitsInTheCurrentCulture)
{
    // Two groups need care. Tons of 0 and 1.001 both take the singular pattern, even though the
    // latter prints as "1.00". For durations, -90 seconds splits into -1 minute and -30 seconds;
    // no unit is above zero, so the seconds pattern is used and gives "-30s". Fractions of a
    // second are dropped, and a custom pattern keeps a placeholder such as {4} that has no
    // argument.
    const Case cases[] = {
        // Amounts, abbreviated from a million.
        {"English", [] { return TextUtils::GetNumberString(12345); }, "12,345"},
        {"English", [] { return TextUtils::GetNumberString(999999); }, "999,999"},
        {"English", [] { return TextUtils::GetNumberString(1000000); }, "1M"},
        {"English", [] { return TextUtils::GetNumberString(2500000); }, "2.50M"},
        {"English", [] { return TextUtils::GetNumberString(1999999); }, "2.00M"},
        {"English", [] { return TextUtils::GetNumberString(-2500000); }, "-2.50M"},
        {"English", [] { return TextUtils::GetNumberString(3000000000); }, "3B"},
        {"German", [] { return TextUtils::GetNumberString(12345); }, "12.345"},
        {"German", [] { return TextUtils::GetNumberString(2500000); }, "2,50M"},
        {"English", [] { return TextUtils::GetFormattedCurrencyString(1234567); }, "1,234,567"},
        // Distances and areas.
        {"English", [] { return TextUtils::GetDistanceString(999); }, "999m"},
        {"English", [] { return TextUtils::GetDistanceString(1000); }, "1km"},
        {"English", [] { return TextUtils::GetDistanceString(1234); }, "1.23km"},
        {"English", [] { return TextUtils::GetDistanceString(-1500); }, "-1.50km"},
        {"German", [] { return TextUtils::GetDistanceString(1234); }, "1,23km"},
        {"English", [] { return TextUtils::GetAreaString(250); }, "250m\u00B2"},
        // Weights.
        {"English", [] { return TextUtils::GetWeightString(999); }, "999kg"},
        {"English", [] { return TextUtils::GetWeightString(1000); }, "1 ton"},
        {"English", [] { return TextUtils::GetWeightString(2500); }, "2.50 tons"},
        {"German", [] { return TextUtils::GetWeightString(2500); }, "2,50 tons"},
        {"English", [] { return TextUtils::GetTonsString(0); }, "0 ton"},
        {"English", [] { return TextUtils::GetTonsString(1); }, "1 ton"},
        {"English", [] { return TextUtils::GetTonsString(2); }, "2 tons"},
        {"English", [] { return TextUtils::GetTonsString(1.001f); }, "1.00 ton"},
        {"English", [] { return TextUtils::GetKilosString(12500); }, "12,500kg"},
        // Percentages in hundredths of a percent.
        {"English", [] { return TextUtils::GetFormattedPercent(1200); }, "12%"},
        {"English", [] { return TextUtils::GetFormattedPercent(1250); }, "12.5%"},
        {"English", [] { return TextUtils::GetFormattedPercent(1234); }, "12.34%"},
        {"English", [] { return TextUtils::GetFormattedPercent(5); }, "0.05%"},
        {"German", [] { return TextUtils::GetFormattedPercent(1250); }, "12,5%"},
        // Years.
        {"English", [] { return TextUtils::GetYear(1850); }, "1850"},
        {"English", [] { return TextUtils::GetYear(-500); }, "500 BC"},
        // Durations: the largest unit above zero picks the pattern.
        {"English", [] { return TextUtils::GetTimeString(Span(1, 0, 5, 0)); }, "1d 0h 5m"},
        {"English", [] { return TextUtils::GetTimeString(Span(0, 3, 0, 9)); }, "3h 0m 9s"},
        {"English", [] { return TextUtils::GetTimeString(Span(0, 0, 2, 30)); }, "2m 30s"},
        {"English", [] { return TextUtils::GetTimeString(Span(0, 0, 0, 59)); }, "59s"},
        {"English", [] { return TextUtils::GetTimeString(TimeSpan::Zero()); }, "0s"},
        {"English", [] { return TextUtils::GetTimeString(TimeSpan::FromSeconds(-90)); }, "-30s"},
        {"English", [] { return TextUtils::GetTimeString(TimeSpan::FromSeconds(59.9)); }, "59s"},
        {"English", [] { return TextUtils::GetTimeStringShort(Span(2, 5, 7, 1)); }, "2d 5h"},
        {"English", [] { return TextUtils::GetTimeStringShort(Span(0, 5, 7, 1)); }, "5h 7m"},
        {"English", [] { return TextUtils::GetTimeStringShort(Span(0, 0, 7, 1)); }, "7m 1s"},
        {"English", [] { return TextUtils::GetTimeStringShort(Span(0, 0, 0, 1)); }, "1s"},
        {"English", [] { return TextUtils::GetTimeString(Span(3, 4, 5, 6), "{3}:{2}:{1}:{0} {4}"); }, "3:4:5:6 {4}"},
    };
    for (const Case& c : cases)
    {
        // Each row sets its own culture, so rows can be added or moved freely. An unknown culture
        // name stops the test here instead of comparing against the previous row's culture.
        ASSERT_TRUE(Platform::Culture::SetCurrent(c.culture));
        EXPECT_EQ(c.format(), c.expected) << c.culture << " -> " << c.expected;
    }
}

TEST_F(TextUtilsTest, WithoutTextsTheKeyIsThePattern)
{
    // Disposing of the director takes the text service away. The key then serves as the pattern,
    // and since it has no placeholder the number itself does not appear.
    CoreFramework::GlobalDirector::GetInstance()->Dispose();
    EXPECT_EQ(TextUtils::GetNumberString(2500000), "MillionFormat");
    EXPECT_EQ(TextUtils::GetTimeString(Span(0, 0, 0, 4)), "TimeFormatSeconds");
}

namespace
{
    // Builds on the fixture with the text service because counts use the same abbreviations: "2M
    // coins" needs the pattern for millions.
    class TextExtensionTest : public TextUtilsTest
    {
    protected:
        Label* MakeLabel(const std::string& text = "")
        {
            Label* label = Platform::GameObject::Create("Label")->AddComponent<Label>();
            label->SetText(text);
            return label;
        }
    };
}

TEST_F(TextExtensionTest, SafeTextSkipsMissingTargetsAndFormatsWithArguments)
{
    Label* label = MakeLabel();
    TextExtension::SafeText(label, "{0} of {1}", 3, 5);
    EXPECT_EQ(label->GetText(), "3 of 5");
    // Braces are filled in only when arguments are passed, so text from elsewhere that happens to
    // contain {0} is shown unchanged.
    TextExtension::SafeText(label, "{0} stays");
    EXPECT_EQ(label->GetText(), "{0} stays") << "without arguments the text is taken as it is";
    // The cast selects the label version, since a bare nullptr could mean either kind of target.
    TextExtension::SafeText(static_cast<Label*>(nullptr), "nothing");

    auto* field = Platform::GameObject::Create("Field")->AddComponent<Platform::UI::InputField>();
    TextExtension::SafeText(field, "Name: {0}", "Ada");
    EXPECT_EQ(field->GetText(), "Name: Ada");
    Platform::Object::Destroy(field);
    // A destroyed field is treated like a missing one. The error count below also shows that
    // skipping it is silent.
    TextExtension::SafeText(field, "gone");
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
}

TEST_F(TextExtensionTest, CountingEndsOnTheTargetThenCallsBack)
{
    struct CountCase
    {
        int32_t from;
        int32_t to;
        const char* format;
        const char* shown;
    };
    // The end values cover digit grouping, an abbreviated amount inside other text, and a count
    // that runs down.
    const CountCase cases[] = {{0, 1500, "{0}", "1,500"}, {0, 2000000, "{0} coins", "2M coins"}, {500, 0, "{0}", "0"}};
    for (const CountCase& c : cases)
    {
        Label* label = MakeLabel("start");
        int calls = 0;
        std::vector<std::string> shown;
        // The callback holds a reference to a variable of this loop pass, so the tween has to
        // finish before the pass ends. Half a second is 30 frames at 60 a second; the loop's 40
        // frames cover that and leave some over to catch a second call.
        Platform::Tween tween = TextExtension::DOCount(label, c.format, c.from, c.to, 0.5f, [&] { ++calls; });
        ASSERT_TRUE(tween);
        for (int frame = 0; frame < 40; ++frame)
        {
            Step();
            shown.push_back(label->GetText());
        }
        EXPECT_EQ(label->GetText(), c.shown);
        EXPECT_EQ(calls, 1);
        // The text after the first frame must differ from the final one, which would fail if the
        // label jumped straight to its target.
        EXPECT_NE(shown.front(), c.shown) << "the count runs over the duration";
    }

    Label* gone = MakeLabel();
    int calls = 0;
    TextExtension::DOCount(gone, 100, 0.5f, [&] { ++calls; });
    // Three frames put the count under way, so the label is destroyed in the middle of it. The 60
    // frames that follow go well past the planned end.
    Step(3);
    Platform::Object::Destroy(&gone->GetGameObject());
    Step(60);
    EXPECT_EQ(calls, 0) << "a destroyed label ends the count quietly";
    // With no label there is nothing to animate, and the returned tween tests as false.
    EXPECT_FALSE(TextExtension::DOCount(nullptr, 100, 0.5f));
}

TEST_F(TextExtensionTest, CountingFollowsTheTweenRunnersDefaultEasing)
{
    // Over one second of 60 frames, half-way: linear shows the middle, the
    // runner's own default (out-quad) is past it.
    struct EaseCase
    {
        const char* name;
        // Empty means that the runner's default is left alone, which is what the first row
        // measures.
        std::optional<Platform::Ease> defaultEase;
        const char* halfWay;
    };
    // Half-way, out-quad has reached 1 - 0.5 * 0.5 = 0.75 of the distance, hence 750 of 1000;
    // linear has reached 500.
    const EaseCase cases[] = {{"the runner's default", std::nullopt, "750"}, {"linear as the default", Platform::Ease::Linear, "500"}};
    for (const EaseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The default is changed before the count is created, so the new tween starts under it.
        if (c.defaultEase) Platform::Tweens::SetDefaultEase(*c.defaultEase);
        Label* label = MakeLabel();
        Platform::Tween tween = TextExtension::DOCount(label, 1000, 1.0f);
        Step(30);
        EXPECT_EQ(label->GetText(), c.halfWay);
        // The default easing belongs to the runner, not to this tween, so it is put back to
        // out-quad before other counts depend on it.
        Platform::Tweens::SetDefaultEase(Platform::Ease::OutQuad);
        // Only half of the duration has passed; stopping without completion keeps this count from
        // running on into the next pass.
        TweenUtils::Stop(tween, false);
    }
}

TEST_F(TextExtensionTest, TheCountAndTheRevealStopThroughTheirTweens)
{
    struct StopCase
    {
        const char* name;
        bool complete;
        int calls;
    };
    const StopCase cases[] = {{"cut short", false, 0}, {"completed", true, 1}};
    for (const StopCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Label* counted = MakeLabel();
        int counts = 0;
        Platform::Tween count = TextExtension::DOCount(counted, "{0} coins", 0, 2000, 1.0f, [&] { ++counts; });
        // The text has 19 characters, two of them spaces, so a full reveal makes 17 visible.
        Label* revealed = MakeLabel("Hello wildlife park");
        revealed->SetColor({10, 20, 30, 200});
        int reveals = 0;
        Platform::Tween reveal = TextExtension::DORevealCharacters(revealed, 1.0f, [&] { ++reveals; });
        // Ten of about 60 frames leave both effects unfinished. The values saved next are what a
        // stop without completion has to preserve.
        Step(10);
        const std::string shown = counted->GetText();
        const size_t visible = revealed->VisibleCharacterCount();
        ASSERT_LT(visible, 17u);

        TweenUtils::Stop(count, c.complete);
        TweenUtils::Stop(reveal, c.complete);
        // Both tweens must be inactive straight after the stop, before another frame runs.
        EXPECT_FALSE(count.IsActive());
        EXPECT_FALSE(reveal.IsActive());
        // Runs beyond the time both tweens had left, so a late callback or a further change would
        // show up below.
        Step(90);
        EXPECT_EQ(counts, c.calls);
        EXPECT_EQ(reveals, c.calls);
        EXPECT_EQ(counted->GetText(), c.complete ? "2,000 coins" : shown) << "a stopped count moves no further";
        EXPECT_EQ(revealed->VisibleCharacterCount(), c.complete ? 17u : visible);
        // The reveal makes the label's own colour transparent and raises the characters' vertex
        // colours separately. A cut reveal therefore leaves alpha at 0 with some letters visible,
        // while a completed one sets it to 255, not to the earlier 200.
        EXPECT_EQ(revealed->GetColor().a, c.complete ? 255 : 0);
    }
}

TEST_F(TextExtensionTest, CharactersFadeInOneAfterAnotherAndTheColourComesBack)
{
    Label* label = MakeLabel("Hello wildlife park");
    label->SetColor({10, 20, 30, 200});
    int calls = 0;
    ASSERT_TRUE(TextExtension::DORevealCharacters(label, 1.0f, [&] { ++calls; }));
    EXPECT_EQ(label->VisibleCharacterCount(), 0u) << "every character starts transparent";

    // Reads the first vertex of a character, since the fade is written to the vertices and not to
    // the label's colour.
    auto alpha = [&](size_t index) { return label->Characters()[index].vertexColors[0].a; };
    std::vector<int> first;
    for (int frame = 0; frame < 30; ++frame)
    {
        Step();
        // Entry 0 is the state after the first update, so entry n holds n + 1 gains: 25 at entry
        // 0, 250 at entry 9, and at entry 10 a sum of 275 cut to 255.
        first.push_back(alpha(0));
    }
    EXPECT_EQ(first[0], 25) << "ten or more characters: a gain of 25 an update";
    EXPECT_EQ(first[9], 250);
    EXPECT_EQ(first[10], 255) << "the eleventh update clamps at full opacity";
    EXPECT_LT(alpha(18), 255) << "the last characters are still fading";
    EXPECT_EQ(label->Characters()[5].vertexColors[0].a, 0) << "the space draws nothing and is never faded";

    // Together with the 30 frames above this makes 90, past the one-second duration, so the single
    // callback must have come.
    Step(60);
    EXPECT_EQ(calls, 1);
    // Red, green and blue return as they were set, but alpha ends at 255 although the label
    // started with 200.
    EXPECT_EQ(label->GetColor(), (Platform::Color32{10, 20, 30, 255}));
    EXPECT_EQ(label->VisibleCharacterCount(), 17u);
}
