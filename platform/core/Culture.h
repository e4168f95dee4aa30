#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    // How numbers are written for the player: the digit-group separator and
    // the decimal mark of a language. The current culture is English until
    // the program sets another (the language of the texts in use).
    struct Culture
    {
        std::string name = "English"; // the language name, as the system language gives it
        std::string groupSeparator = ",";
        std::string decimalMark = ".";
        std::string negativeSign = "-";
        int groupSize = 3;

        static const Culture& English();
        // A culture known by its language name ("French", "German", "Spanish",
        // "Italian", "Portuguese", ...); nullopt for others.
        static std::optional<Culture> ForLanguage(std::string_view language);
        // The language names ForLanguage knows.
        static std::vector<std::string> KnownLanguages();

        // The culture that number formatting uses. Main thread, like every
        // text the player sees.
        static const Culture& Current();
        static void SetCurrent(const Culture& culture);
        // Sets the culture of a known language; false, and nothing changed, for an unknown one.
        static bool SetCurrent(std::string_view language);
        // Back to English (tests).
        static void Reset();
    };
}
