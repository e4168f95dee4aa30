#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Text scanning shared by the JSON reader and writer. Both replace exactly the
// same bytes by U+FFFD, so that a text the writer writes reads back as the
// value that was written, and a value read writes back as the text it came from.
namespace CoreFramework::Json::Utf8
{
    inline constexpr char32_t k_replacement = 0xFFFD;

    // The length (2 to 4) of the well-formed UTF-8 sequence that starts at p
    // with a byte of 0x80 or above, with its code point in `code`; 0 when the
    // bytes there do not start one: a stray continuation byte, an overlong
    // form, an encoded surrogate (ED A0..BF ..), a code point past U+10FFFF or
    // a sequence cut short. Such a byte stands for one U+FFFD on its own.
    inline size_t SequenceLength(const unsigned char* p, const unsigned char* end, char32_t& code)
    {
        unsigned char lead = p[0];
        size_t available = static_cast<size_t>(end - p);
        auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            if (available < 2 || !continuation(p[1])) return 0;
            code = (static_cast<char32_t>(lead & 0x1F) << 6) | (p[1] & 0x3F);
            return 2;
        }
        if (lead >= 0xE0 && lead <= 0xEF)
        {
            if (available < 3) return 0;
            unsigned char second = p[1];
            // E0 needs A0..BF (no overlong form), ED needs 80..9F (no surrogate).
            unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (second < low || second > high || !continuation(p[2])) return 0;
            code = (static_cast<char32_t>(lead & 0x0F) << 12) | (static_cast<char32_t>(second & 0x3F) << 6) | (p[2] & 0x3F);
            return 3;
        }
        if (lead >= 0xF0 && lead <= 0xF4)
        {
            if (available < 4) return 0;
            unsigned char second = p[1];
            // F0 needs 90..BF (no overlong form), F4 needs 80..8F (nothing past U+10FFFF).
            unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (second < low || second > high || !continuation(p[2]) || !continuation(p[3])) return 0;
            code = (static_cast<char32_t>(lead & 0x07) << 18) | (static_cast<char32_t>(second & 0x3F) << 12) |
                   (static_cast<char32_t>(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            return 4;
        }
        return 0;
    }

    // The first byte in [p, end) that is a quotation mark, a backslash, below
    // 0x20, or 0x80 and above (with `alsoDelete`, 0x7F too); end when there is
    // none. Texts are mostly plain ASCII, so this is the reader's and the
    // writer's inner loop.
    template <bool alsoDelete>
    inline const char* FindSpecial(const char* p, const char* end)
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        const __m128i del = _mm_set1_epi8(0x7F);
        while (end - p >= 16)
        {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // A signed comparison: bytes of 0x80 and above are negative, so
            // this one test finds control characters and non-ASCII bytes.
            __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, space),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
            if constexpr (alsoDelete) special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, del));
            int mask = _mm_movemask_epi8(special);
            if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
            p += 16;
        }
#endif
        for (; p < end; ++p)
        {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || (alsoDelete && c == 0x7F)) return p;
        }
        return end;
    }
}
