#pragma once

#include "overlay/core/ui/FSMController.h"
#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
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
}

namespace Murro
{
    class PettingService;
    class TutorialService;

    // The petting zoo's building on the park map: a tap raises OnRequested;
    // the ready marker invites an engaged player to open the zoo.
    class PettingAreaView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(PettingAreaView, "Murro.PettingAreaView")

        Platform::Event<> OnRequested;
        void OnTapped() { OnRequested.Invoke(); }
        void ShowReady();
        bool IsReadyShown() const;
        void SetReadyObject(Platform::GameObject* ready);

    private:
        Platform::Handle<Platform::GameObject> m_readyObject;
    };

    // The petting area: closed until the player is engaged and has opened
    // it through the petting zoo's story; then a tap enters the petting
    // zoo, and it shows an alert while a sticker is due.
    class PettingAreaController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionLock = "Lock";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionAlert = "Alert";
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateLocked = "Locked";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateAlert = "Alert";
        static constexpr const char* k_animationPath = "Animations/PettingArea";

        PettingAreaController(CoreFramework::LocalDirector* localDirector, PettingAreaView* pettingView);

        bool IsAccessible() const { return m_accessible; }
        std::string CurrentStateName() const;

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateInit();
        void EnterStateLocked();
        void OnLockedRequested();
        void OnOpenRequested();

        Platform::Handle<PettingAreaView> m_pettingView;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        PettingService* m_pettingService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        bool m_accessible = false;
    };
}
