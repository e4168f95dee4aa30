/*
 * Sets the loader to read separate vehicle files from the metadata folder at the start, and finds
 * a loaded vehicle by its id.
 */
#include "game/model/VehicleDataLoader.h"

namespace Murro
{
    void VehicleDataLoader::Init()
    {
        m_loaderBehaviour = LoaderBehaviour::LoadAllAtInit;
        m_fileType = FileType::SeparateFiles;
        m_dataPath = k_jsonMetadataFolderPath;
    }

    std::shared_ptr<VehicleData> VehicleDataLoader::GetVehicle(const std::string& vehicleID) const
    {
        auto found = m_data.find(vehicleID);
        return found == m_data.end() ? nullptr : found->second;
    }
}
