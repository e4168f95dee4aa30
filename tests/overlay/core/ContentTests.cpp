/*
 * Reads the authored content folder and the packaged resources from disk and holds them against
 * each other. Manifest entries are compared with the real bytes, their checksums and the packaged
 * copies; text files are compared with the keys the code asks for; settings, achievements and
 * catalogue entries are checked for the types and references their readers rely on. The small
 * readers at the top feed the tests, and PackagedList turns a packaged manifest into a map that
 * serves as the set of known files.
 */
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ProfanityCheckerService.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/SettingsService.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/GameData.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/image/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace CoreFramework;
namespace fs = std::filesystem;

// The authored content as it is committed: what the manifests say of each
// file must hold, or the program would refuse or re-fetch it
// (scripts/content-manifests brings them up to date).
namespace
{
    // Opens in binary mode so that no newline translation changes the bytes a checksum is taken
    // over. A file that can't be opened gives an empty string, not an error, so callers have to
    // check for emptiness where it matters.
    std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Json::JsonValue ReadJson(const fs::path& path) { return Json::JsonWrapper::Deserialize(Read(path)); }

    const fs::path& Content()
    {
        // The folder is looked up on the first call and kept for the whole run, which also keeps
        // the returned reference valid.
        static const fs::path folder = Platform::LocalBackend::DefaultContentFolder();
        return folder;
    }

    const fs::path& Resources()
    {
        static const fs::path folder = Platform::Application::ResourcesFolder();
        return folder;
    }

    // Id -> checksum of a packaged list.
    std::map<std::string, std::string> PackagedList(const std::string& list)
    {
        std::map<std::string, std::string> entries;
        const Json::JsonValue value = ReadJson(Resources() / "Cache" / list / "DownloadedManifest.json");
        // Expects an array whose entries each carry a string ID and Checksum. If an ID appears
        // twice, the later checksum replaces the earlier one.
        for (const Json::JsonValue& entry : *value.TryArray()) entries[*entry["ID"].TryString()] = *entry["Checksum"].TryString();
        return entries;
    }
}

TEST(ContentTest, ManifestsListEveryFileWithItsChecksumAndPackagedCopy)
{
    std::map<std::string, std::string> packaged = PackagedList("Manifest");
    // Both packaged lists go into one map because the manifests walked below may belong to either;
    // for an ID in both, the game list wins.
    for (const auto& [id, checksum] : PackagedList("GameManifest")) packaged[id] = checksum;
    int resources = 0;
    for (const auto& file : fs::directory_iterator(Content() / "Manifests"))
    {
        SCOPED_TRACE(file.path().filename().string());
        const Json::JsonValue manifest = ReadJson(file.path());
        ASSERT_TRUE(manifest.IsObject());
        // A manifest without a Resources array is still required to be an object, but adds nothing
        // to the count.
        if (const Json::JsonArray* entries = manifest["Resources"].TryArray())
        {
            for (const Json::JsonValue& entry : *entries)
            {
                const std::string id = *entry["ID"].TryString();
                const std::string bytes = Read(Content() / id);
                // Catches a missing file as well as an empty one, since Read returns an empty
                // string for both.
                ASSERT_FALSE(bytes.empty()) << id;
                EXPECT_EQ(*entry["Checksum"].TryString(), FileSystem::CalculateChecksum(bytes)) << id;
                // The placeholder has to stay unexpanded in the manifest: the ID "Games.json"
                // needs the URL "{ContentURL}/Games.json".
                EXPECT_EQ(*entry["URL"].TryString(), "{ContentURL}/" + id);
                EXPECT_EQ(Read(Resources() / "Cache" / id), bytes) << "packaged copy of " << id;
                // Indexing the map with an unknown ID inserts an empty checksum, so a file absent
                // from the packaged lists shows up as a mismatch here.
                EXPECT_EQ(packaged[id], *entry["Checksum"].TryString()) << "packaged list entry of " << id;
                ++resources;
            }
        }
    }
    // An exact total, so adding or removing a manifest entry means changing this number too. It
    // also fails if the loop above found nothing to check.
    EXPECT_EQ(resources, 35);

    const Json::JsonValue title = ReadJson(Resources() / "LocalBackend" / "TitleData.json");
    const Json::JsonValue publisher = ReadJson(Resources() / "LocalBackend" / "PublisherData.json");
    // The local backend's data has to name the manifests by these file IDs, each in the first slot
    // of its list.
    EXPECT_EQ(*title["GameManifest"]["Manifests"][0]["ID"].TryString(), "GameManifest.json");
    EXPECT_EQ(*publisher["MasterManifest"]["Manifests"][0]["ID"].TryString(), "MasterManifest.json");
    EXPECT_TRUE(*publisher["MasterManifest"]["Manifests"][0]["MasterManifest"].TryBool());
}

TEST(ContentTest, EnglishFrameworkTextsHoldEveryKey)
{
    const Json::JsonValue file = ReadJson(Content() / "Localisation" / "English" / "Framework.json");
    const Json::JsonDictionary* texts = file["Text"].TryObject();
    ASSERT_NE(texts, nullptr);
    for (std::string_view key : DazudodarUvevoro::LocalisedTextIdentifiers::k_frameworkKeys)
    {
        const Json::JsonValue* text = texts->Find(key);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_TRUE(text->IsString() && !text->TryString()->empty()) << key;
    }
    // Every key was found above, so equal counts also rule out leftover texts that no key asks
    // for, provided the key list has no duplicates.
    EXPECT_EQ(texts->Count(), DazudodarUvevoro::LocalisedTextIdentifiers::k_frameworkKeys.size());
}

TEST(ContentTest, TheWordListIsFlattenedAndTheDefaultPictureDecodes)
{
    const Json::JsonValue list = ReadJson(Content() / "Profanity" / "Blacklist.json");
    ProfanityCheckerService checker;
    const std::vector<std::string> words = Json::JsonWrapper::AsList<std::string>(list["Blacklist"]);
    // An empty list would let the loop below pass without checking a word.
    ASSERT_FALSE(words.empty());
    for (const std::string& word : words) EXPECT_EQ(checker.FlattenString(word), word) << "a word that is not flattened never matches";

    const std::string png = Read(Content() / "Images" / "Default.png");
    // Starts at 1 by 1, so the width of 64 below can only come from the decoded picture.
    Platform::Texture texture(1, 1);
    ASSERT_TRUE(texture.LoadImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size())));
    EXPECT_EQ(texture.Width(), 64);
}

TEST(ContentTest, TheGameManifestPublishesTheRemoteSettingsOfThePackagedGameID)
{
    // Drops an instance that an earlier test may have left, so the game ID is read from fresh
    // settings.
    DazudodarUvevoro::GameSettings::ResetInstance();
    const DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    const std::string id = StringFormat::Format(DazudodarUvevoro::SettingsService::k_settingsFileIDFormat, settings->m_gameID);
    EXPECT_EQ(PackagedList("GameManifest").count(id), 1u) << id << " is not in the game manifest";

    using Service = DazudodarUvevoro::SettingsService;
    const Json::JsonValue file = ReadJson(Content() / id);
    ASSERT_TRUE(file.IsObject());
    // Only the types are fixed here; the values can be tuned without touching the test. A number
    // written as a string, for example, would fail.
    EXPECT_TRUE(file[Service::k_keyFacebookInvitesEnabled].IsBool());
    EXPECT_TRUE(file[Service::k_keyFriendCachingHours].IsLong());
    EXPECT_TRUE(file[Service::k_keyVideoAdSpacing].IsLong());
}

// Every definition counts an event the game logs, reaches its texts and
// picture, and the indexes leave no gap (the progress record is filled by index).
TEST(ContentTest, TheAchievementsAndTheCatalogueReachTheirTextsAndPictures)
{
    DazudodarUvevoro::GameSettings::ResetInstance();
    const std::string game = DazudodarUvevoro::GameSettings::Instance()->m_gameID;
    // The union of both packaged lists, used below to decide whether a picture ID refers to a
    // packaged file.
    std::map<std::string, std::string> listed = PackagedList("Manifest");
    for (const auto& [id, checksum] : PackagedList("GameManifest")) listed[id] = checksum;
    const Json::JsonValue achievementTexts = ReadJson(Content() / "Localisation" / "English" / "GameAchievements.json");
    const Json::JsonValue gameTexts = ReadJson(Content() / "Localisation" / "English" / "Games.json");
    // The event names a definition may use. A definition with a new event needs its name added
    // here as well.
    const std::vector<std::string> events = {"Collect", "FullHouse", "TagMulti", "Raise", "Turtle", "UpgradeUnique",
                                             "MurroRight", "MurroPerfect", "FindMine", "FindEmpty", "Tourist"};

    const Json::JsonValue definitions = ReadJson(Content() / "GameAchievements.json");
    ASSERT_TRUE(definitions.IsObject());
    const Json::JsonDictionary& entries = *definitions.TryObject();
    EXPECT_GE(entries.Count(), 12u);
    int index = 0;
    bool hidden = false, oneStepWithValue = false, severalSteps = false;
    for (const auto& [key, entry] : entries)
    {
        SCOPED_TRACE(key);
        // Keys have to be the running index in iteration order: the third entry must be "2". A
        // skipped, repeated or misplaced number fails from that entry on.
        EXPECT_EQ(key, std::to_string(index++));
        const std::string event = *entry["Event"].TryString();
        EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
        // The text keys are built from game ID, index and part, so entry 0 needs the game ID
        // followed by "_0_Name" and by "_0_Description".
        for (const char* part : {"Name", "Description"})
            EXPECT_NE(achievementTexts["Text"].TryObject()->Find(game + "_" + key + "_" + part), nullptr) << part;
        EXPECT_EQ(listed.count(*entry["PictureID"].TryString()), 1u);
        hidden = hidden || (entry["Show"].IsBool() && !*entry["Show"].TryBool());
        // Tells a single-step achievement with a value from one with a Repetition count; the two
        // flags can't both be set by the same entry.
        oneStepWithValue = oneStepWithValue || (entry["ValueInt"].IsLong() && entry["Repetition"].IsNull());
        severalSteps = severalSteps || entry["Repetition"].IsLong();
    }
    // The set as a whole must keep at least one hidden entry, one single step with a value and one
    // with several steps, so none of these kinds drops out of the content unnoticed.
    EXPECT_TRUE(hidden && oneStepWithValue && severalSteps);

    const Json::JsonValue catalogue = ReadJson(Content() / "Games.json");
    ASSERT_TRUE(catalogue.IsObject());
    EXPECT_NE(catalogue.TryObject()->Find(game), nullptr) << "the running game is in the catalogue";
    for (const auto& [id, entry] : *catalogue.TryObject())
    {
        SCOPED_TRACE(id);
        // Each entry goes through GameData instead of raw JSON, so the description key, picture
        // and shop links are checked as that class reads them.
        DazudodarUvevoro::GameData data;
        data.SetId(id);
        data.Deserialize(entry);
        EXPECT_NE(gameTexts["Text"].TryObject()->Find(data.m_description), nullptr);
        EXPECT_EQ(listed.count(data.m_pictureID), 1u);
        EXPECT_TRUE(data.m_urlGoogle.starts_with("https://") && data.m_urlAmazon.starts_with("https://"));
    }
    EXPECT_GE(catalogue.TryObject()->Count(), 3u);

    int pictures = 0;
    // Counts by ID prefix, so the default picture required below is itself one of the four.
    for (const auto& [id, checksum] : listed) pictures += id.starts_with("ProfilePictures/") ? 1 : 0;
    EXPECT_GE(pictures, 4);
    EXPECT_EQ(listed.count("ProfilePictures/Default.png"), 1u);
}
