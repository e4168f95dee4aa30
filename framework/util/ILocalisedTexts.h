#pragma once

#include <string>

namespace CoreFramework
{
    // The player's texts by category and key, as the framework's helpers
    // reach them. The online layer's localisation service stands above the
    // framework and publishes them through this interface; the helpers find
    // whichever service of the global director implements it.
    class ILocalisedTexts
    {
    public:
        virtual ~ILocalisedTexts() = default;

        // The text of the key in the category; the key itself when there is none.
        virtual std::string GetText(const std::string& category, const std::string& key) = 0;
        // The text from the first loaded category that holds the key; the key
        // itself when none does (and for a service that keeps no such order).
        virtual std::string GetText(const std::string& key) { return key; }
        // Whether the text is a key that was looked up and that no loaded
        // category holds (a screen showing it shows the bare key).
        virtual bool IsMissingKey(const std::string& /*text*/) { return false; }

        // The implementing service of the global director; null when there is none.
        static ILocalisedTexts* Find();
        // The text from Find(), or the key itself when no service publishes texts.
        static std::string Lookup(const std::string& category, const std::string& key);
        // The text of the key from any category, or the key itself.
        static std::string Lookup(const std::string& key);
    };
}
