#pragma once

#include "framework/util/StringFormat.h"
#include "overlay/core/LocalisedTextIdentifiers.h"

#include <concepts>
#include <string>
#include <string_view>

namespace DazudodarUvevoro
{
    class LocalisationService;

    // The short way to localise a text: the key first, format arguments last.
    // With arguments the text found is filled by CoreFramework::StringFormat
    // (the texts are downloaded, so they never reach any other formatter);
    // without, it is answered as found.
    //
    // As with the texts' own overloads, a text second argument is a category
    // ("" for all categories): Localise(key, "Game", args...). Arguments that
    // are not texts go straight to the all-categories form: Localise(key, 5).
    // The Localise forms answer an empty key unchanged, without a lookup.
    //
    // Without a LocalisationService on the global director every key answers itself.
    class LocalisationExtension
    {
    public:
        LocalisationExtension() = delete;

        static std::string Localise(std::string_view key) { return key.empty() ? std::string() : LookUp({}, key, false); }

        template <class... Args>
        static std::string Localise(std::string_view key, std::string_view category, const Args&... args)
        {
            if (key.empty()) return std::string();
            return Fill(LookUp(category, key, true), args...);
        }

        template <class First, class... Args>
            requires(!std::convertible_to<const First&, std::string_view>)
        static std::string Localise(std::string_view key, const First& first, const Args&... args)
        {
            if (key.empty()) return std::string();
            return Fill(LookUp({}, key, false), first, args...);
        }

        template <class... Args>
        static std::string LocaliseFramework(std::string_view key, const Args&... args)
        {
            return Localise(key, std::string_view(LocalisedTextIdentifiers::k_categoryFramework), args...);
        }

        template <class... Args>
        static std::string LocaliseGames(std::string_view key, const Args&... args)
        {
            return Localise(key, std::string_view(LocalisedTextIdentifiers::k_categoryGames), args...);
        }

        template <class... Args>
        static std::string LocaliseGame(std::string_view key, const Args&... args)
        {
            return Localise(key, std::string_view(LocalisedTextIdentifiers::k_categoryGame), args...);
        }

        template <class... Args>
        static std::string LocaliseAchievement(std::string_view key, const Args&... args)
        {
            return Localise(key, std::string_view(LocalisedTextIdentifiers::k_categoryAchievements), args...);
        }

        // A numbered variant of the base key in the category (GetRandomText).
        template <class... Args>
        static std::string LocaliseRandom(std::string_view baseKey, std::string_view category, const Args&... args)
        {
            return Fill(LookUpRandom(category, baseKey), args...);
        }

        template <class... Args>
        static std::string LocaliseGameRandom(std::string_view baseKey, const Args&... args)
        {
            return LocaliseRandom(baseKey, LocalisedTextIdentifiers::k_categoryGame, args...);
        }

    private:
        template <class... Args>
        static std::string Fill(std::string text, const Args&... args)
        {
            if constexpr (sizeof...(Args) == 0) return text;
            else return CoreFramework::StringFormat::Format(text, args...);
        }

        // The text from the service; `inCategory` with an empty category means all of them.
        static std::string LookUp(std::string_view category, std::string_view key, bool inCategory);
        static std::string LookUpRandom(std::string_view category, std::string_view baseKey);
        // The service of the global director, looked up at every use so that
        // it never outlives its director.
        static LocalisationService* Service();
    };
}
