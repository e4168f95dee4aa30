#pragma once

#include "framework/data/MetadataLoader.h"
#include "game/model/BannerData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Murro
{
    // Every banner definition, one packaged file each under "Metadata/Banners",
    // all read when the loader is created.
    class BannerDataLoader : public CoreFramework::MetadataLoader<BannerData>
    {
    public:
        PLATFORM_TYPE(BannerDataLoader, "Murro.BannerDataLoader")

        static constexpr const char* k_jsonMetadataFolderPath = "Metadata/Banners";

        using MetadataLoader<BannerData>::GetItem;

        // Every banner in banner-shop order (ascending "Order"; loader order among equals).
        std::vector<std::shared_ptr<BannerData>> GetOrderedBanners() const;
        // The first banner whose number is bannerIndex; null when none has it.
        // Not const, like the lookup by id it sits beside, so that a literal
        // number never reads as a text.
        std::shared_ptr<BannerData> GetItem(int32_t bannerIndex);

    protected:
        void Init() override;
    };
}
