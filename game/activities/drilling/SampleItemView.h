#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace CoreFramework
{
    class ProgressBar;
    class StateComponent;
}

namespace Murro
{
    class AnimalData;
    class AnimalService;

    // One species' DNA samples on a card: its print, its name, its token
    // count against the incubation cost and, while the incubator hatches it,
    // the time left and the skip price. The card only shows; its owner (the
    // incubator's popup, the drilling reward) decides its state.
    class SampleItemView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SampleItemView, "Murro.SampleItemView")

        static constexpr const char* k_stateIdle = "none";
        static constexpr const char* k_stateActive = "active";
        static constexpr const char* k_stateReady = "ready";
        static constexpr const char* k_stateDisabled = "disabled";
        static constexpr const char* k_progressFormat = "{0} / {1}";
        // The card's buttons, within its width.
        static constexpr Platform::Vector2 k_buttonSize{240, 100};
        static constexpr float k_fontSize = 36;

        // The card template under the parent: print, title, bar, time and
        // skip texts, and the buttons of each state.
        static SampleItemView* Build(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position);

        Platform::Event<const std::string&> OnIncubateRequested;
        Platform::Event<> OnConfirmRequested;
        Platform::Event<> OnSkipRequested;

        // The species' picture, title and token progress; "disabled" below
        // the incubation cost, else "none". An unknown species leaves the
        // card as it was, with a log.
        void Initialise(const std::string& animalID);
        // "{tokens} / {cost}" and the bar at tokens / cost; the state stays.
        void SetProgress(int32_t tokens);
        void SetStateIdle();
        void SetStateActive();
        void SetStateReady();
        void SetStateDisabled();
        bool IsForAnimal(const std::string& animalID) const;
        void SetSkipCost(const std::string& text);
        void SetTimeLeft(const std::string& text);

        // Bound to the card's buttons.
        void OnIncubatePressed();
        void OnConfirmPressed() { OnConfirmRequested.Invoke(); }
        void OnSkipPressed() { OnSkipRequested.Invoke(); }

        // The anchor of the card's particle effects.
        Platform::Transform* ParticleHolder() const;
        const std::string& State() const;
        std::string Title() const;
        std::string ProgressText() const;
        std::string TimeLeftText() const;
        std::string SkipCostText() const;
        const std::shared_ptr<AnimalData>& GetAnimalData() const { return m_animalData; }

        // What the card template sets.
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        std::string m_genericID;
        Platform::Handle<Platform::UI::Label> m_sampleName;
        Platform::Handle<Platform::UI::Label> m_timeLeft;
        Platform::Handle<Platform::UI::Label> m_skipCost;
        Platform::Handle<CoreFramework::ProgressBar> m_progressBar;
        Platform::Handle<Platform::GameObject> m_buttonHolder;
        Platform::Handle<Platform::UI::Image> m_printIcon;

    protected:
        void OnDestroy() override;

    private:
        void SetState(const char* state);

        AnimalService* m_animalService = nullptr;
        std::shared_ptr<AnimalData> m_animalData;
    };
}
