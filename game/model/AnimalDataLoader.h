#pragma once

#include "framework/data/MetadataLoader.h"
#include "game/model/AnimalData.h"

#include <memory>
#include <string>

namespace Murro
{
    // Every species definition, one packaged file each under "Metadata/Animals",
    // all read when the loader is created.
    class AnimalDataLoader : public CoreFramework::MetadataLoader<AnimalData>
    {
    public:
        PLATFORM_TYPE(AnimalDataLoader, "Murro.AnimalDataLoader")

        static constexpr const char* k_jsonMetadataFolderPath = "Metadata/Animals";

        // The definition with that save code; null when none has it. A
        // species and its mythical form share their code: the regular form
        // is answered whichever was loaded first, since the progress record
        // keeps its counters under the regular id.
        std::shared_ptr<AnimalData> GetItemWithCode(const std::string& code) const;

    protected:
        void Init() override;
    };
}
