#pragma once

#include "framework/core/Service.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class AsyncOperation;
    enum class LoadSceneMode;
}

namespace CoreFramework
{
    class SceneTransitionView;

    // The one place through which scenes change: alone or on top of the loaded
    // scenes, behind an optional transition overlay, with an event whenever a
    // load or unload has completed. Of two switches (single loads) asked in
    // one frame the first wins; the later is dropped with a warning, its
    // callback never called.
    class SceneService : public Service
    {
    public:
        PLATFORM_TYPE(SceneService, "CoreFramework.SceneService")

        static constexpr const char* k_pathTransitionUI = "Prefabs/Transitions/";
        static constexpr int k_defaultCanvasSortOrder = 1000;

        SceneService();

        void SwitchToScene(const std::string& sceneName, Platform::Action callback = nullptr);
        void SwitchToScene(const std::string& sceneName, const std::string& transition, Platform::Action callback);
        void LoadSceneAdditively(const std::string& sceneName, Platform::Action callback = nullptr);
        void UnloadScene(Platform::Action callback = nullptr);
        void UnloadScene(const std::string& sceneName, Platform::Action callback);
        void CallWhenUnloaded(const std::string& sceneName, Platform::Action callback);

        std::string GetActiveScene() const;
        int GetSceneCount() const;
        bool IsSceneLoaded(const std::string& sceneName) const;
        void SetActiveScene(const std::string& sceneName);
        SceneTransitionView* CreateTransitionView(const std::string& transition);

        // The scenes loaded through the service since the last switch, in load order.
        const std::vector<std::string>& LoadedThroughService() const { return m_scenes; }

        Platform::Event<const std::string&> OnSceneActive;

    private:
        // False (and a warning) when a switch was already asked in this frame.
        bool TakeSwitch(const std::string& sceneName);
        Platform::Routine StartLoadScene(std::string sceneName, Platform::LoadSceneMode mode, Platform::Action callback);
        Platform::Routine StartTransition(std::shared_ptr<Platform::AsyncOperation> operation, Platform::Handle<SceneTransitionView> view,
                                          Platform::Action callback);
        Platform::Routine StartUnloadScene(std::string sceneName, Platform::Action callback);

        std::map<std::string, Platform::Event<>> m_unloadedDelegates;
        std::vector<std::string> m_scenes;
        long m_switchFrame = -1;
        std::string m_switchScene;
    };
}
