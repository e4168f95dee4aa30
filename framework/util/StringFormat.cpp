/*
 * Replaces numbered placeholders in a text with arguments, and formats numbers by working on their
 * decimal digits. FormatList scans the text once, checks each placeholder fully before touching an
 * argument, and asks Arg::ToString for the text that it then pads. With a format, ToString turns
 * the number into a Decimal, which is rounded, padded with zeros and finally written with the
 * culture's signs; hexadecimal output goes straight from the integer instead. A format that does
 * not fit falls back to the plain text form, which does not use the culture.
 */
#include "framework/util/StringFormat.h"

#include "platform/core/Culture.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace CoreFramework
{
    namespace
    {
        // Limits against hostile texts: a width or precision this large is
        // not a placeholder but garbage, and is left as it stands.
        constexpr int k_maxWidth = 1000;
        // Also bounds how many zeros a standard format can add.
        constexpr int k_maxPrecision = 99;
        // Counts digits, not the value, so leading zeros use up the limit too.
        constexpr size_t k_maxIndexDigits = 6;

        // A decimal number as digit texts, for rounding without binary surprises.
        struct Decimal
        {
            bool negative = false;
            std::string whole;    // at least one digit
            std::string fraction; // possibly empty
        };

        // Expects a finite value, which the caller checks first. The digits are the shortest that
        // read back as the same double, so 2.675 is held as exactly that and rounds to 2.68,
        // although its binary value lies slightly below.
        Decimal FromDouble(double value)
        {
            // Fixed notation can be long: the largest double has 309 digits before the point, and
            // the smallest ones have over 300 zeros after it.
            char buffer[400];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
            std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
            Decimal decimal;
            if (!text.empty() && text[0] == '-')
            {
                decimal.negative = true;
                text.remove_prefix(1);
            }
            size_t dot = text.find('.');
            // Without a point, dot is npos and substr takes the whole text.
            decimal.whole = std::string(text.substr(0, dot));
            if (dot != std::string_view::npos) decimal.fraction = std::string(text.substr(dot + 1));
            if (decimal.whole.empty()) decimal.whole.push_back('0');
            return decimal;
        }

        Decimal FromUnsigned(uint64_t magnitude, bool negative)
        {
            Decimal decimal;
            decimal.negative = negative;
            decimal.whole = std::to_string(magnitude);
            return decimal;
        }

        // Keeps at most `decimals` fraction digits, rounding halves away from zero.
        void RoundTo(Decimal& decimal, size_t decimals)
        {
            // Shorter fractions are left alone, not filled up; callers add the zeros they need.
            if (decimal.fraction.size() <= decimals) return;
            // The first dropped digit alone decides, since 5 or more there means at least half.
            // The sign is held apart, so negative numbers round away from zero as well.
            bool up = decimal.fraction[decimals] >= '5';
            decimal.fraction.resize(decimals);
            if (!up) return;
            // The carry runs left through nines, first in the fraction and then in the whole part.
            // For 9.995 with two decimals, "99" becomes "00", "9" becomes "0", and the inserted 1
            // gives 10.00. With zero decimals this loop does nothing and the carry starts in the
            // whole part.
            for (size_t i = decimal.fraction.size(); i-- > 0;)
            {
                if (decimal.fraction[i] != '9')
                {
                    ++decimal.fraction[i];
                    return;
                }
                decimal.fraction[i] = '0';
            }
            for (size_t i = decimal.whole.size(); i-- > 0;)
            {
                if (decimal.whole[i] != '9')
                {
                    ++decimal.whole[i];
                    return;
                }
                decimal.whole[i] = '0';
            }
            decimal.whole.insert(decimal.whole.begin(), '1');
        }

        bool IsZero(const Decimal& decimal)
        {
            // Empty parts count as zero too, which matters once FormatCustom has stripped the
            // whole part.
            return decimal.whole.find_first_not_of('0') == std::string::npos &&
                   decimal.fraction.find_first_not_of('0') == std::string::npos;
        }

        std::string Grouped(const std::string& digits, const Platform::Culture& culture)
        {
            std::string out;
            size_t count = digits.size();
            // A group size of zero or less falls back to 3, which also keeps the remainder below
            // from dividing by zero.
            size_t size = static_cast<size_t>(culture.groupSize > 0 ? culture.groupSize : 3);
            for (size_t i = 0; i < count; ++i)
            {
                // Counts the digits still to come, so groups line up from the right: in 1234567
                // separators go before index 1 and index 4, giving 1,234,567 with a comma. The
                // test on i prevents a leading separator.
                if (i > 0 && (count - i) % size == 0) out += culture.groupSeparator;
                out += digits[i];
            }
            return out;
        }

        // Sign, whole part (grouped or not) and fraction in the current culture.
        void AppendNumber(std::string& out, const Decimal& decimal, bool group)
        {
            const Platform::Culture& culture = Platform::Culture::Current();
            // Tested after rounding, so -0.001 with two decimals is written as 0.00 without a
            // sign.
            if (decimal.negative && !IsZero(decimal)) out += culture.negativeSign;
            out += group ? Grouped(decimal.whole, culture) : decimal.whole;
            if (!decimal.fraction.empty())
            {
                out += culture.decimalMark;
                out += decimal.fraction;
            }
        }

        std::string Compose(const Decimal& decimal, bool group)
        {
            std::string out;
            AppendNumber(out, decimal, group);
            return out;
        }

        // Characters, not bytes, count for the alignment width.
        size_t CodePoints(const std::string& text)
        {
            size_t count = 0;
            // Counts the bytes that are not UTF-8 continuation bytes, that is, one per character.
            for (unsigned char c : text)
                if ((c & 0xC0) != 0x80) ++count;
            return count;
        }

        // "0.00", "#,##0", "00": min/max fraction digits, min whole digits, grouping.
        bool FormatCustom(Decimal decimal, std::string_view pattern, std::string& out)
        {
            size_t first = pattern.find_first_of("0#");
            // A pattern without a digit place is refused before anything is written to out, and
            // the caller then uses the plain text.
            if (first == std::string_view::npos) return false;
            size_t last = pattern.find_last_of("0#");
            size_t dot = pattern.find('.');
            // A point outside the digit places belongs to the surrounding text. In "0.00/m" first
            // is 0, dot is 1 and last is 3, so the whole part is "0", the fraction "00" and the
            // suffix "/m".
            if (dot != std::string_view::npos && (dot < first || dot > last)) dot = std::string_view::npos;
            std::string_view wholePart = pattern.substr(first, (dot == std::string_view::npos ? last + 1 : dot) - first);
            std::string_view fractionPart = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1, last - dot);

            size_t minWhole = 0;
            bool group = false;
            for (char c : wholePart)
            {
                if (c == '0') ++minWhole;
                else if (c == ',') group = true;
            }
            size_t minFraction = 0, maxFraction = 0;
            for (char c : fractionPart)
            {
                // A '0' makes every place up to it mandatory, so "0.#0" demands two decimals,
                // while "0.0#" demands one and allows two.
                if (c == '0') minFraction = ++maxFraction;
                else if (c == '#') ++maxFraction;
            }

            // Rounding comes first because it can create zeros: 1.999 in "0.##" becomes 2.00, and
            // the zeros are then trimmed to give 2.
            RoundTo(decimal, maxFraction);
            while (decimal.fraction.size() > minFraction && decimal.fraction.back() == '0') decimal.fraction.pop_back();
            while (decimal.fraction.size() < minFraction) decimal.fraction += '0';
            // Leading zeros are stripped and only as many as the pattern demands are put back: 7
            // in "00" gives 07, 0.5 in "#.##" has no digit before its decimal mark, and 0 in "#"
            // gives no digits at all.
            size_t leading = decimal.whole.find_first_not_of('0');
            decimal.whole = leading == std::string::npos ? std::string() : decimal.whole.substr(leading);
            while (decimal.whole.size() < minWhole) decimal.whole.insert(decimal.whole.begin(), '0');

            out += pattern.substr(0, first);
            AppendNumber(out, decimal, group);
            out += pattern.substr(last + 1);
            return true;
        }

        // The precision digits of a standard format ("N2" -> 2); -1 when absent, -2 when bad.
        int Precision(std::string_view digits)
        {
            if (digits.empty()) return -1;
            int value = 0;
            for (char c : digits)
            {
                if (c < '0' || c > '9') return -2;
                value = value * 10 + (c - '0');
                // Checked after each digit, so a long run of digits cannot overflow the int.
                if (value > k_maxPrecision) return -2;
            }
            return value;
        }
    }

    std::string StringFormat::Arg::ToString() const
    {
        // The case numbers are positions in the variant declared in the header, so reordering its
        // types would break this switch and the index tests in the other overload.
        switch (m_value.index())
        {
        case 0: return std::get<bool>(m_value) ? "True" : "False";
        case 1: return std::to_string(std::get<int64_t>(m_value));
        case 2: return std::to_string(std::get<uint64_t>(m_value));
        case 3:
        {
            double value = std::get<double>(m_value);
            // Handled by hand so the spelling does not depend on what to_chars writes for such
            // values.
            if (std::isnan(value)) return "NaN";
            if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
            char buffer[64];
            // The float overload gives the shortest digits that identify the float; widened to
            // double, 0.1f would show many more.
            auto result = m_isFloat ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value))
                                    : std::to_chars(buffer, buffer + sizeof(buffer), value);
            return std::string(buffer, result.ptr);
        }
        default: return std::get<std::string>(m_value);
        }
    }

    std::string StringFormat::Arg::ToString(std::string_view format) const
    {
        if (format.empty()) return ToString();
        bool isInteger = m_value.index() == 1 || m_value.index() == 2;
        bool isDouble = m_value.index() == 3;
        // Booleans and texts ignore the format. Infinite and NaN values leave on the next line
        // because FromDouble cannot split them into digits.
        if (!isInteger && !isDouble) return ToString();
        if (isDouble && !std::isfinite(std::get<double>(m_value))) return ToString();

        Decimal decimal;
        if (m_value.index() == 1)
        {
            int64_t value = std::get<int64_t>(m_value);
            // Negated as unsigned because the smallest int64_t has no positive counterpart in its
            // own type; here it correctly gives 2^63.
            uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            decimal = FromUnsigned(magnitude, value < 0);
        }
        else if (m_value.index() == 2)
        {
            decimal = FromUnsigned(std::get<uint64_t>(m_value), false);
        }
        else
        {
            // A float argument is formatted from its own shortest digits, so
            // 0.1f gives 0.1 and not the digits of its double widening.
            double value = std::get<double>(m_value);
            if (m_isFloat)
            {
                std::string shortest = ToString();
                // Parsing also accepts the exponent form that ToString may produce, such as 1e+20.
                std::from_chars(shortest.data(), shortest.data() + shortest.size(), value);
            }
            decimal = FromDouble(value);
        }

        char kind = format[0];
        int precision = Precision(format.substr(1));
        // A standard format is one known letter followed by nothing or by a precision up to 99.
        // Anything else is tried as a custom pattern: "F0.0" has a bad precision, so 2 comes out
        // as "F2.0".
        if (precision != -2 && format.size() >= 1 && std::string_view("NnFfDdXx").find(kind) != std::string_view::npos)
        {
            switch (kind)
            {
            case 'N':
            case 'n':
            case 'F':
            case 'f':
            {
                size_t decimals = precision < 0 ? 2 : static_cast<size_t>(precision);
                RoundTo(decimal, decimals);
                while (decimal.fraction.size() < decimals) decimal.fraction += '0';
                return Compose(decimal, kind == 'N' || kind == 'n');
            }
            case 'D':
            case 'd':
            {
                if (!isInteger) return ToString();
                // The sign does not count towards the digits: -42 with "D5" gives -00042.
                while (precision > 0 && decimal.whole.size() < static_cast<size_t>(precision))
                    decimal.whole.insert(decimal.whole.begin(), '0');
                return Compose(decimal, false);
            }
            default:
            {
                if (!isInteger) return ToString();
                // A negative integer shows its 64-bit two's complement, so -1 gives sixteen F
                // digits even if the argument was a narrower type.
                uint64_t bits = m_value.index() == 1 ? static_cast<uint64_t>(std::get<int64_t>(m_value)) : std::get<uint64_t>(m_value);
                char buffer[32];
                auto result = std::to_chars(buffer, buffer + sizeof(buffer), bits, 16);
                std::string hex(buffer, result.ptr);
                if (kind == 'X')
                    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                while (precision > 0 && hex.size() < static_cast<size_t>(precision)) hex.insert(hex.begin(), '0');
                return hex;
            }
            }
        }
        std::string out;
        if (FormatCustom(decimal, format, out)) return out;
        return ToString();
    }

    std::string StringFormat::FormatList(std::string_view format, std::span<const Arg> args)
    {
        std::string out;
        out.reserve(format.size() + 16);
        size_t i = 0;
        while (i < format.size())
        {
            char c = format[i];
            if (c == '}')
            {
                out += '}';
                // A lone '}' is copied as well; only a doubled one consumes two characters.
                i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
                continue;
            }
            if (c != '{')
            {
                out += c;
                ++i;
                continue;
            }
            if (i + 1 < format.size() && format[i + 1] == '{')
            {
                out += '{';
                i += 2;
                continue;
            }

            // A placeholder candidate: {index[,alignment][:format]}
            size_t close = format.find('}', i + 1);
            size_t reopen = format.find('{', i + 1);
            // Another '{' before the closing brace rules out this candidate. In "{a {0}" the first
            // brace is copied, and scanning goes on to find the real placeholder.
            bool wellFormed = close != std::string_view::npos && (reopen == std::string_view::npos || reopen > close);
            size_t index = 0;
            long width = 0;
            std::string_view itemFormat;
            if (wellFormed)
            {
                std::string_view body = format.substr(i + 1, close - i - 1);
                size_t p = 0;
                while (p < body.size() && body[p] >= '0' && body[p] <= '9') index = index * 10 + static_cast<size_t>(body[p++] - '0');
                // A very long index may have wrapped by now, which is defined for size_t, and its
                // digit count rejects it here.
                wellFormed = p > 0 && p <= k_maxIndexDigits;
                while (wellFormed && p < body.size() && body[p] == ' ') ++p;
                if (wellFormed && p < body.size() && body[p] == ',')
                {
                    ++p;
                    while (p < body.size() && body[p] == ' ') ++p;
                    bool negative = p < body.size() && body[p] == '-';
                    if (negative) ++p;
                    size_t start = p;
                    // Stops once the width passes the limit, so it never exceeds 10009 and cannot
                    // overflow. The limit is tested before the sign is applied.
                    while (p < body.size() && body[p] >= '0' && body[p] <= '9' && width <= k_maxWidth)
                        width = width * 10 + (body[p++] - '0');
                    wellFormed = p > start && width <= k_maxWidth;
                    if (negative) width = -width;
                    while (wellFormed && p < body.size() && body[p] == ' ') ++p;
                }
                if (wellFormed && p < body.size())
                {
                    // Everything after the colon is the format, spaces included. An empty one, as
                    // in "{0:}", gives the plain text.
                    if (body[p] == ':') itemFormat = body.substr(p + 1);
                    else wellFormed = false;
                }
                // The last condition for a placeholder, and what makes the access to args below
                // stay in range.
                wellFormed = wellFormed && index < args.size();
            }
            if (!wellFormed)
            {
                // Left as it stands: the brace is copied and the rest is read on.
                out += '{';
                ++i;
                continue;
            }

            std::string text = args[index].ToString(itemFormat);
            // A positive width pads on the left, a negative one on the right, and longer text is
            // never cut. "{0,6:0.0}" with 2.25 gives "2.3" after three spaces.
            size_t pad = static_cast<size_t>(width < 0 ? -width : width);
            size_t length = CodePoints(text);
            if (length < pad && width > 0) out.append(pad - length, ' ');
            out += text;
            if (length < pad && width < 0) out.append(pad - length, ' ');
            // Continues after the placeholder in the format, so braces inside an argument's text
            // are not interpreted.
            i = close + 1;
        }
        return out;
    }
}
