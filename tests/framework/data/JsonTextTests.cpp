/*
 * Pins down the JSON layer from text to value and back: what the reader accepts and which kind it
 * yields, how the writer escapes and formats, and how dictionaries keep order and find keys. Most
 * text passes through JsonWrapper::Deserialize and Serialize, and unreadable input is expected to
 * come out as a null value, not as an exception. The random tests use fixed seeds and compare
 * against from_chars or against a second trip through writer and reader. The file tests at the end
 * run on an engine fixture, because they need its folders and its log.
 */
#include "framework/data/FileSystem.h"
#include "framework/data/JsonFileUtils.h"
#include "framework/data/JsonReader.h"
#include "framework/data/JsonWrapper.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>

using namespace CoreFramework::Json;
using CoreFramework::FileSystem;

namespace
{
    // The text is a std::string and not a pointer, because one case holds a NUL in the middle and
    // needs its length kept.
    struct ReadCase
    {
        const char* name;
        std::string text;
        JsonValue expected;
    };

    TEST(JsonText, ReadsKindsAndAnswersNullForUnreadableText)
    {
        // A number without point or exponent is an int64_t while it fits and a double beyond that;
        // with either it is a double even when whole. Values too small for a double become 0.0,
        // while values too large make the whole text unreadable. The halfway case is 2^53 + 1,
        // midway between the doubles ending in 992 and 994, and goes to the one with the even
        // significand, 992. The case with 400 zeros and e-50 stands for 1e350, still above the
        // largest double, about 1.8e308.
        const ReadCase cases[] = {
            {"empty", "", JsonValue()},
            {"blank", "  \n\t ", JsonValue()},
            {"not json", "hello", JsonValue()},
            {"unclosed object", "{\"a\":1", JsonValue()},
            {"trailing comma", "[1,]", JsonValue()},
            {"two values", "5 6", JsonValue()},
            {"text after a nul", std::string("5\0{", 3), JsonValue()},
            {"null literal", "null", JsonValue()},
            {"integer", "5", JsonValue(int64_t{5})},
            {"negative integer", " -12 ", JsonValue(int64_t{-12})},
            {"decimal point", "5.0", JsonValue(5.0)},
            {"exponent without point", "1e5", JsonValue(100000.0)},
            {"smallest long", "-9223372036854775808", JsonValue(std::numeric_limits<int64_t>::min())},
            {"beyond long", "9223372036854775808", JsonValue(9223372036854775808.0)},
            {"below long", "-9223372036854775809", JsonValue(-9223372036854775808.0)},
            {"zero with a large exponent", "0e84", JsonValue(0.0)},
            {"zero with a negative exponent", "[0e-30]", JsonValue(JsonArray{JsonValue(0.0)})},
            {"too small for a double", "0.1e-323", JsonValue(0.0)},
            {"far too small", "1e-400", JsonValue(0.0)},
            {"too large for a double", "9e308", JsonValue()},
            {"far too large", "1e400", JsonValue()},
            {"exact halfway", "9007199254740993.0", JsonValue(9007199254740992.0)},
            {"text", "\"a\\u00e9\\n\"", JsonValue("a\xC3\xA9\n")},
            {"byte-order mark", "\xEF\xBB\xBF[true]", JsonValue(JsonArray{JsonValue(true)})},
            {"18 digits", "-123456789012345678", JsonValue(int64_t{-123456789012345678})},
            {"19 digits", "1234567890123456789", JsonValue(int64_t{1234567890123456789})},
            {"negative zero", "-0.0", JsonValue(-0.0)},
            {"exact power", "1e22", JsonValue(1e22)},
            {"inexact power", "1e23", JsonValue(1e23)},
            {"many fraction digits", "0.30000000000000004441", JsonValue(0.30000000000000004)},
            {"smallest normal", "2.2250738585072014e-308", JsonValue(2.2250738585072014e-308)},
            {"smallest subnormal", "4.9e-324", JsonValue(4.9e-324)},
            {"tiny with many digits", "0.00000000000000000000000000000000000000000000000000000000001e-300", JsonValue(0.0)},
            {"huge with a negative exponent", "1" + std::string(400, '0') + "e-50", JsonValue()},
            {"leading zero", "01", JsonValue()},
            {"lone minus", "-", JsonValue()},
            {"plus sign", "+1", JsonValue()},
            {"point without digits", "1.", JsonValue()},
            {"point first", ".5", JsonValue()},
            {"exponent without digits", "1e+", JsonValue()},
            {"missing comma", "[1 2]", JsonValue()},
            {"missing colon", "{\"a\" 1}", JsonValue()},
            {"missing member value", "{\"a\":}", JsonValue()},
            {"trailing member comma", "{\"a\":1,}", JsonValue()},
            {"leading comma", "[,1]", JsonValue()},
            {"key that is not a text", "{1:2}", JsonValue()},
            {"cut literal", "tru", JsonValue()},
            {"unknown escape", "\"\\x\"", JsonValue()},
            {"short unicode escape", "\"\\u12\"", JsonValue()},
            {"raw control character", "\"a\x01\"", JsonValue()},
            {"unclosed text", "\"abc", JsonValue()},
        };
        for (const ReadCase& c : cases)
        {
            JsonValue value = JsonWrapper::Deserialize(c.text);
            // The kind is checked apart from the value, so that an integer 5 in place of a double
            // 5.0 is reported whatever the equality operator makes of the two.
            EXPECT_EQ(value.Type(), c.expected.Type()) << c.name;
            EXPECT_EQ(value, c.expected) << c.name;
        }
        // The cast selects the overload that takes a C string, since a bare nullptr could match
        // several.
        EXPECT_TRUE(JsonWrapper::Deserialize(static_cast<const char*>(nullptr)).IsNull());
        EXPECT_TRUE(JsonWrapper::Deserialize(std::optional<std::string>()).IsNull());
    }

    TEST(JsonText, KeepsMemberOrderAndWritesCompactText)
    {
        EXPECT_EQ(JsonWrapper::Serialize(JsonWrapper::Deserialize("{\"b\":1,\"a\":2}")), "{\"b\":1,\"a\":2}");
        EXPECT_EQ(JsonWrapper::Serialize(JsonWrapper::Deserialize("{ \"z\" : [ 1 , { \"y\" : null } ] ,\n \"x\" : false }")),
                  "{\"z\":[1,{\"y\":null}],\"x\":false}");
        // A repeated key keeps its first position and its last value, in
        // small objects and in those large enough for a key index.
        EXPECT_EQ(JsonWrapper::Serialize(JsonWrapper::Deserialize("{\"a\":1,\"b\":2,\"a\":3}")), "{\"a\":3,\"b\":2}");
        std::string large = "{";
        std::string expected = "{";
        for (int i = 0; i < 40; ++i)
        {
            // Both texts are built side by side. They differ at k3, where the expected text
            // already holds the [] that the input supplies at its very end.
            large += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
            expected += "\"k" + std::to_string(i) + "\":" + (i == 3 ? std::string("[]") : std::to_string(i)) + ",";
        }
        large += "\"k3\":[]}";
        // Turns the comma after the last member into the closing brace.
        expected.back() = '}';
        JsonValue read = JsonWrapper::Deserialize(large);
        EXPECT_EQ(JsonWrapper::Serialize(read), expected);
        EXPECT_EQ(read.TryObject()->Count(), 40u);
        EXPECT_TRUE(read["k3"].IsArray());
    }

    TEST(JsonText, ReadsEveryDoubleAsFromCharsDoes)
    {
        // The reader converts most decimals itself; from_chars is the
        // reference for correct rounding.
        std::mt19937_64 random(5);
        // At most 18 digits, so the number always fits int64_t. With exponents from -40 to 40 the
        // results stay far inside the range of a double, and from_chars never reports overflow or
        // underflow here.
        std::uniform_int_distribution<int64_t> digits(0, 999'999'999'999'999'999);
        std::uniform_int_distribution<int> exponents(-40, 40);
        std::uniform_int_distribution<int> lengths(1, 19);
        for (int i = 0; i < 20000; ++i)
        {
            // Cutting the digits to a random length gives short numbers as good a chance as long
            // ones. Lengths beyond the text simply keep all of it.
            std::string text = std::to_string(digits(random)).substr(0, static_cast<size_t>(lengths(random)));
            // A position of 0 means no point, which also avoids texts such as ".5" that the reader
            // refuses. For "1234" a draw of 6 gives 6 % 4 = 2, hence "12.34".
            size_t point = static_cast<size_t>(lengths(random)) % text.size();
            if (point > 0) text.insert(point, ".");
            if (i % 2) text += "e" + std::to_string(exponents(random));
            // Without a point or an exponent the reader would answer an integer, and the IsDouble
            // check below would fail.
            if (text.find_first_of(".e") == std::string::npos) text += ".0";
            if (text[0] == '0' && text.size() > 1 && text[1] != '.' && text[1] != 'e') text.erase(0, 1);
            double expected = 0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            JsonValue value = JsonWrapper::Deserialize(text);
            ASSERT_TRUE(value.IsDouble()) << text;
            // Exact equality, not a tolerance: a result off by one unit in the last place counts
            // as wrong.
            ASSERT_EQ(*value.TryDouble(), expected) << text;
        }
    }

    TEST(JsonText, EscapesEverythingOutsidePrintableAscii)
    {
        struct Case
        {
            std::string text;
            std::string json;
        };
        const Case cases[] = {
            {"\xC3\xA9", "\"\\u00e9\""},
            {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
            {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
            {std::string("\x01\x7F", 2), "\"\\u0001\\u007f\""},
            {std::string("\0", 1), "\"\\u0000\""},
            {"\xE2\x82\xAC", "\"\\u20ac\""},
            {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
            {"a\xFF" "b", "\"a\\ufffdb\""},
            {"\xE2\x82", "\"\\ufffd\\ufffd\""},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(JsonWrapper::Serialize(JsonValue(c.text)), c.json) << c.json;
            // Valid text reads back exactly.
            if (c.json.find("fffd") == std::string::npos)
            {
                // Cases with a replacement are left out, as the original byte is gone: FF would
                // come back as EF BF BD.
                EXPECT_EQ(JsonWrapper::Deserialize(c.json), JsonValue(c.text)) << c.json;
            }
        }
    }

    // Writes a raw text as a JSON string with only the characters JSON
    // requires escaped, so that its other bytes reach the reader as they are.
    std::string RawJsonString(std::string_view bytes)
    {
        std::string text = "\"";
        for (char c : bytes)
        {
            // Both characters lie above 0x20, so after the backslash they fall through to the
            // plain append at the end of the loop.
            if (c == '"' || c == '\\') text += '\\';
            // The cast matters where char is signed: a byte such as 0xC3 would be negative there,
            // pass as a control character and be escaped instead of reaching the reader raw.
            if (static_cast<unsigned char>(c) < 0x20)
            {
                // Room for a backslash, the u, four digits and the terminator, seven in all.
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned char>(c));
                text += escape;
                continue;
            }
            text += c;
        }
        return text + "\"";
    }

    TEST(JsonText, ReplacesWhatIsNotUtf8AlikeWhenReadingAndWriting)
    {
        const std::string replacement = "\xEF\xBF\xBD";
        struct Case
        {
            const char* name;
            std::string json;
            std::string text;
        };
        // A high surrogate is replaced alone and what follows it is read afresh, so in the d83d
        // d83d de00 case the second one still pairs with the low surrogate. Raw bytes that are not
        // valid UTF-8 are replaced one by one, not once per sequence: three for the encoded
        // surrogate, four for the form past U+10FFFF. F4 8F BF BF is U+10FFFF itself, the last one
        // accepted.
        const Case reads[] = {
            {"lone high surrogate", "\"\\ud800\"", replacement},
            {"lone low surrogate", "\"a\\udc00b\"", "a" + replacement + "b"},
            {"high surrogate before a plain escape", "\"\\ud83d\\u0041\"", replacement + "A"},
            {"high surrogate before a high surrogate", "\"\\ud83d\\ud83d\\ude00\"", replacement + "\xF0\x9F\x98\x80"},
            {"surrogate pair", "\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
            {"invalid byte", "\"a\xFF" "b\"", "a" + replacement + "b"},
            {"encoded surrogate", "\"\xED\xA0\x80\"", replacement + replacement + replacement},
            {"overlong form", "\"\xC0\xAF\"", replacement + replacement},
            {"past U+10FFFF", "\"\xF4\x90\x80\x80\"", replacement + replacement + replacement + replacement},
            {"cut sequence", "\"\xE2\x82\"", replacement + replacement},
            {"valid sequences", "\"\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF\"", "\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF"},
        };
        for (const Case& c : reads) EXPECT_EQ(JsonWrapper::Deserialize(c.json), JsonValue(c.text)) << c.name;

        // The bytes of an encoded surrogate are written as replacements, not
        // as a surrogate escape that the reader would refuse.
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(std::string("\xED\xA0\x80"))), "\"\\ufffd\\ufffd\\ufffd\"");
        // Keys too: two keys that both read as U+FFFD are one member.
        JsonValue object = JsonWrapper::Deserialize("{\"\xFF\":1,\"\xFE\":2}");
        // Replacement comes before the key lookup, so the second member counts as a repeated key
        // and its value 2 wins.
        EXPECT_EQ(JsonWrapper::Serialize(object), "{\"\\ufffd\":2}");
    }

    TEST(JsonText, WhatTheWriterWritesReadsBackAsTheSameValue)
    {
        // Texts of arbitrary bytes, leaning towards the bytes of UTF-8's
        // edges: each is written, read back, and written again unchanged,
        // and the reader replaces exactly what the writer replaces.
        std::mt19937 random(11);
        // Bytes next to a rule: 1F, 22 and 5C touch the JSON escapes, C0, C1, F5 and FF never
        // occur in UTF-8, and E0, ED, F0 and F4 narrow the range of the byte after them. E2, 82
        // and AC together form a valid three-byte character.
        const unsigned char edges[] = {0x00, 0x1F, 0x22, 0x5C, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                       0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 'a', 0xE2, 0x82, 0xAC};
        std::uniform_int_distribution<int> lengths(0, 24);
        std::uniform_int_distribution<int> anyByte(0, 255);
        std::uniform_int_distribution<size_t> edge(0, std::size(edges) - 1);
        for (int i = 0; i < 5000; ++i)
        {
            std::string bytes;
            int length = lengths(random);
            // Even positions take any byte and odd ones an edge byte, so broken and whole
            // sequences both turn up next to ordinary bytes.
            for (int k = 0; k < length; ++k)
                bytes += static_cast<char>(k % 2 ? edges[edge(random)] : static_cast<unsigned char>(anyByte(random)));
            // A third of the texts also gets a long plain run with the same bytes again behind it,
            // up to 24 + 80 + 24 = 128 bytes. The right side is built in full before the append,
            // so it copies the bytes as they were.
            if (i % 3 == 0) bytes += std::string(80, 'x') + bytes;

            std::string written = JsonWrapper::Serialize(JsonValue(bytes));
            JsonValue back = JsonWrapper::Deserialize(written);
            ASSERT_TRUE(back.IsString()) << written;
            // After one trip the invalid bytes have become U+FFFD, which is valid text, so a
            // second write must change nothing.
            ASSERT_EQ(JsonWrapper::Serialize(back), written);
            // Here the reader meets the original bytes, while above it met the writer's escapes.
            // Equal results mean that both replace the same bytes.
            ASSERT_EQ(JsonWrapper::Deserialize(RawJsonString(bytes)), back) << written;

            // The same bytes serve as key and value, so that the key can be compared with the text
            // already read back: keys must be treated just like values.
            JsonDictionary record{{bytes, JsonValue(bytes)}};
            std::string recordText = JsonWrapper::Serialize(record);
            JsonValue recordBack = JsonWrapper::Deserialize(recordText);
            ASSERT_TRUE(recordBack.IsObject()) << recordText;
            ASSERT_EQ(recordBack.TryObject()->KeyAt(0), *back.TryString());
            ASSERT_EQ(JsonWrapper::Serialize(recordBack), recordText);
        }
    }

    TEST(JsonText, WritesNumbersSoThatTheyReadBackAsTheSameKind)
    {
        // A float is written with the digits that identify it as a float, 0.1 and not
        // 0.10000000149011612. Whole doubles keep a ".0", also before an exponent, as otherwise
        // 2.0 would read back as an integer. NaN and the infinities have no JSON number form and
        // are written as strings.
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(7)), "7");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(int64_t{-7})), "-7");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(0.5f)), "0.5");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(0.1f)), "0.1");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(2.0)), "2.0");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(1e20)), "1.0e+20");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(std::nan(""))), "\"NaN\"");
        EXPECT_EQ(JsonWrapper::Serialize(JsonValue(-std::numeric_limits<double>::infinity())), "\"-Infinity\"");

        // Includes both zeros, the smallest subnormal and the largest finite double. 0.1 + 0.2 is
        // 0.30000000000000004 and fails if the writer uses fewer than 17 significant digits.
        const double doubles[] = {0.0, -0.0, 2.0, 0.1, 0.1 + 0.2, 1e-7, 123456789.125, 5e-324, 1.7976931348623157e308, -2.5e-300};
        for (double d : doubles)
        {
            JsonValue back = JsonWrapper::Deserialize(JsonWrapper::Serialize(JsonValue(d)));
            ASSERT_TRUE(back.IsDouble()) << d;
            EXPECT_EQ(*back.TryDouble(), d);
            // 0.0 == -0.0 holds, so the comparison above would let a lost sign pass.
            EXPECT_EQ(std::signbit(*back.TryDouble()), std::signbit(d));
        }
        // The text carries no mark that it came from a float, so the way back goes through AsFloat
        // and must land on the very same float.
        const float floats[] = {0.1f, 3.0f, 1e30f, 1.17549435e-38f};
        for (float f : floats)
            EXPECT_EQ(JsonWrapper::AsFloat(JsonWrapper::Deserialize(JsonWrapper::Serialize(JsonValue(f)))), f);
        // The non-finite values come back through the number readers.
        EXPECT_TRUE(std::isnan(JsonWrapper::AsDouble(JsonWrapper::Deserialize(JsonWrapper::Serialize(JsonValue(std::nan("")))))));
        EXPECT_EQ(JsonWrapper::AsFloat(JsonWrapper::Deserialize(JsonWrapper::Serialize(JsonValue(-INFINITY)))), -INFINITY);
    }

    TEST(JsonText, RefusesNestingBeyondTheLimit)
    {
        auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
        // The limit is inclusive: k_maxDepth levels are read, and one more makes the text
        // unreadable.
        EXPECT_TRUE(JsonWrapper::Deserialize(nested(JsonReader::k_maxDepth)).IsArray());
        EXPECT_TRUE(JsonWrapper::Deserialize(nested(JsonReader::k_maxDepth + 1)).IsNull());
        // This text is unclosed and would be null anyway. What counts is that the reader gets
        // there without using up the call stack on a million levels.
        EXPECT_TRUE(JsonWrapper::Deserialize(std::string(1'000'000, '[')).IsNull());
        std::string objects;
        // Objects count towards the depth as well. The text is well formed, so this expectation
        // holds only while k_maxDepth is below 300.
        for (int i = 0; i < 300; ++i) objects += "{\"a\":";
        objects += "1" + std::string(300, '}');
        EXPECT_TRUE(JsonWrapper::Deserialize(objects).IsNull());
    }

    TEST(JsonText, LookupsTreatNullMembersAsAbsent)
    {
        JsonValue data = JsonWrapper::Deserialize("{\"n\":null,\"v\":3}");
        EXPECT_TRUE(JsonWrapper::GetValue(data, "n").IsNull());
        EXPECT_TRUE(JsonWrapper::GetValue(data, "missing").IsNull());
        EXPECT_EQ(JsonWrapper::GetValue(data, "v"), JsonValue(int64_t{3}));
        // A member that is present but null falls back to the default, just like a missing one.
        EXPECT_EQ(JsonWrapper::GetValueOrDefault(data, "n", 9), JsonValue(9));
        EXPECT_EQ(JsonWrapper::GetValueOrDefault(data, "missing", 9), JsonValue(9));
        EXPECT_EQ(JsonWrapper::GetValueOrDefault(data, "v", 9), JsonValue(int64_t{3}));
        // Compares addresses: both calls must refer to the same stored member and not to copies of
        // it.
        EXPECT_EQ(&JsonWrapper::GetValueOrAssert(data, "v"), &JsonWrapper::GetValue(data, "v"));
        // Lookups hide the null member, but it is still in the dictionary, so code that has to
        // tell null from missing can ask ContainsKey.
        EXPECT_TRUE(JsonWrapper::AsDictionary(data)->ContainsKey("n"));

        // Values that are not objects, and a null dictionary pointer, must give null answers, so
        // callers may chain lookups without checking the kind first.
        JsonValue array = JsonWrapper::Deserialize("[1]");
        JsonValue number(5);
        EXPECT_TRUE(JsonWrapper::GetValue(array, "v").IsNull());
        EXPECT_TRUE(JsonWrapper::GetValue(static_cast<const JsonDictionary*>(nullptr), "v").IsNull());
        EXPECT_EQ(JsonWrapper::AsDictionary(array), nullptr);
        EXPECT_EQ(JsonWrapper::AsDictionary(number), nullptr);
        EXPECT_EQ(JsonWrapper::AsDictionary(JsonValue::Null()), nullptr);
        // The pointer leads into the value itself, so it must not outlive data.
        EXPECT_EQ(JsonWrapper::AsDictionary(data), data.TryObject());
    }

    TEST(JsonText, CodeBuiltValuesKeepTheirKinds)
    {
        JsonDictionary dict = JsonWrapper::CreateJsonDictionary();
        dict.Set("i", 7);
        dict.Set("f", 0.5f);
        // An array created with a size starts with that many nulls, which show up in the text
        // below.
        dict.Set("list", JsonWrapper::CreateJsonArray(2));
        // Setting an existing key replaces the value in place: "i" stays the first member.
        dict.Set("i", 8);
        EXPECT_TRUE(dict.Get("i").IsInt());
        EXPECT_TRUE(dict.Get("f").IsFloat());
        EXPECT_EQ(JsonWrapper::Serialize(dict), "{\"i\":8,\"f\":0.5,\"list\":[null,null]}");
        // A negative size gives an empty array instead of being converted to a huge unsigned one.
        EXPECT_TRUE(JsonWrapper::CreateJsonArray(-1).empty());
    }

    TEST(JsonDictionaryTest, KeepsOrderAndFindsMembersInLargeObjects)
    {
        JsonDictionary dict;
        constexpr int k_count = 5000;
        // Inserted from the highest number down, so that insertion order differs from numeric
        // order: key k<i> sits at position 4999 - i.
        for (int i = k_count - 1; i >= 0; --i) dict.Set("k" + std::to_string(i), i);
        ASSERT_EQ(dict.Count(), static_cast<size_t>(k_count));
        EXPECT_EQ(dict.KeyAt(0), "k4999");
        for (int i = 0; i < k_count; ++i) ASSERT_EQ(dict.Get("k" + std::to_string(i)), JsonValue(i)) << i;

        // Removal keeps the order of the others and their lookups.
        EXPECT_TRUE(dict.Remove("k2500"));
        EXPECT_FALSE(dict.Remove("k2500"));
        EXPECT_FALSE(dict.ContainsKey("k2500"));
        EXPECT_EQ(dict.Get("k0"), JsonValue(0));
        EXPECT_EQ(dict.Get("k2499"), JsonValue(2499));
        // k2500 was at position 4999 - 2500 = 2499. Its removal moves k2499 down from 2500 to that
        // place, and the positions of all later members shift with it.
        EXPECT_EQ(dict.KeyAt(2499), "k2499");
        EXPECT_FALSE(dict.TryAdd("k1", 0));
        EXPECT_TRUE(dict.TryAdd("k2500", 1));
        // A key added again after removal goes to the end and does not get its old place back.
        EXPECT_EQ(dict.KeyAt(dict.Count() - 1), "k2500");

        // A copy carries its own index.
        JsonDictionary copied = dict;
        // One existing key is changed and one added, so a copy that shared members or index with
        // the source would show up in the checks on dict below.
        copied.Set("k7", "changed");
        copied.Set("new", 1);
        EXPECT_EQ(copied.Get("k7"), JsonValue("changed"));
        EXPECT_EQ(copied.Get("k4000"), JsonValue(4000));
        EXPECT_EQ(dict.Get("k7"), JsonValue(7));
        EXPECT_FALSE(dict.ContainsKey("new"));

        // Shrinking below the index threshold and growing again.
        JsonDictionary small{{"a", 1}, {"b", 2}};
        // Four beyond the threshold on top of the two members already there, so the object grows
        // past it for certain, whatever its value.
        const int extra = static_cast<int>(JsonDictionary::k_indexThreshold) + 4;
        for (int i = 0; i < extra; ++i) small.Set("x" + std::to_string(i), i);
        EXPECT_EQ(small.Get("x3"), JsonValue(3));
        // Takes the object back to its first two members, after which "c" is added and the lookups
        // must still be right.
        for (int i = 0; i < extra; ++i) small.Remove("x" + std::to_string(i));
        small.Set("c", 3);
        EXPECT_EQ(small.Keys(), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(small.Get("b"), JsonValue(2));
        // Copied after the shrinking, so whatever the larger size left behind must not tie the
        // copy to its source.
        JsonDictionary copy = small;
        copy.Set("b", 5);
        EXPECT_EQ(small.Get("b"), JsonValue(2));
    }

    TEST(JsonText, ReadsTextResourcesAsAnyValue)
    {
        EXPECT_TRUE(JsonWrapper::ParseJsonFromTextResource(std::nullopt).IsNull());
        EXPECT_TRUE(JsonWrapper::ParseJsonFromTextResource(std::string("[1,2]")).IsArray());
        // The same text is accepted two lines up: here the top level must be an object, and any
        // other kind gives null.
        EXPECT_TRUE(JsonWrapper::ParseJsonObjectText(std::string("[1,2]")).IsNull());
        EXPECT_TRUE(JsonWrapper::ParseJsonObjectText(std::string("{\"a\":1}")).IsObject());
    }

    class JsonFileTest : public Testing::EngineFixture
    {
    };

    TEST_F(JsonFileTest, ReadsOnlyObjectsFromFilesAndMissingFilesQuietly)
    {
        ASSERT_TRUE(FileSystem::WriteTextFile("[1,2]", "array.json", FileSystem::Location::Persistent));
        ASSERT_TRUE(FileSystem::WriteTextFile("{\"b\":1,\"a\":[true]}", "object.json", FileSystem::Location::Persistent));
        ASSERT_TRUE(FileSystem::WriteTextFile("{broken", "broken.json", FileSystem::Location::Persistent));
        // Drops what the fixture and the writes logged, so that the check below sees the reads
        // alone.
        m_log.Clear();

        // Valid JSON, yet null: files are held to the same rule as ParseJsonObjectText, with an
        // object at the top level.
        EXPECT_TRUE(JsonWrapper::ParseJsonFile("array.json", FileSystem::Location::Persistent).IsNull());
        EXPECT_TRUE(JsonWrapper::ParseJsonFile("broken.json", FileSystem::Location::Persistent).IsNull());
        EXPECT_TRUE(JsonWrapper::ParseJsonFile("missing.json", FileSystem::Location::Persistent).IsNull());
        // A wrong kind, broken text and a missing file must all pass without a log entry. Callers
        // see null in the three cases and cannot tell them apart.
        EXPECT_TRUE(m_log.Entries().empty());
        EXPECT_EQ(JsonWrapper::Serialize(JsonWrapper::ParseJsonFile("object.json", FileSystem::Location::Persistent)),
                  "{\"b\":1,\"a\":[true]}");
    }

    TEST_F(JsonFileTest, SavesValuesAsFilesUnlessTheOverwriteIsRefused)
    {
        JsonValue first(JsonDictionary{{"v", 1}});
        JsonValue second(JsonDictionary{{"v", 2}});
        // No callback is passed and no such file exists yet. The folder in the path has not been
        // made here either, so saving has to create it.
        EXPECT_TRUE(JsonFileUtils::SaveDataToJsonFile("Folder/data.json", first, FileSystem::Location::Cache));
        EXPECT_EQ(FileSystem::ReadTextFile("Folder/data.json", FileSystem::Location::Cache), "{\"v\":1}");

        std::string asked;
        // Receives the name as the caller passed it, not a full path. Answering false makes the
        // save return false and leaves the old contents in place.
        auto refuse = [&](const std::string& fileName) { asked = fileName; return false; };
        EXPECT_FALSE(JsonFileUtils::SaveDataToJsonFile("Folder/data.json", second, FileSystem::Location::Cache, refuse));
        EXPECT_EQ(asked, "Folder/data.json");
        EXPECT_EQ(FileSystem::ReadTextFile("Folder/data.json", FileSystem::Location::Cache), "{\"v\":1}");

        // With consent the file is replaced as a whole, so the text read back holds the second
        // value alone.
        EXPECT_TRUE(JsonFileUtils::SaveDataToJsonFile("Folder/data.json", second, FileSystem::Location::Cache,
                                                      [](const std::string&) { return true; }));
        EXPECT_EQ(FileSystem::ReadTextFile("Folder/data.json", FileSystem::Location::Cache), "{\"v\":2}");
    }
}
