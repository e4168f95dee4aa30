#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Murro
{
    class SettingsController;
    class SettingsView;

    // The director of the settings ("Settings"), opened on top of the scene
    // from the top panel's settings button. Once the connection flow is done
    // and the texts are loaded it builds the settings' controller on its
    // view. It registers no services of its own.
    class SettingsLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(SettingsLocalDirector, "Murro.SettingsLocalDirector")

        SettingsLocalDirector();
        ~SettingsLocalDirector() override;

        // Registers the scene "Settings" (once).
        static void RegisterScene();

        void SetView(SettingsView* view);
        SettingsView* GetView() const { return m_view.Get(); }
        SettingsController* GetController() const { return m_controller.get(); }

    protected:
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<SettingsView> m_view;
        std::shared_ptr<SettingsController> m_controller;
    };
}
