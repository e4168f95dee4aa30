#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
    class SpriteRenderer;
}

namespace Murro
{
    // The sign of a species beside its enclosure: its adult and baby
    // pictures; a tap asks for the species' information.
    class SpeciesProgressView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SpeciesProgressView, "Murro.SpeciesProgressView")

        Platform::Event<const std::string&> OnInfoRequested;

        void SetAnimalID(const std::string& animalID);
        void OnTapped() { OnInfoRequested.Invoke(m_animalID); }
        const std::string& AnimalID() const { return m_animalID; }

        std::vector<Platform::Handle<Platform::SpriteRenderer>> m_adults;
        std::vector<Platform::Handle<Platform::SpriteRenderer>> m_babies;

    private:
        std::string m_animalID;
    };

    // A tappable sign with an icon and a working mark; the templates decide
    // who listens.
    class SignView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(SignView, "Murro.SignView")

        Platform::Event<> OnSignTapped;

        void Show(bool show);
        void ShowWorking(bool show);
        void SetSign(std::shared_ptr<Platform::Sprite> sprite);
        void OnTapped() { OnSignTapped.Invoke(); }

        Platform::Handle<Platform::SpriteRenderer> m_icon;
        Platform::Handle<Platform::GameObject> m_working;
    };
}
