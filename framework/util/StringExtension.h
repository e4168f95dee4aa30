#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CoreFramework
{
    enum class StringComparator : int32_t
    {
        Identical = 0,
        Contains = 1,
        StartsWith = 2,
        EndsWith = 3,
    };

    // The byte encodings Base64 texts can carry. Texts in memory are UTF-8.
    enum class TextEncoding
    {
        UTF8,
        ASCII,   // characters outside ASCII become '?'
        Unicode, // UTF-16, little-endian
    };

    // Text chores shared by the framework. Comparisons are ordinal (byte-wise
    // over UTF-8); character operations work on whole characters.
    class StringExtension
    {
    public:
        static bool Matches(std::string_view firstString, std::string_view otherString, StringComparator comparator);

        // True when the text contains at least one entry; false for an empty list.
        static bool ContainsAny(std::string_view text, const std::vector<std::string>& list);
        // True when the text contains every entry; true for an empty list.
        static bool ContainsAll(std::string_view text, const std::vector<std::string>& list);

        // Removes every white-space character (Unicode white space included), wherever it stands.
        static std::string TrimSpaces(std::string_view text);
        // Removes every occurrence of any character of `characters`.
        static std::string TrimChars(std::string_view text, std::string_view characters);

        // Form escaping of the text's UTF-8 bytes (letters, digits and "*-._"
        // kept, everything else as %XX), with spaces written "%20" rather than "+".
        static std::string FormatURL(std::string_view url);

        // Standard Base64 (with padding) of the text's bytes in the encoding; an
        // empty text stays empty.
        static std::string ToBase64(std::string_view text, TextEncoding encoding = TextEncoding::UTF8);
        // The text decoded from standard Base64 and the encoding; the empty text
        // when it is not Base64. Bytes the encoding cannot read become U+FFFD
        // (or '?' for ASCII), so the result is always valid UTF-8.
        static std::string ParseBase64(std::string_view text, TextEncoding encoding = TextEncoding::UTF8);
    };
}
