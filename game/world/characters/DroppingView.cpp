/*
 * Sends presses on the tap target and requests made in code out through the same event, so that a
 * listener handles both alike.
 */
#include "game/world/characters/DroppingView.h"

#include "game/world/characters/TouchComponent.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void DroppingView::Start()
    {
        if (TouchComponent* touch = m_touchComponent.Get()) touch->OnTouchedDown.Add(this, &DroppingView::OnTouched);
    }

    void DroppingView::OnDestroy()
    {
        if (TouchComponent* touch = m_touchComponent.Get()) touch->OnTouchedDown.Remove(this, &DroppingView::OnTouched);
    }

    void DroppingView::RequestTouch()
    {
        Platform::Vector3 at = GetGameObject().GetTransform().Position();
        // A press reports screen coordinates, so the world position is converted to match. Without
        // a main camera the world x and y go out unconverted.
        if (Platform::Camera* camera = Platform::Camera::Main()) at = camera->WorldToScreenPoint(at);
        OnTouchRequested.Invoke(this, {at.x, at.y});
    }

    void DroppingView::SetUnderwater()
    {
        if (Platform::GameObject* effect = m_waterEffect.Get()) effect->SetActive(true);
    }
}
