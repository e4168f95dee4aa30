/*
 * Rescales a label's automatic font-size limits in inverse proportion to the screen's aspect
 * ratio.
 */
#include "overlay/core/ui/TextResizer.h"

#include "framework/util/ScreenUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void TextResizer::Awake()
    {
        if (!m_textComponent) m_textComponent = GetComponent<Platform::UI::Label>();
        UpdateTextSize();
    }

    void TextResizer::UpdateTextSize()
    {
        Platform::UI::Label* label = m_textComponent.Get();
        const float aspect = CoreFramework::ScreenUtils::GetAspectRatio();
        // Written as a negation so that NaN is rejected along with zero and negative ratios before
        // the division.
        if (!label || !(aspect > 0)) return;
        // With the default limits 10 and 20 and reference 0.5625, an aspect of 0.75 gives 7.5 and
        // 15.
        label->SetFontSizeLimits(m_referenceAspectRatio * m_autoSizeMin / aspect, m_referenceAspectRatio * m_autoSizeMax / aspect);
    }
}
