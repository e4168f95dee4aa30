#pragma once

#include "framework/core/Service.h"

#include <map>
#include <string>
#include <vector>

namespace CoreFramework
{
    class SceneService;

    // The device back key: listeners register per scene, and only the most
    // recently added listener of the active scene hears a press.
    class InputService : public Service
    {
    public:
        PLATFORM_TYPE(InputService, "CoreFramework.InputService")

        void OnCompleteInitialisation() override;
        void ServiceUpdate() override;

        // Under the active scene.
        void AddBackButtonListener(Platform::Action callback);
        // Under the named scene: a scene's own handler, which must not answer
        // the key while another scene is active on top of it.
        void AddBackButtonListener(Platform::Action callback, const std::string& sceneName);
        void RemoveBackButtonListener(const Platform::Action& callback);

    private:
        std::string ActiveSceneName() const;

        SceneService* m_sceneService = nullptr;
        std::map<std::string, std::vector<Platform::Action>> m_delegates;
    };
}
