#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace Murro
{
    class MainSceneView;

    // The park map's controller. Until the park map's states and objects
    // exist it plays only the entrance pan: the camera glides from where the
    // scene put it to the park's entrance.
    class MainSceneController
    {
    public:
        static constexpr float k_introDuration = 1.5f;

        explicit MainSceneController(MainSceneView* view);
        ~MainSceneController();

        // Pans the camera to the park's entrance.
        void PlayIntro();
        // How often the entrance pan was played (the log says it too).
        int PlayedIntros() const { return m_playedIntros; }

    private:
        Platform::Handle<MainSceneView> m_view;
        Platform::Tween m_introTween;
        int m_playedIntros = 0;
    };
}
