#include "game/activities/CollectionLocalDirector.h"

#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void CollectionLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_collection;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [name](Platform::Scene&) {
            Build<CollectionLocalDirector>(name, k_placeholderTitle, "<b>Species album</b>\n(the album is still to come)");
        });
    }
}
