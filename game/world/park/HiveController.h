#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/engine/Object.h"

#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Platform
{
    class GameObject;
    class ParticleSystem;
}

namespace Murro
{
    class BeekeepingModel;
    class BeekeepingService;
    class HiveView;
    class TutorialService;
    class VisitorService;

    // The hive on the park map: locked until the tutorial is done (a tap
    // shows its teaser), then a tap opens the hive's status with the
    // harvest. At every change of the bees the flying bees are shown anew
    // for their number and beekeepers come to walk nearby, one per four
    // bees and at least one. The bees turn round once a second.
    class HiveController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionLock = "Lock";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionFull = "Full";
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateLocked = "Locked";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateFull = "Full";
        static constexpr const char* k_animationPath = "Animations/Hive";
        static constexpr float k_beeTurn = 1.0f;
        static constexpr float k_pi = 3.1415927f;

        HiveController(CoreFramework::LocalDirector* localDirector, HiveView* hiveView);

        void SpawnBees();
        void OnLockedRequested();
        void OnHiveRequested();

        Platform::ParticleSystem* Bees() const;
        int BeekeepersSpawned() const { return m_beekeepers; }
        std::string CurrentStateName() const;

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInit();
        void TurnBees();

        Platform::Handle<HiveView> m_hiveView;
        BeekeepingModel* m_model = nullptr;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        VisitorService* m_visitorService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        BeekeepingService* m_beekeepingService = nullptr;
        Platform::Handle<Platform::GameObject> m_beesParticles;
        float m_beeTimer = 0.0f;
        int m_beekeepers = 0;
    };
}
