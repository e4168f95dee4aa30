#pragma once

#include "framework/core/LocalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/data/CurrencyItem.h"
#include "game/activities/petting/PettingLocalModel.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Murro
{
    class CameraController;
    class DroppingView;
    class PettingController;
    class PettingModel;
    class PettingSceneView;
    class PopupPettingReward;
    class VisitorController;
    class VisitorService;

    // The petting zoo ("Petting"): the owned petting animals walk a meadow
    // with a farmer and visitors. A tapped animal opens its details and can
    // be petted: each pays a growing coin reward for five pets, then pauses
    // until the next calendar day (the counters are kept in the progress
    // record, with the coins' balance: one write for both). The
    // sticker board of the animal being earned peels one sticker a day, or
    // all at once for premium; the sixth reveals it and the scene reloads
    // with its arrival. The animals drop a dropping a minute, a coin each.
    //
    // Intro builds the zoo, then Idle and Details take turns ("Details"
    // fired in Details passes through ToDetails to refocus).
    //
    // Its timers and the arrival run on the global director, each with a
    // handle of its own, and stop when the controller is disposed; callbacks
    // handed to popups, spends and flights hold it weakly. Main thread only.
    class PettingSceneController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr Platform::Vector3 k_hiddenPosition{1000, 0, 0};
        static inline const CoreFramework::CurrencyItem k_dropReward{"credits", 1};
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionDetails = "Details";
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateToDetails = "ToDetails";
        static constexpr const char* k_stateDetails = "Details";
        // The local record an earlier build kept the counters in.
        static constexpr const char* k_keyPetting = "Petting";
        static constexpr const char* k_screenName = "Petting";
        static constexpr const char* k_speakerFarmer = "Farmer";
        static constexpr const char* k_speakerFarmerHappy = "FarmerHappy";
        static constexpr const char* k_eventTap = "petting_tap";
        static constexpr const char* k_eventBypass = "petting_bypass";
        static constexpr float k_cameraTime = 1.0f;
        static constexpr float k_petLoveTime = 1.0f;
        static constexpr float k_beeChance = 0.05f;
        static constexpr double k_visitorsSetUpDelay = 0.5;
        static constexpr int k_visitorsPerAnimal = 2;

        // The animal that arrives in this visit.
        struct NewAnimal
        {
            std::string m_id;
            std::weak_ptr<PettingController> m_controller;
            Platform::Vector3 m_position;
        };

        // The farmer's greeting was shown in this run of the game.
        static inline bool s_shownGreetings = false;
        static void ResetStatics() { s_shownGreetings = false; }

        PettingSceneController(CoreFramework::LocalDirector* localDirector, PettingSceneView* view, std::shared_ptr<CameraController> cameraController);
        ~PettingSceneController() override;

        // Pets, droppings and the sticker board (the view's requests).
        void OnAnimalSelected(PettingController* animal, Platform::Vector2 position);
        void OnPetRequested();
        void OnInfoRequested();
        void OnZoomRequested();
        void OnRewardRequested();
        void OnDroppingTapped(DroppingView* droppingView, Platform::Vector2 position);
        void OnStickerChosen(PopupPettingReward* popup, int index);
        void OnBypassChosen(PopupPettingReward* popup);
        void UnlockAnimal(const std::string& animalID);
        // The selected animal may earn a reward now (its counter made when missing).
        bool CanRewardPet();
        void SaveData();
        CoreFramework::CurrencyItem BypassCost() const;

        // What the tests and the log read.
        PettingSceneView* GetSceneView() const;
        CameraController* GetCameraController() const { return m_cameraController.get(); }
        const std::vector<std::shared_ptr<PettingController>>& Animals() const { return m_animals; }
        const std::vector<Platform::Handle<DroppingView>>& Droppings() const { return m_droppings; }
        const std::map<std::string, PettingLocalModel>& Pets() const { return m_pets; }
        PettingController* SelectedAnimal() const;
        const std::string& AnimalDetail() const { return m_animalDetail; }
        const NewAnimal& GetNewAnimal() const { return m_newAnimal; }
        VisitorController* Farmer() const { return m_farmer.get(); }
        float CameraSize() const { return m_cameraSize; }
        bool InState(const char* state);
        VisitorService* SceneVisitors() const;

        // Raised once the idle state is set up (after an arrival, a pending reward or at once).
        Platform::Event<> OnIdleInitialised;

        std::weak_ptr<PettingSceneController> Weak();

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIntro();
        void CreateAnimals();
        void SpawnBee();
        void EnterStateIdle();
        void UpdateStateIdle();
        void ExitStateIdle();
        void EnterStateToDetails();
        void EnterStateDetails();
        void ExitStateDetails();
        void InitialiseIdle();
        void InitialiseDetails();
        void ShowJoke();
        void OnGroundTapped(Platform::Vector3 position);
        void OnMapRequested();
        void ListenForAnimals(bool listen);
        void SubscribeIdle(bool subscribe);
        void SubscribeDetails(bool subscribe);
        void RequestDropIfAsked();
        void ScheduleDrop();
        void SpawnDropping();
        void StopDropTimer();
        void LoadData();
        void RevealBoard(PopupPettingReward* popup);
        void PlaySound(const char* sound) const;
        PettingModel* Model() const;

        // The arrival: camera, reveal, the love wave, the visitors' cheer.
        static Platform::Routine Arrival(std::weak_ptr<PettingSceneController> self, Platform::Action callback);

        Platform::Handle<PettingSceneView> m_view;
        std::shared_ptr<CameraController> m_cameraController;
        std::vector<std::shared_ptr<PettingController>> m_animals;
        std::vector<Platform::Handle<DroppingView>> m_droppings;
        std::map<std::string, PettingLocalModel> m_pets;
        std::shared_ptr<VisitorController> m_farmer;
        std::weak_ptr<PettingController> m_selectedAnimal;
        std::string m_animalDetail;
        NewAnimal m_newAnimal;
        float m_cameraSize = 1;
        bool m_requestDrop = false;
        bool m_listeningForAnimals = false;
        bool m_idleSubscribed = false;
        bool m_detailsSubscribed = false;
        Platform::RoutineHandle m_dropRoutine;
        Platform::RoutineHandle m_visitorsRoutine;
        Platform::RoutineHandle m_arrivalRoutine;
    };
}
