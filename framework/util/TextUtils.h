#pragma once

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace CoreFramework
{
    // Numbers as the player reads them: amounts, distances, areas, weights,
    // percentages, years and durations. Digit groups and decimal marks follow
    // the current culture (Platform::Culture). Texts that must read naturally
    // in the player's language (million and billion, ton or tons, years
    // before the common era, the duration patterns) are framework texts
    // looked up by key in the category "Framework"; while the texts are not
    // loaded the key itself is the pattern. Every pattern is filled by
    // StringFormat. Main thread only.
    class TextUtils
    {
    public:
        TextUtils() = delete;

        static constexpr double k_thousand = 1000.0;
        static constexpr double k_million = 1000000.0;
        static constexpr double k_billion = 1000000000.0;
        static constexpr const char* k_numberFormat = "{0}";
        static constexpr const char* k_decimalFormat = "N0";
        static constexpr const char* k_floatFormat = "N2";
        static constexpr const char* k_meterFormat = "{0}m";
        static constexpr const char* k_kilometerFormat = "{0}km";
        static constexpr const char* k_kilosFormat = "{0}kg";
        static constexpr const char* k_percentFormat = "{0}%";
        static constexpr const char* k_percentFormat10 = "{0:0.0}%";
        static constexpr const char* k_percentFormat100 = "{0:0.00}%";

        // The framework texts these helpers use.
        static constexpr const char* k_categoryFramework = "Framework";
        static constexpr const char* k_millionFormat = "MillionFormat";
        static constexpr const char* k_billionFormat = "BillionFormat";
        static constexpr const char* k_yearBCFormat = "YearBCFormat";
        static constexpr const char* k_tonFormat = "TonFormat";
        static constexpr const char* k_tonsFormat = "TonsFormat";
        static constexpr const char* k_timeFormatDays = "TimeFormatDays";
        static constexpr const char* k_timeFormatHours = "TimeFormatHours";
        static constexpr const char* k_timeFormatMinutes = "TimeFormatMinutes";
        static constexpr const char* k_timeFormatSeconds = "TimeFormatSeconds";
        static constexpr const char* k_timeFormatDH = "TimeFormatDH";
        static constexpr const char* k_timeFormatHM = "TimeFormatHM";
        static constexpr const char* k_timeFormatMS = "TimeFormatMS";

        // 12,345: grouped, no decimals.
        static std::string GetFormattedCurrencyString(int64_t amount);
        // The amount below a million, else in millions or billions through
        // their framework texts: whole values without decimals, others
        // rounded to two decimals (halves to even) and written with two.
        static std::string GetNumberString(int64_t amount);
        static std::string GetMetersString(int64_t meters);
        // Metres below 1000 (by magnitude), else kilometres as in GetNumberString.
        static std::string GetDistanceString(int64_t meters);
        // The distance text followed by the superscript two: 250m².
        static std::string GetAreaString(int64_t squaredMeters);
        // A percentage given in hundredths of a percent: 1200 is 12%, 1250 12.5%, 5 0.05%.
        static std::string GetFormattedPercent(int64_t amount);
        // 1850; a negative year through "YearBCFormat" with its magnitude.
        static std::string GetYear(int64_t year);
        static std::string GetKilosString(int64_t kilos);
        // "TonFormat" below 2 tons, else "TonsFormat".
        static std::string GetTonsString(int64_t tons);
        static std::string GetTonsString(int32_t tons) { return GetTonsString(static_cast<int64_t>(tons)); }
        // Rounded as in GetNumberString; "TonsFormat" above 1 ton, else "TonFormat".
        static std::string GetTonsString(float tons);
        // Kilograms below 1000 (by magnitude), else tons.
        static std::string GetWeightString(int64_t kilos);

        // The long form of the duration's largest unit above zero.
        static std::string GetTimeString(Platform::TimeSpan time);
        // The short form (two units) of the duration's largest unit above zero.
        static std::string GetTimeStringShort(Platform::TimeSpan time);
        // The pattern filled with the seconds {0}, minutes {1}, hours {2} and
        // whole days {3}; fractions of a second are dropped.
        static std::string GetTimeString(Platform::TimeSpan time, std::string_view format);

        // The framework text of the key (the key itself while none is loaded).
        static std::string GetFrameworkText(const std::string& key);

    private:
        // Whole: "N0"; otherwise rounded to two decimals and "N2".
        static std::string WriteRounded(float value);
        static float RoundToHundredths(float value);
    };
}
