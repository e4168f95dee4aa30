#include "framework/data/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace CoreFramework::Json
{
    namespace
    {
        constexpr char k_hexDigits[] = "0123456789abcdef";

        void AppendUnicodeEscape(uint32_t unit, std::string& out)
        {
            out += "\\u";
            out += k_hexDigits[(unit >> 12) & 0xF];
            out += k_hexDigits[(unit >> 8) & 0xF];
            out += k_hexDigits[(unit >> 4) & 0xF];
            out += k_hexDigits[unit & 0xF];
        }

        // Decodes one UTF-8 sequence at text[i]; answers the code point and
        // advances i, or answers -1 and advances one byte for a malformed
        // sequence. Encoded surrogates are let through so that a lone
        // surrogate read from a \u escape is written back unchanged.
        int32_t DecodeUtf8(std::string_view text, size_t& i)
        {
            auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
            unsigned char lead = byte(i);
            int length;
            uint32_t code;
            if (lead < 0x80) { ++i; return lead; }
            if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; }
            else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; }
            else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; }
            else { ++i; return -1; }
            if (i + static_cast<size_t>(length) > text.size()) { ++i; return -1; }
            for (int k = 1; k < length; ++k)
            {
                unsigned char next = byte(i + static_cast<size_t>(k));
                if ((next & 0xC0) != 0x80) { ++i; return -1; }
                code = (code << 6) | (next & 0x3F);
            }
            if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) { ++i; return -1; }
            i += static_cast<size_t>(length);
            return static_cast<int32_t>(code);
        }

        template <class Number>
        void WriteFloating(Number value, std::string& out)
        {
            if (std::isnan(value)) { out += "\"NaN\""; return; }
            if (std::isinf(value)) { out += value > 0 ? "\"Infinity\"" : "\"-Infinity\""; return; }
            std::string text = JsonWriter::ShortestText(value);
            if (text.find('.') == std::string::npos)
            {
                size_t exponent = text.find('e');
                text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
            }
            out += text;
        }

        template <class Number>
        std::string Shortest(Number value)
        {
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
            return std::string(buffer, result.ptr);
        }

        void WriteValue(const JsonValue& value, std::string& out)
        {
            switch (value.Type())
            {
            case JsonType::Null: out += "null"; return;
            case JsonType::Bool: out += *value.TryBool() ? "true" : "false"; return;
            case JsonType::Long:
            {
                char buffer[24];
                auto result = std::to_chars(buffer, buffer + sizeof(buffer), *value.TryLong());
                out.append(buffer, result.ptr);
                return;
            }
            case JsonType::Int:
            {
                char buffer[16];
                auto result = std::to_chars(buffer, buffer + sizeof(buffer), *value.TryInt());
                out.append(buffer, result.ptr);
                return;
            }
            case JsonType::Double: WriteFloating(*value.TryDouble(), out); return;
            case JsonType::Float: WriteFloating(*value.TryFloat(), out); return;
            case JsonType::String: JsonWriter::WriteString(*value.TryString(), out); return;
            case JsonType::Array:
            {
                out += '[';
                bool first = true;
                for (const JsonValue& element : *value.TryArray())
                {
                    if (!first) out += ',';
                    first = false;
                    WriteValue(element, out);
                }
                out += ']';
                return;
            }
            case JsonType::Object:
            {
                out += '{';
                bool first = true;
                for (const auto& [key, member] : *value.TryObject())
                {
                    if (!first) out += ',';
                    first = false;
                    JsonWriter::WriteString(key, out);
                    out += ':';
                    WriteValue(member, out);
                }
                out += '}';
                return;
            }
            }
        }
    }

    std::string JsonWriter::Write(const JsonValue& value)
    {
        std::string out;
        Write(value, out);
        return out;
    }

    void JsonWriter::Write(const JsonValue& value, std::string& out) { WriteValue(value, out); }

    void JsonWriter::WriteString(std::string_view text, std::string& out)
    {
        out += '"';
        for (size_t i = 0; i < text.size();)
        {
            char c = text[i];
            switch (c)
            {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
            }
            if (c >= 32 && c <= 126)
            {
                out += c;
                ++i;
                continue;
            }
            int32_t code = DecodeUtf8(text, i);
            if (code < 0) code = 0xFFFD;
            if (code >= 0x10000)
            {
                uint32_t offset = static_cast<uint32_t>(code) - 0x10000;
                AppendUnicodeEscape(0xD800 + (offset >> 10), out);
                AppendUnicodeEscape(0xDC00 + (offset & 0x3FF), out);
            }
            else
            {
                AppendUnicodeEscape(static_cast<uint32_t>(code), out);
            }
        }
        out += '"';
    }

    std::string JsonWriter::ShortestText(double value) { return Shortest(value); }
    std::string JsonWriter::ShortestText(float value) { return Shortest(value); }
}
