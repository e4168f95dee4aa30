#include "game/activities/DrillLocalDirector.h"

#include "game/world/PlaceholderScenery.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void DrillLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_drill;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
            PlaceholderScenery::Build(k_placeholderTitle, "Drilling site of " + s_categoryID + "\n(the drilling scene is still to come)");
            Platform::GameObject::Create("DrillDirector")->AddComponent<DrillLocalDirector>();
        });
    }

    void DrillLocalDirector::StartInitialisedState() { Platform::Log::Info("Drilling scene ready: " + s_categoryID); }
}
