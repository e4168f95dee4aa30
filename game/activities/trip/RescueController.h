#pragma once

#include "game/core/Difficulty.h"
#include "game/meta/PopupData.h"
#include "game/model/TransactionData.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class AchievementService;
    class MetricsService;
    class PlayerSettingsService;
}

namespace CoreFramework
{
    class PopupService;
}

namespace Murro
{
    class AnimalFactory;
    class AnimalService;
    class CameraController;
    class CategoryData;
    class CategoryService;
    class CeremonyService;
    class EnvironmentView;
    class GameSettingsService;
    class GameTransactionService;
    class RescueView;
    class TutorialService;
    class WildController;

    // What both rescues share: the enclosure's wilderness and its animals,
    // the lives, the five states Intro, Idle, Rescuing, Win and Lost, the
    // odd animals' rewards, the grant of the rescued animal and the rescue
    // ceremony that follows.
    //
    // The concrete rescue reads its data in SetDataInternal, which runs in
    // the second phase of construction (OnConstructed), and reports there
    // what it could not read; the director then leaves the scene.
    //
    // Payments answer through a weak handle: an answer that comes after the
    // scene was left (a shop detour, say) changes nothing.
    class RescueController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_wildernessPath = "Prefabs/Wilderness/{0}";
        static constexpr const char* k_findItemPath = "Prefabs/FindItem";
        static constexpr const char* k_displayAnimal = "DisplayAnimal";
        static constexpr const char* k_popupToastPerfectFind = "ToastPerfectFind";
        static constexpr const char* k_hintMultiTag = "HintMultiTag";
        static constexpr const char* k_popupQuestionProminent = "GameQuestionProminent";
        static constexpr int k_bonusTracks = 5;
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionRescue = "Rescue";
        static constexpr const char* k_actionWin = "Win";
        static constexpr const char* k_actionLose = "Lose";
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateRescuing = "Rescuing";
        static constexpr const char* k_stateWin = "Win";
        static constexpr const char* k_stateLost = "Lost";
        static constexpr const char* k_animationPath = "Animations/Rescue";
        // Collision layers of the protect rescue: predators' triggers meet
        // only the protected animal and the two lines.
        static constexpr int k_layerPredators = 11;
        static constexpr int k_layerProtected = 12;
        static constexpr int k_layerLines = 13;

        RescueController(CoreFramework::LocalDirector* localDirector, RescueView* view, std::shared_ptr<CameraController> cameraController);
        ~RescueController() override;

        // Re-applies a difficulty to a running rescue: lives from the start.
        void SetDifficultyData(Difficulty difficulty);

        // Why the rescue cannot be played (missing data); empty when it can.
        const std::string& Failure() const { return m_failure; }
        bool InState(const char* state);
        int AttemptsMax() const { return m_attemptsMax; }
        int AttemptsCurrent() const { return m_attemptsCurrent; }
        int TotalNumber() const { return m_totalNumber; }
        Difficulty GetDifficulty() const { return m_difficulty; }
        const std::string& PrimaryTarget() const { return m_primaryTarget; }
        const std::vector<std::shared_ptr<WildController>>& Animals() const { return m_animals; }
        const std::vector<std::shared_ptr<WildController>>& RescuedAnimals() const { return m_rescuedAnimals; }
        RescueView* GetRescueView() const;
        CameraController* GetCameraController() const { return m_cameraController.get(); }

        // Every animal of the rescue whose tap box meets the circle, in creation order.
        virtual std::vector<WildController*> GetAnimalsInCircle(Platform::Vector3 position, float radius);

    protected:
        void OnConstructed() override;
        void OnDispose() override;

        virtual void SetDataInternal(Difficulty difficulty) = 0;
        virtual void OnBoosterRequested(const std::string& boosterID) = 0;
        virtual void OnInfoRequested();
        virtual void EnterStateIntro();
        virtual void CreateAnimals();
        virtual std::shared_ptr<WildController> CreateAnimal(const std::string& animalID);
        virtual void EnterStateIdle();
        virtual void OnAnimalSelected(WildController* animalController, Platform::Vector2 position);
        virtual void ExitStateIdle();
        virtual void OnCameraMoved(Platform::Vector3 position);
        virtual void EnterStateRescuing() {}
        virtual void ExitStateRescuing() {}
        virtual void EnterStateLost();
        virtual void ExitStateLost();
        virtual void EnterStateWin();
        virtual void OnFinished();
        virtual void UpdateStats();
        virtual void OnExitRequested();
        virtual void OnRestartRequested();

        // Marks the run as unplayable; the director leaves the scene.
        void Fail(const std::string& reason);
        void PlaySFX(const std::string& effectID) const;
        void LogEvent(const std::string& eventID) const;
        void LogEvent(const std::string& eventID, const std::string& key, const std::string& value) const;
        void LogCost(const std::string& eventID, const CoreFramework::CurrencyItem& cost) const;
        // A prominent question with a price; `paid` runs only while this
        // controller lives, whenever the answer comes.
        void AskToSpend(const PopupData& popupData, const CoreFramework::CurrencyItem& cost, std::function<void(bool paid)> answer);
        std::weak_ptr<RescueController> Weak();

        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        AnimalFactory* m_animalFactory = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        CeremonyService* m_ceremonyService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        DazudodarUvevoro::AchievementService* m_achievementService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        DazudodarUvevoro::PlayerSettingsService* m_playerSettingsService = nullptr;

        Platform::Handle<RescueView> m_view;
        std::shared_ptr<CategoryData> m_categoryData;
        Difficulty m_difficulty = Difficulty::Easy;
        Platform::Handle<EnvironmentView> m_environmentView;
        std::shared_ptr<CameraController> m_cameraController;
        std::vector<std::shared_ptr<WildController>> m_animals;
        std::vector<std::shared_ptr<WildController>> m_rescuedAnimals;
        std::string m_primaryTarget;
        std::string m_minigameSceneID;
        int m_totalNumber = 0;
        int m_attemptsMax = 0;
        int m_attemptsCurrent = 0;
        std::string m_failure;

    private:
        void RegisterBack(void (RescueController::*handler)());
        void UnregisterBack(void (RescueController::*handler)());
        void OnFinishRequested() { OnFinished(); }
        void OnExitAsked() { OnExitRequested(); }
        void OnInfoAsked() { OnInfoRequested(); }
        void OnRestartAsked() { OnRestartRequested(); }
        void OnBackAsked() { OnBackButtonRequest(); }
        void OnBoosterAsked(const std::string& boosterID) { OnBoosterRequested(boosterID); }
        void OnAnimalAsked(WildController* animal, Platform::Vector2 position) { OnAnimalSelected(animal, position); }
        void OnCameraAsked(Platform::Vector3 position) { OnCameraMoved(position); }
        void SubscribeRestartInfo();

        bool m_finished = false;
        bool m_finishRegistered = false;
        bool m_winSubscribed = false;
    };
}
