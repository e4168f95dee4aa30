/*
 * Has all petting animals read up front from separate files, and finds one by its number by
 * scanning them in turn.
 */
#include "game/model/PettingDataLoader.h"

namespace Murro
{
    void PettingDataLoader::Init()
    {
        m_loaderBehaviour = LoaderBehaviour::LoadAllAtInit;
        m_fileType = FileType::SeparateFiles;
        m_dataPath = k_jsonMetadataFolderPath;
    }

    std::shared_ptr<PettingData> PettingDataLoader::GetItem(int32_t index)
    {
        for (const auto& [id, item] : m_data)
            if (item->m_index == index) return item;
        return nullptr;
    }
}
