#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <string>

namespace CoreFramework
{
    class ProgressBar;
}

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    class AnimalController;
    class DroppingView;
    class EnvironmentView;
    class PettingController;

    // The petting zoo's view ("Petting"): the buttons of the details and of
    // the sticker board, the population bar, the holders of the scene's
    // objects, the meadow, and the markers it shows. It only relays taps as
    // events: the registered animals' and droppings', and the buttons'.
    class PettingSceneView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(PettingSceneView, "Murro.PettingSceneView")

        static constexpr const char* k_animationPath = "Animations/Petting";
        static constexpr const char* k_populationKey = "Population";

        Platform::Event<> OnPetRequested;
        Platform::Event<> OnInfoRequested;
        Platform::Event<> OnZoomRequested;
        Platform::Event<> OnRewardRequested;
        // A registered animal was tapped, at this screen position.
        Platform::Event<PettingController*, Platform::Vector2> OnAnimalSelected;
        // A registered dropping asks to be cleaned.
        Platform::Event<DroppingView*, Platform::Vector2> OnDroppingSelected;

        // Bound to the buttons.
        void OnPetTapped() { OnPetRequested.Invoke(); }
        void OnInfoTapped() { OnInfoRequested.Invoke(); }
        void OnZoomTapped() { OnZoomRequested.Invoke(); }
        void OnRewardTapped() { OnRewardRequested.Invoke(); }

        void RegisterAnimal(PettingController* animal);
        void RegisterDropping(DroppingView* dropping);

        // The bar at amount / max, its label "Population" with both.
        void SetPopulation(int amount, int max);
        void SetAnimalName(const std::string& name);
        // The petted-out sign shows in place of the pet button.
        void SetPettedOut(bool pettedOut);
        void ShowAlert(bool show);
        void ShowTumbleweed(bool show);
        // The panel of the selected animal's name and buttons.
        void ShowDetails(bool show);

        struct Parts
        {
            Platform::GameObject* canvas = nullptr;
            Platform::GameObject* cameraFocus = nullptr;
            Platform::GameObject* objectsHolder = nullptr;
            EnvironmentView* environment = nullptr;
            CoreFramework::ProgressBar* populationBar = nullptr;
            Platform::GameObject* charactersHolder = nullptr;
            Platform::GameObject* animalsHolder = nullptr;
            Platform::UI::Label* animalName = nullptr;
            Platform::GameObject* petButton = nullptr;
            Platform::GameObject* pettedOutButton = nullptr;
            Platform::GameObject* pettingAlert = nullptr;
            Platform::GameObject* tumbleweed = nullptr;
            Platform::GameObject* detailsPanel = nullptr;
        };
        void SetParts(const Parts& parts);

        Platform::GameObject* Canvas() const { return m_canvas.Get(); }
        Platform::GameObject* CameraFocus() const { return m_cameraFocus.Get(); }
        Platform::GameObject* ObjectsHolder() const { return m_objectsHolder.Get(); }
        EnvironmentView* Environment() const;
        Platform::GameObject* CharactersHolder() const { return m_charactersHolder.Get(); }
        Platform::GameObject* AnimalsHolder() const { return m_animalsHolder.Get(); }
        CoreFramework::ProgressBar* PopulationBar() const;
        std::string AnimalName() const;
        bool IsPettedOut() const;
        bool IsAlertShown() const;
        bool IsTumbleweedShown() const;
        bool IsDetailsShown() const;

    protected:
        void OnDestroy() override;

    private:
        void RelayAnimal(AnimalController* animal, Platform::Vector2 position);
        void RelayDropping(DroppingView* dropping, Platform::Vector2 position) { OnDroppingSelected.Invoke(dropping, position); }

        Platform::Handle<Platform::GameObject> m_canvas;
        Platform::Handle<Platform::GameObject> m_cameraFocus;
        Platform::Handle<Platform::GameObject> m_objectsHolder;
        Platform::Handle<EnvironmentView> m_environment;
        Platform::Handle<CoreFramework::ProgressBar> m_populationBar;
        Platform::Handle<Platform::GameObject> m_charactersHolder;
        Platform::Handle<Platform::GameObject> m_animalsHolder;
        Platform::Handle<Platform::UI::Label> m_animalName;
        Platform::Handle<Platform::GameObject> m_petButton;
        Platform::Handle<Platform::GameObject> m_pettedOutButton;
        Platform::Handle<Platform::GameObject> m_pettingAlert;
        Platform::Handle<Platform::GameObject> m_tumbleweed;
        Platform::Handle<Platform::GameObject> m_detailsPanel;
    };
}
