/*
 * Checks the breaking of text into lines, and the placing of lines in a box, with made-up
 * character widths and no font. The breaker asks a callback for the width of each character by
 * index and returns lines as ranges into the text, with an x for each character measured from its
 * own line's start. A helper turns those ranges into strings so that whole results can be compared
 * as tables. Kerning and alignment are tested apart, on results small enough to add up by hand.
 */
#include "platform/ui/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform::UI;

namespace
{
    // Every character 10 wide, a W 30 wide, a tab 40.
    float Advance(char32_t c) { return c == U'W' ? 30.0f : (c == U'\t' ? 40.0f : 10.0f); }

    // Shows a no-break space as ~ so that it can be told from a plain space in the expected lines.
    // Other characters are narrowed to one byte, so the test texts must otherwise stay within
    // ASCII.
    std::string Ascii(std::u32string_view text)
    {
        std::string out;
        for (char32_t c : text) out += c == 0x00A0 ? '~' : static_cast<char>(c);
        return out;
    }

    // The result in a form easy to compare: entry k of the strings and of the widths belongs to
    // line k of the full result, which is kept for the checks on x positions.
    struct Broken
    {
        std::vector<std::string> lines;
        std::vector<float> widths;
        BrokenText text;
    };

    Broken Break(const std::u32string& text, float maxWidth)
    {
        Broken out;
        out.text = BreakLines(text, maxWidth, [&](size_t i) { return Advance(text[i]); });
        for (const TextLine& line : out.text.lines)
        {
            // The end of a line is one past its last character, so an empty line has equal ends
            // and gives an empty string.
            out.lines.push_back(Ascii(std::u32string_view(text).substr(line.begin, line.end - line.begin)));
            out.widths.push_back(line.width);
        }
        return out;
    }

    TEST(TextLinesTest, BreaksAtSpacesNewlinesAndWhereAWordMust)
    {
        // The blank or newline a line breaks at belongs to neither line. Further blanks before it
        // stay in the line's text but not in its width: "one" with three spaces gives "one" with
        // two, 30 wide. In "x abW" at 40, the break first goes back to the space; "ab" and the W
        // then need 20 + 30 = 50, so the word itself is split. A maximum width of 0 turns wrapping
        // off, and empty text still gives one line.
        struct Case
        {
            const char* name;
            std::u32string text;
            float maxWidth;
            std::vector<std::string> lines;
            std::vector<float> widths;
            bool brokeAWord;
        } cases[] = {
            {"fits", U"one two", 100, {"one two"}, {70}, false},
            {"fits to the edge", U"one two", 70, {"one two"}, {70}, false},
            {"breaks at the last space that fits", U"one two three", 70, {"one two", "three"}, {70, 50}, false},
            {"every word on its own line", U"one two three", 50, {"one", "two", "three"}, {30, 30, 50}, false},
            {"blanks at the end hang and count for nothing", U"one   two", 40, {"one  ", "two"}, {30, 30}, false},
            {"a tab is a place to break", U"ab\tcd", 50, {"ab", "cd"}, {20, 20}, false},
            {"a no-break space keeps its words together", U"ab cd\u00A0ef", 60, {"ab", "cd~ef"}, {20, 50}, false},
            {"a long word breaks where it must", U"abcdefghij", 40, {"abcd", "efgh", "ij"}, {40, 40, 20}, true},
            {"a long word after a short one", U"ab cdefghij", 40, {"ab", "cdef", "ghij"}, {20, 40, 40}, true},
            {"a wide character after a moved word", U"x abW", 40, {"x", "ab", "W"}, {10, 20, 30}, true},
            {"leading blanks are no place to break", U" abW", 40, {" ab", "W"}, {30, 30}, true},
            {"a character wider than the line still takes one", U"WW", 20, {"W", "W"}, {30, 30}, true},
            {"newlines", U"one\ntwo", 0, {"one", "two"}, {30, 30}, false},
            {"an empty line between newlines and after the last", U"one\n\ntwo\n", 0, {"one", "", "two", ""}, {30, 0, 30, 0}, false},
            {"newlines and wrapping", U"one two\nthree four", 70, {"one two", "three", "four"}, {70, 50, 40}, false},
            {"no wrapping without a width", U"one two three", 0, {"one two three"}, {130}, false},
            {"empty", U"", 50, {""}, {0}, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Broken broken = Break(c.text, c.maxWidth);
            EXPECT_EQ(broken.lines, c.lines);
            // Exact comparison works because the advances are whole numbers, whose small sums
            // floats hold without rounding.
            EXPECT_EQ(broken.widths, c.widths);
            EXPECT_EQ(broken.text.brokeAWord, c.brokeAWord);
            // The text's width must be that of its widest line, which is gathered while the lines
            // are walked.
            float widest = 0;
            for (size_t k = 0; k < broken.text.lines.size(); ++k)
            {
                const TextLine& line = broken.text.lines[k];
                widest = std::max(widest, line.width);
                // Each line starts at its left edge, its characters one after another.
                float pen = 0;
                for (size_t i = line.begin; i < line.end; ++i)
                {
                    // The x values are indexed by place in the whole text, not in the line, while
                    // the pen starts again from 0 on each line.
                    EXPECT_FLOAT_EQ(broken.text.x[i], pen) << "line " << k << " character " << i;
                    pen += Advance(c.text[i]);
                }
            }
            EXPECT_FLOAT_EQ(broken.text.width, widest);
        }
    }

    // The second callback gives the kerning between character i - 1 and character i. It reads the
    // character before, so it relies on never being asked about index 0.
    TEST(TextLinesTest, KerningAppliesWithinALineOnly)
    {
        const std::u32string text = U"abc def";
        BrokenText broken = BreakLines(
            text, 55, [](size_t) { return 10.0f; }, [&](size_t i) { return text[i - 1] == U' ' ? 0.0f : -2.0f; });
        // Fatal, since the second line is read below. Kerned, "abc d" is 44 wide and the e takes
        // it to 52, but the f would reach 60, past 55, so the break goes back to the space.
        ASSERT_EQ(broken.lines.size(), 2u);
        EXPECT_FLOAT_EQ(broken.x[1], 8);
        // Three advances of 10 with two kerns of -2 between them; the kern between the c and the
        // space is not counted in the line.
        EXPECT_FLOAT_EQ(broken.lines[0].width, 26);
        // "def" moved down starts at the edge, kerned only between its own letters.
        EXPECT_FLOAT_EQ(broken.x[4], 0);
        // Two advances and two kerns come before the f: 10 - 2 + 10 - 2 = 16.
        EXPECT_FLOAT_EQ(broken.x[6], 16);
        EXPECT_FLOAT_EQ(broken.lines[1].width, 26);
    }

    // The spare room is 100 - 40 = 60 across and 200 - 100 = 100 down. The near side takes none of
    // it, the centre half and the far side all, which gives 0, 30 and 60 from the left and 0, 50
    // and 100 from the top of the box.
    TEST(TextLinesTest, LinesAndTextArePlacedPerTheAlignment)
    {
        struct Case
        {
            TextAlignment alignment;
            float left, top;
        } cases[] = {
            {TextAlignment::TopLeft, 0, 0},    {TextAlignment::Top, 30, 0},    {TextAlignment::TopRight, 60, 0},
            {TextAlignment::Left, 0, 50},      {TextAlignment::Center, 30, 50}, {TextAlignment::Right, 60, 50},
            {TextAlignment::BottomLeft, 0, 100}, {TextAlignment::Bottom, 30, 100}, {TextAlignment::BottomRight, 60, 100},
        };
        for (const Case& c : cases)
        {
            // The enumerator is traced as its number, which tells the nine cases apart when one
            // fails.
            SCOPED_TRACE(static_cast<int>(c.alignment));
            // A line 40 wide in a box 100 wide; text 100 high in a box 200 high.
            EXPECT_FLOAT_EQ(LineLeft(c.alignment, 100, 40), c.left);
            EXPECT_FLOAT_EQ(TextTop(c.alignment, 200, 100), c.top);
        }
    }
}
