#pragma once

#include "framework/core/LocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Murro
{
    class MainSceneController;
    class MainSceneView;

    // The director of the park map ("MainMenu"), which registers the park
    // map's banner poles (BannerService) for the scene's lifetime. The map starts under its
    // cover; unless a scene that opens it lifts the cover itself (the
    // start-up does, under its curtain), the director uncovers the map and
    // plays the entrance pan and the welcome as soon as the scene is ready;
    // from then on it hears link rewards until the scene ends.
    class MainLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(MainLocalDirector, "Murro.MainLocalDirector")

        // True: the park map pans to its entrance by itself when it starts.
        // Written by the scene that opens the map, before the map starts.
        static inline bool s_playIntro = true;

        MainLocalDirector();
        ~MainLocalDirector() override;

        // The scene's view, set when the scene is built; the controller is made with it.
        void SetMainSceneView(MainSceneView* view);
        MainSceneView* GetMainSceneView() const { return m_mainSceneView.Get(); }
        MainSceneController* GetMainSceneController() const { return m_mainSceneController.get(); }
        // The map can be seen: the entrance pan, link rewards heard, the welcome.
        void OnUncovered();

    protected:
        void OnRegisteringLocalServices() override;
        void StartInitialisedState() override;
        void OnDirectorDispose() override;

    private:
        Platform::Handle<MainSceneView> m_mainSceneView;
        std::unique_ptr<MainSceneController> m_mainSceneController;
    };
}
