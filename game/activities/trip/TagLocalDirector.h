#pragma once

#include "game/activities/trip/RescueLocalDirector.h"

namespace Murro
{
    class TagView;

    // The director of the tag rescue ("Tag").
    class TagLocalDirector : public RescueLocalDirector
    {
    public:
        PLATFORM_TYPE(TagLocalDirector, "Murro.TagLocalDirector")

        // No run places more animals than this, whatever a definition asks.
        static constexpr int k_maxAnimals = 200;

        // Registers the scene "Tag" and its templates.
        static void RegisterScene();

        void SetView(TagView* view);

    protected:
        std::shared_ptr<RescueController> CreateController(std::shared_ptr<CameraController> cameraController) override;
        // Needs "TagData" with a range of at least one and at most 200 animals.
        std::string CheckCategory(const CategoryData& categoryData) const override;

    private:
        Platform::Handle<TagView> m_view;
    };
}
