#pragma once

#include "game/activities/trip/RescueLocalDirector.h"

namespace Murro
{
    class ProtectView;

    // The director of the protect rescue ("Protect"). Its pattern file is
    // drawn per run; a missing or unreadable one ends the scene like a
    // missing definition.
    class ProtectLocalDirector : public RescueLocalDirector
    {
    public:
        PLATFORM_TYPE(ProtectLocalDirector, "Murro.ProtectLocalDirector")

        // Registers the scene "Protect" and its templates.
        static void RegisterScene();

        void SetView(ProtectView* view);

    protected:
        std::shared_ptr<RescueController> CreateController(std::shared_ptr<CameraController> cameraController) override;
        std::string CheckCategory(const CategoryData& categoryData) const override;

    private:
        Platform::Handle<ProtectView> m_view;
    };
}
