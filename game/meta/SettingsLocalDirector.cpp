/*
 * Registers the settings scene under its identifier and ties one controller to the view that the
 * scene builder hands over. SetView has to come before OnSceneStarted, because a start that finds
 * no live view creates no controller.
 */
#include "game/meta/SettingsLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "game/meta/SettingsController.h"
#include "game/meta/SettingsPrefabs.h"
#include "game/meta/ui/SettingsView.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    SettingsLocalDirector::SettingsLocalDirector() = default;
    SettingsLocalDirector::~SettingsLocalDirector() = default;

    void SettingsLocalDirector::RegisterScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_settings;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { SettingsPrefabs::BuildScene(); });
    }

    void SettingsLocalDirector::SetView(SettingsView* view) { m_view = view; }

    void SettingsLocalDirector::OnSceneStarted()
    {
        if (m_controller) return;
        if (SettingsView* view = m_view.Get()) m_controller = CoreFramework::Controller::Create<SettingsController>(this, view);
    }

    void SettingsLocalDirector::OnDirectorDispose()
    {
        // Disposal is explicit because dropping the shared pointer alone would not tear the
        // controller down while something else still held a reference to it.
        if (m_controller) m_controller->Dispose();
        m_controller.reset();
    }
}
