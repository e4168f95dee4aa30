#pragma once

#include "game/core/Difficulty.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Murro
{
    class AnimalController;
    class CameraController;
    class CategoryData;
    class EnvironmentView;
    class MurroView;
    class WildController;

    // The population estimate: wild animals of several species wander the
    // enclosure's wilderness; the player counts those of the species shown
    // and submits a number on the slider. A scan tells lower or higher and
    // narrows the slider; an exact estimate ends the run at once, running
    // out of attempts ends it too. The food won falls with the distance of
    // the best estimate; an exact one doubles it, an exact first triples it.
    //
    // States Intro, Idle, Murroing (the scan), TryAgain and Finish. A
    // finish that banked food cannot be replayed free: the restart hides.
    class MurroController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_wildernessPath = "Prefabs/Wilderness/{0}";
        static constexpr const char* k_findItemPath = "Prefabs/FindItem";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionMurro = "Murro";
        static constexpr const char* k_actionWin = "Win";
        static constexpr const char* k_actionLose = "Lose";
        static constexpr const char* k_actionTryAgain = "TryAgain";
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateMurroing = "Murroing";
        static constexpr const char* k_stateTryAgain = "TryAgain";
        static constexpr const char* k_stateFinish = "Finish";
        static constexpr const char* k_popupQuestionProminent = "GameQuestionProminent";
        static constexpr int k_targetChance = 33;

        MurroController(CoreFramework::LocalDirector* localDirector, MurroView* view, std::shared_ptr<CameraController> cameraController);
        ~MurroController() override;

        // The food for a best estimate `distance` away: max(0, most − max(0, d − 1) × penalty),
        // doubled when exact, tripled when exact at the first attempt.
        static int Score(int distance, int attempts, int rewardMax, int penalty);
        // The result line's key: "MurroedPerfect", "MurroedSuccess", "MurroedFail",
        // "MurroedReward1", "MurroedReward2" or "MurroedReward".
        static std::string ResultKey(int distance, int attempts, int foodReward);

        bool InState(const char* state);
        const std::string& Failure() const { return m_failure; }
        int TargetNumber() const { return m_targetNumber; }
        int CurrentNumber() const { return m_currentNumber; }
        int Attempts() const { return m_attempts; }
        int MaxAttempts() const { return m_maxAttempts; }
        int BestMurro() const { return m_bestMurro; }
        int FoodReward() const { return m_foodReward; }
        bool FoodBanked() const { return m_foodBanked; }
        const std::vector<std::string>& Targets() const { return m_targets; }
        const std::vector<std::string>& Others() const { return m_others; }
        const std::vector<std::shared_ptr<WildController>>& Animals() const { return m_animals; }
        const std::vector<std::shared_ptr<WildController>>& OddAnimals() const { return m_oddAnimals; }
        MurroView* GetView() const { return m_view.Get(); }
        CameraController* GetCameraController() const { return m_cameraController.get(); }

        void OnNumberChanged(int number);
        void OnMurroRequested();
        void OnInfoRequested();
        void OnRestartRequested();
        void OnRetryRequested();
        void OnExtraRequested();
        void OnSlowRequested();
        void OnShowReward();
        void OnOddSelected(AnimalController* animalController, Platform::Vector2 position);
        void OnExitRequested();
        void OnExit();

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIntro();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateMurroing();
        void EnterStateTryAgain();
        void EnterStateFinish();
        void CreateAnimals();
        void Evaluate();
        void PlaySFX(const std::string& effectID) const;
        void LogItem(const std::string& eventID) const;
        std::weak_ptr<MurroController> Weak();

        Platform::Handle<MurroView> m_view;
        std::shared_ptr<CameraController> m_cameraController;
        Platform::Handle<EnvironmentView> m_environmentView;
        std::shared_ptr<CategoryData> m_categoryData;
        std::vector<std::shared_ptr<WildController>> m_animals;
        std::vector<std::shared_ptr<WildController>> m_oddAnimals;
        std::vector<std::string> m_targets;
        std::vector<std::string> m_others;
        Difficulty m_difficulty = Difficulty::Easy;
        std::string m_chosenTarget;
        int m_targetNumber = 0;
        int m_currentNumber = 0;
        int m_attempts = 0;
        int m_maxAttempts = 0;
        int m_bestMurro = 0;
        int m_foodReward = 0;
        bool m_foodBanked = false;
        bool m_slowed = false;
        bool m_exitRegistered = false;
        std::string m_failure;
    };
}
