#pragma once

#include "framework/data/MetadataDownloader.h"
#include "overlay/social/GameData.h"

#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // The maker's games catalogue from the downloaded "Games.json", with the
    // packaged copy as fallback; both read by game id.
    class GameDataLoader : public CoreFramework::MetadataDownloader<GameData>
    {
    public:
        PLATFORM_TYPE(GameDataLoader, "DazudodarUvevoro.GameDataLoader")

        static constexpr const char* k_resourceID = "Games.json";
        static constexpr const char* k_packagedPath = "Cache/Games.json";

        // The entries listed on this device and in this game, in the loader's order.
        std::vector<std::shared_ptr<GameData>> GetVisibleGames() const;
        std::vector<std::string> GetVisibleGameIDs() const;
        std::vector<std::shared_ptr<GameData>> GetCrossPromoGames() const;

        // The catalogue's entry of the running game (the build settings' game
        // id); null while the catalogue lacks it.
        static std::shared_ptr<GameData> RunningGame();
        // Its name; the game id while the catalogue lacks it.
        static std::string RunningGameName();

    protected:
        void Init() override;
    };
}
