#include "framework/core/ControllerService.h"

#include "framework/core/Director.h"

#include <algorithm>

namespace CoreFramework
{
    void ControllerService::SubscribeController(std::shared_ptr<Icontroller> controller)
    {
        if (!controller) return;
        for (auto& existing : m_controllers)
            if (existing.get() == controller.get()) return;
        m_controllers.push_back(std::move(controller));
    }

    void ControllerService::UnsubscribeController(Icontroller* controller)
    {
        auto it = std::find_if(m_controllers.begin(), m_controllers.end(), [&](auto& c) { return c.get() == controller; });
        if (it == m_controllers.end()) return;
        if (m_updating > 0) m_released.push_back(std::move(*it));
        m_controllers.erase(it);
    }

    void ControllerService::ServiceUpdate()
    {
        if (!m_active || !m_ownerDirector || !m_ownerDirector->IsReady()) return;
        ++m_updating;
        // By index, the length read anew each step: a controller added during
        // the pass is updated in it; one that leaves shifts the rest forward.
        for (size_t i = 0; i < m_controllers.size(); ++i) m_controllers[i]->Update();
        if (--m_updating == 0) m_released.clear();
    }

    void ControllerService::OnUnregister()
    {
        // Taken out whole: a controller that subscribes another while it is disposed starts a new list.
        auto disposing = std::move(m_controllers);
        m_controllers.clear();
        ++m_updating;
        for (auto& controller : disposing) controller->Dispose();
        --m_updating;
        m_controllers.clear();
        // Unregistered from inside an update pass: the running controller stays alive until the pass ends.
        if (m_updating == 0) m_released.clear();
    }
}
