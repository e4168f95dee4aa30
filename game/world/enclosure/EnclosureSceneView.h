#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace Murro
{
    class AnimalController;
    class CategoryItemView;
    class DroppingView;
    class TopPanelView;

    // The enclosure scene's view ("Enclosure"): its buttons, the holders of
    // the scene's objects and panels, the tumbleweed and the card. It only
    // relays taps as events: the registered animals' and droppings', and
    // the buttons'. No logic of its own.
    class EnclosureSceneView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(EnclosureSceneView, "Murro.EnclosureSceneView")

        static constexpr const char* k_animationPath = "Animations/Enclosure";

        Platform::Event<> OnPreviousRequested;
        Platform::Event<> OnNextRequested;
        Platform::Event<> OnInfoRequested;
        Platform::Event<> OnZoomRequested;
        // A registered animal or baby was tapped, at this screen position.
        Platform::Event<AnimalController*, Platform::Vector2> OnAnimalSelected;
        // A registered dropping asks to be cleaned.
        Platform::Event<DroppingView*, Platform::Vector2> OnDroppingSelected;

        // Bound to the buttons.
        void OnPreviousTapped() { OnPreviousRequested.Invoke(); }
        void OnNextTapped() { OnNextRequested.Invoke(); }
        void OnInfoTapped() { OnInfoRequested.Invoke(); }
        void OnZoomTapped() { OnZoomRequested.Invoke(); }

        // The view relays the taps of what it registered until that is gone.
        void RegisterAnimal(AnimalController* animal);
        void RegisterDropping(DroppingView* dropping);

        void ShowNext(bool show);
        void ShowPrevious(bool show);
        void ShowTumbleweed(bool show);
        void ShowZoom(bool show);

        // What the scene builder sets. The panels' holders are empty objects
        // on the canvas that their builders fill.
        struct Parts
        {
            Platform::GameObject* canvas = nullptr;
            Platform::GameObject* moodlightHolder = nullptr;
            Platform::GameObject* objectsHolder = nullptr;
            Platform::GameObject* charactersHolder = nullptr;
            Platform::GameObject* animalsHolder = nullptr;
            Platform::GameObject* challengeView = nullptr;
            Platform::GameObject* breedingItemView = nullptr;
            CategoryItemView* categoryItemView = nullptr;
            Platform::GameObject* animalItemView = nullptr;
            Platform::GameObject* babyItemView = nullptr;
            Platform::GameObject* tumbleweed = nullptr;
            Platform::GameObject* buttonPrevious = nullptr;
            Platform::GameObject* buttonNext = nullptr;
            Platform::GameObject* buttonZoom = nullptr;
            TopPanelView* topPanelView = nullptr;
        };
        void SetParts(const Parts& parts);

        Platform::GameObject* Canvas() const { return m_canvas.Get(); }
        Platform::GameObject* MoodlightHolder() const { return m_moodlightHolder.Get(); }
        Platform::GameObject* ObjectsHolder() const { return m_objectsHolder.Get(); }
        Platform::GameObject* CharactersHolder() const { return m_charactersHolder.Get(); }
        Platform::GameObject* AnimalsHolder() const { return m_animalsHolder.Get(); }
        Platform::GameObject* ChallengeView() const { return m_challengeView.Get(); }
        Platform::GameObject* BreedingItemView() const { return m_breedingItemView.Get(); }
        // The enclosure card, filled and driven by the scene's card controller.
        CategoryItemView* GetCategoryItemView() const;
        Platform::GameObject* AnimalItemView() const { return m_animalItemView.Get(); }
        Platform::GameObject* BabyItemView() const { return m_babyItemView.Get(); }
        Platform::GameObject* Tumbleweed() const { return m_tumbleweed.Get(); }
        Platform::GameObject* ButtonPrevious() const { return m_buttonPrevious.Get(); }
        Platform::GameObject* ButtonNext() const { return m_buttonNext.Get(); }
        TopPanelView* TopPanel() const;

    private:
        void RelayAnimal(AnimalController* animal, Platform::Vector2 position) { OnAnimalSelected.Invoke(animal, position); }
        void RelayDropping(DroppingView* dropping, Platform::Vector2 position) { OnDroppingSelected.Invoke(dropping, position); }

        Platform::Handle<Platform::GameObject> m_canvas;
        Platform::Handle<Platform::GameObject> m_moodlightHolder;
        Platform::Handle<Platform::GameObject> m_objectsHolder;
        Platform::Handle<Platform::GameObject> m_charactersHolder;
        Platform::Handle<Platform::GameObject> m_animalsHolder;
        Platform::Handle<Platform::GameObject> m_challengeView;
        Platform::Handle<Platform::GameObject> m_breedingItemView;
        Platform::Handle<CategoryItemView> m_categoryItemView;
        Platform::Handle<Platform::GameObject> m_animalItemView;
        Platform::Handle<Platform::GameObject> m_babyItemView;
        Platform::Handle<Platform::GameObject> m_tumbleweed;
        Platform::Handle<Platform::GameObject> m_buttonPrevious;
        Platform::Handle<Platform::GameObject> m_buttonNext;
        Platform::Handle<Platform::GameObject> m_buttonZoom;
        Platform::Handle<TopPanelView> m_topPanelView;
    };
}
