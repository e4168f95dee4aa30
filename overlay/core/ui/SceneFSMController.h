#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/core/Event.h"

#include <string>

namespace CoreFramework
{
    class InputService;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class AudioService;
    class SceneFSMView;

    // The controller of a whole scene: its state machine, plus the back
    // button (the view's on-screen button and the device's back key) and the
    // scene to leave for. Back works only between RegisterBackButton and
    // UnregisterBackButton, and never after disposal.
    class SceneFSMController : public FSMController
    {
    public:
        // An empty exit scene means the scene was loaded on top of another:
        // leaving it unloads it.
        SceneFSMController(CoreFramework::LocalDirector* localDirector, SceneFSMView* sceneView, std::string exitSceneID);

        void SetExitScene(const std::string& exitSceneID) { m_exitSceneID = exitSceneID; }
        const std::string& GetExitScene() const { return m_exitSceneID; }

        // Each registration adds the callback once to the view's back event
        // and once to the back key's listeners of the controller's own scene;
        // each unregistration removes one of each.
        void RegisterBackButton(const Platform::Action& callback);
        void UnregisterBackButton(const Platform::Action& callback);
        // The same with the controller's own OnBackButtonRequest.
        void RegisterBackButton();
        void UnregisterBackButton();

        // The default back handling: the "ButtonBack" effect, then the exit
        // scene, or unloading the active scene without one.
        virtual void OnBackButtonRequest();

    protected:
        void OnDispose() override;
        // The back key's half of a registration (the view's button left out).
        void AddBackKeyListener(const Platform::Action& callback);

        Platform::Handle<SceneFSMView> m_sceneView;
        AudioService* m_audioService = nullptr;
        CoreFramework::InputService* m_inputService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        std::string m_exitSceneID;
    };
}
