#include "game/activities/CeremonyLocalDirector.h"

#include "game/world/PlaceholderScenery.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void CeremonyLocalDirector::ResetStatics()
    {
        s_sceneID.clear();
        s_musicID.clear();
        s_musicPitch = 1.0f;
        s_ceremonyID.clear();
        s_nameText.clear();
        s_bodyText.clear();
        s_conservationStatus.clear();
        s_mythical = false;
        s_shareData.reset();
        s_spritePaths.clear();
        s_entityPaths.clear();
        s_soundPaths.clear();
    }

    void CeremonyLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_ceremony;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {
            PlaceholderScenery::Build(k_placeholderTitle, "Ceremony " + s_ceremonyID + ", then " + (s_sceneID.empty() ? "back" : s_sceneID) +
                                                              "\n(the ceremonies are still to come)");
            Platform::GameObject::Create("CeremonyDirector")->AddComponent<CeremonyLocalDirector>();
        });
    }

    void CeremonyLocalDirector::StartInitialisedState()
    {
        Platform::Log::Info("Ceremony scene ready: " + s_ceremonyID + " then " + s_sceneID);
        // The hand-over is read once.
        ResetStatics();
    }
}
