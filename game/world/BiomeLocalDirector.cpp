#include "game/world/BiomeLocalDirector.h"

#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void BiomeLocalDirector::ResetStatics()
    {
        s_showEntrance = false;
        s_categoryID.clear();
        s_vehicleID.clear();
    }

    void BiomeLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_biome;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [name](Platform::Scene&) {
            std::string text = "<b>Enclosures</b>\n(the list of enclosures is still to come)";
            if (!s_vehicleID.empty()) text += "\nby vehicle " + s_vehicleID;
            Build<BiomeLocalDirector>(name, k_placeholderTitle, text);
            ResetStatics();
        });
    }
}
