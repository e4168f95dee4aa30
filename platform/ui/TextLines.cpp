/*
 * Places characters with a running pen and cuts them into lines, then aligns lines and text within
 * a box. BreakLines goes through the text once; when a character crosses the edge it closes the
 * line at the last usable blank and shifts the characters already placed after it, or else breaks
 * right there.
 */
#include "platform/ui/TextLines.h"

#include <algorithm>

namespace Platform::UI
{
    namespace
    {
        // Lets a line that fits exactly stay whole despite rounding in the summed advances.
        constexpr float k_epsilon = 0.01f;
    }

    bool IsBreakingBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B; }

    bool IsLayoutBlank(char32_t c) { return IsBreakingBlank(c) || c == 0x00A0; }

    BrokenText BreakLines(std::u32string_view characters, float maxWidth, const AdvanceOf& advance, const KerningOf& kerning)
    {
        BrokenText out;
        const size_t count = characters.size();
        out.x.assign(count, 0);
        out.advance.assign(count, 0);
        const bool wrap = maxWidth > 0;
        TextLine line;
        float pen = 0;
        // The last blank of the line after which it may break; blanks
        // before the line's first word are no place to break.
        size_t breakAt = SIZE_MAX;
        bool wordSeen = false;
        // Closes the line before `end` and starts the next at `next`; the two differ when a blank
        // or newline is dropped between them.
        auto finish = [&](size_t end, size_t next) {
            line.end = end;
            line.width = 0;
            for (size_t i = line.begin; i < end; ++i)
                if (!IsLayoutBlank(characters[i]) && characters[i] != U'\n') line.width = std::max(line.width, out.x[i] + out.advance[i]);
            out.width = std::max(out.width, line.width);
            out.lines.push_back(line);
            line = TextLine();
            line.begin = next;
            breakAt = SIZE_MAX;
            wordSeen = false;
        };
        for (size_t i = 0; i < count; ++i)
        {
            const char32_t c = characters[i];
            if (c == U'\n')
            {
                out.x[i] = pen;
                finish(i, i + 1);
                pen = 0;
                continue;
            }
            const float step = advance(i);
            // A line's first character has no neighbour on its line, so it gets no kerning.
            if (kerning && i > line.begin) pen += kerning(i);
            // A word moved down whole may itself be wider than the line: it
            // then breaks again before this character.
            while (wrap && !IsLayoutBlank(c) && i > line.begin && pen + step > maxWidth + k_epsilon)
            {
                if (breakAt != SIZE_MAX)
                {
                    const size_t wordStart = breakAt + 1;
                    // With advances of 10 and a width of 40, the d of "ab cd" would end at 50. The
                    // line closes at the blank with width 20, c moves from 30 to 0, the pen from
                    // 40 to 10, and d lands at 10. If the current character starts the word,
                    // shifting by the pen puts it at 0.
                    const float shift = wordStart < i ? out.x[wordStart] : pen;
                    finish(breakAt, wordStart);
                    for (size_t k = wordStart; k < i; ++k) out.x[k] -= shift;
                    pen -= shift;
                    // The part of the word moved down already counts as this line's first word.
                    wordSeen = wordStart < i;
                }
                else
                {
                    // Breaking after leading blanks splits no word.
                    out.brokeAWord = out.brokeAWord || !IsLayoutBlank(characters[i - 1]);
                    finish(i, i);
                    pen = 0;
                }
            }
            out.x[i] = pen;
            out.advance[i] = step;
            pen += step;
            if (IsBreakingBlank(c))
            {
                if (wordSeen) breakAt = i;
            }
            else
            {
                wordSeen = true;
            }
        }
        // Closes the last line even when it is empty, so empty text has one line and a final
        // newline adds one.
        finish(count, count);
        return out;
    }

    float LineLeft(TextAlignment alignment, float boxWidth, float lineWidth)
    {
        // The remainder by 3 picks the horizontal place and TextTop's quotient the vertical one: 5
        // gives 2 and 1.
        switch (static_cast<int>(alignment) % 3)
        {
            case 0: return 0;
            // Negative for a line wider than the box, which then overhangs equally on both sides.
            case 1: return (boxWidth - lineWidth) / 2;
            default: return boxWidth - lineWidth;
        }
    }

    float TextTop(TextAlignment alignment, float boxHeight, float textHeight)
    {
        switch (static_cast<int>(alignment) / 3)
        {
            case 0: return 0;
            case 1: return (boxHeight - textHeight) / 2;
            default: return boxHeight - textHeight;
        }
    }
}
