/*
 * Sets the loader up to read one file per species at the start, and finds a definition by scanning
 * them all for its save code.
 */
#include "game/model/AnimalDataLoader.h"

namespace Murro
{
    void AnimalDataLoader::Init()
    {
        m_loaderBehaviour = LoaderBehaviour::LoadAllAtInit;
        m_fileType = FileType::SeparateFiles;
        m_dataPath = k_jsonMetadataFolderPath;
    }

    std::shared_ptr<AnimalData> AnimalDataLoader::GetItemWithCode(const std::string& code) const
    {
        std::shared_ptr<AnimalData> mythical;
        for (const auto& [id, item] : m_data)
        {
            if (item->m_code != code) continue;
            if (!item->m_mythical) return item;
            // Only remembered, because the regular form may still follow in the map; it is
            // answered if none does.
            if (!mythical) mythical = item;
        }
        return mythical;
    }
}
