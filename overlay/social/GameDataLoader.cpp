/*
 * Sets up the loading of the game catalogue and answers questions about it. The list methods
 * filter the loaded items by the flags GameData has worked out; the static ones find the loader
 * through the metadata service and look up the running game.
 */
#include "overlay/social/GameDataLoader.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "overlay/core/GameSettings.h"

namespace DazudodarUvevoro
{
    void GameDataLoader::Init()
    {
        // The base class's Init comes last, when these four settings are in place.
        m_resourceID = k_resourceID;
        m_dataPath = k_packagedPath;
        m_fileType = FileType::SingleFile;
        m_loaderBehaviour = LoaderBehaviour::LoadAllDelayed;
        MetadataDownloader::Init();
    }

    std::vector<std::shared_ptr<GameData>> GameDataLoader::GetVisibleGames() const
    {
        std::vector<std::shared_ptr<GameData>> visible;
        for (const auto& game : GetAllItems())
            if (game->m_visible) visible.push_back(game);
        return visible;
    }

    std::vector<std::string> GameDataLoader::GetVisibleGameIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& game : GetVisibleGames()) ids.push_back(game->m_id);
        return ids;
    }

    // The running game is not left out here unless its own entry rules it out.
    std::vector<std::shared_ptr<GameData>> GameDataLoader::GetCrossPromoGames() const
    {
        std::vector<std::shared_ptr<GameData>> promoted;
        for (const auto& game : GetAllItems())
            if (game->m_crossPromo) promoted.push_back(game);
        return promoted;
    }

    std::shared_ptr<GameData> GameDataLoader::RunningGame()
    {
        GameSettings* settings = GameSettings::Instance();
        auto* metadata = CoreFramework::GlobalDirector::Service<CoreFramework::MetadataService>();
        auto* catalogue = metadata ? dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>()) : nullptr;
        // The entry may not be loaded yet, as loading is delayed, so this is tested before
        // GetItem. Callers must expect nullptr.
        if (!settings || !catalogue || !catalogue->IsLoaded(settings->m_gameID)) return nullptr;
        return catalogue->GetItem(settings->m_gameID);
    }

    // Falls back to the game id while the entry is unavailable, and to empty text without
    // settings.
    std::string GameDataLoader::RunningGameName()
    {
        if (std::shared_ptr<GameData> game = RunningGame()) return game->m_name;
        GameSettings* settings = GameSettings::Instance();
        return settings ? settings->m_gameID : std::string();
    }
}
