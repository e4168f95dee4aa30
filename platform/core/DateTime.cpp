/*
 * Converts dates and durations between calendar fields, text and a single count of ticks. A tick
 * is a ten-millionth of a second, and a date counts them from 0001-01-01 00:00. Two helpers
 * translate between day numbers and year, month and day; the field getters, AddMonths and ToString
 * go through them. Parse tries a list of formats with ParseExact, which checks the fields with
 * IsValid before it builds a date. No time zone is kept or applied.
 */
#include "platform/core/DateTime.h"

#include <cmath>
#include <cstdio>

namespace Platform
{
    namespace
    {
        // Rounds to the nearest tick and clamps what int64_t cannot hold. The bounds of 9.2e18 lie
        // a little inside its range of about 9.22e18, so llround never sees a value it cannot
        // return. NaN fails every comparison and is caught first.
        int64_t Saturate(double ticks)
        {
            if (std::isnan(ticks)) return 0;
            if (ticks >= 9.2e18) return INT64_MAX;
            if (ticks <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(std::llround(ticks));
        }

        // Days since 0001-01-01 of a civil date (proleptic Gregorian).
        int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
        {
            // Years are counted from March, so January and February belong to the year before.
            // That puts the leap day at the very end, where it shifts no other month.
            y -= m <= 2;
            // An era is 400 years, after which the calendar repeats. Division truncates toward
            // zero, so negative years are moved down by 399 to round toward the earlier era.
            const int64_t era = (y >= 0 ? y : y - 399) / 400;
            const unsigned yoe = static_cast<unsigned>(y - era * 400);
            // Day of the year from 1 March. The fraction 153/5 spreads the 30 and 31 day months: 1
            // May is month 2, and (153 * 2 + 2) / 5 = 61, the 31 days of March plus the 30 of
            // April.
            const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
            const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
            // 146097 is the number of days in an era, and 719468 those from 0000-03-01 to
            // 1970-01-01. For 1970-01-01 the era is 4 and doe is 135080: 584388 + 135080 - 719468
            // = 0.
            int64_t daysFrom1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
            return daysFrom1970 + 719162; // 0001-01-01 is 719162 days before 1970-01-01
        }

        // The inverse of DaysFromCivil, with the same eras and years from March: day 0 gives
        // 0001-01-01 and day 719162 gives 1970-01-01.
        void CivilFromDays(int64_t days, int& year, int& month, int& day)
        {
            int64_t z = days - 719162 + 719468;
            const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
            const unsigned doe = static_cast<unsigned>(z - era * 146097);
            // Takes out the leap days passed so far, so that a plain division by 365 finds the
            // year. On the last day of an era, 146096, it leaves 145999, which gives year 399;
            // without the last term it would give 400.
            const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            const int64_t y = static_cast<int64_t>(yoe) + era * 400;
            const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            const unsigned mp = (5 * doy + 2) / 153;
            const unsigned d = doy - (153 * mp + 2) / 5 + 1;
            const unsigned m = mp < 10 ? mp + 3 : mp - 9;
            year = static_cast<int>(y + (m <= 2));
            month = static_cast<int>(m);
            day = static_cast<int>(d);
        }

        // The width is a minimum, padded with zeros: 7 at width 2 gives "07", while 123 at width 2
        // stays whole. The buffer holds 15 characters, and snprintf cuts what goes beyond.
        void AppendNumber(std::string& out, int value, int width)
        {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
            out += buffer;
        }

        // Length of the run of equal characters at i. For an i inside the format it is at least 1,
        // which keeps the loops in ToString and ParseExact moving.
        int CountRun(std::string_view format, size_t i)
        {
            size_t j = i;
            while (j < format.size() && format[j] == format[i]) ++j;
            return static_cast<int>(j - i);
        }
    }

    TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(Saturate(days * k_ticksPerDay)); }
    TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(Saturate(hours * k_ticksPerHour)); }
    TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(Saturate(minutes * k_ticksPerMinute)); }
    TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(Saturate(seconds * k_ticksPerSecond)); }
    TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(Saturate(ms * k_ticksPerMillisecond)); }

    std::string TimeSpan::ToString() const
    {
        std::string out;
        // Negating the smallest int64_t would overflow, so 1 is added before the negation and
        // again after it, in unsigned arithmetic. For -1 that is -(0) + 1 = 1.
        uint64_t ticks = m_ticks < 0 ? static_cast<uint64_t>(-(m_ticks + 1)) + 1 : static_cast<uint64_t>(m_ticks);
        if (m_ticks < 0) out += '-';
        uint64_t days = ticks / k_ticksPerDay;
        uint64_t rest = ticks % k_ticksPerDay;
        // Days appear only when there are some: 26 hours give "1.02:00:00" and 2 hours give
        // "02:00:00".
        if (days > 0) out += std::to_string(days) + ".";
        AppendNumber(out, static_cast<int>(rest / k_ticksPerHour), 2);
        out += ':';
        AppendNumber(out, static_cast<int>((rest / k_ticksPerMinute) % 60), 2);
        out += ':';
        AppendNumber(out, static_cast<int>((rest / k_ticksPerSecond) % 60), 2);
        // Ticks below a second are the seven decimals as they stand, so a second and a half ends
        // in "01.5000000".
        int fraction = static_cast<int>(rest % k_ticksPerSecond);
        if (fraction > 0)
        {
            out += '.';
            AppendNumber(out, fraction, 7);
        }
        return out;
    }

    // Accepts [-][days.]hours:minutes[:seconds[.fraction]], with spaces allowed at either end.
    // Seconds are optional but minutes are not.
    std::optional<TimeSpan> TimeSpan::Parse(std::string_view text)
    {
        size_t i = 0;
        bool negative = false;
        // Needs at least one digit and stops after maxDigits. A digit too many stays unread and
        // makes a later check fail, so "1:234" is refused.
        auto readNumber = [&](int64_t& value, int maxDigits) {
            size_t start = i;
            value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && static_cast<int>(i - start) < maxDigits)
                value = value * 10 + (text[i++] - '0');
            return i > start;
        };
        while (i < text.size() && text[i] == ' ') ++i;
        if (i < text.size() && text[i] == '-') { negative = true; ++i; }
        int64_t first = 0, days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
        if (!readNumber(first, 8)) return std::nullopt;
        if (i < text.size() && text[i] == '.')
        {
            // Only the character after the first number tells its meaning: a dot makes it days,
            // otherwise it was the hours.
            days = first;
            ++i;
            if (!readNumber(hours, 2)) return std::nullopt;
        }
        else
        {
            hours = first;
        }
        if (i >= text.size() || text[i] != ':') return std::nullopt;
        ++i;
        if (!readNumber(minutes, 2)) return std::nullopt;
        if (i < text.size() && text[i] == ':')
        {
            ++i;
            if (!readNumber(seconds, 2)) return std::nullopt;
            if (i < text.size() && text[i] == '.')
            {
                ++i;
                size_t start = i;
                if (!readNumber(fraction, 7)) return std::nullopt;
                // Scales a short fraction up to ticks: ".5" reads as 5 and becomes 5000000.
                for (size_t digits = i - start; digits < 7; ++digits) fraction *= 10;
            }
        }
        while (i < text.size() && text[i] == ' ') ++i;
        // Hours past 23 have to be written as days: "24:00" is refused, "1.00:00" is a day.
        // Leftover text is refused here too.
        if (i != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
        int64_t ticks = days * k_ticksPerDay + hours * k_ticksPerHour + minutes * k_ticksPerMinute +
                        seconds * k_ticksPerSecond + fraction;
        return TimeSpan(negative ? -ticks : ticks);
    }

    bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

    int DateTime::DaysInMonth(int year, int month)
    {
        static const int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // Guards the table index; 0 days means there is no such month.
        if (month < 1 || month > 12) return 0;
        return month == 2 && IsLeapYear(year) ? 29 : k_days[month - 1];
    }

    bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second)
    {
        // The month is tested before DaysInMonth is asked about it. Second 60 is refused, so a
        // leap second has no representation.
        return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
               hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    }

    DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
    {
        if (!IsValid(year, month, day, hour, minute, second) || millisecond < 0 || millisecond > 999)
        {
            // An invalid date becomes 0001-01-01 00:00, which cannot be told from that real date.
            // Callers with unchecked input should ask IsValid first, as ParseExact does.
            m_ticks = 0;
            return;
        }
        m_ticks = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TimeSpan::k_ticksPerDay +
                  hour * TimeSpan::k_ticksPerHour + minute * TimeSpan::k_ticksPerMinute +
                  second * TimeSpan::k_ticksPerSecond + millisecond * TimeSpan::k_ticksPerMillisecond;
    }

    // Counts from 1970-01-01, day 719162, so -1 gives 1969-12-31 23:59:59. Going through Add keeps
    // the result between MinValue and MaxValue.
    DateTime DateTime::FromUnixSeconds(int64_t seconds)
    {
        return DateTime(719162LL * TimeSpan::k_ticksPerDay).Add(TimeSpan(seconds * TimeSpan::k_ticksPerSecond));
    }

    int64_t DateTime::ToUnixSeconds() const
    {
        // The division drops the part of a second toward zero, so half a second after 1970 began
        // gives 0.
        return (m_ticks - 719162LL * TimeSpan::k_ticksPerDay) / TimeSpan::k_ticksPerSecond;
    }

    int DateTime::Year() const
    {
        int y, m, d;
        CivilFromDays(m_ticks / TimeSpan::k_ticksPerDay, y, m, d);
        return y;
    }

    int DateTime::Month() const
    {
        int y, m, d;
        CivilFromDays(m_ticks / TimeSpan::k_ticksPerDay, y, m, d);
        return m;
    }

    int DateTime::Day() const
    {
        int y, m, d;
        CivilFromDays(m_ticks / TimeSpan::k_ticksPerDay, y, m, d);
        return d;
    }

    int DateTime::DayOfYear() const
    {
        int64_t days = m_ticks / TimeSpan::k_ticksPerDay;
        // Counted from 1, so 1 February is 31 - 0 + 1 = 32.
        return static_cast<int>(days - DaysFromCivil(Year(), 1, 1)) + 1;
    }

    // Day 0 has to give 1, since Sunday is 0 in this numbering; hence the added day. For
    // 1970-01-01, 719163 % 7 = 4, a Thursday.
    DayOfWeek DateTime::DayOfWeek() const
    {
        // 0001-01-01 was a Monday.
        return static_cast<Platform::DayOfWeek>((m_ticks / TimeSpan::k_ticksPerDay + 1) % 7);
    }

    DateTime DateTime::Add(TimeSpan span) const
    {
        int64_t ticks = span.Ticks();
        // Subtracts from the limit instead of adding to the date, because the sum itself could
        // overflow. A result outside the range stops at MaxValue or MinValue.
        if (ticks > 0 && m_ticks > k_maxTicks - ticks) return MaxValue();
        if (ticks < 0 && m_ticks < -ticks) return MinValue();
        return DateTime(m_ticks + ticks);
    }

    DateTime DateTime::AddMonths(int months) const
    {
        int y, m, d;
        CivilFromDays(m_ticks / TimeSpan::k_ticksPerDay, y, m, d);
        // Months are numbered from 0 across the years, so that division and remainder carry into
        // the year. January 2024 plus 1 gives 24289, which is year 2024, remainder 1, February.
        int total = y * 12 + (m - 1) + months;
        int ny = total / 12, nm = total % 12 + 1;
        // Must come before nm is used: a negative total gives a negative remainder and so no real
        // month.
        if (ny < 1) return MinValue();
        if (ny > 9999) return MaxValue();
        // A day the new month lacks becomes its last one: 31 January 2024 plus a month is 29
        // February. The way back therefore need not reach the starting date.
        int nd = d > DaysInMonth(ny, nm) ? DaysInMonth(ny, nm) : d;
        return DateTime(DaysFromCivil(ny, static_cast<unsigned>(nm), static_cast<unsigned>(nd)) * TimeSpan::k_ticksPerDay +
                        m_ticks % TimeSpan::k_ticksPerDay);
    }

    // Takes the format a run of equal letters at a time; the length of the run picks the form,
    // such as "M" for 3 and "MM" for 03.
    std::string DateTime::ToString(std::string_view format) const
    {
        int y, mo, d;
        CivilFromDays(m_ticks / TimeSpan::k_ticksPerDay, y, mo, d);
        std::string out;
        for (size_t i = 0; i < format.size();)
        {
            char c = format[i];
            int run = CountRun(format, i);
            switch (c)
            {
            case 'y': AppendNumber(out, run <= 2 ? y % 100 : y, run <= 2 ? 2 : run); break;
            case 'M': AppendNumber(out, mo, run >= 2 ? 2 : 1); break;
            case 'd': AppendNumber(out, d, run >= 2 ? 2 : 1); break;
            case 'H': AppendNumber(out, Hour(), run >= 2 ? 2 : 1); break;
            // Midnight and noon both show as 12 on a twelve-hour clock, and 13 as 1.
            case 'h': AppendNumber(out, Hour() % 12 == 0 ? 12 : Hour() % 12, run >= 2 ? 2 : 1); break;
            case 'm': AppendNumber(out, Minute(), run >= 2 ? 2 : 1); break;
            case 's': AppendNumber(out, Second(), run >= 2 ? 2 : 1); break;
            case 'f':
            {
                int digits = run > 7 ? 7 : run;
                int64_t fraction = m_ticks % TimeSpan::k_ticksPerSecond;
                // Cuts rather than rounds, so 0.9999 seconds with "fff" shows 999 and never spills
                // into the next second.
                for (int k = digits; k < 7; ++k) fraction /= 10;
                AppendNumber(out, static_cast<int>(fraction), digits);
                break;
            }
            case 't': out += Hour() < 12 ? (run >= 2 ? "AM" : "A") : (run >= 2 ? "PM" : "P"); break;
            case '\'':
            {
                size_t end = format.find('\'', i + 1);
                // A quote left open takes the rest of the format; i then passes the end and the
                // loop stops. The continue skips the step by run, since i is already set.
                if (end == std::string_view::npos) end = format.size();
                out.append(format.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            // Characters without a meaning, such as '-', ':' and the capital 'T', are copied as
            // they are.
            default: out.append(static_cast<size_t>(run), c); break;
            }
            i += static_cast<size_t>(run);
        }
        return out;
    }

    std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format)
    {
        // Fields the format leaves out keep these values, so a format with just a time gives that
        // time on 0001-01-01.
        int y = 1, mo = 1, d = 1, h = 0, mi = 0, s = 0;
        int64_t fraction = 0;
        // -1 means that no AM or PM was read, and the hour is then taken as it stands.
        int pm = -1;
        bool twelveHour = false;
        size_t t = 0;
        auto readDigits = [&](int minDigits, int maxDigits, int& value) {
            size_t start = t;
            value = 0;
            while (t < text.size() && text[t] >= '0' && text[t] <= '9' && static_cast<int>(t - start) < maxDigits)
                value = value * 10 + (text[t++] - '0');
            return static_cast<int>(t - start) >= minDigits;
        };
        for (size_t i = 0; i < format.size();)
        {
            char c = format[i];
            int run = CountRun(format, i);
            bool ok = true;
            switch (c)
            {
            // Two digits mean 2000 to 2099: "24" becomes 2024. Longer runs need at least as many
            // digits as letters, so "yyyy" refuses "824".
            case 'y': ok = run <= 2 ? readDigits(2, 2, y) : readDigits(run, run > 4 ? run : 4, y); if (run <= 2) y += 2000; break;
            case 'M': ok = readDigits(run >= 2 ? 2 : 1, 2, mo); break;
            case 'd': ok = readDigits(run >= 2 ? 2 : 1, 2, d); break;
            case 'H': ok = readDigits(run >= 2 ? 2 : 1, 2, h); break;
            case 'h': ok = readDigits(run >= 2 ? 2 : 1, 2, h); twelveHour = true; break;
            case 'm': ok = readDigits(run >= 2 ? 2 : 1, 2, mi); break;
            case 's': ok = readDigits(run >= 2 ? 2 : 1, 2, s); break;
            case 'f':
            {
                int value = 0;
                int digits = run > 7 ? 7 : run;
                ok = readDigits(digits, digits, value);
                fraction = value;
                // Brings the digits to ticks: "25" under "ff" becomes 2500000.
                for (int k = digits; k < 7; ++k) fraction *= 10;
                break;
            }
            case 't':
            {
                std::string_view am = run >= 2 ? "AM" : "A", pmText = run >= 2 ? "PM" : "P";
                // Here t is at most text.size(), as it moves only past characters already matched,
                // so substr cannot throw; at the end it yields an empty piece that matches neither
                // word. Case counts: "am" is refused.
                if (text.substr(t, am.size()) == am) { pm = 0; t += am.size(); }
                else if (text.substr(t, pmText.size()) == pmText) { pm = 1; t += pmText.size(); }
                else ok = false;
                break;
            }
            case '\'':
            {
                size_t end = format.find('\'', i + 1);
                if (end == std::string_view::npos) end = format.size();
                std::string_view literal = format.substr(i + 1, end - i - 1);
                if (text.substr(t, literal.size()) != literal) return std::nullopt;
                t += literal.size();
                i = end + 1;
                continue;
            }
            default:
                for (int k = 0; k < run; ++k)
                {
                    if (t >= text.size() || text[t] != c) return std::nullopt;
                    ++t;
                }
                break;
            }
            if (!ok) return std::nullopt;
            i += static_cast<size_t>(run);
        }
        if (t != text.size()) return std::nullopt;
        // 12 wraps to 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 1 PM is 13. It
        // waits until the end because the marker may stand before or after the hour.
        if (twelveHour && pm >= 0) h = (h % 12) + (pm == 1 ? 12 : 0);
        // Checked before construction, since the constructor would turn a date like 30 February
        // into 0001-01-01.
        if (!IsValid(y, mo, d, h, mi, s)) return std::nullopt;
        // The constructor takes whole milliseconds, so the fraction is added in ticks to keep all
        // seven digits.
        return DateTime(DateTime(y, mo, d, h, mi, s).Ticks() + fraction);
    }

    std::optional<DateTime> DateTime::Parse(std::string_view text)
    {
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
        // The mark is dropped without a conversion. An offset such as "+02:00" matches no format
        // and is refused.
        if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
        // Each format must match the whole text, so a short one cannot accept the front of a
        // longer date. Where the year comes last the month comes first: "3/4/2024" is 4 March.
        static constexpr std::string_view k_formats[] = {
            "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
            "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd-HH:mm:ss", "yyyy/MM/dd",
            "M/d/yyyy H:mm:ss", "M/d/yyyy h:mm:ss tt", "M/d/yyyy H:mm", "M/d/yyyy h:mm tt", "M/d/yyyy",
        };
        for (std::string_view format : k_formats)
            if (auto date = ParseExact(text, format)) return date;
        // ISO 8601 with a fraction of one to seven digits.
        size_t dot = text.rfind('.');
        if (dot != std::string_view::npos && text.size() - dot - 1 >= 1 && text.size() - dot - 1 <= 7)
        {
            std::string format = text.find('T') != std::string_view::npos ? "yyyy-MM-ddTHH:mm:ss." : "yyyy-MM-dd HH:mm:ss.";
            // One 'f' for each character after the dot, because ParseExact wants exactly that many
            // digits: "05.25" calls for "ss.ff".
            format.append(text.size() - dot - 1, 'f');
            if (auto date = ParseExact(text, format)) return date;
        }
        return std::nullopt;
    }
}
