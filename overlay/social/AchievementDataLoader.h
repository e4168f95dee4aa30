#pragma once

#include "framework/data/MetadataDownloader.h"
#include "overlay/social/AchievementData.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    // The running game's achievement definitions from the downloaded
    // "GameAchievements.json": each key is an index, each entry gets the game
    // id, that index and the id game id + index. A second download replaces
    // definitions one by one and keeps those the file no longer lists.
    //
    // When neither a download nor a cached copy can be had, the packaged copy
    // is read the same way, so that its definitions belong to the running
    // game too. Keys that are not decimal indexes are skipped with an error.
    class AchievementDataLoader : public CoreFramework::MetadataDownloader<AchievementData>
    {
    public:
        PLATFORM_TYPE(AchievementDataLoader, "DazudodarUvevoro.AchievementDataLoader")

        static constexpr const char* k_resourceID = "GameAchievements.json";
        static constexpr const char* k_packagedPath = "Cache/GameAchievements.json";

        // After every reading of a file, downloaded or packaged, before OnDataLoaded.
        Platform::Event<> OnDefinitionsChanged;

    protected:
        void Init() override;
        void LoadPackagedCopy(const std::string& group) override;
        void HandleDownloadedDictionary(const CoreFramework::Json::JsonDictionary& dictionary) override;
    };
}
