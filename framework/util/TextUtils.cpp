/*
 * Turns quantities into display text in two steps: the number is written first, as a grouped whole
 * number or as a float rounded to hundredths, and StringFormat then sets it into a pattern.
 * Percentages and durations skip the first step and leave the number to the pattern. Size chooses
 * the pattern, and distances and weights change unit at a thousand. No function here keeps state
 * between calls.
 */
#include "framework/util/TextUtils.h"

#include "framework/util/ILocalisedTexts.h"
#include "framework/util/StringFormat.h"

#include <cmath>
#include <cstdlib>

namespace CoreFramework
{
    namespace
    {
        std::string Grouped(int64_t amount)
        {
            return StringFormat::Arg(amount).ToString(TextUtils::k_decimalFormat);
        }

        // Subtracting in unsigned arithmetic wraps around, so -44 gives 44 and even the smallest
        // value gives its true magnitude, where a plain negation would overflow.
        std::string MagnitudeDigits(int64_t value)
        {
            // The magnitude of the smallest value does not fit its own type.
            if (value < 0) return std::to_string(static_cast<uint64_t>(0) - static_cast<uint64_t>(value));
            return std::to_string(value);
        }
    }

    std::string TextUtils::GetFrameworkText(const std::string& key) { return ILocalisedTexts::Lookup(k_categoryFramework, key); }

    // The float 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes 37.5, then 38, then
    // 0.38.
    float TextUtils::RoundToHundredths(float value)
    {
        // nearbyint rounds halves to even in the default rounding mode.
        return std::nearbyint(value * 100.0f) / 100.0f;
    }

    std::string TextUtils::WriteRounded(float value)
    {
        // The test looks at the value before rounding, so 2 is written without decimals but 1.999
        // is rounded to 2 and still written with two.
        if (value == std::trunc(value)) return StringFormat::Arg(value).ToString(k_decimalFormat);
        return StringFormat::Arg(RoundToHundredths(value)).ToString(k_floatFormat);
    }

    std::string TextUtils::GetFormattedCurrencyString(int64_t amount) { return Grouped(amount); }

    std::string TextUtils::GetNumberString(int64_t amount)
    {
        // A float holds whole numbers exactly up to 16,777,216, so no digit is lost below a
        // million. Above that the comparisons see the rounded float: 999,999,999 becomes
        // 1,000,000,000 and takes the billion pattern.
        const auto value = static_cast<float>(amount);
        const float magnitude = std::fabs(value);
        if (magnitude < static_cast<float>(k_million)) return StringFormat::Format(k_numberFormat, WriteRounded(value));
        if (magnitude >= static_cast<float>(k_billion))
            return StringFormat::Format(GetFrameworkText(k_billionFormat), WriteRounded(value / static_cast<float>(k_billion)));
        // Reached only from a million up to a billion: 1,500,000 is divided to 1.5 and written
        // with two decimals.
        return StringFormat::Format(GetFrameworkText(k_millionFormat), WriteRounded(value / static_cast<float>(k_million)));
    }

    std::string TextUtils::GetMetersString(int64_t meters) { return StringFormat::Format(k_meterFormat, Grouped(meters)); }

    std::string TextUtils::GetDistanceString(int64_t meters)
    {
        if (std::llabs(meters) < static_cast<int64_t>(k_thousand)) return GetMetersString(meters);
        return StringFormat::Format(k_kilometerFormat, WriteRounded(static_cast<float>(meters) / static_cast<float>(k_thousand)));
    }

    std::string TextUtils::GetAreaString(int64_t squaredMeters) { return GetDistanceString(squaredMeters) + "\u00B2"; }

    std::string TextUtils::GetFormattedPercent(int64_t amount)
    {
        const float value = static_cast<float>(amount) / 100.0f;
        // The order matters: a multiple of 100 is also one of 10, so testing for 10 first would
        // give 1200 a needless decimal.
        if (amount % 100 == 0) return StringFormat::Format(k_percentFormat, value);
        if (amount % 10 == 0) return StringFormat::Format(k_percentFormat10, value);
        return StringFormat::Format(k_percentFormat100, value);
    }

    std::string TextUtils::GetYear(int64_t year)
    {
        if (year >= 0) return std::to_string(year);
        return StringFormat::Format(GetFrameworkText(k_yearBCFormat), MagnitudeDigits(year));
    }

    std::string TextUtils::GetKilosString(int64_t kilos) { return StringFormat::Format(k_kilosFormat, Grouped(kilos)); }

    std::string TextUtils::GetTonsString(int64_t tons)
    {
        return StringFormat::Format(GetFrameworkText(tons < 2 ? k_tonFormat : k_tonsFormat), Grouped(tons));
    }

    std::string TextUtils::GetTonsString(float tons)
    {
        // The pattern is chosen by the rounded value so that it agrees with the number shown:
        // 1.004 shows as 1.00 and takes the singular. The unrounded value goes to WriteRounded,
        // which would otherwise see a whole 1 and drop the decimals.
        const float rounded = tons == std::trunc(tons) ? tons : RoundToHundredths(tons);
        return StringFormat::Format(GetFrameworkText(rounded > 1.0f ? k_tonsFormat : k_tonFormat), WriteRounded(tons));
    }

    std::string TextUtils::GetWeightString(int64_t kilos)
    {
        if (std::llabs(kilos) < static_cast<int64_t>(k_thousand)) return GetKilosString(kilos);
        return GetTonsString(static_cast<float>(kilos) / static_cast<float>(k_thousand));
    }

    std::string TextUtils::GetTimeString(Platform::TimeSpan time)
    {
        // The first unit above zero wins, so 90 minutes take the hours pattern; a zero duration
        // falls through to seconds.
        const char* key = time.Days() > 0      ? k_timeFormatDays
                          : time.Hours() > 0   ? k_timeFormatHours
                          : time.Minutes() > 0 ? k_timeFormatMinutes
                                               : k_timeFormatSeconds;
        return GetTimeString(time, GetFrameworkText(key));
    }

    std::string TextUtils::GetTimeStringShort(Platform::TimeSpan time)
    {
        const char* key = time.Days() > 0      ? k_timeFormatDH
                          : time.Hours() > 0   ? k_timeFormatHM
                          : time.Minutes() > 0 ? k_timeFormatMS
                                               : k_timeFormatSeconds;
        return GetTimeString(time, GetFrameworkText(key));
    }

    std::string TextUtils::GetTimeString(Platform::TimeSpan time, std::string_view format)
    {
        // The argument order is a contract with the looked-up patterns, which address the units by
        // index.
        return StringFormat::Format(format, static_cast<int32_t>(time.Seconds()), static_cast<int32_t>(time.Minutes()),
                                    static_cast<int32_t>(time.Hours()), static_cast<int32_t>(time.Days()));
    }
}
