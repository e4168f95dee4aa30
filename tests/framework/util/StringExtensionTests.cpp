/*
 * Checks string helpers with literal inputs and outputs, from comparing and trimming to URL and
 * Base64 conversion. Strings are UTF-8 throughout, so several cases use multi-byte characters to
 * show that work is done on whole characters where that matters. Bad input gives a plain result,
 * such as no match or an empty string, instead of an exception.
 */
#include "framework/util/StringExtension.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CoreFramework::StringComparator;
using CoreFramework::StringExtension;
using CoreFramework::TextEncoding;

TEST(UtilStringExtensionTest, MatchesByComparator)
{
    struct Case
    {
        const char* first;
        const char* other;
        StringComparator comparator;
        bool expected;
    };
    // Comparison is by exact case. An empty needle is contained in anything, and a needle longer
    // than the text, as in "ab" against "abc", is simply no match.
    const Case cases[] = {
        {"Profanity/Blacklist.json", "Profanity/Blacklist.json", StringComparator::Identical, true},
        {"Profanity/Blacklist.json", "profanity/blacklist.json", StringComparator::Identical, false},
        {"", "", StringComparator::Identical, true},
        {"Localisation/English/Framework.json", "English", StringComparator::Contains, true},
        {"Localisation/English/Framework.json", "French", StringComparator::Contains, false},
        {"Localisation/English/Framework.json", "Localisation/", StringComparator::StartsWith, true},
        {"Localisation/English/Framework.json", "English", StringComparator::StartsWith, false},
        {"Localisation/English/Framework.json", ".json", StringComparator::EndsWith, true},
        {"Localisation/English/Framework.json", ".png", StringComparator::EndsWith, false},
        {"ab", "abc", StringComparator::StartsWith, false},
        {"ab", "", StringComparator::Contains, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringExtension::Matches(c.first, c.other, c.comparator), c.expected)
            << c.first << " / " << c.other << " / " << static_cast<int>(c.comparator);
}

TEST(UtilStringExtensionTest, UnknownComparatorIsLoggedAndNoMatch)
{
    Platform::LogCapture log;
    // The cast makes a value outside the enumeration. Even two equal strings do not match then,
    // and the error names the number and both texts.
    EXPECT_FALSE(StringExtension::Matches("a", "a", static_cast<StringComparator>(7)));
    EXPECT_EQ(log.Messages(Platform::LogLevel::Error),
              (std::vector<std::string>{"Unknown comparator '7'. Could not compare 'a' and 'a'"}));
}

TEST(UtilStringExtensionTest, ContainedWords)
{
    // With no words to look for, "any" is false and "all" is true, so callers with an empty list
    // get opposite answers from the two methods.
    EXPECT_FALSE(StringExtension::ContainsAny("badword", {}));
    EXPECT_TRUE(StringExtension::ContainsAll("badword", {}));
    EXPECT_TRUE(StringExtension::ContainsAny("badword", {"good", "word"}));
    EXPECT_FALSE(StringExtension::ContainsAny("badword", {"good", "Word"}));
    EXPECT_TRUE(StringExtension::ContainsAll("badword", {"bad", "word"}));
    EXPECT_FALSE(StringExtension::ContainsAll("badword", {"bad", "words"}));
}

TEST(UtilStringExtensionTest, TrimmingCharacters)
{
    // White space is removed throughout the text, not just at its ends.
    EXPECT_EQ(StringExtension::TrimSpaces(" a \tb\n c\r "), "abc");
    // Unicode white space goes too (no-break space, ideographic space); other
    // characters, whatever their bytes, stay whole.
    EXPECT_EQ(StringExtension::TrimSpaces("\xC2\xA0" "caf\xC3\xA9\xE3\x80\x80" "x"), "caf\xC3\xA9" "x");
    EXPECT_EQ(StringExtension::TrimSpaces(""), "");

    EXPECT_EQ(StringExtension::TrimChars("a-b_c", "-_"), "abc");
    EXPECT_EQ(StringExtension::TrimChars("--", "-"), "");
    EXPECT_EQ(StringExtension::TrimChars("abc", ""), "abc");
    // "é" and "è" share their first byte: removing one must not cut the other.
    EXPECT_EQ(StringExtension::TrimChars("\xC3\xA9t\xC3\xA8" "!", "\xC3\xA9!"), "t\xC3\xA8");
}

TEST(UtilStringExtensionTest, FormatURLWritesSpacesAsPercent20)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Letters, digits and - _ . * pass unchanged, while ~ is encoded. A real plus sign becomes
    // %2B, so it cannot be mistaken for an encoded space. Other characters are written byte by
    // byte: é is C3 A9 in UTF-8 and gives %C3%A9.
    const Case cases[] = {
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"Murro Support - Version: 1.0.2 - UserID: 7F", "Murro%20Support%20-%20Version%3A%201.0.2%20-%20UserID%3A%207F"},
        {"x=1&y=/?#", "x%3D1%26y%3D%2F%3F%23"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"A-Z_a.z*09~", "A-Z_a.z*09%7E"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StringExtension::FormatURL(c.text), c.expected) << c.text;
}

TEST(UtilStringExtensionTest, Base64RoundTrips)
{
    struct Case
    {
        // A std::string keeps its length, which the case with a zero byte needs: its three bytes
        // 61 00 62 encode to "YQBi", whereas a C string would end after the first.
        std::string text;
        std::string base64;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"caf\xC3\xA9", "Y2Fmw6k="},
        {std::string("a\0b", 3), "YQBi"},
        {"\xF0\x9F\x90\xA2", "8J+Qog=="},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StringExtension::ToBase64(c.text), c.base64) << c.text;
        EXPECT_EQ(StringExtension::ParseBase64(c.base64), c.text) << c.base64;
    }
}

TEST(UtilStringExtensionTest, Base64InOtherEncodings)
{
    // Unicode here means UTF-16 with the low byte first: "Aé" becomes 41 00 E9 00, and those four
    // bytes give "QQDpAA==".
    EXPECT_EQ(StringExtension::ToBase64("A\xC3\xA9", TextEncoding::Unicode), "QQDpAA==");
    EXPECT_EQ(StringExtension::ParseBase64("QQDpAA==", TextEncoding::Unicode), "A\xC3\xA9");
    // A character outside the basic plane travels as a surrogate pair.
    std::string turtle = "\xF0\x9F\x90\xA2";
    EXPECT_EQ(StringExtension::ParseBase64(StringExtension::ToBase64(turtle, TextEncoding::Unicode), TextEncoding::Unicode),
              turtle);
    // A character outside ASCII is encoded as one question mark, 3F. Decoding works on bytes
    // instead, so the two bytes C3 A9 in the next line come back as two question marks.
    EXPECT_EQ(StringExtension::ToBase64("\xC3\xA9", TextEncoding::ASCII), "Pw==");
    EXPECT_EQ(StringExtension::ParseBase64("w6k=", TextEncoding::ASCII), "??");
}

TEST(UtilStringExtensionTest, ParseBase64OfAnythingElseIsEmpty)
{
    // The cases cover foreign characters, wrong lengths and misplaced padding. Nothing is returned
    // in part: "Zm9v!A==" begins with a valid "foo" but still gives an empty string.
    for (const char* text : {"not base64!", "Zg=", "Zg", "Z===", "Zm9v!A==", "=Zg=", "Zg==Zg==", "===="})
        EXPECT_EQ(StringExtension::ParseBase64(text), "") << text;
    // Line breaks inside the text are skipped, as in wrapped Base64.
    EXPECT_EQ(StringExtension::ParseBase64("Zm9v\r\nYmFy"), "foobar");
    // Bytes that are not UTF-8 come back as replacement characters, never as broken text.
    EXPECT_EQ(StringExtension::ParseBase64("/2E="), "\xEF\xBF\xBD" "a");
}
