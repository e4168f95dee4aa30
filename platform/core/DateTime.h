#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
    // A duration in ticks of 100 nanoseconds.
    class TimeSpan
    {
    public:
        static constexpr int64_t k_ticksPerMillisecond = 10'000;
        static constexpr int64_t k_ticksPerSecond = 10'000'000;
        static constexpr int64_t k_ticksPerMinute = 60 * k_ticksPerSecond;
        static constexpr int64_t k_ticksPerHour = 60 * k_ticksPerMinute;
        static constexpr int64_t k_ticksPerDay = 24 * k_ticksPerHour;

        constexpr TimeSpan() = default;
        constexpr explicit TimeSpan(int64_t ticks) : m_ticks(ticks) {}
        constexpr TimeSpan(int hours, int minutes, int seconds)
            : m_ticks(hours * k_ticksPerHour + minutes * k_ticksPerMinute + seconds * k_ticksPerSecond) {}
        constexpr TimeSpan(int days, int hours, int minutes, int seconds)
            : m_ticks(days * k_ticksPerDay + hours * k_ticksPerHour + minutes * k_ticksPerMinute + seconds * k_ticksPerSecond) {}

        static TimeSpan FromDays(double days);
        static TimeSpan FromHours(double hours);
        static TimeSpan FromMinutes(double minutes);
        static TimeSpan FromSeconds(double seconds);
        static TimeSpan FromMilliseconds(double milliseconds);
        static constexpr TimeSpan Zero() { return TimeSpan(); }
        static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
        static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

        constexpr int64_t Ticks() const { return m_ticks; }
        constexpr int Days() const { return static_cast<int>(m_ticks / k_ticksPerDay); }
        constexpr int Hours() const { return static_cast<int>((m_ticks / k_ticksPerHour) % 24); }
        constexpr int Minutes() const { return static_cast<int>((m_ticks / k_ticksPerMinute) % 60); }
        constexpr int Seconds() const { return static_cast<int>((m_ticks / k_ticksPerSecond) % 60); }
        constexpr int Milliseconds() const { return static_cast<int>((m_ticks / k_ticksPerMillisecond) % 1000); }
        constexpr double TotalDays() const { return static_cast<double>(m_ticks) / k_ticksPerDay; }
        constexpr double TotalHours() const { return static_cast<double>(m_ticks) / k_ticksPerHour; }
        constexpr double TotalMinutes() const { return static_cast<double>(m_ticks) / k_ticksPerMinute; }
        constexpr double TotalSeconds() const { return static_cast<double>(m_ticks) / k_ticksPerSecond; }
        constexpr double TotalMilliseconds() const { return static_cast<double>(m_ticks) / k_ticksPerMillisecond; }

        constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(m_ticks + o.m_ticks); }
        constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(m_ticks - o.m_ticks); }
        constexpr TimeSpan operator-() const { return TimeSpan(-m_ticks); }
        TimeSpan& operator+=(TimeSpan o) { m_ticks += o.m_ticks; return *this; }
        TimeSpan& operator-=(TimeSpan o) { m_ticks -= o.m_ticks; return *this; }
        constexpr auto operator<=>(const TimeSpan&) const = default;

        // The constant form "[-][d.]hh:mm:ss[.fffffff]".
        std::string ToString() const;
        static std::optional<TimeSpan> Parse(std::string_view text);

    private:
        int64_t m_ticks = 0;
    };

    enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

    // A calendar date and time of day in ticks of 100 nanoseconds since
    // 0001-01-01 00:00:00 (proleptic Gregorian calendar), without a time zone.
    class DateTime
    {
    public:
        static constexpr int64_t k_maxTicks = 3'155'378'975'999'999'999LL; // 9999-12-31 23:59:59.9999999

        constexpr DateTime() = default;
        constexpr explicit DateTime(int64_t ticks) : m_ticks(ticks) {}
        DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

        static constexpr DateTime MinValue() { return DateTime(0); }
        static constexpr DateTime MaxValue() { return DateTime(k_maxTicks); }
        static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
        static int DaysInMonth(int year, int month);
        static bool IsLeapYear(int year);
        // Seconds since 1970-01-01 00:00:00.
        static DateTime FromUnixSeconds(int64_t seconds);
        int64_t ToUnixSeconds() const;

        constexpr int64_t Ticks() const { return m_ticks; }
        int Year() const;
        int Month() const;
        int Day() const;
        int Hour() const { return static_cast<int>((m_ticks / TimeSpan::k_ticksPerHour) % 24); }
        int Minute() const { return static_cast<int>((m_ticks / TimeSpan::k_ticksPerMinute) % 60); }
        int Second() const { return static_cast<int>((m_ticks / TimeSpan::k_ticksPerSecond) % 60); }
        int Millisecond() const { return static_cast<int>((m_ticks / TimeSpan::k_ticksPerMillisecond) % 1000); }
        int DayOfYear() const;
        Platform::DayOfWeek DayOfWeek() const;
        DateTime Date() const { return DateTime(m_ticks - m_ticks % TimeSpan::k_ticksPerDay); }
        TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::k_ticksPerDay); }

        // Adding saturates at the extreme values instead of overflowing.
        DateTime Add(TimeSpan span) const;
        DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
        DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
        DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
        DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
        DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
        DateTime AddMonths(int months) const;
        DateTime AddYears(int years) const { return AddMonths(years * 12); }

        DateTime operator+(TimeSpan span) const { return Add(span); }
        DateTime operator-(TimeSpan span) const { return Add(-span); }
        TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
        constexpr auto operator<=>(const DateTime&) const = default;

        // Custom format: yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, fff, ff, f, tt;
        // any other character is copied; text in single quotes is copied as is.
        std::string ToString(std::string_view format) const;
        // "yyyy-MM-dd HH:mm:ss" for logs.
        std::string ToString() const { return ToString("yyyy-MM-dd HH:mm:ss"); }
        // Exact parse against the same format tokens; nullopt when the text does not match.
        static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);
        // The general parser, culture-independent: ISO 8601 ("2024-03-01T18:05:09",
        // with an optional fraction and a final "Z", or a space for the "T"),
        // "yyyy/MM/dd HH:mm:ss", "M/d/yyyy H:mm:ss", "M/d/yyyy h:mm:ss tt" and the
        // same without the time. Surrounding white space is ignored. A time-zone
        // mark is accepted but nothing is converted.
        static std::optional<DateTime> Parse(std::string_view text);

    private:
        int64_t m_ticks = 0;
    };
}
