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
    class MurroController;
    class MurroView;

    // The director of the population estimate ("Murro"). The track board
    // hands over the enclosure, the species and the difficulty; the scene
    // never clears them, so a restart replays the same estimate. Without a
    // hand-over it plays its own defaults.
    //
    // Definitions are downloaded: an enclosure without its definition,
    // wilderness or estimate record, or whose "Targets" is no range of at
    // most 200 animals, is logged and the park map shown instead.
    class MurroLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(MurroLocalDirector, "Murro.MurroLocalDirector")

        static constexpr int k_maxAnimals = 200;

        static inline std::string s_categoryID;
        static inline std::string s_target;
        static inline Difficulty s_difficulty = Difficulty::Easy;

        MurroLocalDirector();
        ~MurroLocalDirector() override;

        static void ResetStatics();
        // Registers the scene "Murro" and its templates.
        static void RegisterScene();
        // What keeps the enclosure from being estimated; empty when nothing.
        static std::string CheckCategory(const CategoryData& categoryData);

        void SetParts(MurroView* view, CameraView* cameraView);
        MurroController* GetController() const { return m_controller.get(); }

        std::string m_categoryID = "Savanna";
        std::string m_target = "Giraffe";

    protected:
        void OnRegisteringLocalServices() override;
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;
        void Leave(const std::string& reason);

        Platform::Handle<MurroView> m_view;
        Platform::Handle<CameraView> m_cameraView;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<MurroController> m_controller;
        bool m_started = false;
    };
}
