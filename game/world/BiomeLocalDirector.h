#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class BiomeController;
    class BiomeView;

    // The enclosure list ("Biome"), opened on top of the park map, the
    // enclosure scene or the drilling site. Whoever opens it writes the
    // hand-over first; the list takes it when its controller is built, once
    // the connection is up and the texts are loaded, and clears it.
    class BiomeLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(BiomeLocalDirector, "Murro.BiomeLocalDirector")

        // Show the entrance item.
        static inline bool s_showEntrance = false;
        // The enclosure to show first.
        static inline std::string s_categoryID;
        // The vehicle tapped on the park map, whose enclosures the list shows.
        static inline std::string s_vehicleID;
        static void ResetStatics();

        BiomeLocalDirector();
        ~BiomeLocalDirector() override;

        // Registers the card, tab and list templates and the scene "Biome" (once).
        static void RegisterScene();

        void SetView(BiomeView* view);
        BiomeController* GetController() const { return m_controller.get(); }

    protected:
        void OnRegisteringLocalServices() override;
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<BiomeView> m_view;
        std::shared_ptr<BiomeController> m_controller;
    };
}
