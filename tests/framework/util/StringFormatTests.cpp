/*
 * Runs format strings through tables of expected output, moving from placeholder syntax to plain
 * argument text, number patterns and finally culture. A placeholder that cannot be read is copied
 * as it stands, whereas a readable one with an unsuitable number pattern falls back to the
 * argument's ordinary text. The culture is shared state that outlives a call, so the last test
 * resets it when done.
 */
#include "framework/util/RangeInteger.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Culture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using CoreFramework::StringFormat;

namespace
{
    struct Case
    {
        std::string format;
        std::string expected;
    };

    TEST(StringFormat, FillsPlaceholdersAndLeavesBrokenOnesAsTheyStand)
    {
        // Index 2 has no argument here, so "{2}" stays. In "{0{1}}" the first brace is copied as
        // text and scanning goes on, so the inner {1} still becomes x. A positive width pads on
        // the left and a negative one on the right. The twenty-digit index exceeds 64 bits and
        // must be rejected, not wrapped into a valid one.
        const Case cases[] = {
            {"{0} and {1}", "7 and x"},
            {"{1}{0}{1}", "x7x"},
            {"{{0}} {0}", "{0} 7"},
            {"}} {", "} {"},
            {"{2}", "{2}"},
            {"{0", "{0"},
            {"{x}", "{x}"},
            {"{}", "{}"},
            {"{-1}", "{-1}"},
            {"{0{1}}", "{0x}"},
            {"a}b", "a}b"},
            {"{0,4}|{0,-4}|", "   7|7   |"},
            {"{0,999999}", "{0,999999}"},
            {"{0 ,2}", " 7"},
            {"{0;N0}", "{0;N0}"},
            {"{99999999999999999999}", "{99999999999999999999}"},
        };
        for (const Case& c : cases) EXPECT_EQ(StringFormat::Format(c.format, 7, "x"), c.expected) << c.format;
        EXPECT_EQ(StringFormat::Format("{0}"), "{0}");
        EXPECT_EQ(StringFormat::Format("plain %s %n"), "plain %s %n");
    }

    TEST(StringFormat, WritesArgumentsInTheirOrdinaryText)
    {
        // Floats print in their short form, 0.1 and not the longer value a float really holds, and
        // booleans are capitalised.
        EXPECT_EQ(StringFormat::Format("{0}|{1}|{2}|{3}|{4}", 0.5f, 0.1f, 2.0, true, int64_t{-9}), "0.5|0.1|2|True|-9");
        EXPECT_EQ(StringFormat::Format("{0}|{1}", std::string("s"), uint64_t{18446744073709551615u}), "s|18446744073709551615");
        EXPECT_EQ(StringFormat::Format("{0}", CoreFramework::RangeInteger(2, 5)), "(2,5)");
        // The cast gives the null a string type; it is written as empty text.
        EXPECT_EQ(StringFormat::Format("{0}", static_cast<const char*>(nullptr)), "");
    }

    TEST(StringFormat, FormatsNumbersWithStandardAndCustomPatterns)
    {
        struct NumberCase
        {
            std::string format;
            double value;
            std::string expected;
        };
        // Halves round away from zero, so 2.5 gives 3 and 0.125 gives 0.13, and a negative value
        // that rounds to zero loses its sign. Text within a custom pattern is copied, including
        // the full stop after "coins", which is not taken as a decimal point. Patterns such as Z9
        // or N999 are ignored and the ordinary text appears.
        const NumberCase cases[] = {
            {"{0:N0}", 12345, "12,345"},
            {"{0:n0}", -1234567, "-1,234,567"},
            {"{0:N2}", 1234.5, "1,234.50"},
            {"{0:N}", 0.125, "0.13"},
            {"{0:N0}", 2.5, "3"},
            {"{0:N0}", -0.4, "0"},
            {"{0:F1}", 999.96, "1000.0"},
            {"{0:0.0}%", 12.25, "12.3%"},
            {"{0:0.00}%", 0.05, "0.05%"},
            {"{0:0.00/m}", 30, "30.00/m"},
            {"{0:0.00/m}", 0.75, "0.75/m"},
            {"{0:#,##0 coins.}", 1234.5, "1,235 coins."},
            {"{0:~0.0 per hour}", 2.25, "~2.3 per hour"},
            {"{0:0.0}", 12, "12.0"},
            {"{0:00}", 5, "05"},
            {"{0:#,##0}", 1234567.8, "1,234,568"},
            {"{0:#.##}", 0.5, ".5"},
            {"{0:0.##}", 2, "2"},
            {"{0:G}", 2.5, "2.5"},
            {"{0:Z9}", 2.5, "2.5"},
            {"{0:N999}", 2.5, "2.5"},
        };
        for (const NumberCase& c : cases) EXPECT_EQ(StringFormat::Format(c.format, c.value), c.expected) << c.format;

        EXPECT_EQ(StringFormat::Format("{2:00}h {1:00}m {0:00}s", 5, 7, 3), "03h 07m 05s");
        // This is 2^53 + 1, which a double cannot hold. Converting integers to double on the way
        // would print a last digit of 2.
        EXPECT_EQ(StringFormat::Format("{0:N0}", int64_t{9007199254740993}), "9,007,199,254,740,993");
        // D applies to integers only, so 2.5 keeps its ordinary text. The case of X sets the case
        // of the hex digits, and the number after it is the minimum width.
        EXPECT_EQ(StringFormat::Format("{0:D3}|{1:X}|{1:x4}|{2:D3}", 7, 255, 2.5), "007|FF|00ff|2.5");
        EXPECT_EQ(StringFormat::Format("{0:0.0}", 0.05f), "0.1");
        EXPECT_EQ(StringFormat::Format("{0:N0}|{1:N2}", "text", true), "text|True");
    }

    TEST(StringFormat, WritesFormattedNumbersInTheCurrentCulture)
    {
        struct CultureCase
        {
            std::string language;
            std::string format;
            double value;
            std::string expected;
        };
        // In a custom pattern the comma and the point stand for roles, not for literal characters:
        // "#,##0" turns 12345 into "12.345" in German.
        const CultureCase cases[] = {
            {"English", "{0:N0}", 1234567, "1,234,567"},
            {"English", "{0:N2}", -1234.5, "-1,234.50"},
            {"French", "{0:N0}", 1234567, "1\u202F234\u202F567"},
            {"French", "{0:N2}", 1234.5, "1\u202F234,50"},
            {"German", "{0:N0}", 1234567, "1.234.567"},
            {"German", "{0:N2}", 0.125, "0,13"},
            {"German", "{0:F1}", 2.25, "2,3"},
            {"German", "{0:0.0}%", 12.25, "12,3%"},
            {"German", "{0:#,##0}", 12345, "12.345"},
            {"German", "{0:0.00/m}", 30, "30,00/m"},
            {"Spanish", "{0:N2}", 1234.5, "1.234,50"},
            {"Italian", "{0:N0}", 999, "999"},
            {"Portuguese", "{0:N2}", 1000, "1.000,00"},
            {"Russian", "{0:N0}", 12345, "12\u00A0345"},
            // The ordinary text is the same everywhere.
            {"German", "{0}", 2.5, "2.5"},
        };
        for (const CultureCase& c : cases)
        {
            ASSERT_TRUE(Platform::Culture::SetCurrent(c.language)) << c.language;
            EXPECT_EQ(StringFormat::Format(c.format, c.value), c.expected) << c.language << " " << c.format;
        }
        // Alignment counts characters, so a wide separator pads like a narrow one.
        Platform::Culture::SetCurrent("French");
        // The number has five characters and gets two spaces to reach 7. Its separator takes three
        // bytes in UTF-8, so counting bytes would already give 7 and add no padding.
        EXPECT_EQ(StringFormat::Format("[{0,7:N0}]", 1234), "[  1\u202F234]");
        // Restores the default culture, which the next line confirms, so that French separators do
        // not carry over into later formatting.
        Platform::Culture::Reset();
        EXPECT_EQ(StringFormat::Format("{0:N2}", 1234.5), "1,234.50");
    }
}
