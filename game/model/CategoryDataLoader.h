#pragma once

#include "framework/data/MetadataLoader.h"
#include "game/model/CategoryData.h"

#include <memory>
#include <string>

namespace Murro
{
    // Every enclosure definition, one packaged file each under
    // "Metadata/Categories/", all read when the loader is created.
    class CategoryDataLoader : public CoreFramework::MetadataLoader<CategoryData>
    {
    public:
        PLATFORM_TYPE(CategoryDataLoader, "Murro.CategoryDataLoader")

        static constexpr const char* k_jsonMetadataFolderPath = "Metadata/Categories/";

        // The first loaded definition with that save code; null when none has it.
        std::shared_ptr<CategoryData> GetItemWithCode(const std::string& code) const;

    protected:
        void Init() override;
    };
}
