#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class Animator;
    class GameObject;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class AnimalData;
    class DangerView;

    // One species' card in the album ("Prefabs/UI/CollectionItem"): its
    // picture on a background of its habitat, its name, its conservation
    // badge, its mythical form and its babies, and its look: "Locked",
    // "Discovered" or "Captured". A tap asks for the species' information.
    class CollectionItemView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(CollectionItemView, "Murro.CollectionItemView")

        static constexpr const char* k_templatePath = "Prefabs/UI/CollectionItem";
        static constexpr const char* k_backgroundPath = "Images/Collection/{0}{1}";
        static constexpr const char* k_backgroundFolder = "Images/Collection/{0}";
        static constexpr const char* k_animationPath = "Animations/CollectionItem";
        static constexpr const char* k_locked = "Locked";
        static constexpr const char* k_discovered = "Discovered";
        static constexpr const char* k_captured = "Captured";

        static void RegisterTemplate();

        Platform::Event<const std::string&> OnInfoRequested;

        void SetAnimal(const AnimalData& animalData, const std::string& endangermentType, float progress);
        void SetName(const std::string& name);
        void SetBackground(const std::string& type, int index);
        void ShowMythical(bool show);
        void ShowBaby(bool show);
        void SetCaptured() { SetState(k_captured); }
        void SetDiscovered() { SetState(k_discovered); }
        void SetLocked() { SetState(k_locked); }
        void OnTapped() { OnInfoRequested.Invoke(m_animalID); }

        const std::string& AnimalID() const { return m_animalID; }
        const std::string& State() const { return m_state; }
        // The background picture's resource id, empty when none was set.
        const std::string& BackgroundID() const { return m_backgroundID; }
        std::string NameText() const;

        // What the card template sets.
        Platform::Handle<Platform::UI::Label> m_nameText;
        Platform::Handle<Platform::UI::Image> m_animalImage;
        Platform::Handle<Platform::UI::Image> m_mythicalImage;
        Platform::Handle<Platform::UI::Image> m_babyImage;
        Platform::Handle<Platform::UI::Image> m_backgroundImage;
        Platform::Handle<DangerView> m_dangerView;
        Platform::Handle<Platform::Animator> m_animator;

    private:
        void SetState(const char* state);

        std::string m_animalID;
        std::string m_state;
        std::string m_backgroundID;
    };
}
