#pragma once

#include "framework/core/Controller.h"
#include "framework/core/FSMAnimator.h"
#include "platform/engine/Object.h"

namespace DazudodarUvevoro
{
    class FSMView;

    // A controller whose state machine is its view's animation graph: the
    // subclass registers enter, update and exit callbacks per state name
    // with m_fsm in its constructor and moves on by firing actions.
    class FSMController : public CoreFramework::Controller
    {
    public:
        // Initialises the view, then the state machine on the view's
        // animator (which logs what is missing: the animator or its
        // state-events behaviour).
        FSMController(CoreFramework::LocalDirector* localDirector, FSMView* fsmView);

        void Update() override { m_fsm.Update(); }

        CoreFramework::FSMAnimator& GetFSM() { return m_fsm; }
        FSMView* GetView() const { return m_fsmView.Get(); }

    protected:
        CoreFramework::FSMAnimator m_fsm;
        Platform::Handle<FSMView> m_fsmView;
    };
}
