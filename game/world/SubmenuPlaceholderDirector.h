#pragma once

#include "framework/core/LocalDirector.h"
#include "platform/engine/GameObject.h"

#include <string>

namespace Murro
{
    // The director of a scene opened on top of the park map until that
    // scene exists: a screen over the map that says what the scene is, and
    // a close button; the close button and the back key unload the scene,
    // which brings the map back.
    class SubmenuPlaceholderDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(SubmenuPlaceholderDirector, "Murro.SubmenuPlaceholderDirector")

        static constexpr const char* k_closeButton = "PlaceholderClose";

        // The screen of the scene, its title label named `titleName`, and the
        // director of type T on it; call from the scene's builder.
        template <class T>
        static T* Build(const std::string& sceneName, const std::string& titleName, const std::string& text)
        {
            T* director = BuildScreen(titleName, text)->template AddComponent<T>();
            static_cast<SubmenuPlaceholderDirector*>(director)->m_sceneName = sceneName;
            return director;
        }

        void Close();
        const std::string& SceneName() const { return m_sceneName; }

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;

    private:
        static Platform::GameObject* BuildScreen(const std::string& titleName, const std::string& text);
        void OnBackPressed() { Close(); }

        std::string m_sceneName;
        bool m_backRegistered = false;
        bool m_closing = false;
    };
}
