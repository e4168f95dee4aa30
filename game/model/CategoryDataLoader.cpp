/*
 * Sets up the loading of enclosure definitions and finds one by its save code.
 */
#include "game/model/CategoryDataLoader.h"

namespace Murro
{
    void CategoryDataLoader::Init()
    {
        m_loaderBehaviour = LoaderBehaviour::LoadAllAtInit;
        m_fileType = FileType::SeparateFiles;
        m_dataPath = k_jsonMetadataFolderPath;
    }

    std::shared_ptr<CategoryData> CategoryDataLoader::GetItemWithCode(const std::string& code) const
    {
        // Definitions without a code hold an empty one, so an empty code finds such a definition.
        for (const auto& [id, item] : m_data)
            if (item->m_code == code) return item;
        return nullptr;
    }
}
