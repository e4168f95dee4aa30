/*
 * Turns a JsonValue tree into compact ASCII JSON text appended to a std::string. Each public Write
 * or WriteString call that appends builds a Sink on the stack. PutValue walks the tree recursively
 * and passes strings, integers and floating-point numbers to their own Put functions, which write
 * through that Sink. The text is complete in the string only once the Sink is destroyed, because
 * its destructor flushes what is still buffered. ShortestText stays outside this path and formats
 * a number in a local array.
 */
#include "framework/data/JsonWriter.h"

#include "framework/data/JsonUtf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace CoreFramework::Json
{
    namespace
    {
        constexpr char k_hexDigits[] = "0123456789abcdef";

        // Collects the text in a small local buffer and hands it to the
        // string in large pieces, so that a token costs a pointer bump and
        // not a std::string append with its checks.
        class Sink
        {
        public:
            explicit Sink(std::string& out) : m_out(out) {}
            // A copy's m_current and m_limit would point into the other object's buffer, and both
            // destructors would flush the same text.
            Sink(const Sink&) = delete;
            Sink& operator=(const Sink&) = delete;
            ~Sink() { Flush(); }

            // Room for `count` more characters; the caller writes them and
            // hands back the end with Commit. count is at most k_room.
            char* Room(size_t count)
            {
                // A flush frees the whole buffer, so no second check follows; this is why count
                // may not exceed k_room.
                if (static_cast<size_t>(m_limit - m_current) < count) Flush();
                return m_current;
            }
            // Room reserves nothing by itself: until Commit moves m_current, another call on the
            // sink would write over the same characters. The end may lie short of the room asked
            // for, but not beyond it.
            void Commit(char* end) { m_current = end; }

            void Put(char c)
            {
                if (m_current == m_limit) Flush();
                *m_current++ = c;
            }

            void Append(const char* data, size_t count)
            {
                if (static_cast<size_t>(m_limit - m_current) < count)
                {
                    // Flushing first keeps the order of the text, also when the piece then
                    // bypasses the buffer.
                    Flush();
                    // A piece of exactly k_room characters still fits the emptied buffer; only a
                    // longer one goes straight to the string.
                    if (count > k_room)
                    {
                        m_out.append(data, count);
                        return;
                    }
                }
                std::memcpy(m_current, data, count);
                m_current += count;
            }
            void Append(std::string_view text) { Append(text.data(), text.size()); }

            void Flush()
            {
                m_out.append(m_buffer, static_cast<size_t>(m_current - m_buffer));
                m_current = m_buffer;
            }

            // Must stay at least as large as the biggest Room request, which is 386 characters (64
            // * 6 + 2) from PutShortString.
            static constexpr size_t k_room = 4096;

        private:
            // Must outlive the sink, and nothing else should append to it meanwhile, or the
            // buffered text would land after the newcomer's.
            std::string& m_out;
            char m_buffer[k_room];
            char* m_current = m_buffer;
            char* const m_limit = m_buffer + k_room;
        };

        void PutUnicodeEscape(Sink& sink, uint32_t unit)
        {
            char* p = sink.Room(6);
            p[0] = '\\';
            p[1] = 'u';
            p[2] = k_hexDigits[(unit >> 12) & 0xF];
            p[3] = k_hexDigits[(unit >> 8) & 0xF];
            p[4] = k_hexDigits[(unit >> 4) & 0xF];
            p[5] = k_hexDigits[unit & 0xF];
            sink.Commit(p + 6);
        }

        // What a byte becomes inside a string: 0 itself, 'u' a \u escape, 'x'
        // the start of a UTF-8 sequence, any other letter the two-character
        // escape with that letter.
        constexpr std::array<char, 256> k_escapes = [] {
            std::array<char, 256> table{};
            for (int c = 0; c < 0x20; ++c) table[static_cast<size_t>(c)] = 'u';
            table[0x7F] = 'u';
            for (int c = 0x80; c < 0x100; ++c) table[static_cast<size_t>(c)] = 'x';
            // These assignments come after the range loops because \b, \f, \n, \r and \t lie below
            // 0x20 and would otherwise be set back to 'u'.
            table['"'] = '"';
            table['\\'] = '\\';
            table['\b'] = 'b';
            table['\f'] = 'f';
            table['\n'] = 'n';
            table['\r'] = 'r';
            table['\t'] = 't';
            return table;
        }();

        // Declared ahead because PutShortString hands over to it at the first byte of 0x80 or
        // above.
        void PutStringContent(Sink& sink, std::string_view text);

        // Short texts (keys, mostly) in one pass straight into the buffer,
        // with room for every byte becoming a six-character escape.
        constexpr size_t k_shortText = 64;

        void PutShortString(Sink& sink, std::string_view text)
        {
            // The worst case is reserved once, six characters per byte plus two quotation marks,
            // so the loop can write through a bare pointer without any check.
            char* out = sink.Room(text.size() * 6 + 2);
            *out++ = '"';
            const char* p = text.data();
            const char* end = p + text.size();
            while (p != end)
            {
                unsigned char c = static_cast<unsigned char>(*p);
                char kind = k_escapes[c];
                if (kind == 0)
                {
                    *out++ = static_cast<char>(c);
                    ++p;
                    continue;
                }
                if (kind == 'x')
                {
                    // Rare enough to take the general path for the rest.
                    sink.Commit(out);
                    // The part written so far had to be committed first, since the callee writes
                    // at the sink's own position. That also makes the local pointer stale, so the
                    // closing quotation mark goes through Put.
                    PutStringContent(sink, std::string_view(p, static_cast<size_t>(end - p)));
                    sink.Put('"');
                    return;
                }
                if (kind == 'u')
                {
                    out[0] = '\\';
                    out[1] = 'u';
                    out[2] = '0';
                    out[3] = '0';
                    out[4] = k_hexDigits[c >> 4];
                    out[5] = k_hexDigits[c & 0xF];
                    out += 6;
                }
                else
                {
                    out[0] = '\\';
                    out[1] = kind;
                    out += 2;
                }
                ++p;
            }
            *out++ = '"';
            sink.Commit(out);
        }

        // The general path: runs of plain bytes copied in one piece.
        void PutStringContent(Sink& sink, std::string_view text)
        {
            const char* p = text.data();
            const char* end = p + text.size();
            while (p != end)
            {
                // The run up to the special byte is copied whole; it is empty when two special
                // bytes are adjacent.
                const char* special = Utf8::FindSpecial<true>(p, end);
                sink.Append(p, static_cast<size_t>(special - p));
                p = special;
                if (p == end) break;
                unsigned char c = static_cast<unsigned char>(*p);
                const char* escape = nullptr;
                switch (c)
                {
                case '"': escape = "\\\""; break;
                case '\\': escape = "\\\\"; break;
                case '\b': escape = "\\b"; break;
                case '\f': escape = "\\f"; break;
                case '\n': escape = "\\n"; break;
                case '\r': escape = "\\r"; break;
                case '\t': escape = "\\t"; break;
                default: break;
                }
                if (escape)
                {
                    sink.Append(escape, 2);
                    ++p;
                    continue;
                }
                // What is left of ASCII here has no two-character escape, such as 0x01 or 0x7F.
                if (c < 0x80)
                {
                    PutUnicodeEscape(sink, c);
                    ++p;
                    continue;
                }
                // Starts as the replacement character, so that is what gets written if decoding
                // leaves it untouched.
                char32_t code = Utf8::k_replacement;
                size_t length = Utf8::SequenceLength(reinterpret_cast<const unsigned char*>(p),
                                                     reinterpret_cast<const unsigned char*>(end), code);
                // A length of 0 still moves on by one byte, so the loop always ends and the next
                // byte is examined afresh.
                p += length != 0 ? length : 1;
                if (code >= 0x10000)
                {
                    uint32_t offset = static_cast<uint32_t>(code) - 0x10000;
                    PutUnicodeEscape(sink, 0xD800 + (offset >> 10));
                    PutUnicodeEscape(sink, 0xDC00 + (offset & 0x3FF));
                }
                else
                {
                    PutUnicodeEscape(sink, static_cast<uint32_t>(code));
                }
            }
        }

        void PutString(Sink& sink, std::string_view text)
        {
            if (text.size() <= k_shortText)
            {
                PutShortString(sink, text);
                return;
            }
            sink.Put('"');
            PutStringContent(sink, text);
            sink.Put('"');
        }

        template <class Number>
        void PutInteger(Sink& sink, Number value)
        {
            // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the
            // conversion cannot run out of room and its error code is not examined.
            char* p = sink.Room(24);
            sink.Commit(std::to_chars(p, p + 24, value).ptr);
        }

        template <class Number>
        void PutFloating(Sink& sink, Number value)
        {
            // NaN and the infinities must be caught before the conversion, which would write them
            // as bare words that are not JSON.
            if (std::isnan(value))
            {
                sink.Append("\"NaN\"");
                return;
            }
            if (std::isinf(value))
            {
                sink.Append(value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
                return;
            }
            // The shortest round-trip form, with ".0" added before any
            // exponent when it has no decimal point.
            char* start = sink.Room(40);
            // Two of the 40 characters are held back for the ".0" that may be inserted below.
            char* end = std::to_chars(start, start + 38, value).ptr;
            char* exponent = end;
            for (char* p = start; p != end; ++p)
            {
                if (*p == '.')
                {
                    sink.Commit(end);
                    return;
                }
                if (*p == 'e')
                {
                    exponent = p;
                    break;
                }
            }
            // Opens a gap of two before the exponent, with memmove because the ranges can overlap:
            // "1e+20" becomes "1.0e+20". Without an exponent nothing is moved and the suffix lands
            // at the end, so "2" becomes "2.0".
            std::memmove(exponent + 2, exponent, static_cast<size_t>(end - exponent));
            exponent[0] = '.';
            exponent[1] = '0';
            sink.Commit(end + 2);
        }

        // Recurses once per nesting level, so stack use grows with the depth of the value. Each
        // accessor is dereferenced without a check, relying on Type() to have picked the matching
        // case.
        void PutValue(Sink& sink, const JsonValue& value)
        {
            switch (value.Type())
            {
            case JsonType::Null: sink.Append("null"); return;
            case JsonType::Bool: sink.Append(*value.TryBool() ? std::string_view("true") : std::string_view("false")); return;
            case JsonType::Long: PutInteger(sink, *value.TryLong()); return;
            case JsonType::Int: PutInteger(sink, *value.TryInt()); return;
            case JsonType::Double: PutFloating(sink, *value.TryDouble()); return;
            // Kept as a float, since the shortest digits depend on the type: 0.1f gives 0.1, but
            // widened to double it would give 0.10000000149011612.
            case JsonType::Float: PutFloating(sink, *value.TryFloat()); return;
            case JsonType::String: PutString(sink, *value.TryString()); return;
            case JsonType::Array:
            {
                sink.Put('[');
                bool first = true;
                for (const JsonValue& element : *value.TryArray())
                {
                    if (!first) sink.Put(',');
                    first = false;
                    PutValue(sink, element);
                }
                sink.Put(']');
                return;
            }
            case JsonType::Object:
            {
                sink.Put('{');
                bool first = true;
                for (const auto& [key, member] : *value.TryObject())
                {
                    if (!first) sink.Put(',');
                    first = false;
                    // Keys get the same escaping as string values.
                    PutString(sink, key);
                    sink.Put(':');
                    PutValue(sink, member);
                }
                sink.Put('}');
                return;
            }
            }
        }

        template <class Number>
        std::string Shortest(Number value)
        {
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
            return std::string(buffer, result.ptr);
        }
    }

    std::string JsonWriter::Write(const JsonValue& value)
    {
        std::string out;
        Write(value, out);
        return out;
    }

    void JsonWriter::Write(const JsonValue& value, std::string& out)
    {
        // Existing content of the string is kept; the new text goes after it.
        Sink sink(out);
        PutValue(sink, value);
    }

    void JsonWriter::WriteString(std::string_view text, std::string& out)
    {
        // The text should not be a view into the output string, because a flush may reallocate
        // that string while the text is still being read.
        Sink sink(out);
        PutString(sink, text);
    }

    std::string JsonWriter::ShortestText(double value) { return Shortest(value); }
    std::string JsonWriter::ShortestText(float value) { return Shortest(value); }
}
