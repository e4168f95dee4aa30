/*
 * Ties the overlay's template path and its scene identifier to the two OverlaySceneTemplate
 * functions that build them, handing over the functions' addresses and building nothing itself.
 */
#include "app/OverlayScene.h"

#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void OverlayScene::Register()
    {
        using DazudodarUvevoro::OverlaySceneTemplate;
        Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
        Platform::SceneManager::RegisterScene(DazudodarUvevoro::SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
    }
}
