#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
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

    // The adult's detail panel: name, income rate, token progress towards
    // the mythical form, footprint, the mythical and animal-of-the-day
    // badges, and the buttons. A covered button reaches its "cannot" handler.
    class AnimalItemView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(AnimalItemView, "Murro.AnimalItemView")

        static constexpr const char* k_animationPath = "Animations/AnimalPanel";

        Platform::Event<> OnReturnRequested;
        Platform::Event<> OnBreedRequested;
        Platform::Event<> OnCannotBreedRequested;
        Platform::Event<> OnUpgradeRequested;
        Platform::Event<> OnCannotUpgradeRequested;
        Platform::Event<> OnWakeRequested;
        Platform::Event<> OnInfoRequested;
        Platform::Event<> OnCureRequested;
        Platform::Event<> OnFeaturedRequested;

        void Initialise(const AnimalData& animalData, int32_t active, const std::string& tokenDisplay);
        using SceneFSMView::Initialise;
        void SetWakeUpText(const std::string& text);
        void EnableBreedButton(bool enable);
        void EnableUpgradeButton(bool enable);
        void ShowReturnButton(bool show);
        // The buttons of the adult's state: breed and upgrade while awake,
        // the wake-up while asleep (return and information in both).
        void ShowStateButtons(bool awake, bool asleep);
        // The names of the breed, upgrade and wake buttons shown, in that order.
        std::vector<std::string> ShownButtons() const;
        // The scene shows the panel in its details only.
        void Show(bool show);
        bool IsShown() const;

        // Bound to the panel's buttons; the breed and upgrade buttons go to
        // their "cannot" handler while covered.
        void OnReturnPressed() { OnReturnRequested.Invoke(); }
        void OnBreedPressed();
        void OnCannotBreedPressed() { OnCannotBreedRequested.Invoke(); }
        void OnUpgradePressed();
        void OnCannotUpgradePressed() { OnCannotUpgradeRequested.Invoke(); }
        void OnWakePressed() { OnWakeRequested.Invoke(); }
        void OnInfoPressed() { OnInfoRequested.Invoke(); }
        void OnCurePressed() { OnCureRequested.Invoke(); }
        void OnFeaturedPressed() { OnFeaturedRequested.Invoke(); }

        bool IsBreedCovered() const;
        bool IsUpgradeCovered() const;
        bool IsReturnShown() const;
        bool IsMythicalShown() const;
        bool IsFeaturedShown() const;
        std::string NameText() const;
        std::string TokensText() const;
        std::string RateText() const;
        std::string WakeUpText() const;

        // What the panel template sets; the footprint may be absent.
        Platform::Handle<Platform::GameObject> m_holder;
        Platform::Handle<Platform::UI::Label> m_name;
        Platform::Handle<Platform::UI::Label> m_tokensAmount;
        Platform::Handle<Platform::UI::Label> m_rate;
        Platform::Handle<Platform::UI::Label> m_wakeUpText;
        Platform::Handle<Platform::UI::Image> m_print;
        Platform::Handle<Platform::GameObject> m_returnButton;
        Platform::Handle<Platform::GameObject> m_breedButton;
        Platform::Handle<Platform::GameObject> m_upgradeButton;
        Platform::Handle<Platform::GameObject> m_wakeButton;
        Platform::Handle<Platform::GameObject> m_breedCover;
        Platform::Handle<Platform::GameObject> m_upgradeCover;
        Platform::Handle<Platform::GameObject> m_mythical;
        Platform::Handle<Platform::GameObject> m_featured;
    };
}
