#include "game/activities/FindLocalDirector.h"

#include "game/world/PlaceholderScenery.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void FindLocalDirector::ResetStatics()
    {
        s_categoryID.clear();
        s_nextSceneID.clear();
        s_exitSceneID.clear();
        s_animalOfTheDay.clear();
    }

    void FindLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_find;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
            PlaceholderScenery::Build(k_placeholderTitle, "Track board of " + s_categoryID + ", then " + s_nextSceneID +
                                                              "\n(the track board is still to come)");
            Platform::GameObject::Create("FindDirector")->AddComponent<FindLocalDirector>();
        });
    }

    void FindLocalDirector::StartInitialisedState() { Platform::Log::Info("Track board ready: " + s_categoryID + " then " + s_nextSceneID); }
}
