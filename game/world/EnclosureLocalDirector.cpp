#include "game/world/EnclosureLocalDirector.h"

#include "game/world/PlaceholderScenery.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void EnclosureLocalDirector::ResetArrival()
    {
        s_newAnimalID.clear();
        s_newBaby = false;
        s_focus = FocusType::Animals;
    }

    void EnclosureLocalDirector::ResetStatics()
    {
        s_categoryID.clear();
        ResetArrival();
    }

    void EnclosureLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_enclosure;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
            PlaceholderScenery::Build(k_placeholderTitle, "Enclosure " + s_categoryID + "\n(the enclosure scene is still to come)");
            Platform::GameObject::Create("EnclosureDirector")->AddComponent<EnclosureLocalDirector>();
        });
    }

    void EnclosureLocalDirector::StartInitialisedState()
    {
        Platform::Log::Info("Enclosure scene ready: " + s_categoryID);
        ResetArrival();
    }
}
