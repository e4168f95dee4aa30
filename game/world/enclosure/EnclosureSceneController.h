#pragma once

#include "framework/core/LocalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/data/CurrencyItem.h"
#include "game/world/FocusType.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class AnimalController;
    class TutorialService;
    class VisitorService;
    class BabyController;
    class BabyModel;
    class CameraController;
    class CategoryData;
    class CategoryItemController;
    class DroppingView;
    class EnclosedController;
    class EnclosedModel;
    class EnclosureSceneView;
    class EnclosureView;
    class SpeciesProgressView;
    class ZookeeperController;

    // The enclosure scene ("Enclosure"): one enclosure close up, or its
    // building site with diggers while it is being built. It builds the
    // environment from the enclosure's template, the adults, babies,
    // droppings, keeper and visitors, celebrates a new arrival (an adult,
    // a baby or a keeper), lets the player clean droppings for a coin each
    // and collect the bank on the card, keeps the visitors' mood, and opens
    // the details of a tapped animal.
    //
    // A built enclosure runs Intro, then Idle and Details in turn ("Reload"
    // enters Idle anew); a building site runs IntroWork and stays Working.
    //
    // Every timer and routine it starts runs on the global director, each
    // with a handle of its own, and all stop when the controller is disposed;
    // callbacks handed to popups, spends and flights hold the controller
    // weakly and do nothing once it is gone. Main thread only.
    class EnclosureSceneController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_stateIntroWork = "IntroWork";
        static constexpr const char* k_stateWorking = "Working";
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateToDetails = "ToDetails";
        static constexpr const char* k_stateDetails = "Details";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionWork = "Work";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionDetails = "Details";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_environmentTemplatePath = "Prefabs/Environments/{0}";
        static constexpr const char* k_workingTemplatePath = "Prefabs/Environments/WorkInProgress";
        static constexpr const char* k_tutorialArrow = "Prefabs/UI/TutorialFollowArrow";
        static constexpr const char* k_screenName = "Enclosure";
        static constexpr const char* k_workTheme = "Work";
        static constexpr const char* k_eventOverpopulated = "overpopulated";
        static constexpr const char* k_eventBorn = "born";
        static constexpr const char* k_toastKeeperRecruited = "KeeperRecruited";
        static constexpr float k_cameraTime = 1.0f;
        static constexpr int k_diggerAmount = 8;
        static constexpr int k_maxDroppingsShown = 10;
        static constexpr double k_visitorsSetUpDelay = 0.5;
        static constexpr double k_minDropDelay = 5.0;
        static constexpr double k_collectTutorialDelay = 1.5;
        static constexpr double k_droppingTutorialDelay = 2.0;
        static constexpr float k_beeChance = 0.05f;
        static constexpr Platform::Vector3 k_hiddenPosition{1000, 0, 0};
        static inline const CoreFramework::CurrencyItem k_dropReward{"credits", 1};

        // The arrival to celebrate: copied from the director's hand-over fields.
        struct NewAnimal
        {
            std::string m_id;
            bool m_isBaby = false;
            // The held-back character while its ceremony is pending.
            std::weak_ptr<AnimalController> m_controller;
            Platform::Vector3 m_position;
        };

        // The park moments' escapes (written and cleared by them, read here).
        static inline std::string s_releasedAnimalID;
        static inline Platform::Event<> OnEscapedTapped;
        static inline std::string s_escapedAnimalID;
        static inline std::string s_escapedEnclosureID;
        static inline Platform::Event<const std::string&, const std::string&> OnEscapedBabyTapped;
        static inline int s_babiesEscapedFound = 0;
        static inline int s_babiesEscapedTarget = 0;
        static inline std::string s_babiesEscapedFrom;
        static inline std::map<std::string, std::vector<std::string>> s_escapedBabies;
        static void ResetStatics();

        // The enclosure must have a definition (the director checks).
        EnclosureSceneController(CoreFramework::LocalDirector* localDirector, EnclosureSceneView* view, std::shared_ptr<CameraController> cameraController,
                                 std::shared_ptr<CategoryData> categoryData);
        ~EnclosureSceneController() override;

        // Characters (adults, babies, droppings present, the escapes, the keeper).
        void CreateAnimals();
        std::shared_ptr<EnclosedController> SpawnAnimal(const std::shared_ptr<EnclosedModel>& model, Platform::Vector3 position);
        std::shared_ptr<BabyController> SpawnBaby(const std::string& animalID, const std::shared_ptr<BabyModel>& model, Platform::Vector3 position);
        void SpawnZookeeper();
        // The arrival ceremonies, to run with GlobalDirector::ExecuteRoutine.
        Platform::Routine TriggerNewAnimalCeremony(Platform::Action callback);
        Platform::Routine TriggerNewBabyCeremony(Platform::Action callback);
        Platform::Routine TriggerNewKeeperCeremony(Platform::Action callback);
        // Starts the keeper ceremony under its own handle (the keeper hire calls it).
        void StartKeeperCeremony();
        void ActivateAnimalArrow(Platform::Transform* animalTransform);
        void DeactivateAnimalArrow();
        void TriggerTutorial();

        // Droppings, mood and the bank.
        void SpawnDropping(Platform::Vector3 position);
        void SpawnDropping();
        void ScheduleDrop();
        void UpdateVisitorsMood();
        void OnDroppingTapped(DroppingView* droppingView, Platform::Vector2 position);
        void OnBankCollected();

        // The player's requests: selection and details, navigation.
        void OnAnimalSelected(AnimalController* animalController, Platform::Vector2 position);
        void SelectAnimal(const std::string& animalID);
        void InitialiseDetails();
        void UpdateAnimalDetails(const std::string& animalID);
        void OnDetailsCloseRequested();
        void OnGroundTapped(Platform::Vector3 position);
        void OnAnimalReturned();
        void OnZoomRequested();
        void OnInfoRequested();
        void OnAnimalInfoRequested(const std::string& animalID);
        void OnMapRequested();
        void OnPreviousRequested();
        void OnNextRequested();
        // The panels' requests.
        void OnBreedRequested();
        void OnUpgradeRequested();
        void OnTransferRequested(const std::shared_ptr<BabyModel>& babyModel);
        void OnZookeeperRequested();

        // What the panels, the tests and the log read.
        EnclosureSceneView* GetSceneView() const;
        EnclosureView* GetEnclosureView() const;
        CameraController* GetCameraController() const { return m_cameraController.get(); }
        CategoryItemController* GetCategoryController() const { return m_categoryController.get(); }
        const std::shared_ptr<CategoryData>& GetCategoryData() const { return m_categoryData; }
        const std::vector<std::shared_ptr<EnclosedController>>& Animals() const { return m_animals; }
        const std::vector<std::shared_ptr<BabyController>>& Babies() const { return m_babies; }
        const std::vector<Platform::Handle<DroppingView>>& Droppings() const { return m_droppings; }
        ZookeeperController* GetZookeeper() const { return m_zookeeperController.get(); }
        // Null once the selected character is gone.
        AnimalController* SelectedAnimal() const;
        const std::string& AnimalDetail() const { return m_animalDetail; }
        const NewAnimal& GetNewAnimal() const { return m_newAnimal; }
        Platform::GameObject* AnimalArrow() const { return m_animalArrow.Get(); }
        float CameraSize() const { return m_cameraSize; }
        bool IsBreeding() const { return m_breeding; }
        bool IsBuilt() const { return m_built; }
        bool InState(const char* state);
        // The diggers of a building site, the escaped adult and babies shown here.
        const std::vector<std::shared_ptr<CoreFramework::Controller>>& Extras() const { return m_extras; }

        // Events of the scene raised for the panels and the tests.
        Platform::Event<> OnIdleInitialised;

        std::weak_ptr<EnclosureSceneController> Weak();

        // The steps the ceremonies take on the scene.
        void AllowArrow(bool allow) { m_allowArrow = allow; }
        bool IsArrowAllowed() const { return m_allowArrow; }
        std::vector<std::weak_ptr<EnclosedController>> RestedAdultHandles() const;
        std::vector<EnclosedController*> RestedAdults() const;
        void ClearArrival();
        void PlaySound(const char* sound) const;
        TutorialService* Tutorial() const;
        DazudodarUvevoro::MetricsService* Metrics() const;
        CoreFramework::PopupService* Popups() const;
        VisitorService* SceneVisitors() const;

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIntroWork();
        void EnterStateWorking();
        void ExitStateWorking();
        void EnterStateIntro();
        void EnterStateIdle();
        void UpdateStateIdle();
        void ExitStateIdle();
        void EnterStateToDetails();
        void EnterStateDetails();
        void UpdateStateDetails();
        void ExitStateDetails();
        void InitialiseIntroState();
        void InitialiseIdle();
        void ClearProgressWidgets();
        SpeciesProgressView* CreateSpeciesProgress(const std::string& animalID, Platform::GameObject* holder);
        // The ticket hut, vending machine and incubator, once the tutorial is over.
        void CreateBuildings();
        void SubscribeIdle(bool subscribe);
        void SubscribeDetails(bool subscribe);
        void ListenForAnimals(bool listen);
        void ListenForDroppings(bool listen);
        void RequestDropIfAsked();
        int AdultsShown() const { return static_cast<int>(m_animals.size()); }
        void SpawnEscapes();
        void Forget(AnimalController* animal);

        // The panels' part of the scene (built with them).
        void CreatePanels();
        void SubscribePanels(bool subscribe);
        void CreateIncubator();

        Platform::Handle<EnclosureSceneView> m_view;
        Platform::Handle<EnclosureView> m_enclosureView;
        std::shared_ptr<CameraController> m_cameraController;
        std::shared_ptr<CategoryData> m_categoryData;
        std::shared_ptr<CategoryItemController> m_categoryController;
        std::shared_ptr<ZookeeperController> m_zookeeperController;
        std::vector<std::shared_ptr<EnclosedController>> m_animals;
        std::vector<std::shared_ptr<BabyController>> m_babies;
        std::vector<Platform::Handle<DroppingView>> m_droppings;
        std::vector<std::shared_ptr<CoreFramework::Controller>> m_extras;
        std::vector<std::shared_ptr<CoreFramework::Controller>> m_buildings;
        std::vector<Platform::Handle<Platform::GameObject>> m_progressWidgets;
        // One handle per job.
        Platform::RoutineHandle m_collectRoutine;
        Platform::RoutineHandle m_ceremonyRoutine;
        Platform::RoutineHandle m_keeperRoutine;
        Platform::RoutineHandle m_tutorialRoutine;
        Platform::RoutineHandle m_dropRoutine;
        Platform::RoutineHandle m_visitorsRoutine;
        Platform::RoutineHandle m_breedRoutine;
        FocusType m_focusPoint = FocusType::Animals;
        float m_cameraSize = 1;
        std::weak_ptr<AnimalController> m_selectedAnimal;
        std::string m_animalDetail;
        bool m_requestDrop = false;
        bool m_tutorialDrop = false;
        NewAnimal m_newAnimal;
        Platform::Handle<Platform::GameObject> m_animalArrow;
        bool m_allowArrow = true;
        bool m_breeding = false;
        bool m_built = false;
        bool m_listeningForAnimals = false;
        // A tutorial step keeps the animals' taps off for this visit of idle.
        bool m_animalTapsHeld = false;
        bool m_listeningForDroppings = false;
        bool m_idleSubscribed = false;
        bool m_detailsSubscribed = false;
        bool m_bankSubscribed = false;
        std::string m_firstAction;
        std::string m_theme;

        // The panels' part: the adult and baby panels, the breeding hut and
        // the incubator, built with the intro and disposed with the scene.
    public:
        class AnimalItemController* GetAnimalPanel() const { return m_animalItemController.get(); }
        class BabyItemController* GetBabyPanel() const { return m_babyItemController.get(); }
        class BreedingHutController* GetBreedingHut() const { return m_breedingController.get(); }
        class IncubatorController* GetIncubator() const { return m_incubatorController.get(); }

    private:
        void ShowAdultPanel(bool show);
        void OnBreedingPairArrived(const std::weak_ptr<EnclosedController>& first, const std::weak_ptr<EnclosedController>& second,
                                   const std::string& firstID, const std::string& secondID);
        void OnKeeperHired();

        std::shared_ptr<AnimalItemController> m_animalItemController;
        std::shared_ptr<BabyItemController> m_babyItemController;
        std::shared_ptr<BreedingHutController> m_breedingController;
        std::shared_ptr<IncubatorController> m_incubatorController;
    };
}
