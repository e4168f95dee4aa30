/*
 * Ties a subclass's showing and hiding to the overlay's activation and destruction, each routine
 * waiting for the inner one before it goes on.
 */
#include "framework/ui/SceneTransitionView.h"

#include "platform/engine/GameObject.h"

namespace CoreFramework
{
    Platform::Routine SceneTransitionView::Show()
    {
        Platform::GameObject& object = GetGameObject();
        if (object.IsActiveInHierarchy()) co_return;
        object.SetActive(true);
        Platform::RoutineHandle showing = StartRoutine(Showing());
        co_await Platform::WaitForRoutine(showing);
    }

    Platform::Routine SceneTransitionView::Hide()
    {
        // The view may be destroyed while Hiding runs, so afterwards it is reached through the
        // handle, not through this.
        Platform::Handle<SceneTransitionView> self(this);
        if (GetGameObject().IsActiveInHierarchy())
        {
            Platform::RoutineHandle hiding = StartRoutine(Hiding());
            co_await Platform::WaitForRoutine(hiding);
        }
        if (SceneTransitionView* view = self.Get()) Platform::Object::Destroy(&view->GetGameObject());
    }
}
