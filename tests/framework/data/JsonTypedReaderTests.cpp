/*
 * Pins down how JsonWrapper turns JSON values into typed C++ values and back: which kinds a reader
 * accepts, how it converts them, and what it does when it refuses. A check builds a JsonValue
 * directly or through Parse, hands it to one reader and compares the answer; refusals run inside
 * Outcome, which turns the thrown type into a comparable Error. The stored kind matters
 * throughout, because a 32-bit integer built in code, a 64-bit integer parsed from text and a
 * double are different kinds to some readers. The enums and the Animal record at the top give the
 * templated readers something to work on.
 */
#include "framework/data/JsonWrapper.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace CoreFramework::Json;
using Platform::DateTime;

namespace JsonTypedReaderTestTypes
{
    // The jump to 7 leaves 3 without a member, so the enum test can read and write a number that
    // has no name.
    enum class Fruit { Apple, Pear, Banana = 7 };
    CF_JSON_ENUM(Fruit, Apple, Pear, Banana)

    struct Holder
    {
        enum Size { Small, Large };
    };
    // Registered outside Holder, under the qualified name, because the enum is nested in a type
    // that must be complete first.
    CF_JSON_ENUM(Holder::Size, Small, Large)

    class Animal : public ISerializable
    {
    public:
        std::string m_name;
        int m_legs = 0;
        // Tells whether the latest Deserialize call received null, which lets the round-trip test
        // see how text that does not parse reaches a record.
        bool m_sawNull = false;

        JsonValue Serialize() const override
        {
            JsonDictionary data = JsonWrapper::CreateJsonDictionary();
            // Name goes in before Legs; the round-trip test compares whole JSON strings, so
            // swapping the two calls would break it.
            data.Set("Name", m_name);
            data.Set("Legs", m_legs);
            return data;
        }

        void Deserialize(const JsonValue& data) override
        {
            m_sawNull = data.IsNull();
            // Null leaves the name and leg count as they were, so a record that was filled before
            // keeps its old contents.
            if (m_sawNull) return;
            // AsString answers an empty optional for null, so a null name becomes an empty string.
            // AsInt has no such answer and throws for a null, at which point the name is already
            // replaced.
            m_name = JsonWrapper::AsString(JsonWrapper::GetValue(data, "Name")).value_or("");
            m_legs = JsonWrapper::AsInt(JsonWrapper::GetValue(data, "Legs"));
        }
    };
}

using namespace JsonTypedReaderTestTypes;

namespace
{
    // Going through text gives numbers the parser's kinds: 5 becomes a 64-bit integer and 2.0 a
    // double, whereas JsonValue(5) holds a 32-bit integer.
    JsonValue Parse(const std::string& text) { return JsonWrapper::Deserialize(text); }

    // None means the read returned normally; the other three match the exception types caught in
    // Outcome one to one.
    enum class Error { None, Type, Format, Range };

    // Runs the read and reports which JSON exception ended it. The value that was read is dropped,
    // so None proves just that nothing was thrown. An exception of some other type is not caught
    // here and ends the calling test as a failure.
    Error Outcome(const std::function<void()>& read)
    {
        try
        {
            read();
            return Error::None;
        }
        catch (const JsonTypeError&)
        {
            return Error::Type;
        }
        catch (const JsonFormatError&)
        {
            return Error::Format;
        }
        catch (const JsonRangeError&)
        {
            return Error::Range;
        }
    }

    TEST(JsonTypedReaders, ScalarReadersAcceptOnlyTheirKinds)
    {
        struct Case
        {
            const char* name;
            std::function<void()> read;
            Error expected;
        };
        // A default-constructed JsonValue is null. Some rows capture it by reference, so it has to
        // outlive the loop that runs them.
        const JsonValue null;
        // AsInt, AsDouble and AsFloat parse text, but AsLong refuses it, and a 32-bit integer is
        // refused by both AsLong and AsDouble. Malformed text gives Format, while well-formed text
        // that does not fit gives Range. The last row puts its expectation inside the read, so the
        // empty optional is checked while Outcome still sees None.
        const Case cases[] = {
            {"AsInt of a double", [] { JsonWrapper::AsInt(JsonValue(3.0)); }, Error::Type},
            {"AsInt of null", [&] { JsonWrapper::AsInt(null); }, Error::Type},
            {"AsInt of a float", [] { JsonWrapper::AsInt(JsonValue(1.0f)); }, Error::Type},
            {"AsInt of a bad text", [] { JsonWrapper::AsInt(JsonValue("4.2")); }, Error::Format},
            {"AsInt of a huge text", [] { JsonWrapper::AsInt(JsonValue("99999999999")); }, Error::Range},
            {"AsLong of a 32-bit integer", [] { JsonWrapper::AsLong(JsonValue(5)); }, Error::Type},
            {"AsLong of a text", [] { JsonWrapper::AsLong(JsonValue("5")); }, Error::Type},
            {"AsDouble of a 32-bit integer", [] { JsonWrapper::AsDouble(JsonValue(5)); }, Error::Type},
            {"AsDouble of a bad text", [] { JsonWrapper::AsDouble(JsonValue("1,5")); }, Error::Format},
            {"AsFloat of a boolean", [] { JsonWrapper::AsFloat(JsonValue(true)); }, Error::Type},
            {"AsBool of an integer", [] { JsonWrapper::AsBool(JsonValue(int64_t{1})); }, Error::Type},
            {"AsBool of null", [&] { JsonWrapper::AsBool(null); }, Error::Type},
            {"AsString of a number", [] { JsonWrapper::AsString(JsonValue(int64_t{1})); }, Error::Type},
            {"AsString of null", [&] { EXPECT_FALSE(JsonWrapper::AsString(null)); }, Error::None},
        };
        // The row's name is printed on a mismatch, and the remaining rows still run because
        // EXPECT_EQ does not stop the test.
        for (const Case& c : cases) EXPECT_EQ(Outcome(c.read), c.expected) << c.name;

        // A 64-bit integer keeps its low 32 bits: 4294967297 is 2^32 + 1, so 1 is left. This
        // differs from text, where a number that does not fit raises a range error.
        EXPECT_EQ(JsonWrapper::AsInt(JsonValue((int64_t{1} << 32) + 1)), 1);
        EXPECT_EQ(JsonWrapper::AsInt(JsonValue(int64_t{-1})), -1);
        EXPECT_EQ(JsonWrapper::AsInt(JsonValue("42")), 42);
        // Blanks around a number in text are ignored.
        EXPECT_EQ(JsonWrapper::AsInt(JsonValue(" -42 ")), -42);
        EXPECT_EQ(JsonWrapper::AsInt(JsonValue(12)), 12);
        EXPECT_EQ(JsonWrapper::AsDouble(JsonValue(int64_t{3})), 3.0);
        EXPECT_EQ(JsonWrapper::AsDouble(JsonValue("2.5e1")), 25.0);
        EXPECT_EQ(JsonWrapper::AsFloat(JsonValue(0.1)), 0.1f);
        EXPECT_EQ(JsonWrapper::AsFloat(JsonValue("0.1")), 0.1f);
        EXPECT_EQ(JsonWrapper::AsFloat(JsonValue(int64_t{4})), 4.0f);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. A detour through double would
        // answer 9007199254740992, so this proves the integer stays an integer from text to
        // result.
        EXPECT_EQ(JsonWrapper::AsLong(Parse("9007199254740993")), 9007199254740993);
        EXPECT_EQ(JsonWrapper::AsString(JsonValue("x")), "x");
    }

    // FloatJson multiplies by ten to the given number of digits and rounds to an integer;
    // AsFloatJson divides by the same power. Both sides must be given the same digit count, or the
    // value comes back off by a power of ten.
    TEST(JsonTypedReaders, FixedPointScalesAndRoundsHalvesToEven)
    {
        EXPECT_EQ(JsonWrapper::FloatJson(0.25f, 4), 2500);
        // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -2.5 gives
        // -2. Rounding away from zero would give 1, 2, 3 and -3.
        EXPECT_EQ(JsonWrapper::FloatJson(0.5f, 0), 0);
        EXPECT_EQ(JsonWrapper::FloatJson(1.5f, 0), 2);
        EXPECT_EQ(JsonWrapper::FloatJson(2.5f, 0), 2);
        EXPECT_EQ(JsonWrapper::FloatJson(-2.5f, 0), -2);
        // 1e10 times 10^4 is 1e14, far beyond 32 bits, so the result stops at the largest int32_t
        // instead of wrapping round. NaN becomes 0.
        EXPECT_EQ(JsonWrapper::FloatJson(1e10f, 4), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(JsonWrapper::FloatJson(NAN, 2), 0);

        EXPECT_EQ(JsonWrapper::AsFloatJson(JsonValue(int64_t{2500}), 4), 0.25f);
        // A double or float already holds the real value and is not scaled, whereas the integer
        // 2500 is divided by 10^4. The kind alone decides, so the same quantity can be stored
        // either way.
        EXPECT_EQ(JsonWrapper::AsFloatJson(JsonValue(0.25), 4), 0.25f);
        EXPECT_EQ(JsonWrapper::AsFloatJson(JsonValue(0.25f), 4), 0.25f);
        // Text counts as the scaled form even when it has a decimal point: 2500.0 / 10^4 is 0.25.
        EXPECT_EQ(JsonWrapper::AsFloatJson(JsonValue("2500.0"), 4), 0.25f);
        // Through text: a stored integer comes back scaled.
        JsonValue stored = Parse(JsonWrapper::Serialize(JsonValue(JsonWrapper::FloatJson(0.0125f, 4))));
        // 0.0125 times 10^4 is stored as 125, and 125 / 10^4 gives 0.0125 again. The comparison
        // allows a few units in the last place because the division need not reproduce the exact
        // float.
        EXPECT_FLOAT_EQ(JsonWrapper::AsFloatJson(stored, 4), 0.0125f);
        // Without text: the 32-bit integer that FloatJson answers reads back too.
        JsonDictionary record;
        record.Set("Rate", JsonWrapper::FloatJson(0.0125f, 4));
        EXPECT_FLOAT_EQ(JsonWrapper::AsFloatJson(JsonWrapper::GetValue(record, "Rate"), 4), 0.0125f);
        EXPECT_FLOAT_EQ(JsonWrapper::AsFloatJson(JsonValue(int32_t{-2500}), 4), -0.25f);
    }

    TEST(JsonTypedReaders, DatesUseTheStoredFormatAndTheExtremeNames)
    {
        EXPECT_EQ(JsonWrapper::DateToString(DateTime::MaxValue()), "Max");
        EXPECT_EQ(JsonWrapper::DateToString(DateTime::MinValue()), "Min");
        // The 750 milliseconds are cut off, so the seconds stay at 09 and are not rounded up to
        // 10.
        EXPECT_EQ(JsonWrapper::DateToString(DateTime(2024, 3, 1, 18, 5, 9, 750)), "2024/03/01-18:05:09");
        // The local form puts the month first, 03/01/2024 for 1 March, while the stored form runs
        // year, month, day.
        EXPECT_EQ(JsonWrapper::DateToStringLocal(DateTime(2024, 3, 1, 18, 5, 9)), "03/01/2024 18:05:09");
        EXPECT_EQ(JsonWrapper::DateToStringLocal(DateTime::MaxValue()), "Max");

        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("Max")), DateTime::MaxValue());
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("Min")), DateTime::MinValue());
        // The first and the last day of the year 9999 both read as MaxValue, so a date in that
        // year does not survive a round trip. This is why the dates further down end in 9998.
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("9999/12/31-00:00:00")), DateTime::MaxValue());
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("9999/01/01-00:00:00")), DateTime::MaxValue());
        // Where the number readers throw, AsDateTime answers MinValue: for an integer, for null,
        // for text that is no date and for 30 February. A caller cannot tell these cases from a
        // stored "Min".
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue(int64_t{5})), DateTime::MinValue());
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue()), DateTime::MinValue());
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("yesterday")), DateTime::MinValue());
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("2024/02/30-00:00:00")), DateTime::MinValue());
        // Texts only the general parser reads.
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("2024-03-01T18:05:09Z")), DateTime(2024, 3, 1, 18, 5, 9));
        EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue("03/01/2024 18:05:09")), DateTime(2024, 3, 1, 18, 5, 9));

        // Covers a time just after the start of year 1, a leap day, fractions of a second and the
        // last moment before the year 9999.
        const DateTime dates[] = {DateTime(1, 1, 1, 0, 0, 1), DateTime(1970, 1, 1), DateTime(2000, 2, 29, 23, 59, 59, 999),
                                  DateTime(2024, 12, 31, 12, 0, 0, 1), DateTime(9998, 12, 31, 23, 59, 59, 999)};
        for (DateTime date : dates)
        {
            // The stored text has whole seconds, so the expected date drops the ticks past the
            // last full second: 23:59:59.999 becomes 23:59:59.
            DateTime withoutFraction(date.Ticks() - date.Ticks() % Platform::TimeSpan::k_ticksPerSecond);
            EXPECT_EQ(JsonWrapper::AsDateTime(JsonValue(JsonWrapper::DateToString(date))), withoutFraction) << date.ToString();
        }
    }

    // Refusals come in two forms. Text with the wrong shape or number of components logs an error
    // and answers a fallback; a value that is not text, or a component that cannot be read,
    // throws.
    TEST(JsonTypedReaders, VectorTextsNeedTheirExactComponentCount)
    {
        // Has to exist before the first read, because the test counts and searches the messages
        // logged from here on.
        Platform::LogCapture log;
        EXPECT_EQ(JsonWrapper::AsVector2(JsonValue("(1.5,2)")), Platform::Vector2(1.5f, 2));
        EXPECT_EQ(JsonWrapper::AsVector2(JsonValue("( 1.5 , -2 )")), Platform::Vector2(1.5f, -2));
        EXPECT_EQ(JsonWrapper::AsVector3(JsonValue("(1,2,3)")), Platform::Vector3(1, 2, 3));
        EXPECT_EQ(JsonWrapper::AsColor32(JsonValue("(10,20,30,40)")), Platform::Color32(10, 20, 30, 40));
        // The quaternion comes back with its length of 2, so reading does not normalise it.
        EXPECT_EQ(JsonWrapper::AsQuaternion(JsonValue("(0,0,0,2)")), Platform::Quaternion(0, 0, 0, 2));
        // Checked before the malformed texts below, which log errors themselves.
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0);

        // The right number of components is not enough; without the parentheses the text is
        // refused.
        EXPECT_EQ(JsonWrapper::AsVector2(JsonValue("1.5,2")), Platform::Vector2::Zero());
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot deserialize to Vector2 : 1.5,2"));
        EXPECT_EQ(JsonWrapper::AsVector2(JsonValue("(1,2,3)")), Platform::Vector2::Zero());
        EXPECT_EQ(JsonWrapper::AsVector3(JsonValue("(1,2)")), Platform::Vector3::Zero());
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot deserialize to Vector3 : (1,2)"));
        // The fallback for a colour is opaque magenta, not zero as for the vectors.
        EXPECT_EQ(JsonWrapper::AsColor32(JsonValue("(10,20,30)")), Platform::Color32(255, 0, 255, 255));
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot deserialize to Color32 : (10,20,30)"));
        EXPECT_EQ(JsonWrapper::AsQuaternion(JsonValue("(1,2,3)")), Platform::Quaternion::Identity());
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot deserialize to Quaternion : (1,2,3)"));

        EXPECT_EQ(Outcome([] { JsonWrapper::AsVector2(JsonValue()); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsVector2(JsonValue(int64_t{1})); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsVector2(JsonValue("(a,1)")); }), Error::Format);
        // A channel is a whole number from 0 to 255: 256 parses but does not fit, which gives
        // Range, while 0.5 is no integer at all, which gives Format.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsColor32(JsonValue("(256,0,0,0)")); }), Error::Range);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsColor32(JsonValue("(0.5,0,0,0)")); }), Error::Format);
    }

    // One channel above 1 makes the reader treat all four as bytes, alpha included, so mixing both
    // ranges in one text changes the meaning of the small values.
    TEST(JsonTypedReaders, ColoursSwitchAllChannelsToTheByteRangeTogether)
    {
        Platform::LogCapture log;
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("(1,0,0.5,1)")), Platform::Color(1, 0, 0.5f, 1));
        // The last two of the eight digits are alpha: hexadecimal 80 is 128, hence 128 / 255. With
        // six digits, as in the next check, alpha is 1.
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("#FF000080")), Platform::Color(1, 0, 0, 128 / 255.0f));
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("#00ff00")), Platform::Color(0, 1, 0, 1));
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("white")), Platform::Color(1, 1, 1, 1));
        // Checks entries of every level, so a stray warning about the range would fail here too.
        EXPECT_EQ(log.Entries().size(), 0u);

        // 255 exceeds 1, so each channel is divided by 255. The alpha of 1 turns into 1 / 255,
        // nearly transparent, although 1 would mean opaque in the 0 to 1 range.
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("(255,0,0,1)")), Platform::Color(1, 0, 0, 1 / 255.0f));
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "Colour passed with value(s) outside of range [0-1]. Assuming range [0-255]."));
        // In the byte range 127.9 is cut to 127 before the division, and 300 is held at 255 and
        // gives 1.
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("(127.9,300,0,255)")), Platform::Color(127 / 255.0f, 1, 0, 1));
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("(1,2)")), Platform::Color(1, 0, 1, 1));
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot deserialize to Color : (1,2)"));
        // Five hexadecimal digits fit neither the six-digit nor the eight-digit form, so the
        // magenta fallback is answered.
        EXPECT_EQ(JsonWrapper::AsColor(JsonValue("#12345")), Platform::Color(1, 0, 1, 1));
    }

    TEST(JsonTypedReaders, EnumerationsAreReadByExactMemberName)
    {
        EXPECT_EQ(JsonWrapper::AsEnum<Fruit>(JsonValue("Pear")), Fruit::Pear);
        EXPECT_EQ(JsonWrapper::AsEnum<Fruit>(JsonValue(" Banana ")), Fruit::Banana);
        // Digits in text are taken as the underlying number, and 7 is Banana. The same form lets 3
        // through in the next check although no member has that value, so callers can receive
        // unnamed values.
        EXPECT_EQ(JsonWrapper::AsEnum<Fruit>(JsonValue("7")), Fruit::Banana);
        EXPECT_EQ(JsonWrapper::AsEnum<Fruit>(JsonValue("3")), static_cast<Fruit>(3));
        EXPECT_EQ(JsonWrapper::AsEnum<Holder::Size>(JsonValue("Large")), Holder::Large);
        // Names are case-sensitive, and a JSON integer is refused even though digits in text are
        // accepted.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsEnum<Fruit>(JsonValue("pear")); }), Error::Format);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsEnum<Fruit>(JsonValue(int64_t{1})); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsEnum<Fruit>(JsonValue()); }), Error::Type);

        EXPECT_EQ(JsonWrapper::EnumToString(Fruit::Banana), "Banana");
        // A value without a member is written as its digits, which AsEnum reads back to the same
        // value.
        EXPECT_EQ(JsonWrapper::EnumToString(static_cast<Fruit>(3)), "3");
        // The parentheses round the expected vector keep the macro from splitting its arguments at
        // the comma inside the braces.
        EXPECT_EQ(JsonWrapper::AsEnumList<Fruit>(Parse("[\"Banana\",\"Apple\"]")), (std::vector<Fruit>{Fruit::Banana, Fruit::Apple}));
        EXPECT_TRUE(JsonWrapper::AsEnumList<Fruit>(JsonValue()).empty());
    }

    // AsList treats null as an empty list and is lenient with int32_t and float elements, but
    // double, int64_t and string elements must already have a fitting kind. AsArray, tested next,
    // differs on both points.
    TEST(JsonTypedReaders, ListsConvertOnlyIntegersFloatsAndVectors)
    {
        EXPECT_TRUE(JsonWrapper::AsList<int32_t>(JsonValue()).empty());
        // Doubles round with halves to even, so 2.5 gives 2 and 3.5 gives 4; the text "4" is
        // parsed, true counts as 1 and null as 0.
        EXPECT_EQ(JsonWrapper::AsList<int32_t>(Parse("[2.5,3.5,\"4\",true,null,-7]")), (std::vector<int32_t>{2, 4, 4, 1, 0, -7}));
        EXPECT_EQ(JsonWrapper::AsList<float>(Parse("[1,0.5,\"2\"]")), (std::vector<float>{1, 0.5f, 2}));
        EXPECT_EQ(JsonWrapper::AsList<double>(Parse("[2.5]")), std::vector<double>{2.5});
        EXPECT_EQ(JsonWrapper::AsList<int64_t>(Parse("[1,-2]")), (std::vector<int64_t>{1, -2}));
        EXPECT_EQ(JsonWrapper::AsList<std::string>(Parse("[\"a\",null]")), (std::vector<std::string>{"a", ""}));
        EXPECT_EQ(JsonWrapper::AsList<Platform::Vector2>(Parse("[\"(1,2)\"]")), std::vector<Platform::Vector2>{Platform::Vector2(1, 2)});
        EXPECT_EQ(JsonWrapper::AsList<JsonValue>(Parse("[1,\"a\"]")).size(), 2u);

        // A whole number in a list of doubles is refused, although AsDouble accepts the same
        // 64-bit integer on its own. Writers must therefore keep the decimal point.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsList<double>(Parse("[2]")); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsList<int64_t>(Parse("[2.0]")); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsList<std::string>(Parse("[1]")); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsList<int32_t>(Parse("{\"a\":1}")); }), Error::Type);
        // 3000000000 is above 2147483647 and raises a range error here, whereas AsInt would cut it
        // to 32 bits.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsList<int32_t>(Parse("[3000000000]")); }), Error::Range);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsList<int32_t>(Parse("[\"x\"]")); }), Error::Format);
    }

    TEST(JsonTypedReaders, ArraysConvertEveryElementAndNeedAnArray)
    {
        // Elements that are not strings are turned into text: null into an empty string, true into
        // "True" with a capital letter.
        EXPECT_EQ(JsonWrapper::AsArray<std::string>(Parse("[\"a\",null,5,true,2.5]")),
                  (std::vector<std::string>{"a", "", "5", "True", "2.5"}));
        // Text is matched without regard to case, a number is true unless it is zero, and null is
        // false. A word such as "yes" is refused below.
        EXPECT_EQ(JsonWrapper::AsArray<bool>(Parse("[\"TRUE\",0,null,2.5]")), (std::vector<bool>{true, false, false, true}));
        EXPECT_EQ(JsonWrapper::AsArray<double>(Parse("[1,\"2.5\"]")), (std::vector<double>{1, 2.5}));
        // Null is not taken for an empty array, unlike in AsList.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsArray<int32_t>(JsonValue()); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsArray<bool>(Parse("[\"yes\"]")); }), Error::Format);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsArray<std::string>(Parse("[[1]]")); }), Error::Type);
    }

    TEST(JsonTypedReaders, TypedDictionariesKeepOrderAndRefuseNullValues)
    {
        // The result is a vector of pairs in the order of the text, b before a, not sorted by key.
        // The values convert as 2 from "2", 2 from 1.5 by rounding to even, and 1 from true.
        auto amounts = JsonWrapper::AsDictionary<std::string, int32_t>(Parse("{\"b\":\"2\",\"a\":1.5,\"c\":true}"));
        EXPECT_EQ(amounts, (std::vector<std::pair<std::string, int32_t>>{{"b", 2}, {"a", 2}, {"c", 1}}));
        auto byNumber = JsonWrapper::AsDictionary<int32_t, float>(Parse("{\"3\":0.5,\"1\":2}"));
        EXPECT_EQ(byNumber, (std::vector<std::pair<int32_t, float>>{{3, 0.5f}, {1, 2.0f}}));

        // A null value is refused for a number, though AsList would make it 0. For string values,
        // checked at the end, null becomes an empty string.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsDictionary<std::string, int32_t>(Parse("{\"a\":null}")); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsDictionary<std::string, int32_t>(Parse("[1]")); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsDictionary<std::string, int32_t>(JsonValue()); }), Error::Type);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsDictionary<int32_t, int32_t>(Parse("{\"x\":1}")); }), Error::Format);
        // "1" and "01" are different members in the text but the same key once converted to an
        // integer, and the clash is reported as a format error.
        EXPECT_EQ(Outcome([] { JsonWrapper::AsDictionary<int32_t, int32_t>(Parse("{\"1\":1,\"01\":2}")); }), Error::Format);
        EXPECT_EQ((JsonWrapper::AsDictionary<std::string, std::string>(Parse("{\"a\":null}"))),
                  (std::vector<std::pair<std::string, std::string>>{{"a", ""}}));
    }

    TEST(JsonTypedReaders, KeyedReadersConvertAndNameTheMemberInTheirErrors)
    {
        JsonValue data = Parse("{\"n\":\"12\",\"d\":2.5,\"b\":\"false\",\"nothing\":null}");
        EXPECT_EQ(JsonWrapper::GetValueOrAssert<int32_t>(data, "n"), 12);
        // 2.5 lies halfway between 2 and 3 and goes to the even 2.
        EXPECT_EQ(JsonWrapper::GetValueOrAssert<int64_t>(data, "d"), 2);
        EXPECT_EQ(JsonWrapper::GetValueOrAssert<std::string>(data, "d"), "2.5");
        EXPECT_FALSE(JsonWrapper::GetValueOrAssert<bool>(data, "b"));
        // A string member that does not exist reads as an empty string, so absence alone raises no
        // error for this type.
        EXPECT_EQ(JsonWrapper::GetValueOrAssert<std::string>(data, "missing"), "");
        try
        {
            JsonWrapper::GetValueOrAssert<int32_t>(data, "nothing");
            // Reached when nothing was thrown; without it the test would pass silently in that
            // case.
            FAIL() << "a null member has no integer";
        }
        catch (const JsonTypeError& error)
        {
            // The member's name has to appear in the message inside quotation marks, so that a
            // failed read can be traced to its place in the data.
            EXPECT_NE(std::string(error.what()).find("\"nothing\""), std::string::npos) << error.what();
        }
    }

    TEST(JsonTypedReaders, RecordsRoundTripThroughListsAndText)
    {
        Animal zebra;
        zebra.m_name = "Zebra";
        zebra.m_legs = 4;
        Animal heron;
        heron.m_name = "Heron";
        heron.m_legs = 2;
        std::vector<Animal> animals{zebra, heron};

        std::string text = JsonWrapper::Serialize(JsonWrapper::SerializeListOfSerializables(animals));
        EXPECT_EQ(text, "[{\"Name\":\"Zebra\",\"Legs\":4},{\"Name\":\"Heron\",\"Legs\":2}]");
        std::vector<Animal> back = JsonWrapper::AsListOfSerializables<Animal>(Parse(text));
        // Stops the test on a wrong size, since the next lines index the second element.
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1].m_name, "Heron");
        EXPECT_EQ(back[1].m_legs, 2);
        EXPECT_EQ(Outcome([] { JsonWrapper::AsListOfSerializables<Animal>(JsonValue()); }), Error::Type);

        std::vector<std::unique_ptr<Animal>> owned;
        owned.push_back(std::make_unique<Animal>(zebra));
        // An empty pointer is written as null and keeps its place, so positions in the output
        // match those in the list.
        owned.push_back(nullptr);
        EXPECT_EQ(JsonWrapper::Serialize(JsonWrapper::SerializeIListOfSerializables(owned)), "[{\"Name\":\"Zebra\",\"Legs\":4},null]");

        EXPECT_EQ(CoreFramework::Json::SerializableExtensions::SerializeToString(zebra), "{\"Name\":\"Zebra\",\"Legs\":4}");
        Animal read;
        SerializableExtensions::DeserializeString(read, std::string("{\"Name\":\"Okapi\",\"Legs\":4}"));
        EXPECT_EQ(read.m_name, "Okapi");
        // Text that does not parse throws nothing here. Deserialize is called with null instead,
        // and Animal notes that in its flag.
        SerializableExtensions::DeserializeString(read, std::string("{oops"));
        EXPECT_TRUE(read.m_sawNull);
        EXPECT_EQ(JsonWrapper::AsSerializable<Animal>(Parse("{\"Name\":\"Ibis\",\"Legs\":2}")).m_name, "Ibis");
    }

    TEST(JsonTypedReaders, PlainValueWritersKeepTheKindsOfTheirItems)
    {
        JsonArray ints = JsonWrapper::SerializeListOfTypes(std::vector<int32_t>{1, 2});
        // The items stay integers and are not widened to doubles on the way into the array.
        EXPECT_TRUE(ints[0].IsInt());
        std::vector<double> doubles{2.0, 2.5};
        std::string text = JsonWrapper::Serialize(JsonWrapper::SerializeArrayOfTypes(doubles));
        // 2.0 keeps its decimal point. Written as 2 it would be parsed as an integer, and
        // AsList<double> would refuse it.
        EXPECT_EQ(text, "[2.0,2.5]");
        // What a record writes as doubles reads back as doubles.
        EXPECT_EQ(JsonWrapper::AsList<double>(Parse(text)), doubles);
        EXPECT_EQ(JsonWrapper::Serialize(JsonWrapper::SerializeIListOfTypes(std::vector<std::string>{"a", "b"})), "[\"a\",\"b\"]");
    }
}
