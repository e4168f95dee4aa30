/*
 * Connects a scene's two sources of back requests, the view's event and the input service's back
 * key, to one callback, and by default answers them by leaving the scene. The services are fetched
 * once in the constructor and tested for null before use. A registration stays in force until the
 * matching unregistration, which OnDispose performs for the controller's own handler.
 */
#include "overlay/core/ui/SceneFSMController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ui/SceneFSMView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace DazudodarUvevoro
{
    SceneFSMController::SceneFSMController(CoreFramework::LocalDirector* localDirector, SceneFSMView* sceneView, std::string exitSceneID)
        : FSMController(localDirector, sceneView), m_sceneView(sceneView), m_exitSceneID(std::move(exitSceneID))
    {
        m_audioService = CoreFramework::GlobalDirector::Service<AudioService>();
        m_inputService = CoreFramework::GlobalDirector::Service<CoreFramework::InputService>();
        m_sceneService = CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>();
    }

    // Callbacks passed in here are not tracked, so whoever registers one must also unregister it;
    // disposal removes only OnBackButtonRequest.
    void SceneFSMController::RegisterBackButton(const Platform::Action& callback)
    {
        if (SceneFSMView* view = m_sceneView.Get()) view->OnBackRequested.Add(callback);
        AddBackKeyListener(callback);
    }

    void SceneFSMController::AddBackKeyListener(const Platform::Action& callback)
    {
        if (!m_inputService) return;
        // Under the controller's own scene: registered while a scene loaded on
        // top of it is active, the handler would otherwise take that scene's key.
        SceneFSMView* view = m_sceneView.Get();
        // Without a view, or with the view in the kept scene, there is no scene of its own to
        // name, so the listener is added without a scene name.
        Platform::Scene* scene = view ? view->GetGameObject().GetScene() : nullptr;
        if (scene && scene != Platform::SceneManager::KeptScene()) m_inputService->AddBackButtonListener(callback, scene->GetName());
        else m_inputService->AddBackButtonListener(callback);
    }

    void SceneFSMController::UnregisterBackButton(const Platform::Action& callback)
    {
        if (SceneFSMView* view = m_sceneView.Get()) view->OnBackRequested.Remove(callback);
        if (m_inputService) m_inputService->RemoveBackButtonListener(callback);
    }

    void SceneFSMController::RegisterBackButton() { RegisterBackButton(Platform::Action::Bind(this, &SceneFSMController::OnBackButtonRequest)); }

    // Builds a new Action rather than keeping the registered one, so removal relies on two
    // bindings of the same object and method comparing equal.
    void SceneFSMController::UnregisterBackButton() { UnregisterBackButton(Platform::Action::Bind(this, &SceneFSMController::OnBackButtonRequest)); }

    void SceneFSMController::OnBackButtonRequest()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        if (!m_sceneService) return;
        // The exit scene is read at the time of the request, so SetExitScene still takes effect
        // after the back button is registered.
        if (m_exitSceneID.empty()) m_sceneService->UnloadScene(m_sceneService->GetActiveScene(), nullptr);
        else m_sceneService->SwitchToScene(m_exitSceneID);
    }

    // The registered callback is bound to this object, so it must be gone from the view and the
    // input service before the controller is.
    void SceneFSMController::OnDispose() { UnregisterBackButton(); }
}
