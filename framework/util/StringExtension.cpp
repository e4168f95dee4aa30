/*
 * Searches, strips, escapes and Base64-codes UTF-8 text held in ordinary strings. ReadCodePoint is
 * the shared step: the trimming functions and the byte converters walk a text by adding the length
 * it returns, which is at least 1, so malformed input cannot stall a loop. ToBase64 first turns
 * the text into bytes of the chosen encoding and then into digits; ParseBase64 takes the same path
 * backwards. The functions keep no state between calls, and unreadable input shows in the result
 * rather than as an exception thrown by this code.
 */
#include "framework/util/StringExtension.h"

#include "framework/util/Utf8.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <optional>

namespace CoreFramework
{
    namespace
    {
        // Stands in for what cannot be read as a character when text is converted between
        // encodings.
        constexpr char32_t k_replacement = 0xFFFD;

        // The defaults describe a malformed byte: not valid, but one byte long. ReadCodePoint
        // returns them as {} on failure, so a caller can still add length and move on.
        struct CodePoint
        {
            char32_t value = 0;
            std::size_t length = 1;
            bool valid = false;
        };

        // One character of UTF-8 text at `position`; a byte that starts no valid
        // sequence is a unit of its own.
        CodePoint ReadCodePoint(std::string_view text, std::size_t position)
        {
            // Bytes are read as unsigned because plain char may be signed, and the range tests
            // below would then fail for 0x80 and above. The position must lie inside the text; the
            // lead byte is read without a check.
            auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
            unsigned char lead = byte(position);
            if (lead < 0x80) return {lead, 1, true};
            std::size_t length;
            char32_t value;
            char32_t minimum;
            // The lead byte gives the length and the top bits of the value. E2 82 AC has length 3
            // and starts with 2; adding six bits twice gives 0x82 and then 0x20AC. The minimum is
            // the smallest value that needs this many bytes.
            if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; minimum = 0x80; }
            else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; minimum = 0x800; }
            else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; minimum = 0x10000; }
            else return {};
            // A sequence cut off by the end of the text fails here, before its missing bytes are
            // read.
            if (position + length > text.size()) return {};
            for (std::size_t i = 1; i < length; ++i)
            {
                unsigned char next = byte(position + i);
                if ((next & 0xC0) != 0x80) return {};
                value = (value << 6) | (next & 0x3F);
            }
            // Rejects overlong forms (C0 80 would give 0, below the minimum 0x80), values past the
            // Unicode range, and surrogates, which have no place in UTF-8.
            if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
            return {value, length, true};
        }

        // The characters the platform's text layer counts as white space.
        bool IsWhiteSpace(char32_t c)
        {
            return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                   (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
                   c == 0x3000;
        }

        // UTF-8 is passed through unchanged, malformed bytes included. For the other encodings
        // each malformed byte counts as one replacement character, which ASCII then writes as '?'.
        std::string EncodeBytes(std::string_view text, TextEncoding encoding)
        {
            if (encoding == TextEncoding::UTF8) return std::string(text);
            std::string bytes;
            for (std::size_t i = 0; i < text.size();)
            {
                CodePoint c = ReadCodePoint(text, i);
                i += c.length;
                char32_t value = c.valid ? c.value : k_replacement;
                if (encoding == TextEncoding::ASCII)
                {
                    bytes += value < 0x80 ? static_cast<char>(value) : '?';
                    continue;
                }
                // Writes the low byte first, whatever the byte order of the machine.
                auto unit = [&](char32_t u) {
                    bytes += static_cast<char>(u & 0xFF);
                    bytes += static_cast<char>((u >> 8) & 0xFF);
                };
                if (value < 0x10000) unit(value);
                else
                {
                    // Characters above 0xFFFF need a surrogate pair. For U+1F600 the remainder is
                    // 0xF600; its upper bits give 0xD83D and its lower ten bits 0xDE00, so the
                    // bytes are 3D D8 00 DE.
                    char32_t v = value - 0x10000;
                    unit(0xD800 + (v >> 10));
                    unit(0xDC00 + (v & 0x3FF));
                }
            }
            return bytes;
        }

        // The result is built only from checked sequences, AppendUtf8 output and ASCII characters,
        // so malformed bytes never reach the caller as they are.
        std::string DecodeBytes(std::string_view bytes, TextEncoding encoding)
        {
            std::string text;
            switch (encoding)
            {
            case TextEncoding::UTF8:
                for (std::size_t i = 0; i < bytes.size();)
                {
                    CodePoint c = ReadCodePoint(bytes, i);
                    // A valid sequence is copied as it stands. A bad byte advances by one, so the
                    // cut-off sequence E2 82 yields two replacement characters.
                    if (c.valid) text.append(bytes.substr(i, c.length));
                    else AppendUtf8(text, k_replacement);
                    i += c.length;
                }
                break;
            case TextEncoding::ASCII:
                for (char b : bytes) text += static_cast<unsigned char>(b) < 0x80 ? b : '?';
                break;
            case TextEncoding::Unicode:
            {
                auto unit = [&](std::size_t i) {
                    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
                };
                // Declared outside the loop because the test after it needs to know whether a
                // single byte is left over.
                std::size_t i = 0;
                for (; i + 1 < bytes.size(); i += 2)
                {
                    char32_t u = unit(i);
                    // A high surrogate is joined with the next unit only if both of that unit's
                    // bytes exist and it is a low surrogate. Otherwise only the first unit is
                    // replaced, and the next one is read on its own in the following round.
                    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size())
                    {
                        char32_t low = unit(i + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF)
                        {
                            AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                            i += 2;
                            continue;
                        }
                    }
                    AppendUtf8(text, (u >= 0xD800 && u <= 0xDFFF) ? k_replacement : u);
                }
                // An odd number of bytes leaves half a unit, which becomes one replacement
                // character.
                if (i < bytes.size()) AppendUtf8(text, k_replacement);
                break;
            }
            }
            return text;
        }

        constexpr char k_base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

        // The inverse of k_base64Alphabet, so the two must stay in step. The result is 0 to 63, or
        // -1 for any other character, '=' included.
        int Base64Digit(char c)
        {
            if (c >= 'A' && c <= 'Z') return c - 'A';
            if (c >= 'a' && c <= 'z') return c - 'a' + 26;
            if (c >= '0' && c <= '9') return c - '0' + 52;
            if (c == '+') return 62;
            if (c == '/') return 63;
            return -1;
        }

        // Standard Base64 with padding; white space between the digits is
        // skipped, anything else that is not a digit makes the text unreadable.
        std::optional<std::string> DecodeBase64(std::string_view text)
        {
            std::string digits;
            digits.reserve(text.size());
            for (char c : text)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
            // Checked after white space is dropped, so line breaks do not affect the count. Text
            // made only of white space passes with no digits and decodes to no bytes.
            if (digits.size() % 4 != 0) return std::nullopt;
            std::size_t padding = 0;
            while (padding < digits.size() && padding < 2 && digits[digits.size() - 1 - padding] == '=') ++padding;
            std::string bytes;
            bytes.reserve(digits.size() / 4 * 3);
            uint32_t buffer = 0;
            int bits = 0;
            for (std::size_t i = 0; i < digits.size() - padding; ++i)
            {
                int digit = Base64Digit(digits[i]);
                if (digit < 0) return std::nullopt;
                // Old bits may be shifted out at the top without harm: at most 12 bits are
                // pending, and the mask below picks out just one byte. For "TQ==" the digits 19
                // and 16 give 1232 with 12 bits; shifting by 4 gives 77, 'M', and the last 4 bits
                // are dropped.
                buffer = (buffer << 6) | static_cast<uint32_t>(digit);
                bits += 6;
                if (bits >= 8)
                {
                    bits -= 8;
                    bytes += static_cast<char>((buffer >> bits) & 0xFF);
                }
            }
            return bytes;
        }
    }

    bool StringExtension::Matches(std::string_view firstString, std::string_view otherString, StringComparator comparator)
    {
        switch (comparator)
        {
        // An empty otherString is contained in every text and is also its start and end, so only
        // Identical can reject it.
        case StringComparator::Identical: return firstString == otherString;
        case StringComparator::Contains: return firstString.find(otherString) != std::string_view::npos;
        case StringComparator::StartsWith: return firstString.starts_with(otherString);
        case StringComparator::EndsWith: return firstString.ends_with(otherString);
        }
        // Reached when the number matches none of the enumerators, for example after a cast from
        // an integer.
        Platform::Log::Error("Unknown comparator '" + std::to_string(static_cast<int32_t>(comparator)) +
                             "'. Could not compare '" + std::string(firstString) + "' and '" +
                             std::string(otherString) + "'");
        return false;
    }

    bool StringExtension::ContainsAny(std::string_view text, const std::vector<std::string>& list)
    {
        // An empty entry is found in every text, so a single one makes the result true.
        return std::any_of(list.begin(), list.end(),
                           [&](const std::string& entry) { return text.find(entry) != std::string_view::npos; });
    }

    bool StringExtension::ContainsAll(std::string_view text, const std::vector<std::string>& list)
    {
        return std::all_of(list.begin(), list.end(),
                           [&](const std::string& entry) { return text.find(entry) != std::string_view::npos; });
    }

    std::string StringExtension::TrimSpaces(std::string_view text)
    {
        std::string result;
        result.reserve(text.size());
        for (std::size_t i = 0; i < text.size();)
        {
            CodePoint c = ReadCodePoint(text, i);
            // Malformed bytes are kept: they have no character value that could be white space.
            if (!c.valid || !IsWhiteSpace(c.value)) result.append(text.substr(i, c.length));
            i += c.length;
        }
        return result;
    }

    std::string StringExtension::TrimChars(std::string_view text, std::string_view characters)
    {
        // Characters are kept as slices of the argument and compared whole. Removing "é" (C3 A9)
        // therefore leaves "©" (C2 A9) intact, although they share a byte.
        std::vector<std::string_view> removed;
        for (std::size_t i = 0; i < characters.size();)
        {
            CodePoint c = ReadCodePoint(characters, i);
            removed.push_back(characters.substr(i, c.length));
            i += c.length;
        }
        std::string result;
        result.reserve(text.size());
        for (std::size_t i = 0; i < text.size();)
        {
            CodePoint c = ReadCodePoint(text, i);
            std::string_view character = text.substr(i, c.length);
            if (std::find(removed.begin(), removed.end(), character) == removed.end()) result.append(character);
            i += c.length;
        }
        return result;
    }

    std::string StringExtension::FormatURL(std::string_view url)
    {
        static constexpr char k_hex[] = "0123456789ABCDEF";
        std::string escaped;
        // Enough for the worst case, in which each byte becomes three characters.
        escaped.reserve(url.size() * 3);
        for (char c : url)
        {
            // The unsigned value keeps the index into k_hex between 0 and 15. "é" becomes
            // "%C3%A9".
            auto byte = static_cast<unsigned char>(c);
            // '/', ':' and '%' are not kept, so this suits a single part of an address; text that
            // is already escaped is escaped again, "%20" becoming "%2520".
            bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                        byte == '*' || byte == '-' || byte == '.' || byte == '_';
            if (kept) escaped += c;
            else if (byte == ' ') escaped += "%20";
            else
            {
                escaped += '%';
                escaped += k_hex[byte >> 4];
                escaped += k_hex[byte & 0x0F];
            }
        }
        return escaped;
    }

    std::string StringExtension::ToBase64(std::string_view text, TextEncoding encoding)
    {
        if (text.empty()) return std::string();
        std::string bytes = EncodeBytes(text, encoding);
        std::string encoded;
        encoded.reserve((bytes.size() + 2) / 3 * 4);
        for (std::size_t i = 0; i < bytes.size(); i += 3)
        {
            // The last group may hold one or two bytes. Zero bits fill the chunk, and count + 1
            // digits carry data. "M" gives 0x4D0000, whose first two digits are 19 and 16, so the
            // result is "TQ==".
            std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
            uint32_t chunk = 0;
            for (std::size_t j = 0; j < 3; ++j)
                chunk = (chunk << 8) | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
            for (std::size_t j = 0; j < 4; ++j)
                encoded += j <= count ? k_base64Alphabet[(chunk >> (18 - 6 * j)) & 0x3F] : '=';
        }
        return encoded;
    }

    std::string StringExtension::ParseBase64(std::string_view text, TextEncoding encoding)
    {
        if (text.empty()) return std::string();
        std::optional<std::string> bytes = DecodeBase64(text);
        // Unreadable Base64 and an encoded empty text give the same result, so a caller cannot
        // tell them apart.
        if (!bytes) return std::string();
        return DecodeBytes(*bytes, encoding);
    }
}
