#pragma once

#include "framework/data/JsonValue.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

#include <memory>

namespace Murro
{
    class MainSceneView;

    // The park map's controller. Until the park map's states and objects
    // exist it plays the entrance pan (the camera glides from where the
    // scene put it to the park's entrance) and the welcome: the waiting
    // player messages one at a time, then, once the tutorial is complete,
    // the referral credits. While the map shows it hears link rewards.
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

        // Starts the welcome's steps as a routine of the global director;
        // it ends with the last step or with this controller.
        void StartWelcome();
        bool IsWelcoming() const;
        // Link rewards go to OnRewardReceived from now on, until StopListeningForRewards.
        void ListenForRewards();
        void StopListeningForRewards();
        // A link's reward: shown in the game's reward popup and banked when it closes.
        void OnRewardReceived(const CoreFramework::Json::JsonDictionary& reward);

        // Each step of the welcome waits for its callback before the next.
        struct Welcome
        {
            bool m_canContinue = true;
            bool m_running = false;
            int m_messagesLeft = 0;
        };

    private:
        // The welcome's steps, in order.
        static Platform::Routine ShowEntrancePopups(std::shared_ptr<Welcome> welcome);
        static Platform::Routine ShowWaitingMessages(std::shared_ptr<Welcome> welcome);
        static Platform::Routine RedeemReferralRewards(std::shared_ptr<Welcome> welcome);

        Platform::Handle<MainSceneView> m_view;
        Platform::Tween m_introTween;
        int m_playedIntros = 0;
        std::shared_ptr<Welcome> m_welcome = std::make_shared<Welcome>();
        Platform::RoutineHandle m_welcomeRoutine;
        bool m_listening = false;
    };
}
