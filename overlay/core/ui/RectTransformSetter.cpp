/*
 * Gives a UI element one of two anchor pairs, chosen by the screen's orientation at the moment of
 * the call. Nothing here watches for rotation, so ApplyTransform has to be called again after one.
 */
#include "overlay/core/ui/RectTransformSetter.h"

#include "framework/util/ScreenUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace DazudodarUvevoro
{
    void RectTransformSetter::Awake()
    {
        // A target set by the scene data wins; the lookup must come before ApplyTransform, which
        // does nothing without a target.
        if (!m_rectTransform) m_rectTransform = GetComponent<Platform::UI::RectTransform>();
        ApplyTransform();
    }

    void RectTransformSetter::ApplyTransform()
    {
        Platform::UI::RectTransform* rect = m_rectTransform.Get();
        if (!rect) return;
        const bool landscape = CoreFramework::ScreenUtils::GetOrientation() == Platform::ScreenOrientation::LandscapeLeft;
        const Anchors& anchors = landscape ? m_landscape : m_portrait;
        rect->SetAnchorMin(anchors.m_anchorMin);
        rect->SetAnchorMax(anchors.m_anchorMax);
    }
}
