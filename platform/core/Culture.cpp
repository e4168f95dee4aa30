/*
 * Maps a language name to its number separators and holds the one culture in use. The table
 * supplies the separators, ForLanguage turns a row into a Culture, and SetCurrent copies it into a
 * static object that Current hands out by reference. A reference kept from Current therefore shows
 * later changes.
 */
#include "platform/core/Culture.h"

#include <array>

namespace Platform
{
    namespace
    {
        // U+00A0 no-break space and U+202F narrow no-break space, as those
        // languages group digits, so that a number never breaks across lines.
        constexpr const char* k_space = "\xC2\xA0";
        constexpr const char* k_narrowSpace = "\xE2\x80\xAF";

        struct Known
        {
            const char* name;
            const char* group;
            const char* decimal;
        };

        // Names are compared exactly, case included, so they must be spelled as the callers'
        // language names are. Chinese has three rows because its two scripts also go by names of
        // their own.
        constexpr std::array k_known = {
            Known{"English", ",", "."},       Known{"French", k_narrowSpace, ","}, Known{"German", ".", ","},
            Known{"Spanish", ".", ","},       Known{"Italian", ".", ","},          Known{"Portuguese", ".", ","},
            Known{"Dutch", ".", ","},         Known{"Danish", ".", ","},           Known{"Turkish", ".", ","},
            Known{"Russian", k_space, ","},   Known{"Polish", k_space, ","},       Known{"Swedish", k_space, ","},
            Known{"Norwegian", k_space, ","}, Known{"Finnish", k_space, ","},      Known{"Czech", k_space, ","},
            Known{"Japanese", ",", "."},      Known{"Korean", ",", "."},           Known{"Chinese", ",", "."},
            Known{"ChineseSimplified", ",", "."}, Known{"ChineseTraditional", ",", "."},
        };

        Culture& CurrentCulture()
        {
            static Culture current;
            return current;
        }
    }

    const Culture& Culture::English()
    {
        static const Culture english;
        return english;
    }

    std::optional<Culture> Culture::ForLanguage(std::string_view language)
    {
        for (const Known& known : k_known)
        {
            if (language != known.name) continue;
            // Starts from the English defaults; the table replaces the name and the two marks, so
            // the minus sign and groups of three stay.
            Culture culture;
            culture.name = known.name;
            culture.groupSeparator = known.group;
            culture.decimalMark = known.decimal;
            return culture;
        }
        return std::nullopt;
    }

    std::vector<std::string> Culture::KnownLanguages()
    {
        std::vector<std::string> names;
        for (const Known& known : k_known) names.emplace_back(known.name);
        return names;
    }

    const Culture& Culture::Current() { return CurrentCulture(); }

    void Culture::SetCurrent(const Culture& culture)
    {
        CurrentCulture() = culture;
        // Digits cannot be grouped by zero or fewer, so such a size becomes 3. The stored copy is
        // corrected, not the caller's object.
        if (CurrentCulture().groupSize < 1) CurrentCulture().groupSize = 3;
    }

    bool Culture::SetCurrent(std::string_view language)
    {
        std::optional<Culture> culture = ForLanguage(language);
        // Leaves before anything is written, so the culture in use survives an unknown name.
        if (!culture) return false;
        SetCurrent(*culture);
        return true;
    }

    void Culture::Reset() { CurrentCulture() = Culture(); }
}
