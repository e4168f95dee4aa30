#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class Animator;
    class GameObject;
    class Sprite;
}

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    class PipView;

    // One entry of the track board's list: the print of one entry of the
    // board and a row of pips, one per tile of that entry, filled as its
    // tiles are uncovered and all turned to the perfect-find mark once
    // every print of the species was found.
    class TrackItemView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TrackItemView, "Murro.TrackItemView")

        static constexpr const char* k_appear = "Appear";
        static constexpr float k_pipDelay = 0.05f;

        // Pips "Pip0", "Pip1"... from the pip template, all empty.
        void SetMaxTrack(int maxAmount);
        void SetBackingImage(std::shared_ptr<Platform::Sprite> sprite);
        void SetIcon(std::shared_ptr<Platform::Sprite> sprite);
        void SetFeatured();
        // Plays "Appear", then brings the pips in one after another.
        void Initialise();
        Platform::Routine ShowPips();
        void AddDiscovered();
        void SetComplete();

        const std::vector<Platform::Handle<PipView>>& Pips() const { return m_pips; }
        int CurrentAmount() const { return m_currentAmount; }

        // What the template sets; the pip template is a template path.
        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UI::Image> m_backing;
        Platform::Handle<Platform::UI::Image> m_icon;
        Platform::Handle<Platform::GameObject> m_pipHolder;
        std::string m_pipTemplate;
        Platform::Handle<Platform::GameObject> m_featuredHolder;

    protected:
        void OnDestroy() override;

    private:
        std::vector<Platform::Handle<PipView>> m_pips;
        int m_currentAmount = 0;
        Platform::RoutineHandle m_routine;
        Platform::RoutineHandle m_appearWait;
    };
}
