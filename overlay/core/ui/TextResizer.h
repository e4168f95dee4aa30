#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    // Scales a label's automatic font-size limits by the screen's aspect
    // ratio against the one they were chosen for: larger on narrower
    // screens, smaller on wider ones. Applied when it wakes and on UpdateTextSize.
    class TextResizer : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TextResizer, "DazudodarUvevoro.TextResizer")

        void UpdateTextSize();

        // What the scene data sets (the label is the object's own by default).
        float m_autoSizeMin = 10;
        float m_autoSizeMax = 20;
        float m_referenceAspectRatio = 0.5625f;
        Platform::Handle<Platform::UI::Label> m_textComponent;

    protected:
        void Awake() override;
    };
}
