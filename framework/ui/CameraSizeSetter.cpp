/*
 * Sets a camera's orthographic size on waking by comparing the focus area's fit on the current
 * screen with its fit on the reference screen.
 */
#include "framework/ui/CameraSizeSetter.h"

#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace CoreFramework
{
    void CameraSizeSetter::Awake()
    {
        if (!m_camera) m_camera = GetComponent<Platform::Camera>();
        UpdateCameraSize();
    }

    float CameraSizeSetter::Fit(float screenRatio) const
    {
        float fit = std::min(screenRatio * m_focusScreenPercentage.x, m_focusScreenPercentage.y);
        // A focus area wider than high is bound by its width.
        return m_focusAspectRatio >= 1 ? fit / m_focusAspectRatio : fit;
    }

    float CameraSizeSetter::GetUnitHeight(float screenRatio) const { return m_referenceSize * Fit(screenRatio) * 2; }

    void CameraSizeSetter::UpdateCameraSize()
    {
        Platform::Camera* camera = m_camera.Get();
        const int height = Platform::Screen::Height();
        if (!camera || height <= 0) return;
        const float reference = GetUnitHeight(m_referenceScreenRatio);
        const float current = GetUnitHeight(static_cast<float>(Platform::Screen::Width()) / static_cast<float>(height));
        if (current <= 0) return;
        // With the defaults the reference is 10 * 0.5625 * 2 = 11.25. A screen ratio of 0.5 gives
        // 10, so the size grows to 126.5625 / 10 = 12.66; the inverse proportion makes narrower
        // screens show more height.
        camera->SetOrthographicSize(reference * reference / current);
    }
}
