/*
 * Routes a button's clicks to OnBackTapped, which raises OnBackRequested; a null button is
 * ignored.
 */
#include "overlay/core/ui/SceneFSMView.h"

#include "platform/ui/Button.h"

namespace DazudodarUvevoro
{
    void SceneFSMView::SetBackButton(Platform::UI::Button* button)
    {
        if (button) button->OnClick.Add(this, &SceneFSMView::OnBackTapped);
    }
}
