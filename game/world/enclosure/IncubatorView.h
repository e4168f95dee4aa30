#pragma once

#include "framework/ui/PopupView.h"
#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class CategoryService;
    class SampleItemView;
    class TouchComponent;

    // The incubator in the enclosure: a tap target and a tutorial arrow.
    class IncubatorView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(IncubatorView, "Murro.IncubatorView")

        static constexpr const char* k_animationPath = "Animations/Incubator";

        Platform::Event<> OnTapped;

        // Bound to the touch component's tap.
        void OnTouchRequested() { OnTapped.Invoke(); }
        void ShowTutorialArrow(bool show);
        bool IsTutorialArrowShown() const;

        Platform::Handle<TouchComponent> m_touchComponent;
        Platform::Handle<Platform::GameObject> m_tutorialArrow;
    };

    // The incubator's popup ("Incubator"): one DNA sample card per regular
    // species of the enclosure, and the way to the drilling site.
    class IncubatorPopupView : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(IncubatorPopupView, "Murro.IncubatorPopupView")

        static constexpr size_t k_sampleCount = 3;

        Platform::Event<const std::string&> OnIncubateRequested;
        Platform::Event<> OnDrillRequested;

        // "Incubator": the frame, three cards and the drill button.
        static void RegisterTemplate();

        // Card i shows regular species i; cards beyond them are hidden.
        void Initialise(const CategoryData& categoryData);
        using PopupView::Initialise;
        SampleItemView* GetSample(const std::string& animalID) const;

        void OnIncubatePressed(const std::string& animalID) { OnIncubateRequested.Invoke(animalID); }
        void OnDrillPressed() { OnDrillRequested.Invoke(); }

        std::vector<SampleItemView*> Samples() const;
        std::string InformationText() const;

        Platform::Handle<Platform::UI::Image> m_backingImage;
        Platform::Handle<Platform::UI::Label> m_categoryDate;
        std::vector<Platform::Handle<SampleItemView>> m_samples;

    protected:
        void InitialiseInternal() override;

    private:
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
    };
}
