/*
 * Polls for Escape once per update and answers a press with at most one callback. Registering and
 * polling both resolve the scene through ActiveSceneName, so a listener is found again only while
 * the same name is reported.
 */
#include "framework/core/InputService.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/SceneService.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"

namespace CoreFramework
{
    void InputService::OnCompleteInitialisation() { m_sceneService = GlobalDirector::Service<SceneService>(); }

    // Falls back to the engine's active scene while no scene service is set. With no scene at all
    // the name is empty, which then serves as an ordinary key.
    std::string InputService::ActiveSceneName() const
    {
        if (m_sceneService) return m_sceneService->GetActiveScene();
        Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
        return scene ? scene->GetName() : std::string();
    }

    void InputService::ServiceUpdate()
    {
        if (!Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) return;
        auto it = m_delegates.find(ActiveSceneName());
        // Removal can leave an empty list behind, and back() on one is undefined.
        if (it == m_delegates.end() || it->second.empty()) return;
        // Called through a copy, because the callback may remove itself or add a listener and so
        // change the vector that holds it.
        Platform::Action last = it->second.back();
        if (last) last();
    }

    void InputService::AddBackButtonListener(Platform::Action callback) { AddBackButtonListener(std::move(callback), ActiveSceneName()); }

    void InputService::AddBackButtonListener(Platform::Action callback, const std::string& sceneName)
    {
        m_delegates[sceneName].push_back(std::move(callback));
    }

    // Searches all scenes, as the caller names none, and drops the first equal entry in each.
    void InputService::RemoveBackButtonListener(const Platform::Action& callback)
    {
        for (auto& [scene, listeners] : m_delegates)
        {
            for (auto it = listeners.begin(); it != listeners.end(); ++it)
            {
                if (*it == callback)
                {
                    listeners.erase(it);
                    // The erase invalidates the iterator, so this list's loop must end here.
                    break;
                }
            }
        }
    }
}
