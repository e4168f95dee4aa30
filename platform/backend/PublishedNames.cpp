/*
 * Decides whether a name may be shown to others and checks the one inside a profile file. Both
 * paths end in CountCharacters, which validates the UTF-8 and counts code points in a single pass.
 * CheckProfileFile returns the reason for a refusal, or nothing when it has no objection, which
 * includes files without a readable name.
 */
#include "platform/backend/PublishedNames.h"

#include <rapidjson/document.h>

namespace Platform
{
    namespace
    {
        // The number of code points of a well-formed UTF-8 text without
        // control characters; none when it is not one (stray or missing
        // continuation bytes, overlong forms, surrogates, past U+10FFFF).
        std::optional<size_t> CountCharacters(std::string_view text)
        {
            size_t count = 0;
            for (size_t i = 0; i < text.size(); ++count)
            {
                const auto lead = static_cast<unsigned char>(text[i]);
                size_t length = 0;
                char32_t code = 0;
                // The lead byte gives the length and the first bits. C0 and C1 could only start
                // overlong forms and F5 upwards only codes past the limit, so they are refused
                // here along with stray continuation bytes.
                if (lead < 0x80) length = 1, code = lead;
                else if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
                else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
                else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
                else return std::nullopt;
                if (i + length > text.size()) return std::nullopt;
                for (size_t k = 1; k < length; ++k)
                {
                    const auto next = static_cast<unsigned char>(text[i + k]);
                    if ((next & 0xC0) != 0x80) return std::nullopt;
                    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 +
                    // 41 = 233, one character from two bytes.
                    code = (code << 6) | (next & 0x3F);
                }
                const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
                if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
                // Besides the ASCII controls this refuses DEL and the range 80 to 9F.
                if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return std::nullopt;
                i += length;
            }
            return count;
        }

        // Members are found by index: the library's iterator comparisons are
        // ambiguous under C++20.
        const rapidjson::Value* Member(const rapidjson::Value& object, std::string_view key)
        {
            // A value that is no object has no members, so lookups can be chained without checking
            // types. Of duplicate keys the first counts.
            if (!object.IsObject()) return nullptr;
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                const auto& member = *(object.MemberBegin() + i);
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key) return &member.value;
            }
            return nullptr;
        }
    }

    bool PublishedNames::IsPublishable(std::string_view name)
    {
        std::optional<size_t> characters = CountCharacters(name);
        return characters && *characters >= 1 && *characters <= k_maxCharacters;
    }

    std::optional<std::string> PublishedNames::CheckProfileFile(std::string_view content)
    {
        rapidjson::Document file;
        // The iterative parser keeps deeply nested input from exhausting the call stack. The size
        // is passed because the view need not end in a zero.
        file.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(content.data(), content.size());
        if (file.HasParseError())
        {
            if (file.GetParseError() == rapidjson::kParseErrorStringInvalidEncoding) return "The file is not valid UTF-8";
            // Not JSON at all: nothing in it reads as a name.
            return std::nullopt;
        }
        const rapidjson::Value* profile = Member(file, "Profile");
        const rapidjson::Value* name = profile ? Member(*profile, "Name") : nullptr;
        if (!name || !name->IsString()) return std::nullopt;
        std::string_view text(name->GetString(), name->GetStringLength());
        // An empty name passes here, although IsPublishable by itself refuses it.
        if (text.empty() || IsPublishable(text)) return std::nullopt;
        return "A profile name has 1 to " + std::to_string(k_maxCharacters) + " characters of valid UTF-8 and no control characters";
    }
}
