/*
 * Holds a scene's start-up back by polling the global director, then registers the controller
 * service before calling the hook for further services.
 */
#include "framework/core/LocalDirector.h"

#include "framework/core/ControllerService.h"
#include "framework/core/GlobalDirector.h"

namespace CoreFramework
{
    void LocalDirector::SetUpdateState(bool active)
    {
        // Before OnStartAddServicesState has run, the request is dropped and not remembered.
        if (m_controllerService) m_controllerService->SetUpdateState(active);
    }

    void LocalDirector::UpdateWaitingState()
    {
        if (GlobalDirector::IsGlobalDirectorReady()) m_fsm->ExecuteAction(DirectorFSM::Action::AddServices);
    }

    void LocalDirector::OnStartAddServicesState()
    {
        m_controllerService = m_serviceSupplier->RegisterService<ControllerService>();
        OnRegisteringLocalServices();
    }
}
