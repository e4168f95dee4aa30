#pragma once

#include "platform/ui/Graphic.h"

#include <memory>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    // A UI picture: shows a sprite in its object's rectangle, tinted by its
    // colour; without a sprite it is a plain rectangle of its colour. A
    // filled image shows only the fill amount of its picture, cut along the
    // fill method (progress bars).
    class Image : public Graphic
    {
    public:
        PLATFORM_TYPE(Image, "Platform.UI.Image")

        enum class FillMethod { None, Horizontal, Vertical, Radial360 };

        const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
        void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }

        FillMethod GetFillMethod() const { return m_fillMethod; }
        void SetFillMethod(FillMethod method) { m_fillMethod = method; }
        float FillAmount() const { return m_fillAmount; }
        void SetFillAmount(float amount) { m_fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

        // Draw the sprite with its own proportions inside the rectangle.
        bool PreserveAspect() const { return m_preserveAspect; }
        void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }

    private:
        std::shared_ptr<Sprite> m_sprite;
        FillMethod m_fillMethod = FillMethod::None;
        float m_fillAmount = 1.0f;
        bool m_preserveAspect = false;
    };
}
