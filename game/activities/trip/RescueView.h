/*
 * Declares the view through which a rescue's scene and its controller talk without the view
 * deciding anything. Presses and taps go out as events, while lives and the hiding of boosters
 * come in as calls. SetRescueParts has to run first, as until then the accessors return null and
 * the setters have nothing to act on.
 */
#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class GameObject;
    namespace UI
    {
        class Label;
    }
}

namespace Murro
{
    class AnimalController;
    class WildController;

    // The scene view both rescues share: the holders of the wilderness, the
    // species icon, particles and the mood light, the lives label, the
    // booster group and the buttons, which only raise the view's events.
    class RescueView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(RescueView, "Murro.RescueView")

        Platform::Event<> OnRestartRequested;
        Platform::Event<> OnCancelRequested;
        Platform::Event<> OnInfoRequested;
        // Carries the ID given to OnBoosterPressed unchanged; the subscriber decides what it
        // means.
        Platform::Event<const std::string&> OnBoosterRequested;
        // The tapped animal (null when it is no wild animal) and the tap's screen position.
        Platform::Event<WildController*, Platform::Vector2> OnAnimalSelected;

        // The scene's objects as plain pointers, which the view does not own. A part left out
        // stays null, and its accessor then returns null.
        struct Parts
        {
            Platform::GameObject* canvas = nullptr;
            Platform::GameObject* moodlightHolder = nullptr;
            Platform::UI::Label* attemptsText = nullptr;
            Platform::GameObject* boosterHolder = nullptr;
            Platform::GameObject* objectsHolder = nullptr;
            Platform::GameObject* findHolder = nullptr;
            Platform::GameObject* particlesHolder = nullptr;
        };
        // Replaces every part at once: a second call that fills in only the canvas clears the
        // label and the other holders.
        void SetRescueParts(const Parts& parts);

        // Taps on the animal reach OnAnimalSelected.
        void RegisterAnimal(WildController& animalController);
        void OnAnimalTapped(AnimalController* animalController, Platform::Vector2 position);
        // Only writes the number to the label. The count itself is kept by the controller, so it
        // has to call this after each change.
        void SetAttempts(int attempts);
        virtual void HideBoosters();

        // The accessors can return null, for a part that was not set or no longer exists, so test
        // the result before use.
        Platform::GameObject* Canvas() const { return m_canvas.Get(); }
        Platform::GameObject* MoodlightHolder() const { return m_moodlightHolder.Get(); }
        Platform::GameObject* ObjectsHolder() const { return m_objectsHolder.Get(); }
        Platform::GameObject* FindHolder() const { return m_findHolder.Get(); }
        Platform::GameObject* ParticlesHolder() const { return m_particlesHolder.Get(); }
        Platform::GameObject* BoosterHolder() const { return m_boosterHolder.Get(); }
        Platform::GameObject* AttemptsHolder() const;
        Platform::UI::Label* AttemptsText() const { return m_attemptsText.Get(); }

        void OnCancelPressed() { OnCancelRequested.Invoke(); }
        void OnRestartPressed() { OnRestartRequested.Invoke(); }
        void OnInfoPressed() { OnInfoRequested.Invoke(); }
        void OnBoosterPressed(const std::string& boosterID) { OnBoosterRequested.Invoke(boosterID); }

    private:
        // Handles rather than raw pointers, since the scene's objects can be destroyed before the
        // view is.
        Platform::Handle<Platform::GameObject> m_canvas;
        Platform::Handle<Platform::GameObject> m_moodlightHolder;
        Platform::Handle<Platform::UI::Label> m_attemptsText;
        Platform::Handle<Platform::GameObject> m_boosterHolder;
        Platform::Handle<Platform::GameObject> m_objectsHolder;
        Platform::Handle<Platform::GameObject> m_findHolder;
        Platform::Handle<Platform::GameObject> m_particlesHolder;
    };
}
