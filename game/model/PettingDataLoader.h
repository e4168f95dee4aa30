#pragma once

#include "framework/data/MetadataLoader.h"
#include "game/model/PettingData.h"

#include <cstdint>
#include <memory>

namespace Murro
{
    // Every petting-zoo animal, one packaged file each under "Metadata/Petting",
    // all read when the loader is created.
    class PettingDataLoader : public CoreFramework::MetadataLoader<PettingData>
    {
    public:
        PLATFORM_TYPE(PettingDataLoader, "Murro.PettingDataLoader")

        static constexpr const char* k_jsonMetadataFolderPath = "Metadata/Petting";

        using MetadataLoader<PettingData>::GetItem;

        // The first animal whose number is index; null when none has it.
        std::shared_ptr<PettingData> GetItem(int32_t index);

    protected:
        void Init() override;
    };
}
