#include "overlay/social/GameDataLoader.h"

namespace DazudodarUvevoro
{
    void GameDataLoader::Init()
    {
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

    std::vector<std::shared_ptr<GameData>> GameDataLoader::GetCrossPromoGames() const
    {
        std::vector<std::shared_ptr<GameData>> promoted;
        for (const auto& game : GetAllItems())
            if (game->m_crossPromo) promoted.push_back(game);
        return promoted;
    }
}
