/*
 * Ties the controller's state machine to its view's animator, initialising the view first so that
 * it can prepare itself; without a view the machine is left uninitialised.
 */
#include "overlay/core/ui/FSMController.h"

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    FSMController::FSMController(CoreFramework::LocalDirector* localDirector, FSMView* fsmView)
        : Controller(localDirector), m_fsmView(fsmView)
    {
        if (!fsmView)
        {
            Platform::Log::Error("FSMController: no view given; the controller never changes state");
            return;
        }
        fsmView->Initialise();
        m_fsm.Initialise(fsmView->FSMAnimator());
    }
}
