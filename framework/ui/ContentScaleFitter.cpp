/*
 * Scales an object uniformly so that its recorded size fits inside its parent, times a filling
 * share. Awake records the size and RequestScale defers the work to Scale through the global
 * director. When Scale ends with zero, it sets m_requestScale and Update asks again, so the fit is
 * repeated until the parent has a size.
 */
#include "framework/ui/ContentScaleFitter.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <limits>

namespace CoreFramework
{
    namespace
    {
        constexpr float k_noSize = 1e-10f;

        // How many times a recorded side fits the parent's; a side without
        // length sets no limit.
        float Fits(float parent, float recorded)
        {
            return recorded > 0 ? parent / recorded : std::numeric_limits<float>::infinity();
        }
    }

    void ContentScaleFitter::Awake()
    {
        m_rectTransform = GetComponent<Platform::UI::RectTransform>();
        if (Platform::UI::RectTransform* rect = m_rectTransform.Get())
        {
            m_originalSize = rect->Size();
            m_aspectRatio = m_originalSize.y != 0 ? m_originalSize.x / m_originalSize.y : 0;
        }
        // Zero scale keeps the content invisible until the first successful fit.
        GetGameObject().GetTransform().SetLocalScale({0, 0, 0});
        RequestScale();
    }

    void ContentScaleFitter::Update()
    {
        if (!m_requestScale) return;
        // Cleared before asking, so that only another unsuccessful Scale raises it again.
        m_requestScale = false;
        RequestScale();
    }

    void ContentScaleFitter::OnDestroy() { RoutineExtension::Stop(m_routine); }

    void ContentScaleFitter::SetFillingPercentage(float share)
    {
        m_fillingPercentage = share;
        RequestScale();
    }

    void ContentScaleFitter::RequestScale()
    {
        // Stopping the pending routine first leaves one Scale waiting, however often a new scale
        // is requested.
        RoutineExtension::Stop(m_routine);
        // The routine runs on the global director and may outlast this component, so it holds a
        // handle instead of a bare pointer.
        Platform::Handle<ContentScaleFitter> self(this);
        m_routine = GlobalDirector::WaitForFrame([self] {
            if (ContentScaleFitter* fitter = self.Get()) fitter->Scale();
        });
    }

    void ContentScaleFitter::Scale()
    {
        Platform::GameObject* parentObject = GetGameObject().GetParent();
        auto* parent = parentObject ? parentObject->GetComponent<Platform::UI::RectTransform>() : nullptr;
        Platform::Vector2 parentSize = parent ? parent->Size() : Platform::Vector2();
        float scale = 0;
        if (parent && parentSize.x * parentSize.x + parentSize.y * parentSize.y >= k_noSize)
        {
            // The smaller factor wins so that neither side overflows: 200 x 100 in a 300 x 300
            // parent gives 1.5 and 3, hence 1.5, and a share of 0.8 makes it 1.2.
            float factor = std::min(Fits(parentSize.x, m_originalSize.x), Fits(parentSize.y, m_originalSize.y));
            // A content recorded without any size cannot be fitted.
            if (factor == std::numeric_limits<float>::infinity()) factor = 0;
            scale = factor * m_fillingPercentage;
            GetGameObject().GetTransform().SetLocalScale({scale, scale, 0});
        }
        if (scale == 0) m_requestScale = true;
    }
}
