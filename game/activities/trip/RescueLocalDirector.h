#pragma once

#include "game/core/Difficulty.h"
#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class CameraController;
    class CameraView;
    class CategoryData;
    class RescueController;

    // The director of a rescue scene ("Tag" or "Protect"). The track board
    // hands over the enclosure, the species and the difficulty, a field
    // trip's start the scene to return to; the rescue never clears them, so
    // a restart replays the same rescue. A scene started without a hand-over
    // plays the director's own defaults and writes them into the hand-over.
    //
    // Enclosure definitions are downloaded: once the texts are loaded the
    // director checks that the enclosure exists, has its wilderness and the
    // concrete rescue's data within bounds; when anything is missing it logs
    // an error and leaves for the exit scene instead of building the rescue.
    class RescueLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(RescueLocalDirector, "Murro.RescueLocalDirector")

        static constexpr const char* k_defaultCategory = "Savanna";
        static constexpr const char* k_defaultTarget = "Giraffe";

        // The enclosure whose wilderness is played.
        static inline std::string s_categoryID;
        // The species to rescue.
        static inline std::string s_target;
        // Sets the lives.
        static inline Difficulty s_difficulty = Difficulty::Easy;
        // Where a rescue returns; empty: the park map.
        static inline std::string s_exitSceneID;

        RescueLocalDirector();
        ~RescueLocalDirector() override;

        static void ResetStatics();

        void SetCameraView(CameraView* cameraView);
        RescueController* GetController() const { return m_controller.get(); }
        CameraController* GetCameraController() const { return m_cameraController.get(); }

        // The scene's defaults for a start without a hand-over.
        std::string m_categoryID = k_defaultCategory;
        std::string m_target = k_defaultTarget;
        Difficulty m_difficulty = Difficulty::Easy;

    protected:
        void OnRegisteringLocalServices() override;
        void OnDirectorDispose() override;

        // The concrete rescue's controller on the camera.
        virtual std::shared_ptr<RescueController> CreateController(std::shared_ptr<CameraController> cameraController) = 0;
        // What the concrete rescue misses in the definition; empty when it can be played.
        virtual std::string CheckCategory(const CategoryData& categoryData) const = 0;

    private:
        void OnSceneStarted() override;
        void Leave(const std::string& reason);

        Platform::Handle<CameraView> m_cameraView;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<RescueController> m_controller;
        bool m_started = false;
    };
}
