/*
 * Fills one catalogue entry from JSON and works out whether the game is shown and promoted here.
 * Deserialize needs the id beforehand, and derives visibility first because cross-promotion
 * depends on it.
 */
#include "overlay/social/GameData.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/DeviceUtils.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/GameSettings.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    namespace
    {
        // The fallback replaces a null value; a value for which AsString gives nothing becomes
        // empty text instead.
        std::string Text(const JsonValue& data, const char* key, std::string fallback)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            return value.IsNull() ? fallback : JsonWrapper::AsString(value).value_or(std::string());
        }

        bool Holds(const std::vector<std::string>& list, std::string_view text)
        {
            return std::find(list.begin(), list.end(), text) != list.end();
        }
    }

    JsonValue GameData::Serialize() const { return JsonValue(); }

    void GameData::Deserialize(const JsonValue& data)
    {
        m_name = Text(data, k_keyName, "");
        m_pictureID = Text(data, k_keyPictureID, "");
        // The default is built from the id: "chess" gives "chess_Description".
        m_description = Text(data, k_keyDescription, StringFormat::Format(k_descriptionFormat, m_id));
        m_urlGoogle = Text(data, k_keyURLGoogle, "");
        m_urlApple = Text(data, k_keyURLApple, "");
        m_urlAmazon = Text(data, k_keyURLAmazon, "");

        const GameSettings* settings = GameSettings::Instance();
        const std::string runningGame = settings ? settings->m_gameID : std::string();
        const std::string_view storeKey = DeviceUtils::IsKindle() ? DeviceUtils::k_keyStoreAmazon : DeviceUtils::k_keyStoreGoogle;
        const std::vector<std::string> hideFrom = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, k_keyHideFrom));
        // HideFrom may hold store keys and game ids side by side; one match of either kind hides
        // the game.
        m_visible = !Holds(hideFrom, storeKey) && !Holds(hideFrom, runningGame);

        // English comes first whatever the entry lists, and the search below keeps repeats out:
        // English, French, French gives English, French.
        m_supportedLanguages = {SystemLanguage::English};
        for (const std::string& name : JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, k_keyLanguages)))
        {
            std::optional<SystemLanguage> language = ParseSystemLanguage(name);
            if (!language)
            {
                Platform::Log::Warning(StringFormat::Format("The game {0} lists the unknown language '{1}'", m_id, name));
                continue;
            }
            if (std::find(m_supportedLanguages.begin(), m_supportedLanguages.end(), *language) == m_supportedLanguages.end())
                m_supportedLanguages.push_back(*language);
        }

        const std::vector<std::string> hideCrossPromo = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, k_keyHideCrossPromo));
        // A hidden game is not promoted, even if HideCrossPromo does not name the running game.
        m_crossPromo = m_visible && !Holds(hideCrossPromo, runningGame);
    }

    // Uses the same Kindle test as the store key in Deserialize, so address and visibility refer
    // to the same store.
    const std::string& GameData::GetStoreURL() const { return DeviceUtils::IsKindle() ? m_urlAmazon : m_urlGoogle; }
}
