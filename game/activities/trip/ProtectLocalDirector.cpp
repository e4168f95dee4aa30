/*
 * Connects the protect scene to its controller: the view is set first, and CreateController then
 * builds a ProtectController around it.
 */
#include "game/activities/trip/ProtectLocalDirector.h"

#include "game/activities/trip/ProtectController.h"
#include "game/activities/trip/ProtectView.h"
#include "game/activities/trip/TripScenery.h"

namespace Murro
{
    void ProtectLocalDirector::RegisterScene() { TripScenery::RegisterProtectScene(); }

    void ProtectLocalDirector::SetView(ProtectView* view) { m_view = view; }

    std::shared_ptr<RescueController> ProtectLocalDirector::CreateController(std::shared_ptr<CameraController> cameraController)
    {
        ProtectView* view = m_view.Get();
        // The view is held through a handle, so one that was not set gives null here and no
        // controller is made.
        if (!view) return nullptr;
        return CoreFramework::Controller::Create<ProtectController>(this, view, std::move(cameraController));
    }

    // The pattern is the run's own: the controller reports a missing one.
    std::string ProtectLocalDirector::CheckCategory(const CategoryData&) const { return {}; }
}
