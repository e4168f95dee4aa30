#include "game/meta/SettingsLocalDirector.h"

#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void SettingsLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_settings;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [name](Platform::Scene&) {
            Build<SettingsLocalDirector>(name, k_placeholderTitle, "<b>Settings</b>\n(the settings are still to come)");
        });
    }
}
