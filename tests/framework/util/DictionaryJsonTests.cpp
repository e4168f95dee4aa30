/*
 * Checks how parsed JSON objects become typed data, either as a whole map of one value type or as
 * single reads by key. Each test parses literal text, and most reach the members through Object
 * before handing them to the conversion under test. Whole-map conversion is lenient between
 * numbers and text, while the single reads return a default for absent or null members and throw
 * JsonException for the wrong kind. Log output is captured where an error should be reported
 * instead of thrown.
 */
#include "framework/util/Dictionary.h"
#include "framework/util/DictionaryUtils.h"

#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CoreFramework::Dictionary;
using CoreFramework::DictionaryUtils;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;
using CoreFramework::Json::JsonWrapper;

namespace
{
    JsonValue Parse(const char* text) { return JsonWrapper::Deserialize(text); }

    // Hands back a reference, so the parsed value must outlive its use. A temporary from Parse
    // lasts until the end of the full expression, which is enough for the one-line calls below.
    const JsonDictionary& Object(const JsonValue& value)
    {
        const JsonDictionary* object = value.TryObject();
        EXPECT_NE(object, nullptr);
        // Static because the reference returned must outlive this call. EXPECT_NE records a
        // failure without stopping, so a non-object still needs something valid to return.
        static const JsonDictionary k_empty;
        return object ? *object : k_empty;
    }

    template <class Map>
    std::vector<std::string> Keys(const Map& dictionary)
    {
        std::vector<std::string> keys;
        for (const auto& pair : dictionary) keys.push_back(pair.first);
        return keys;
    }
}

TEST(UtilDictionaryJsonTest, ToDictionaryConvertsEveryMemberInOrder)
{
    JsonValue data = Parse(R"({"zebra": 1, "ant": "2", "none": null, "big": 3.0})");
    // One int conversion covers four inputs: 1 stays 1, the text "2" is parsed to 2, null becomes
    // 0 and 3.0 becomes 3.
    auto ints = Dictionary::ToDictionary<int32_t>(Object(data));
    EXPECT_EQ(Keys(ints), (std::vector<std::string>{"zebra", "ant", "none", "big"}));
    EXPECT_EQ(ints.at("zebra"), 1);
    EXPECT_EQ(ints.at("ant"), 2);
    EXPECT_EQ(ints.at("none"), 0);
    EXPECT_EQ(ints.at("big"), 3);

    JsonValue mixed = Parse(R"({"n": 5, "s": "x", "t": true})");
    auto texts = Dictionary::ToDictionary<std::string>(Object(mixed));
    EXPECT_EQ(texts.at("n"), "5");
    EXPECT_EQ(texts.at("s"), "x");

    auto floats = Dictionary::ToDictionary<float>(Object(Parse(R"({"f": 2.5, "i": 4})")));
    EXPECT_FLOAT_EQ(floats.at("f"), 2.5f);
    EXPECT_FLOAT_EQ(floats.at("i"), 4.0f);

    auto flags = Dictionary::ToDictionary<bool>(Object(Parse(R"({"on": true, "off": false})")));
    EXPECT_TRUE(flags.at("on"));
    EXPECT_FALSE(flags.at("off"));
}

TEST(UtilDictionaryJsonTest, UnhandledTypesAreLoggedAndSkipped)
{
    Platform::LogCapture log;
    auto doubles = Dictionary::ToDictionary<double>(Object(Parse(R"({"a": 1.5, "b": 2.5})")));
    EXPECT_TRUE(doubles.empty());
    // The error is logged once per member, so the two members a and b give two identical messages
    // and no entries.
    EXPECT_EQ(log.Messages(Platform::LogLevel::Error),
              (std::vector<std::string>(2, "Type not handled Dictionary<string, double>")));

    // A value the conversion cannot read fails like any typed JSON read.
    EXPECT_THROW(Dictionary::ToDictionary<int32_t>(Object(Parse(R"({"a": "abc"})"))),
                 CoreFramework::Json::JsonException);

    CoreFramework::OrderedDictionary<std::string, int32_t> typed{{"keep", 1}};
    // The existing key is overwritten, 1 becoming 7, and the text "8" is converted to 8 under a
    // new key.
    Dictionary::AddPropertyToDictionary(JsonDictionary::Member{"keep", JsonValue(7)}, typed);
    Dictionary::AddPropertyToDictionary(JsonDictionary::Member{"new", JsonValue("8")}, typed);
    EXPECT_EQ(typed.at("keep"), 7);
    EXPECT_EQ(typed.at("new"), 8);
}

TEST(UtilDictionaryJsonTest, TypedReadsOfAnObject)
{
    JsonValue data = Parse(R"({"count": 12, "ratio": 0.25, "done": true, "name": "Hawksbill",
                               "nothing": null, "since": "2024/03/05-10:20:30", "until": "Max"})");
    const JsonDictionary& object = Object(data);

    // The readers accept a JsonValue, a JsonDictionary reference or a pointer to one, and the
    // calls here mix the three forms.
    EXPECT_EQ(DictionaryUtils::GetInt(data, "count"), 12);
    EXPECT_EQ(DictionaryUtils::GetInt(object, "count", true), 12);
    EXPECT_FLOAT_EQ(DictionaryUtils::GetFloat(data, "ratio"), 0.25f);
    EXPECT_TRUE(DictionaryUtils::GetBool(&object, "done"));
    EXPECT_EQ(DictionaryUtils::GetString(data, "name"), "Hawksbill");
    EXPECT_EQ(DictionaryUtils::GetDateTime(data, "since"), Platform::DateTime(2024, 3, 5, 10, 20, 30));
    EXPECT_EQ(DictionaryUtils::GetDateTime(object, "until"), Platform::DateTime::MaxValue());

    // Absent keys, null members and a missing object.
    for (const char* key : {"absent", "nothing"})
    {
        // Absent and null members read alike: no value for a string, the minimum date, and zero or
        // false for the rest.
        EXPECT_EQ(DictionaryUtils::GetString(data, key), std::nullopt) << key;
        EXPECT_EQ(DictionaryUtils::GetDateTime(data, key), Platform::DateTime::MinValue()) << key;
        EXPECT_EQ(DictionaryUtils::GetInt(data, key), 0) << key;
        EXPECT_FLOAT_EQ(DictionaryUtils::GetFloat(data, key), 0.0f) << key;
        EXPECT_FALSE(DictionaryUtils::GetBool(data, key)) << key;
    }
    const JsonDictionary* missing = nullptr;
    EXPECT_EQ(DictionaryUtils::GetString(missing, "name"), std::nullopt);
    EXPECT_EQ(DictionaryUtils::GetInt(missing, "count"), 0);

    // A member of the wrong kind is the JSON layer's error.
    EXPECT_THROW(DictionaryUtils::GetBool(data, "name"), CoreFramework::Json::JsonException);
    // GetString does not turn the number 12 into text, unlike ToDictionary<std::string>, which
    // gave "5" for 5.
    EXPECT_THROW(DictionaryUtils::GetString(data, "count"), CoreFramework::Json::JsonException);
}
