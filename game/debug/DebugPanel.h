#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Platform
{
    class GameObject;
    class Scene;
}

namespace Murro
{
    class DebugMenuView;

    // The debug panel in a developer build of the program: a small "Debug"
    // control in a corner of every scene that opens the panel's column, and
    // the ceremony preview scene.
    struct DebugPanel
    {
        // Registers the ceremony preview scene (once).
        static void RegisterScenes();
        // The panel's screen layer in the active scene: the "Debug" control
        // and the hidden column of the panel's controls.
        static DebugMenuView* Build();
        // Every interface layer of the scene but `except` gets the
        // clean-footage fade (DebugAlpha), once.
        static void MarkInterfaceLayers(Platform::Scene& scene, const Platform::GameObject* except);
    };

    // Put on the global director's object (kept across scenes): once the
    // director is ready, each scene that becomes active gets a panel of its
    // own, which lives as long as that scene, and its interface layers the
    // clean-footage fade.
    class DebugPanelHost : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DebugPanelHost, "Murro.DebugPanelHost")

        // The panel of the active scene; null before it is built.
        DebugMenuView* Panel() const;

    protected:
        void Update() override;

    private:
        // One per loaded scene that has been active; those of unloaded scenes are gone.
        std::vector<Platform::Handle<DebugMenuView>> m_panels;
    };
}
