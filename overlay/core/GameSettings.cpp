/*
 * Turns a packaged JSON record into the one shared GameSettings object and answers questions
 * derived from it. Instance loads the record on first use; the text goes through FromJson to Read,
 * which fills members by walking the table in Fields, and ToJson walks the same table to write
 * them back. The page map, the parsed application version and the catalogue entry are worked out
 * on demand and then kept in the object, so ResetInstance drops them together with the record.
 */
#include "overlay/core/GameSettings.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/util/DeviceUtils.h"
#include "overlay/social/GameData.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

#include <charconv>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;

    std::unique_ptr<GameSettings> GameSettings::s_instance;

    namespace
    {
        // In the declared order of the record, which the written form keeps.
        enum class Kind { Bool, Text, Texts, Currency, Ads };
        // One row of the table. The member pointer that matches the kind is set and the others
        // stay null; Currency and Ads rows have none, since Read and ToJson reach those members
        // directly.
        struct Field
        {
            const char* name;
            Kind kind;
            bool GameSettings::*flag = nullptr;
            std::string GameSettings::*text = nullptr;
            std::vector<std::string> GameSettings::*texts = nullptr;
        };

        // The names are the JSON keys, and Read and ToJson see only the members listed here, so a
        // new setting needs a row or it silently keeps its default.
        const std::vector<Field>& Fields()
        {
            static const std::vector<Field> k_fields = {
                {"m_debugBuild", Kind::Bool, &GameSettings::m_debugBuild},
                {"m_gameID", Kind::Text, nullptr, &GameSettings::m_gameID},
                {"m_googleEnabled", Kind::Bool, &GameSettings::m_googleEnabled},
                {"m_autoResolveAccountClash", Kind::Bool, &GameSettings::m_autoResolveAccountClash},
                {"m_urlShare", Kind::Text, nullptr, &GameSettings::m_urlShare},
                {"m_shareImageHost", Kind::Text, nullptr, &GameSettings::m_shareImageHost},
                {"m_urlFacebook", Kind::Text, nullptr, &GameSettings::m_urlFacebook},
                {"m_urlPrivacy", Kind::Text, nullptr, &GameSettings::m_urlPrivacy},
                {"m_emailSupport", Kind::Text, nullptr, &GameSettings::m_emailSupport},
                {"m_urlApple", Kind::Text, nullptr, &GameSettings::m_urlApple},
                {"m_urlAmazon", Kind::Text, nullptr, &GameSettings::m_urlAmazon},
                {"m_urlGoogle", Kind::Text, nullptr, &GameSettings::m_urlGoogle},
                {"m_storeHosts", Kind::Texts, nullptr, nullptr, &GameSettings::m_storeHosts},
                {"m_apConversionEnabled", Kind::Bool, &GameSettings::m_apConversionEnabled},
                {"m_checkPublisherManifestLive", Kind::Bool, &GameSettings::m_checkPublisherManifestLive},
                {"m_checkPublisherManifestSandbox", Kind::Bool, &GameSettings::m_checkPublisherManifestSandbox},
                {"m_checkTitleManifestLive", Kind::Bool, &GameSettings::m_checkTitleManifestLive},
                {"m_checkTitleManifestSandbox", Kind::Bool, &GameSettings::m_checkTitleManifestSandbox},
                {"m_profileDisplayed", Kind::Bool, &GameSettings::m_profileDisplayed},
                {"m_gamesDisplayed", Kind::Bool, &GameSettings::m_gamesDisplayed},
                {"m_friendsDisplayed", Kind::Bool, &GameSettings::m_friendsDisplayed},
                {"m_achievementsDisplayed", Kind::Bool, &GameSettings::m_achievementsDisplayed},
                {"m_leaderboardsDisplayed", Kind::Bool, &GameSettings::m_leaderboardsDisplayed},
                {"m_leaderboardsEnabled", Kind::Bool, &GameSettings::m_leaderboardsEnabled},
                {"m_leaderboardNames", Kind::Texts, nullptr, nullptr, &GameSettings::m_leaderboardNames},
                {"m_multiplayerEnabled", Kind::Bool, &GameSettings::m_multiplayerEnabled},
                {"m_requiresConnection", Kind::Bool, &GameSettings::m_requiresConnection},
                {"m_turnBasedChallenge", Kind::Bool, &GameSettings::m_turnBasedChallenge},
                {"m_deepLinkingEnabled", Kind::Bool, &GameSettings::m_deepLinkingEnabled},
                {"m_referralReward", Kind::Currency},
                {"m_adsEnabled", Kind::Bool, &GameSettings::m_adsEnabled},
                {"m_adsDataAndroid", Kind::Ads},
                {"m_adsDataiOS", Kind::Ads},
            };
            return k_fields;
        }

        // Null both for a missing resource, which is quiet, and for one that is not a JSON object,
        // which is logged; either way Instance can move on to its next candidate.
        std::unique_ptr<GameSettings> LoadRecord(const char* path)
        {
            std::optional<std::string> text = Platform::Resources::LoadText(path);
            if (!text) return nullptr;
            std::unique_ptr<GameSettings> settings = GameSettings::FromJson(*text, path);
            if (!settings) Platform::Log::Warning("The packaged " + std::string(path) + " is not a settings record");
            return settings;
        }
    }

    GameSettings* GameSettings::Instance()
    {
        if (s_instance) return s_instance.get();
        s_instance = LoadRecord(k_settingsFile);
        if (!s_instance) s_instance = LoadRecord(k_defaultSettings);
        if (!s_instance) Platform::Log::Error("Neither GameSettings nor GameSettings_Default is packaged");
        // Runs with null too when nothing was loaded. s_instance is then still empty, so the next
        // call tries both names again.
        CoreFramework::IBuildSettings::SetCurrent(s_instance.get());
        return s_instance.get();
    }

    void GameSettings::ResetInstance()
    {
        // Cleared before the object is destroyed, so that Current is not left pointing at freed
        // memory. Build settings that other code made current are left alone.
        if (CoreFramework::IBuildSettings::Current() == s_instance.get()) CoreFramework::IBuildSettings::SetCurrent(nullptr);
        s_instance.reset();
    }

    std::unique_ptr<GameSettings> GameSettings::FromJson(std::string_view json, const std::string& source)
    {
        Json::JsonValue data = Json::JsonWrapper::Deserialize(json);
        if (!data.IsObject()) return nullptr;
        auto settings = std::make_unique<GameSettings>();
        settings->Read(data, source);
        return settings;
    }

    void GameSettings::Read(const Json::JsonValue& data, const std::string& source)
    {
        for (const Field& field : Fields())
        {
            const Json::JsonValue& value = Json::JsonWrapper::GetValue(data, field.name);
            // A null value counts as left out, so the member keeps its default without a warning.
            if (value.IsNull()) continue;
            const std::string where = source + " " + field.name;
            bool read = true;
            switch (field.kind)
            {
            case Kind::Bool:
                // The condition assigns read and tests it in one go, so the member is written only
                // if the kind fits. The text "true" for a flag, say, leaves the default and gets
                // the warning below.
                if ((read = value.IsBool())) this->*field.flag = Json::JsonWrapper::AsBool(value);
                break;
            case Kind::Text:
                if ((read = value.IsString())) this->*field.text = Json::JsonWrapper::AsString(value).value_or("");
                break;
            case Kind::Texts:
                try
                {
                    // AsList throws before the assignment happens, so a list of the wrong kind
                    // leaves the old one whole.
                    this->*field.texts = Json::JsonWrapper::AsList<std::string>(value);
                }
                catch (const Json::JsonException&)
                {
                    read = false;
                }
                break;
            case Kind::Currency:
                try
                {
                    m_referralReward.Deserialize(value);
                }
                catch (const Json::JsonException&)
                {
                    read = false;
                }
                break;
            // Both ad records share one kind, so the name picks the member. read stays true here,
            // so the warning below does not speak for ad data.
            case Kind::Ads: (std::string_view(field.name) == "m_adsDataiOS" ? m_adsDataiOS : m_adsDataAndroid).Read(value, where); break;
            }
            if (!read) Platform::Log::Warning("GameSettings: " + where + " is of the wrong kind; the default is kept");
        }
    }

    Json::JsonValue GameSettings::ToJson() const
    {
        Json::JsonDictionary data = Json::JsonWrapper::CreateJsonDictionary();
        for (const Field& field : Fields())
        {
            switch (field.kind)
            {
            case Kind::Bool: data.Set(field.name, this->*field.flag); break;
            case Kind::Text: data.Set(field.name, this->*field.text); break;
            case Kind::Texts: data.Set(field.name, Json::JsonWrapper::SerializeListOfTypes(this->*field.texts)); break;
            case Kind::Currency: data.Set(field.name, m_referralReward.Serialize()); break;
            case Kind::Ads:
                data.Set(field.name, (std::string_view(field.name) == "m_adsDataiOS" ? m_adsDataiOS : m_adsDataAndroid).Write());
                break;
            }
        }
        return data;
    }

    const GameData* GameSettings::GetGameData()
    {
        if (m_gameData) return m_gameData.get();
        auto* metadata = CoreFramework::GlobalDirector::Service<CoreFramework::MetadataService>();
        CoreFramework::MetadataLoader<GameData>* loader = metadata ? metadata->GetLoader<GameData>() : nullptr;
        if (!loader || !loader->IsLoaded(m_gameID))
        {
            Platform::Log::Warning("The games catalogue holds no entry for the game '" + m_gameID + "' yet");
            return nullptr;
        }
        // Kept as a shared pointer, so the raw pointer returned stays valid as long as this
        // settings object lives, whatever the loader does with its own.
        m_gameData = loader->GetItem(m_gameID);
        return m_gameData.get();
    }

    const std::map<PageType, bool>& GameSettings::GetPagesVisibility()
    {
        // Empty means not built yet; the built map has five entries, so the two cannot be
        // confused.
        if (!m_visiblePages.empty()) return m_visiblePages;
        m_visiblePages = {{PageType::Profile, m_profileDisplayed},
                          {PageType::Games, m_gamesDisplayed},
                          {PageType::Friends, m_friendsDisplayed},
                          {PageType::Achievements, m_achievementsDisplayed},
                          {PageType::Leaderboard, m_leaderboardsDisplayed}};
        return m_visiblePages;
    }

    bool GameSettings::IsPageVisible(PageType page)
    {
        const auto& pages = GetPagesVisibility();
        auto found = pages.find(page);
        return found != pages.end() && found->second;
    }

    // Cuts the text at its dots and takes each piece as a whole number. "1.12.3" gives the pieces
    // 1, 12 and 3 and so {1, 12, 3, -1}; "7" is refused for having one piece and "1.2.3.4.5" for
    // having five.
    std::optional<GameSettings::Version> GameSettings::ParseVersion(std::string_view text)
    {
        int parts[4] = {0, 0, -1, -1};
        int count = 0;
        size_t at = 0;
        while (true)
        {
            // Tested before the piece is stored, so count never indexes past the four parts.
            if (count == 4) return std::nullopt;
            size_t end = text.find('.', at);
            std::string_view part = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            int value = 0;
            auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), value);
            // from_chars stops at the first character that is not a digit, so "3b" ends short of
            // the piece's end and is refused. It does take a minus sign, hence the test for
            // negatives, and it reports a number too large for int as an error.
            if (part.empty() || error != std::errc() || rest != part.data() + part.size() || value < 0) return std::nullopt;
            parts[count++] = value;
            if (end == std::string_view::npos) break;
            // After a trailing dot, at equals the text's length; substr then gives an empty piece,
            // and "1.2." is refused.
            at = end + 1;
        }
        if (count < 2) return std::nullopt;
        return Version{parts[0], parts[1], parts[2], parts[3]};
    }

    std::optional<GameSettings::Version> GameSettings::GetCurrentVersion()
    {
        if (m_currentVersion) return m_currentVersion;
        m_currentVersion = ParseVersion(Platform::Application::Version());
        // A failed parse is not kept, so each later call parses and warns again.
        if (!m_currentVersion) Platform::Log::Warning("The application version '" + Platform::Application::Version() + "' is not a version number");
        return m_currentVersion;
    }

    std::string GameSettings::GetStoreURL() const { return CoreFramework::DeviceUtils::IsKindle() ? m_urlAmazon : m_urlGoogle; }

    // The sandbox flag is true by default, so a record that only turns the live flag on still gets
    // the sandbox key; it has to turn the sandbox flag off as well.
    std::string GameSettings::GetTitleManifestKey() const
    {
        if (m_checkTitleManifestSandbox) return k_titleManifestSandbox;
        if (m_checkTitleManifestLive) return k_titleManifestLive;
        return {};
    }

    // Same order and defaults as the title key, with its own pair of flags.
    std::string GameSettings::GetPublisherManifestKey() const
    {
        if (m_checkPublisherManifestSandbox) return k_publisherManifestSandbox;
        if (m_checkPublisherManifestLive) return k_publisherManifestLive;
        return {};
    }
}
