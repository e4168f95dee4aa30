// The content the game packages, as a new device holds it before any
// download: every text key that the code and the content name is in the
// English texts (a missing one shows as its bare key), and every picture
// shows something.
#include "ProgramRunner.h"
#include "framework/data/JsonValue.h"
#include "framework/data/JsonWrapper.h"
#include "platform/image/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using Testing::ReadAll;
namespace fs = std::filesystem;
namespace Json = CoreFramework::Json;

namespace
{
    // Root of the source tree, set by the build. Code and content are both read from here, and the
    // places named in failures are relative to it.
    const std::string k_source = MURRO_SOURCE_DIR;

    // A key and the category it is looked up in ("" for any), with where it is named.
    struct Named
    {
        std::string key;
        std::string category;
        std::string where;
    };

    // The English texts the game packages, by category.
    std::map<std::string, std::set<std::string>> EnglishTexts()
    {
        // A file's stem is its category: the keys in Game.json go under "Game". Only the keys are
        // kept, so a key with an empty text still counts as present.
        std::map<std::string, std::set<std::string>> texts;
        for (const auto& entry : fs::directory_iterator(k_source + "/resources/Cache/Localisation/English"))
        {
            const Json::JsonValue file = Json::JsonWrapper::Deserialize(ReadAll(entry.path().string()));
            const Json::JsonDictionary* text = file["Text"].TryObject();
            // A file without a "Text" object adds no category at all, which the test's check for
            // the main categories would notice.
            if (!text) continue;
            std::set<std::string>& keys = texts[entry.path().stem().string()];
            for (const auto& [key, value] : *text) keys.insert(key);
        }
        return texts;
    }

    std::vector<fs::path> SourceFiles()
    {
        std::vector<fs::path> files;
        // The tests' own folder is not in this list, so keys that appear only in tests are not
        // demanded of the texts.
        for (const char* folder : {"framework", "overlay", "game", "app"})
            for (const auto& entry : fs::recursive_directory_iterator(k_source + "/" + folder))
                if (entry.path().extension() == ".h" || entry.path().extension() == ".cpp") files.push_back(entry.path());
        return files;
    }

    // The keys of the code: those its look-ups name as they stand, and the
    // constants of the text identifiers that the code uses.
    std::vector<Named> KeysOfTheCode()
    {
        // Look-up function to the category it searches. The empty category of Localise lets its
        // key be found in any of them. The names here and those in the pattern below must change
        // together: a name the pattern matches and this map lacks makes at() throw.
        static const std::map<std::string, std::string> k_lookups = {
            {"LocaliseGame", "Game"},     {"LocaliseFramework", "Framework"}, {"LocaliseGames", "Games"},
            {"LocaliseAchievement", "GameAchievements"}, {"Localise", ""},   {"GetGameText", "Game"},
            {"GetFrameworkText", "Framework"},           {"GetGamesText", "Games"},
        };
        // The literal must be followed by a comma or a closing bracket, so only whole keys are
        // taken. LocaliseGame("Title") gives Title, while LocaliseGame("Vehicle" + id) gives
        // nothing, since its literal is just a part of the key.
        const std::regex lookup(R"re(\b(LocaliseGame|LocaliseFramework|LocaliseGames|LocaliseAchievement|Localise|GetGameText|GetFrameworkText|GetGamesText)\(\s*"([A-Za-z][A-Za-z0-9_]*)"\s*[,)])re");
        const std::regex constant(R"re(static constexpr const char\* (k_\w+) = "([A-Za-z][A-Za-z0-9_]*)")re");
        // Finds short names for the identifier classes, with or without one namespace in front:
        // "using Texts = CoreFramework::LocalisedTextIdentifiers;" makes Texts stand for
        // LocalisedTextIdentifiers.
        const std::regex alias(R"re(using (\w+) = (?:\w+::)?(GameTextIdentifiers|LocalisedTextIdentifiers);)re");
        // Matches a constant of any class and takes the qualifier right before it, so A::B::k_x
        // gives B and k_x. Which classes matter is decided later, through the owners map.
        const std::regex qualified(R"re(\b(\w+)::(k_\w+))re");
        std::vector<Named> named;
        // Identifier class -> constant -> key.
        std::map<std::string, std::map<std::string, std::string>> constants;
        // A set, so a constant used in many files is checked once.
        std::set<std::pair<std::string, std::string>> used;
        for (const fs::path& file : SourceFiles())
        {
            const std::string text = ReadAll(file.string());
            const std::string where = fs::relative(file, k_source).string();
            // The iterators point into text, so it has to be a named string that outlives the
            // loop.
            for (auto m = std::sregex_iterator(text.begin(), text.end(), lookup); m != std::sregex_iterator(); ++m)
                named.push_back({(*m)[2], k_lookups.at((*m)[1]), where});
            const std::string stem = file.stem().string();
            const bool identifiers = stem == "GameTextIdentifiers" || stem == "LocalisedTextIdentifiers";
            // The header supplies the constants and is then left, so declaring a constant does not
            // count as using it. A constant that no code uses is therefore not demanded of the
            // texts.
            if (identifiers && file.extension() == ".h")
            {
                for (auto m = std::sregex_iterator(text.begin(), text.end(), constant); m != std::sregex_iterator(); ++m)
                {
                    const std::string name = (*m)[1];
                    // Category names and the device key of the language are no texts.
                    if (name.rfind("k_category", 0) == 0 || name == "k_languageSettings") continue;
                    constants[stem][name] = (*m)[2];
                }
                continue;
            }
            // Built anew for each file, because an alias holds only where it is declared. The two
            // classes start as their own owners, so uses by the full class name resolve the same
            // way as uses through an alias.
            std::map<std::string, std::string> owners = {{"GameTextIdentifiers", "GameTextIdentifiers"}, {"LocalisedTextIdentifiers", "LocalisedTextIdentifiers"}};
            for (auto m = std::sregex_iterator(text.begin(), text.end(), alias); m != std::sregex_iterator(); ++m) owners[(*m)[1]] = (*m)[2];
            for (auto m = std::sregex_iterator(text.begin(), text.end(), qualified); m != std::sregex_iterator(); ++m)
                if (auto owner = owners.find((*m)[1]); owner != owners.end()) used.emplace(owner->second, (*m)[2]);
            // The identifiers' own functions use their constants unqualified.
            if (identifiers)
                for (const auto& [name, key] : constants[stem])
                    if (text.find(name) != std::string::npos) used.emplace(stem, name);
        }
        // Resolved after all files are read, since a use can come before the header that defines
        // its constant. Names without a stored key, such as the category names left out above,
        // drop out here. The category stays empty because the constant does not tell where it is
        // looked up.
        for (const auto& [owner, name] : used)
            if (auto found = constants[owner].find(name); found != constants[owner].end()) named.push_back({found->second, "", owner + "::" + name});
        return named;
    }

    std::string Stem(const fs::path& path) { return path.stem().string(); }

    // The keys the packaged definitions name, each in the category the game looks it up in.
    std::vector<Named> KeysOfTheContent()
    {
        std::vector<Named> named;
        const std::string metadata = k_source + "/resources/Metadata/";
        for (const auto& entry : fs::directory_iterator(metadata + "Animals"))
        {
            // A mythical form ("Giraffe+") has its regular's name.
            const std::string id = Stem(entry.path());
            if (id.find('+') != std::string::npos) continue;
            // One animal needs three texts: Giraffe.json asks for "Giraffe" and "Giraffe_long" in
            // Animals, and for "Giraffe" in Infos.
            for (const auto& [key, category] : std::vector<std::pair<std::string, std::string>>{{id, "Animals"}, {id + "_long", "Animals"}, {id, "Infos"}})
                named.push_back({key, category, "resources/Metadata/Animals/" + id + ".json"});
        }
        for (const auto& entry : fs::directory_iterator(metadata + "Petting")) named.push_back({Stem(entry.path()), "Animals", "resources/Metadata/Petting"});
        for (const auto& entry : fs::directory_iterator(metadata + "Categories")) named.push_back({Stem(entry.path()), "Game", "resources/Metadata/Categories"});
        // The key is the file's stem behind a fixed prefix: a file Boat.json would need the text
        // "VehicleBoat".
        for (const auto& entry : fs::directory_iterator(metadata + "Vehicles"))
            named.push_back({"Vehicle" + Stem(entry.path()), "Game", "resources/Metadata/Vehicles/" + entry.path().filename().string()});
        const Json::JsonValue shop = Json::JsonWrapper::Deserialize(ReadAll(metadata + "Shop.json"));
        // A product that lacks a title or description, or holds something other than a string
        // there, adds no key.
        if (const Json::JsonArray* products = shop["Products"].TryArray())
            for (const Json::JsonValue& product : *products)
                for (const char* field : {"Title", "Description"})
                    if (const std::string* key = product[field].TryString()) named.push_back({*key, "Game", "resources/Metadata/Shop.json"});
        // The tutorial's panels, wherever their stories put them.
        std::function<void(const Json::JsonValue&, const std::string&)> panels = [&](const Json::JsonValue& value, const std::string& where) {
            // Walks objects and arrays to any depth and takes each string under the field
            // "BodyID". Plain values end the recursion, as they are neither object nor array. The
            // lambda sits in a std::function so that it can call itself by name.
            if (const Json::JsonDictionary* object = value.TryObject())
                for (const auto& [field, inner] : *object)
                {
                    if (const std::string* key = inner.TryString(); key && field == "BodyID") named.push_back({*key, "Game", where});
                    panels(inner, where);
                }
            else if (const Json::JsonArray* array = value.TryArray())
                for (const Json::JsonValue& inner : *array) panels(inner, where);
        };
        for (const auto& entry : fs::directory_iterator(metadata + "Tutorial"))
            panels(Json::JsonWrapper::Deserialize(ReadAll(entry.path().string())), "resources/Metadata/Tutorial/" + entry.path().filename().string());
        const Json::JsonValue achievements = Json::JsonWrapper::Deserialize(ReadAll(k_source + "/resources/Cache/GameAchievements.json"));
        if (const Json::JsonDictionary* list = achievements.TryObject())
            for (const auto& [index, achievement] : *list)
                for (const char* part : {"_Name", "_Description"})
                    named.push_back({"Murro_" + index + part, "GameAchievements", "resources/Cache/GameAchievements.json"});
        return named;
    }

    // Gathers the keys from both sources, looks each one up in the packaged texts and reports all
    // missing ones in a single failure.
    TEST(PackagedContentTest, EveryTextKeyTheCodeAndTheContentNameIsInTheEnglishTexts)
    {
        const std::map<std::string, std::set<std::string>> texts = EnglishTexts();
        ASSERT_TRUE(texts.count("Game") && texts.count("Framework") && texts.count("Animals")) << "the English texts are packaged";
        std::vector<Named> named = KeysOfTheCode();
        // A floor on the count: if the patterns stopped matching the code's style, an empty list
        // of keys would otherwise pass without checking anything.
        ASSERT_GT(named.size(), 300u) << "the code's look-ups and identifiers are found";
        const std::vector<Named> content = KeysOfTheContent();
        ASSERT_GT(content.size(), 100u) << "the content's keys are found";
        named.insert(named.end(), content.begin(), content.end());
        // Sorted and without repeats, so a key named several times in one file gives one line.
        std::set<std::string> missing;
        for (const Named& name : named)
        {
            // A base key stands for its numbered variants ("SellRequest0", ...).
            bool found = false;
            // The category has to fit for the numbered form as well: a key wanted in Game is not
            // satisfied by its "0" variant in another category.
            for (const std::string& key : {name.key, name.key + "0"})
                for (const auto& [category, keys] : texts)
                    found = found || ((name.category.empty() || category == name.category) && keys.count(key));
            if (!found) missing.insert("'" + name.key + "'" + (name.category.empty() ? "" : " (" + name.category + ")") + ", named by " + name.where);
        }
        std::string lines;
        for (const std::string& line : missing) lines += line + "\n";
        // Comparing with an empty string makes the failure print the whole list.
        EXPECT_EQ(lines, "") << "keys the English texts lack";
    }

    TEST(PackagedContentTest, EveryPictureShowsSomething)
    {
        // Mean alpha at or under this (of 255) is a picture drawn almost
        // wholly transparent, which shows as nothing.
        constexpr double k_minMeanAlpha = 8;
        int pictures = 0;
        std::string faint;
        for (const auto& entry : fs::recursive_directory_iterator(k_source + "/resources"))
        {
            if (entry.path().extension() != ".png") continue;
            const std::string where = fs::relative(entry.path(), k_source).string();
            const std::string bytes = ReadAll(entry.path().string());
            // Decode gets a view of the bytes, not a copy, so the string must live until the call
            // returns.
            std::shared_ptr<Platform::Texture> picture =
                Platform::Texture::Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            // A file that does not decode, or has no pixels, is reported and left out of the
            // count. This also keeps the division below from having a zero divisor.
            if (!picture || picture->Width() == 0 || picture->Height() == 0)
            {
                faint += where + ": no picture\n";
                continue;
            }
            ++pictures;
            double alpha = 0;
            const std::vector<uint8_t>& pixels = picture->Pixels();
            // Four bytes a pixel with alpha last, hence the start at 3 and the step of 4. Two
            // pixels with alpha 0 and 16 have a mean of 8, which is still reported; 0 and 18 give
            // 9 and pass.
            for (size_t i = 3; i < pixels.size(); i += 4) alpha += pixels[i];
            alpha /= static_cast<double>(pixels.size() / 4);
            if (alpha <= k_minMeanAlpha) faint += where + ": mean alpha " + std::to_string(alpha) + " of 255\n";
        }
        // Without this floor, a walk that found no pictures would pass.
        EXPECT_GT(pictures, 100);
        EXPECT_EQ(faint, "") << "pictures that show (almost) nothing";
    }
}
