#pragma once

#include "game/activities/trip/ProtectData.h"
#include "game/activities/trip/RescueController.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class PredatorController;
    class ProtectView;

    // The protect rescue: one animal of the species stands in the middle of
    // five lanes while rows of predators from a pattern file walk down at
    // it; the player moves it a lane left or right. Every predator past the
    // finish line counts; all past with a life left wins. A hit costs a life
    // and gives two seconds without hits; with no life left the rescue is
    // lost and a restart with three lives is offered.
    //
    // Predators walk only while Rescuing (this controller steps them);
    // Idle is the pause. Their trigger reports arrive in the physics phase.
    class ProtectController : public RescueController
    {
    public:
        static constexpr const char* k_dataPath = "Metadata/Minigames/Protect{0}{1}";
        static constexpr const char* k_protectExtraHeader = "ProtectExtraHeader";
        static constexpr const char* k_protectExtraBody = "ProtectExtraBody";
        static constexpr Platform::Vector3 k_startPosition{0, -2, 0};
        static constexpr Platform::Vector3 k_winPosition{0, -1, 0};
        static constexpr float k_moveTimer = 0.4f;
        static constexpr float k_moveDistance = 1.0f;
        static constexpr float k_boundary = 2.5f;
        static constexpr float k_respiteTime = 2.0f;
        static constexpr float k_blinkTime = 0.5f;
        static constexpr int k_patternFiles = 5;

        ProtectController(CoreFramework::LocalDirector* localDirector, ProtectView* view, std::shared_ptr<CameraController> cameraController);
        ~ProtectController() override;

        // The name of a pattern file: "Metadata/Minigames/Protect{difficulty}{number}".
        static std::string PatternPath(Difficulty difficulty, int number);
        // The pattern set for an enclosure holding `animals`, once the first protect rescue is behind.
        static Difficulty PatternDifficulty(bool encountered, int animals);

        void OnStartRequested();
        void OnPauseRequested();
        void OnLeftRequested();
        void OnRightRequested();
        void OnExtraRequested();
        void UpdateStateRescuing();
        void OnEnemyCollision(PredatorController* predator, Platform::GameObject* collider);

        const ProtectData& GetProtectData() const { return m_protectData; }
        Difficulty PatternDifficultyUsed() const { return m_patternDifficulty; }
        const std::string& PatternFile() const { return m_patternFile; }
        WildController* MainAnimal() const { return m_mainAnimal.get(); }
        const std::vector<std::shared_ptr<PredatorController>>& Predators() const { return m_predators; }
        int DodgedCount() const { return m_dodgedCount; }
        bool Perfect() const { return m_perfect; }
        bool CanMove() const { return m_canMove; }
        float InvincibleTimer() const { return m_invicibleTimer; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;
        void SetDataInternal(Difficulty difficulty) override;
        void OnBoosterRequested(const std::string& boosterID) override;
        void OnInfoRequested() override;
        void EnterStateIntro() override;
        void CreateAnimals() override;
        void EnterStateIdle() override;
        void ExitStateIdle() override;
        void EnterStateLost() override;
        void ExitStateLost() override;
        void EnterStateWin() override;
        void OnFinished() override;

    private:
        ProtectView* GetProtectView() const;
        void EnterStateRescuing() override;
        void ExitStateRescuing() override;
        void MoveLane(float direction);
        void StopBlinking();
        void UpdateCount();

        Platform::Handle<ProtectView> m_protectView;
        ProtectData m_protectData;
        std::string m_patternFile;
        std::shared_ptr<WildController> m_mainAnimal;
        Platform::RoutineHandle m_laneWait;
        Platform::Tween m_tweenColour;
        std::vector<std::shared_ptr<PredatorController>> m_predators;
        Difficulty m_patternDifficulty = Difficulty::Easy;
        float m_invicibleTimer = 0;
        bool m_canMove = true;
        bool m_perfect = true;
        bool m_dodged = false;
        bool m_showTrail = true;
        int m_dodgedCount = 0;
    };
}
