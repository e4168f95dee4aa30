/*
 * Sets how the banner definitions are loaded and answers two questions over them: the list in shop
 * order and the banner with a given number.
 */
#include "game/model/BannerDataLoader.h"

#include <algorithm>

namespace Murro
{
    void BannerDataLoader::Init()
    {
        m_loaderBehaviour = LoaderBehaviour::LoadAllAtInit;
        m_fileType = FileType::SeparateFiles;
        m_dataPath = k_jsonMetadataFolderPath;
    }

    std::vector<std::shared_ptr<BannerData>> BannerDataLoader::GetOrderedBanners() const
    {
        std::vector<std::shared_ptr<BannerData>> banners = GetAllItems();
        // Only a negative result counts as less, so banners with equal orders keep the sequence
        // GetAllItems gave them.
        std::stable_sort(banners.begin(), banners.end(),
                         [](const auto& first, const auto& second) { return BannerData::SortByIndex(*first, *second) < 0; });
        return banners;
    }

    std::shared_ptr<BannerData> BannerDataLoader::GetItem(int32_t bannerIndex)
    {
        for (const auto& [id, item] : m_data)
            if (item->m_index == bannerIndex) return item;
        return nullptr;
    }
}
