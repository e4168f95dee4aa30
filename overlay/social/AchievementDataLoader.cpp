/*
 * Turns a JSON dictionary of achievements into definitions held by the base loader. Downloaded and
 * packaged data both end in HandleDownloadedDictionary, which checks each key, builds the item,
 * replaces any item with the same id and finally announces the change.
 */
#include "overlay/social/AchievementDataLoader.h"

#include "framework/data/JsonWrapper.h"
#include "overlay/core/GameSettings.h"
#include "platform/engine/Resources.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    void AchievementDataLoader::Init()
    {
        m_resourceID = k_resourceID;
        m_dataPath = k_packagedPath;
        m_fileType = FileType::SingleFile;
        m_loaderBehaviour = LoaderBehaviour::LoadAllDelayed;
        // The base Init runs last, once the resource, path and loading mode it inherits are in
        // place.
        MetadataDownloader::Init();
    }

    void AchievementDataLoader::LoadPackagedCopy(const std::string&)
    {
        JsonValue packaged = JsonWrapper::ParseJsonFromTextResource(Platform::Resources::LoadText(m_dataPath));
        // A null value is passed over without an error; only JSON of another kind, such as an
        // array, is logged as one.
        if (const JsonDictionary* entries = packaged.TryObject()) HandleDownloadedDictionary(*entries);
        else if (!packaged.IsNull()) LogParseError(m_dataPath, "The JSON value is not an object.");
    }

    void AchievementDataLoader::HandleDownloadedDictionary(const JsonDictionary& dictionary)
    {
        const GameSettings* settings = GameSettings::Instance();
        const std::string gameID = settings ? settings->m_gameID : std::string();
        for (const auto& [key, value] : dictionary)
        {
            std::optional<int32_t> index = JsonWrapper::ParseInt32(key);
            if (!index || *index < 0)
            {
                LogParseError(key, "The key is not an achievement index.");
                continue;
            }
            auto item = std::make_shared<AchievementData>();
            item->m_gameID = gameID;
            item->m_index = *index;
            // For game "abc" and key "7" the id is "abc7"; without settings the game id is empty
            // and the id is just "7".
            item->SetId(gameID + key);
            try
            {
                item->Deserialize(value);
            }
            catch (const std::exception& e)
            {
                // The entry is still added below, with the fields read before the exception and
                // the defaults of a new entry for the rest.
                LogParseError(key, e.what());
            }
            // The old definition is removed first so that the id refers to the new one.
            if (IsLoaded(item->GetId())) RemoveItem(item->GetId());
            AddItem(std::move(item), "");
        }
        // Raised once per dictionary, after the loop, so listeners find all its entries in place;
        // it is raised even if every key was skipped.
        OnDefinitionsChanged.Invoke();
    }
}
