#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Murro
{
    class AnimalService;
    class CharacterFactory;
    class GameProgressService;
    class GameSettingsService;
    class ParadeItemView;
    class TappableFSMView;

    // The parade guy of the park map: a tap asks whether to start a parade;
    // a confirmed one brings out the drum major, up to ten of the park's
    // land species one a second (music on the 4th, 7th and 10th marcher),
    // then the trumpeter and the drummer, who march up the park's main path
    // while a marcher hops now and then and drops a pickup every 1 to 2 s.
    // 12 s after the last marcher the parade is done and its marchers go.
    //
    // The spawn routine runs on the global director and holds the
    // controller weakly. Main thread only.
    class ParadeController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateParade = "Parade";
        static constexpr const char* k_stateDone = "Done";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionParade = "Parade";
        static constexpr const char* k_actionDone = "Done";
        static constexpr const char* k_animationPath = "Animations/Parade";
        static constexpr const char* k_popupStart = "ParadeStart";
        static constexpr int k_maxAnimals = 10;
        static constexpr float k_spawnDelay = 1.0f;
        static constexpr float k_finalDelay = 12.0f;
        // The parade's way: in at the gate, up the main path.
        static constexpr Platform::Vector3 k_routeStart{0.0f, -10.8f, 0.0f};
        static constexpr Platform::Vector3 k_routeEnd{0.0f, 8.0f, 0.0f};

        Platform::Event<> OnParadeStarted;
        Platform::Event<> OnParadeFinished;

        ParadeController(CoreFramework::LocalDirector* localDirector, TappableFSMView* paradeView);

        ParadeItemView* CreateBandMember(int index, bool musicOn);
        void DropCurrency(ParadeItemView* paradeView);

        // The marchers of the running parade, in order of arrival.
        std::vector<ParadeItemView*> ParadeItems() const;
        int DroppedCount() const { return m_dropped; }
        std::string CurrentStateName() const;

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInit();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateParade();
        void UpdateStateParade();
        void ExitStateParade();
        void OnParadeRequested();
        ParadeItemView* AddMarcher(ParadeItemView* marcher, bool musicOn);
        static Platform::Routine SpawnPeople(std::weak_ptr<ParadeController> weak, std::vector<std::string> species);

        Platform::Handle<TappableFSMView> m_paradeView;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        CharacterFactory* m_characterFactory = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameProgressService* m_progressService = nullptr;
        std::vector<Platform::Handle<ParadeItemView>> m_paradeItems;
        Platform::RoutineHandle m_routine;
        float m_jumpTimer = 1.0f;
        float m_dropTimer = 1.0f;
        int m_dropped = 0;
    };
}
