#pragma once

#include "platform/ui/Label.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace Platform::UI
{
    // One line of a label's text: characters [begin, end) of its laid-out
    // characters. The blank a wrapped line breaks at, and an explicit
    // newline, belong to no line.
    struct TextLine
    {
        size_t begin = 0, end = 0;
        // To the right edge of its last character that is not blank.
        float width = 0;
    };

    struct BrokenText
    {
        // Every character's pen position from its line's left edge.
        std::vector<float> x;
        std::vector<float> advance;
        std::vector<TextLine> lines;
        // The widest line.
        float width = 0;
        // Whether a word wider than the line had to break inside itself.
        bool brokeAWord = false;
    };

    // How far the character at an index moves the pen.
    using AdvanceOf = std::function<float(size_t index)>;
    // The kerning between the characters at index - 1 and index, when both
    // stand on one line.
    using KerningOf = std::function<float(size_t index)>;

    // Where a line may break: after spaces, tabs, an ideographic or a
    // zero-width space (a no-break space keeps its words together).
    bool IsBreakingBlank(char32_t character);
    // Characters that draw nothing and count for no line's width.
    bool IsLayoutBlank(char32_t character);

    // Breaks the characters into lines at every newline and, when `maxWidth`
    // is above 0, wherever the next word would run past it: the word moves
    // to the next line whole, and a word wider than a line breaks before the
    // character that would cross the edge. Blanks at a line's end may hang
    // past the edge. A line always takes its first character, even one wider
    // than `maxWidth`.
    BrokenText BreakLines(std::u32string_view characters, float maxWidth, const AdvanceOf& advance, const KerningOf& kerning = {});

    // The left edge of a line and the top of the text in a box, per the alignment.
    float LineLeft(TextAlignment alignment, float boxWidth, float lineWidth);
    float TextTop(TextAlignment alignment, float boxHeight, float textHeight);
}
