#include "game/activities/PettingLocalDirector.h"

#include "game/world/PlaceholderScenery.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void PettingLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_petting;
        // Leaves an existing scene of this name in place, whoever registered it.
        if (Platform::SceneManager::IsRegistered(name)) return;
        // Captures nothing, so it can be run whenever the scene is built, long after this method
        // has returned.
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
            PlaceholderScenery::Build(k_placeholderTitle, "Petting zoo\n(the petting zoo scene is still to come)");
            Platform::GameObject::Create("PettingDirector")->AddComponent<PettingLocalDirector>();
        });
    }

    void PettingLocalDirector::StartInitialisedState() { Platform::Log::Info("Petting scene ready"); }
}
