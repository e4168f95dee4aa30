#include "framework/data/JsonReader.h"

#include "framework/data/JsonUtf8.h"
#include "framework/util/Utf8.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace CoreFramework::Json
{
    namespace
    {
        bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

        int HexDigit(char c)
        {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        }

        // Powers of ten that a double holds exactly.
        constexpr double k_exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

        // The power of ten of the first digit that is not zero of a number
        // text that the grammar check has passed (0 for zero itself).
        int64_t DecimalMagnitude(const char* p, const char* end)
        {
            if (*p == '-') ++p;
            int64_t magnitude = 0;
            bool seen = false;
            for (; p != end && IsDigit(*p); ++p)
            {
                if (seen) ++magnitude;
                else if (*p != '0') seen = true;
            }
            if (p != end && *p == '.')
            {
                for (++p; p != end && IsDigit(*p); ++p)
                {
                    if (seen) continue;
                    --magnitude;
                    if (*p != '0') seen = true;
                }
            }
            if (!seen) return 0;
            if (p != end && (*p == 'e' || *p == 'E'))
            {
                ++p;
                bool negative = false;
                if (*p == '+' || *p == '-') negative = *p++ == '-';
                int64_t exponent = 0;
                for (; p != end; ++p)
                    if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
                magnitude += negative ? -exponent : exponent;
            }
            return magnitude;
        }

        // A number that the grammar check has passed but the fast paths could
        // not convert: from_chars rounds correctly.
        bool SlowNumber(const char* begin, const char* end, bool integer, JsonValue& out)
        {
            if (integer)
            {
                int64_t value = 0;
                auto [ptr, error] = std::from_chars(begin, end, value);
                if (error == std::errc() && ptr == end)
                {
                    out = JsonValue(value);
                    return true;
                }
                // Beyond the 64-bit range: read as a double.
            }
            double number = 0;
            auto [ptr, error] = std::from_chars(begin, end, number);
            if (ptr != end) return false;
            if (error == std::errc())
            {
                out = JsonValue(number);
                return true;
            }
            if (error != std::errc::result_out_of_range) return false;
            // Too large (refused, as JSON has no infinity) or too small (a
            // signed zero); the decimal exponent of the first digit that is
            // not zero tells which.
            if (DecimalMagnitude(begin, end) > 0) return false;
            out = JsonValue(*begin == '-' ? -0.0 : 0.0);
            return true;
        }
    }

    // A recursive-descent reader that builds the value tree directly. The
    // elements and members of the open containers wait on two scratch stacks
    // and move into their container when it closes, so each container is
    // allocated once at its exact size; texts up to the string's inline size
    // (keys, mostly) allocate nothing.
    class JsonReader::Parser
    {
    public:
        // A member of an open object: its key is a piece of the text or, when
        // it needed decoding, of m_keys.
        struct PendingMember
        {
            size_t offset = 0;
            size_t size = 0;
            bool inKeys = false;
            JsonValue value;
        };

        // The scratch stacks and texts, kept from one read to the next on
        // each thread: a read of a large document does not allocate them (or
        // ask the system for their pages) anew.
        struct Scratch
        {
            std::vector<JsonValue> elements;
            std::vector<PendingMember> members;
            std::string keys;
            std::string text;
            bool busy = false;
        };

        // Empties the scratch for the next read, keeping what is not too large.
        static void Release(Scratch& scratch);

        Parser(const char* begin, const char* end, Scratch& scratch)
            : m_begin(begin), m_p(begin), m_end(end), m_elements(scratch.elements), m_members(scratch.members), m_keys(scratch.keys),
              m_text(scratch.text)
        {
        }

        bool ParseDocument(JsonValue& out)
        {
            SkipSpace();
            if (!ParseValue(out, 0)) return false;
            SkipSpace();
            return m_p == m_end;
        }

    private:
        void SkipSpace()
        {
            while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
        }

        // depth: the number of containers open around this value. `out` is
        // null and stays where it is while the value is read.
        bool ParseValue(JsonValue& out, int depth)
        {
            if (m_p == m_end) return false;
            switch (*m_p)
            {
            case '{': return ParseObject(out, depth);
            case '[': return ParseArray(out, depth);
            case '"':
            {
                std::string_view text;
                if (!ReadString(text)) return false;
                out.FillNull(text);
                return true;
            }
            case 't':
                if (!Literal("true")) return false;
                out.FillNull(JsonValue(true));
                return true;
            case 'f':
                if (!Literal("false")) return false;
                out.FillNull(JsonValue(false));
                return true;
            case 'n': return Literal("null");
            default: return ParseNumber(out);
            }
        }

        bool Literal(std::string_view word)
        {
            if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
            m_p += word.size();
            return true;
        }

        // A value that goes on a scratch stack. Containers are read into a
        // local first, as reading them pushes onto the stacks (which may move
        // them); any other value is read straight into the new slot.
        template <class Push>
        bool ParseElement(int depth, Push push)
        {
            if (*m_p == '[' || *m_p == '{')
            {
                JsonValue container;
                if (!ParseValue(container, depth)) return false;
                push().FillNull(std::move(container));
                return true;
            }
            return ParseValue(push(), depth);
        }

        bool ParseArray(JsonValue& out, int depth)
        {
            if (depth >= k_maxDepth) return false;
            ++m_p;
            SkipSpace();
            JsonArray& array = out.FillNullWithArray();
            if (m_p != m_end && *m_p == ']')
            {
                ++m_p;
                return true;
            }
            const size_t base = m_elements.size();
            for (;;)
            {
                if (m_p == m_end) return false;
                if (!ParseElement(depth + 1, [this]() -> JsonValue& { return m_elements.emplace_back(); })) return false;
                SkipSpace();
                if (m_p == m_end) return false;
                if (*m_p == ',')
                {
                    ++m_p;
                    SkipSpace();
                    continue;
                }
                if (*m_p != ']') return false;
                ++m_p;
                break;
            }
            auto first = m_elements.begin() + static_cast<ptrdiff_t>(base);
            array.assign(std::make_move_iterator(first), std::make_move_iterator(m_elements.end()));
            m_elements.erase(first, m_elements.end());
            return true;
        }

        bool ParseObject(JsonValue& out, int depth)
        {
            if (depth >= k_maxDepth) return false;
            ++m_p;
            SkipSpace();
            JsonDictionary& object = out.FillNullWithObject();
            if (m_p != m_end && *m_p == '}')
            {
                ++m_p;
                return true;
            }
            const size_t base = m_members.size();
            const size_t keysBase = m_keys.size();
            for (;;)
            {
                if (m_p == m_end || *m_p != '"') return false;
                std::string_view key;
                if (!ReadString(key)) return false;
                PendingMember& member = m_members.emplace_back();
                member.size = key.size();
                if (key.data() == m_text.data())
                {
                    // Decoded: kept until the object closes.
                    member.inKeys = true;
                    member.offset = m_keys.size();
                    m_keys += key;
                }
                else
                {
                    member.offset = static_cast<size_t>(key.data() - m_begin);
                }
                SkipSpace();
                if (m_p == m_end || *m_p != ':') return false;
                ++m_p;
                SkipSpace();
                if (m_p == m_end) return false;
                if (!ParseElement(depth + 1, [this]() -> JsonValue& { return m_members.back().value; })) return false;
                SkipSpace();
                if (m_p == m_end) return false;
                if (*m_p == ',')
                {
                    ++m_p;
                    SkipSpace();
                    continue;
                }
                if (*m_p != '}') return false;
                ++m_p;
                break;
            }
            // As Set does: a key given twice keeps its first position and its last value.
            std::vector<JsonDictionary::Member>& members = object.m_members;
            members.reserve(m_members.size() - base);
            for (size_t i = base; i < m_members.size(); ++i)
            {
                PendingMember& member = m_members[i];
                std::string_view key((member.inKeys ? m_keys.data() : m_begin) + member.offset, member.size);
                ptrdiff_t existing = object.IndexOf(key);
                if (existing >= 0)
                {
                    members[static_cast<size_t>(existing)].second = std::move(member.value);
                    continue;
                }
                members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::move(member.value)));
                if (members.size() > JsonDictionary::k_indexThreshold) object.AfterAppend();
            }
            m_members.erase(m_members.begin() + static_cast<ptrdiff_t>(base), m_members.end());
            m_keys.resize(keysBase);
            return true;
        }


        // A string at m_p. The answer views the text itself when the
        // string has no escape and no malformed byte, else a scratch
        // buffer that the next string overwrites.
        bool ReadString(std::string_view& text)
        {
            const char* start = ++m_p;
            const char* p = start;
            for (;;)
            {
                p = Utf8::FindSpecial<false>(p, m_end);
                if (p == m_end) return false;
                unsigned char c = static_cast<unsigned char>(*p);
                if (c == '"')
                {
                    text = std::string_view(start, static_cast<size_t>(p - start));
                    m_p = p + 1;
                    return true;
                }
                if (c < 0x20) return false;
                if (c >= 0x80)
                {
                    char32_t code;
                    size_t length = Utf8::SequenceLength(reinterpret_cast<const unsigned char*>(p),
                                                         reinterpret_cast<const unsigned char*>(m_end), code);
                    if (length != 0)
                    {
                        p += length;
                        continue;
                    }
                }
                break;
            }
            m_text.assign(start, p);
            m_p = p;
            if (!DecodeString()) return false;
            text = m_text;
            return true;
        }

        // The rest of a string that needs decoding, appended to m_text.
        bool DecodeString()
        {
            for (;;)
            {
                const char* p = Utf8::FindSpecial<false>(m_p, m_end);
                m_text.append(m_p, p);
                m_p = p;
                if (p == m_end) return false;
                unsigned char c = static_cast<unsigned char>(*p);
                if (c == '"')
                {
                    ++m_p;
                    return true;
                }
                if (c < 0x20) return false;
                if (c >= 0x80)
                {
                    char32_t code;
                    size_t length = Utf8::SequenceLength(reinterpret_cast<const unsigned char*>(p),
                                                         reinterpret_cast<const unsigned char*>(m_end), code);
                    if (length != 0) m_text.append(p, length);
                    else AppendUtf8(m_text, Utf8::k_replacement);
                    m_p += length != 0 ? length : 1;
                    continue;
                }
                if (!DecodeEscape()) return false;
            }
        }

        // The escape at m_p (a backslash).
        bool DecodeEscape()
        {
            if (m_end - m_p < 2) return false;
            char kind = m_p[1];
            m_p += 2;
            switch (kind)
            {
            case '"': m_text += '"'; return true;
            case '\\': m_text += '\\'; return true;
            case '/': m_text += '/'; return true;
            case 'b': m_text += '\b'; return true;
            case 'f': m_text += '\f'; return true;
            case 'n': m_text += '\n'; return true;
            case 'r': m_text += '\r'; return true;
            case 't': m_text += '\t'; return true;
            case 'u': break;
            default: return false;
            }
            char32_t unit;
            if (!ReadHex(unit)) return false;
            if (unit >= 0xD800 && unit <= 0xDBFF && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u')
            {
                const char* afterHigh = m_p;
                m_p += 2;
                char32_t low;
                if (!ReadHex(low)) return false;
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    AppendUtf8(m_text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    return true;
                }
                // A high surrogate without its low half; the escape after
                // it is read on its own.
                m_p = afterHigh;
            }
            // A lone surrogate is not a character: AppendUtf8 writes it as U+FFFD.
            AppendUtf8(m_text, unit);
            return true;
        }

        bool ReadHex(char32_t& unit)
        {
            if (m_end - m_p < 4) return false;
            unit = 0;
            for (int i = 0; i < 4; ++i)
            {
                int digit = HexDigit(m_p[i]);
                if (digit < 0) return false;
                unit = (unit << 4) | static_cast<char32_t>(digit);
            }
            m_p += 4;
            return true;
        }

        // JSON's number grammar, with the common cases converted on the
        // way: integers of up to 18 digits, and decimals whose digits fit
        // a double's mantissa with a power of ten a double holds exactly
        // (one correctly rounded multiplication or division). Anything
        // else goes to from_chars.
        bool ParseNumber(JsonValue& out)
        {
            const char* start = m_p;
            const char* p = m_p;
            bool negative = false;
            if (*p == '-')
            {
                negative = true;
                ++p;
                if (p == m_end) return false;
            }
            uint64_t mantissa = 0;
            const char* digits = p;
            if (*p == '0') ++p;
            else if (IsDigit(*p))
            {
                do mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
                while (p != m_end && IsDigit(*p));
            }
            else return false;
            size_t digitCount = static_cast<size_t>(p - digits);
            bool integer = true;
            int64_t exponent = 0;
            if (p != m_end && *p == '.')
            {
                integer = false;
                ++p;
                const char* fraction = p;
                while (p != m_end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
                if (p == fraction) return false;
                digitCount += static_cast<size_t>(p - fraction);
                exponent = -(p - fraction);
            }
            if (p != m_end && (*p == 'e' || *p == 'E'))
            {
                integer = false;
                ++p;
                bool negativeExponent = false;
                if (p != m_end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
                if (p == m_end || !IsDigit(*p)) return false;
                int64_t written = 0;
                do
                {
                    if (written < 100000) written = written * 10 + (*p - '0');
                    ++p;
                } while (p != m_end && IsDigit(*p));
                exponent += negativeExponent ? -written : written;
            }
            m_p = p;
            if (digitCount <= 18)
            {
                if (integer)
                {
                    int64_t value = static_cast<int64_t>(mantissa);
                    out.FillNull(JsonValue(negative ? -value : value));
                    return true;
                }
                if (mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22)
                {
                    double value = static_cast<double>(mantissa);
                    value = exponent < 0 ? value / k_exactPowers[-exponent] : value * k_exactPowers[exponent];
                    out.FillNull(JsonValue(negative ? -value : value));
                    return true;
                }
            }
            return SlowNumber(start, p, integer, out);
        }

        const char* const m_begin;
        const char* m_p;
        const char* const m_end;
        std::vector<JsonValue>& m_elements;
        std::vector<PendingMember>& m_members;
        std::string& m_keys;
        std::string& m_text;
    };

    namespace
    {
        // Past these, a thread does not keep its scratch for the next read.
        constexpr size_t k_keptElements = 1u << 16;
        constexpr size_t k_keptTextBytes = 1u << 20;
    }

    void JsonReader::Parser::Release(Scratch& scratch)
    {
        {
            scratch.elements.clear();
            scratch.members.clear();
            scratch.keys.clear();
            scratch.text.clear();
            if (scratch.elements.capacity() > k_keptElements) std::vector<JsonValue>().swap(scratch.elements);
            if (scratch.members.capacity() > k_keptElements) std::vector<PendingMember>().swap(scratch.members);
            if (scratch.keys.capacity() > k_keptTextBytes) std::string().swap(scratch.keys);
            if (scratch.text.capacity() > k_keptTextBytes) std::string().swap(scratch.text);
            scratch.busy = false;
        }
    }

    std::optional<JsonValue> JsonReader::Read(std::string_view text)
    {
        if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        thread_local Parser::Scratch kept;
        // A read inside a read (none today) has scratch of its own.
        Parser::Scratch own;
        Parser::Scratch& scratch = kept.busy ? own : kept;
        scratch.busy = true;
        Parser parser(text.data(), text.data() + text.size(), scratch);
        JsonValue value;
        const bool read = parser.ParseDocument(value);
        Parser::Release(scratch);
        if (!read) return std::nullopt;
        return value;
    }
}
