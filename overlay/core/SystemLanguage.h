#pragma once

#include "framework/data/JsonEnum.h"

#include <optional>
#include <string>
#include <string_view>

namespace DazudodarUvevoro
{
    // The languages a device reports, by the names that go into text file
    // paths ("Localisation/French/Game.json") and into the device key "Language".
    enum class SystemLanguage
    {
        Afrikaans,
        Arabic,
        Basque,
        Belarusian,
        Bulgarian,
        Catalan,
        Chinese,
        Czech,
        Danish,
        Dutch,
        English,
        Estonian,
        Faroese,
        Finnish,
        French,
        German,
        Greek,
        Hebrew,
        Hungarian,
        Icelandic,
        Indonesian,
        Italian,
        Japanese,
        Korean,
        Latvian,
        Lithuanian,
        Norwegian,
        Polish,
        Portuguese,
        Romanian,
        Russian,
        SerboCroatian,
        Slovak,
        Slovenian,
        Spanish,
        Swedish,
        Thai,
        Turkish,
        Ukrainian,
        Vietnamese,
        ChineseSimplified,
        ChineseTraditional,
        Unknown,
    };

    CF_JSON_ENUM(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
                 Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese,
                 Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian,
                 Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown)

    // The language's name.
    inline std::string ToString(SystemLanguage language)
    {
        auto name = JsonEnumNames(language).NameOf(language);
        return name ? std::string(*name) : std::string("Unknown");
    }

    // The language of that exact name; nullopt for a text that names none.
    inline std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name)
    {
        return JsonEnumNames(SystemLanguage{}).Find(name);
    }
}
