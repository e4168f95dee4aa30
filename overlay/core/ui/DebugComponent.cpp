/*
 * Activates its object on waking if the settings mark a debug build; without settings it is
 * deactivated.
 */
#include "overlay/core/ui/DebugComponent.h"

#include "overlay/core/GameSettings.h"
#include "platform/engine/GameObject.h"

namespace DazudodarUvevoro
{
    void DebugComponent::Awake()
    {
        GameSettings* settings = GameSettings::Instance();
        GetGameObject().SetActive(settings && settings->m_debugBuild);
    }
}
