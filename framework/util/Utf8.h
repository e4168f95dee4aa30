/*
 * Encodes one code point into one to four bytes, the lead byte carrying the highest bits and each
 * later byte six more.
 */
#pragma once

#include <string>

namespace CoreFramework
{
    // Appends a code point as UTF-8. Surrogates and values past U+10FFFF are
    // not characters and become the replacement character U+FFFD.
    inline void AppendUtf8(std::string& out, char32_t codePoint)
    {
        // Runs before the length is chosen, so a replaced value takes the three-byte branch and
        // the last branch never exceeds U+10FFFF.
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
        if (codePoint < 0x80)
        {
            out += static_cast<char>(codePoint);
        }
        else if (codePoint < 0x800)
        {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            // U+20AC splits into 2, 2 and 0x2C, giving the bytes E2 82 AC.
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
}
