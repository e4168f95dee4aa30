#pragma once

#include "framework/core/Controller.h"
#include "framework/core/Service.h"

#include <memory>
#include <vector>

namespace CoreFramework
{
    // Owns a scene's controllers while they are subscribed and updates them
    // every frame while its scene director is ready.
    class ControllerService : public Service
    {
    public:
        PLATFORM_TYPE(ControllerService, "CoreFramework.ControllerService")

        void SubscribeController(std::shared_ptr<Icontroller> controller);
        void UnsubscribeController(Icontroller* controller);
        void SetUpdateState(bool active) { m_active = active; }
        bool IsUpdateActive() const { return m_active; }
        size_t ControllerCount() const { return m_controllers.size(); }

        void ServiceUpdate() override;
        void OnUnregister() override;

    private:
        std::vector<std::shared_ptr<Icontroller>> m_controllers;
        // Controllers that left during an update pass stay alive until it ends.
        std::vector<std::shared_ptr<Icontroller>> m_released;
        int m_updating = 0;
        bool m_active = true;
    };
}
