/*
 * Builds a playable world on top of the park fixture and offers helpers to fill it and touch it.
 * StartWorld comes first: it starts the rules, loads a scene holding a WorldDirector and waits
 * until that director is ready, and the factory, visitor and camera helpers all work through the
 * director it stores. Cells, Environment and Wall add scene objects directly. The gesture helpers
 * inject pointer input in screen pixels and then run frames so that the world can react, with
 * ScreenOf turning world points into such pixels once there is a main camera.
 */
#pragma once

#include "framework/core/ControllerService.h"
#include "framework/core/FactorySupplier.h"
#include "framework/core/LocalDirector.h"
#include "framework/core/StateEventsBehaviour.h"
#include "game/support/ParkFixture.h"
#include "game/world/WorldArt.h"
#include "game/world/camera/CameraController.h"
#include "game/world/camera/CameraView.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/ParkPrefabs.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TileLayer.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics2DRaycaster.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Testing
{
    // The director of a test's world scene: the people's, the animals' and
    // the buildings' factories and the scene's crowd.
    class WorldDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(WorldDirector, "Testing.WorldDirector")

    protected:
        void OnRegisteringLocalServices() override
        {
            // What is registered here is what the fixture's Factory and Visitors can look up
            // later; a test needing another factory has to have it registered too.
            m_factorySupplier->RegisterFactory<Murro::CharacterFactory>();
            m_factorySupplier->RegisterFactory<Murro::AnimalFactory>();
            m_factorySupplier->RegisterFactory<Murro::BuildingFactory>();
            m_serviceSupplier->RegisterService<Murro::VisitorService>();
        }
    };

    // A world to play in: the park's rules on a global director (a new park
    // read), a scene with its director, the world's templates, a 1080 by 1920
    // screen, a seeded random source, cells painted from rows, a camera,
    // gestures in screen pixels and a clock counted in frames of 1/60 s.
    class WorldFixture : public ParkFixture
    {
    protected:
        // A fixed seed makes the random draws the same on each run, so tests may rely on their
        // results.
        static constexpr uint32_t k_seed = 1;
        // Seconds divides by this and rounds to the nearest frame, so half a second is 30 frames
        // even if the float quotient falls slightly short.
        static constexpr float k_frame = 1.0f / 60.0f;

        void SetUp() override
        {
            ParkFixture::SetUp();
            Platform::Random::InitState(k_seed);
            Platform::Screen::SetSize(1080, 1920);
            // Static state outlives a fixture object, so it is reset before and after each test;
            // neither an earlier test nor a later one shares it.
            Murro::VisitorService::ResetStatics();
            Murro::ParkPrefabs::RegisterTemplates();
        }

        void TearDown() override
        {
            Murro::VisitorService::ResetStatics();
            ParkFixture::TearDown();
        }

        // The rules and the scene, ready.
        template <class... Extra>
        WorldDirector& StartWorld()
        {
            // The rules are started and the park is read before the scene loads, so the scene's
            // director comes up with both in place.
            StartRules<Extra...>();
            Read("{}");
            // The scene consists of the director alone; tests add cells, walls and a camera
            // afterwards.
            Platform::SceneManager::RegisterScene("World", [](Platform::Scene&) {
                Platform::GameObject::Create("WorldDirector")->AddComponent<WorldDirector>();
            });
            Platform::SceneManager::LoadSceneImmediate("World");
            Murro::WorldArt::SetUpLayers();
            m_director = Platform::SceneManager::FindObjectOfType<WorldDirector>();
            // Loading creates the director but does not make it ready, so frames run until it
            // reports so, for at most 5 seconds of real time.
            EXPECT_TRUE(StepUntil([this] { return m_director && m_director->IsReady(); }, 5.0));
            return *m_director;
        }

        // Needs StartWorld to have run, as the director is used without a null check; the same
        // holds for Visitors.
        template <class T>
        T* Factory() const { return m_director->GetFactory<T>(); }
        Murro::VisitorService* Visitors() const { return m_director->GetService<Murro::VisitorService>(); }

        // A layer of cells painted from rows (the bottom row on `origin`).
        Platform::TileLayer* Cells(const std::vector<std::string>& rows, Platform::Vector3Int origin = {}, const std::string& name = "Cells")
        {
            auto* layer = Platform::GameObject::Create(name)->AddComponent<Platform::TileLayer>();
            layer->Paint(rows, origin);
            return layer;
        }

        // An environment whose visitors stand on the painted cells.
        Murro::EnvironmentView* Environment(const std::vector<std::string>& visitorRows, Platform::Vector3Int origin = {})
        {
            auto* view = Platform::GameObject::Create("Environment")->AddComponent<Murro::EnvironmentView>();
            Murro::EnvironmentView::Layers layers;
            layers.visitorSpawn = Cells(visitorRows, origin, "VisitorCells");
            // Animals and visitors share one layer here, so animals spawn on the visitors' cells
            // as well.
            layers.animalSpawn = layers.visitorSpawn;
            view->SetLayers(layers);
            return view;
        }

        // A solid wall of obstacles.
        Platform::BoxCollider2D* Wall(Platform::Vector2 at, Platform::Vector2 size, const std::string& name = "Fence")
        {
            Platform::GameObject* object = Platform::GameObject::Create(name);
            object->GetTransform().SetPosition({at.x, at.y, 0});
            auto* collider = object->AddComponent<Platform::BoxCollider2D>();
            collider->SetSize(size);
            // The layer is what marks this collider as an obstacle; its position and size are in
            // world units, not pixels.
            collider->SetLayer(Murro::WorldArt::k_layerObstacles);
            return collider;
        }

        // The scene camera at `at` (z -10) seeing `size` units up from its centre.
        std::shared_ptr<Murro::CameraController> Camera(Platform::Vector2 at = {}, float size = 5)
        {
            Platform::GameObject* eye = Platform::GameObject::Create("CameraView");
            eye->GetTransform().SetPosition({at.x, at.y, -10});
            auto* camera = eye->AddComponent<Platform::Camera>();
            // The size is half the visible height: with 5, the view is 10 units high, so on the
            // 1920 pixel screen one unit is 192 pixels. That helps when choosing distances for
            // Drag.
            camera->SetOrthographicSize(size);
            eye->AddComponent<Platform::Physics2DRaycaster>();
            auto* collider = eye->AddComponent<Platform::BoxCollider2D>();
            collider->SetTrigger(true);
            collider->SetLayer(Murro::WorldArt::k_layerTouch);
            auto* animator = eye->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(Murro::CameraController::k_animationPath));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            auto* view = eye->AddComponent<Murro::CameraView>();
            view->SetFSMAnimator(animator);
            view->SetCamera(camera);
            view->SetCameraHolder(eye);
            view->SetCollider(collider);
            m_cameraView = view;
            // The view gets its animator, camera, holder and collider before the controller is
            // created on it, so the controller never meets a half-filled view. The director is
            // passed in too, so StartWorld must come before this.
            auto controller = CoreFramework::Controller::Create<Murro::CameraController>(m_director, view);
            Step(2);
            return controller;
        }

        // Where a world point is on the screen.
        static Platform::Vector2 ScreenOf(Platform::Vector3 world)
        {
            Platform::Camera* camera = Platform::Camera::Main();
            // Without a main camera the world x and y are returned unchanged, as if they were
            // pixels.
            Platform::Vector3 at = camera ? camera->WorldToScreenPoint(world) : world;
            return {at.x, at.y};
        }

        void Press(Platform::Vector2 screen)
        {
            // Injecting only queues up input for the world; the frame that follows lets it take
            // effect before the test goes on. Release and Tap work the same way.
            Platform::Input::InjectPointerDown(screen);
            Step();
        }
        void Release(Platform::Vector2 screen)
        {
            Platform::Input::InjectPointerUp(screen);
            Step();
        }
        void Tap(Platform::Vector2 screen)
        {
            Platform::Input::TapAt(screen.x, screen.y);
            Step();
        }
        // A finger put down, moved by `delta` pixels over `frames` frames and lifted.
        void Drag(Platform::Vector2 from, Platform::Vector2 delta, int frames = 6, bool lift = true)
        {
            Platform::Input::InjectPointerDown(from);
            Step();
            for (int i = 1; i <= frames; ++i)
            {
                // Each position is worked out from the start, not added to the last one, so
                // rounding does not build up and the final move lands on the full distance. From x
                // 100 with a delta of 60 over 6 frames, the finger is at 110, 120 and so on up to
                // 160.
                Platform::Input::InjectPointerMove(from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
                Step();
            }
            // Without the lift the finger stays down at the end point, so a test can check the
            // held state and finish with Release.
            if (!lift) return;
            Platform::Input::InjectPointerUp(from + delta);
            Step();
        }

        // Frames of 1/60 s for so many seconds.
        void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds / k_frame)), k_frame); }

        // Null until StartWorld has found it in the scene, which owns the object.
        WorldDirector* m_director = nullptr;
        // Set by Camera and null before; a second call replaces it with the newer view.
        Murro::CameraView* m_cameraView = nullptr;
    };
}
