#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class BankService;
    class PopupService;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Murro
{
    class AnimalService;
    class BreedingHutView;
    class BreedingItemView;
    class BreedingModel;
    class CameraController;
    class CategoryData;
    class CategoryService;
    class GameProgressService;
    class GameTransactionService;
    class TutorialService;

    // The enclosure's breeding hut and its floating panel. A pair sent from
    // the adult panel starts a breeding (the first of the tutorial lasts a
    // minute); the panel shows the bar with the time left and a skip; once
    // done the player delivers: the breeding reward in coins, a baby, and
    // the birth ceremony. The panel's graph is a sub-machine of the hut's,
    // so it follows every action the hut fires.
    //
    // A skip's answer and its animation hold the hut weakly: a hut disposed
    // meanwhile only keeps the skipped time. Main thread only.
    class BreedingHutController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionReady = "Ready";
        static constexpr const char* k_actionBreed = "Breed";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_stateInitialise = "Initialise";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateActive = "Active";
        static constexpr const char* k_stateReady = "Ready";
        static constexpr float k_skipTime = 1.0f;
        static inline const Platform::TimeSpan k_firstBreedingTime = Platform::TimeSpan::FromSeconds(60);

        // After every hut tap.
        Platform::Event<> OnTapped;

        BreedingHutController(CoreFramework::LocalDirector* localDirector, BreedingHutView* view, BreedingItemView* itemView,
                              std::shared_ptr<CategoryData> categoryData, std::shared_ptr<CameraController> cameraController);

        // The hut takes another baby; otherwise the player is told so.
        bool CanBreed();
        void RequestBreed(const std::string& animal1, const std::string& animal2);
        void StartTutorial();
        void StopTutorial();
        void Refresh();

        const std::shared_ptr<BreedingModel>& GetBreedingModel() const { return m_breedingModel; }
        bool IsPanelVisible() const { return m_panelVisible; }
        bool IsTimerPaused() const { return m_pauseTimer; }
        BreedingItemView* GetItemView() const { return m_itemView.Get(); }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void RetrieveBreedingInfo();
        void EnterStateInitialise();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateActive();
        void UpdateStateActive();
        void ExitStateActive();
        void EnterStateReady();
        void ExitStateReady();
        void SubscribeTaps(bool hut, bool subscribe);

        void OnHutTapped();
        void OnGroundTapped(Platform::Vector3 position);
        void OnSkipRequested();
        void OnDeliverRequested();
        void OnSkipAnswered(Platform::TimeSpan timeLeft, Platform::TimeSpan skipped);
        void PlaySFX(const char* sound) const;
        std::weak_ptr<BreedingHutController> Weak();

        Platform::Handle<BreedingHutView> m_view;
        Platform::Handle<BreedingItemView> m_itemView;
        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        AnimalService* m_animalService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        std::shared_ptr<CategoryData> m_categoryData;
        std::shared_ptr<BreedingModel> m_breedingModel;
        std::shared_ptr<CameraController> m_cameraController;
        bool m_pauseTimer = false;
        bool m_panelVisible = false;
        Platform::Tween m_skipTween;
    };
}
