#include "framework/data/JsonReader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace CoreFramework::Json
{
    namespace
    {
        // A read-only stream over a text that need not end with a NUL.
        struct ViewStream
        {
            using Ch = char;

            const char* m_begin;
            const char* m_current;
            const char* m_end;

            Ch Peek() const { return m_current == m_end ? '\0' : *m_current; }
            Ch Take() { return m_current == m_end ? '\0' : *m_current++; }
            size_t Tell() const { return static_cast<size_t>(m_current - m_begin); }
            bool AtEnd() const { return m_current == m_end; }

            Ch* PutBegin() { return nullptr; }
            void Put(Ch) {}
            void Flush() {}
            size_t PutEnd(Ch*) { return 0; }
        };

        // A number text that the reader has checked against the JSON grammar.
        // The reader's own conversion of fractions and exponents is not
        // trusted: it turns a zero with a large exponent ("0e84", "0e-30") into
        // garbage. from_chars rounds correctly.
        std::optional<JsonValue> NumberValue(std::string_view text)
        {
            const char* begin = text.data();
            const char* end = begin + text.size();
            if (text.find_first_of(".eE") == std::string_view::npos)
            {
                int64_t integer = 0;
                auto [ptr, error] = std::from_chars(begin, end, integer);
                if (error == std::errc() && ptr == end) return JsonValue(integer);
            }
            double number = 0;
            auto [ptr, error] = std::from_chars(begin, end, number);
            if (ptr != end) return std::nullopt;
            if (error == std::errc()) return JsonValue(number);
            if (error != std::errc::result_out_of_range) return std::nullopt;
            // Too large (refused, as JSON has no infinity) or too small (a
            // signed zero). The grammar check bounds the text's magnitude far
            // below the long double range, so only a tiny value fails there.
            long double wide = 0;
            auto [widePtr, wideError] = std::from_chars(begin, end, wide);
            if (wideError == std::errc() && widePtr == end && std::fabs(wide) >= 1) return std::nullopt;
            return JsonValue(text.front() == '-' ? -0.0 : 0.0);
        }

        // Builds our own value tree from the reader's events.
        class TreeBuilder
        {
        public:
            using Ch = char;

            JsonValue m_root;

            bool Null() { return Add(JsonValue()); }
            bool Bool(bool value) { return Add(JsonValue(value)); }
            // Numbers arrive as RawNumber; the typed number events here only
            // complete the reader's handler interface.
            bool Int(int value) { return Add(JsonValue(static_cast<int64_t>(value))); }
            bool Uint(unsigned value) { return Add(JsonValue(static_cast<int64_t>(value))); }
            bool Int64(int64_t value) { return Add(JsonValue(value)); }
            bool Uint64(uint64_t value)
            {
                if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                    return Add(JsonValue(static_cast<double>(value)));
                return Add(JsonValue(static_cast<int64_t>(value)));
            }
            bool Double(double value) { return Add(JsonValue(value)); }
            bool RawNumber(const Ch* text, rapidjson::SizeType length, bool)
            {
                std::optional<JsonValue> number = NumberValue(std::string_view(text, length));
                return number && Add(std::move(*number));
            }
            bool String(const Ch* text, rapidjson::SizeType length, bool)
            {
                return Add(JsonValue(std::string(text, length)));
            }

            bool StartObject()
            {
                if (!Enter()) return false;
                m_open.emplace_back(JsonDictionary());
                m_keys.emplace_back();
                return true;
            }
            bool Key(const Ch* text, rapidjson::SizeType length, bool)
            {
                m_keys.back().assign(text, length);
                return true;
            }
            bool EndObject(rapidjson::SizeType)
            {
                m_keys.pop_back();
                return Leave();
            }

            bool StartArray()
            {
                if (!Enter()) return false;
                m_open.emplace_back(JsonArray());
                return true;
            }
            bool EndArray(rapidjson::SizeType) { return Leave(); }

        private:
            bool Enter() { return static_cast<int>(m_open.size()) < JsonReader::k_maxDepth; }

            bool Leave()
            {
                JsonValue done = std::move(m_open.back());
                m_open.pop_back();
                return Add(std::move(done));
            }

            bool Add(JsonValue value)
            {
                if (m_open.empty())
                {
                    m_root = std::move(value);
                    return true;
                }
                JsonValue& container = m_open.back();
                if (JsonArray* array = container.TryArray()) array->push_back(std::move(value));
                else container.TryObject()->Set(std::move(m_keys.back()), std::move(value));
                return true;
            }

            // The arrays and objects being read, outermost first, and the
            // pending member key of each open object.
            std::vector<JsonValue> m_open;
            std::vector<std::string> m_keys;
        };
    }

    std::optional<JsonValue> JsonReader::Read(std::string_view text)
    {
        if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        ViewStream stream{text.data(), text.data(), text.data() + text.size()};
        TreeBuilder builder;
        rapidjson::Reader reader;
        constexpr unsigned k_flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
        rapidjson::ParseResult result = reader.Parse<k_flags>(stream, builder);
        // The reader stops at a NUL as if the text ended there; what follows it
        // makes the text unreadable.
        if (result.IsError() || !stream.AtEnd()) return std::nullopt;
        return std::move(builder.m_root);
    }
}
