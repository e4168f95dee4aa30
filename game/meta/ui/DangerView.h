#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Image;
}

namespace CoreFramework
{
    class ProgressBar;
}

namespace Murro
{
    // A species' conservation badge: the badge of its status and, unless it
    // is at the last status, a bar in the status's colour towards the next
    // badge.
    class DangerView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DangerView, "Murro.DangerView")

        // Progress from 0 to 1 towards the next status.
        void Initialise(const std::string& endangermentType, float progress);

        // The badge, the bar and the next badge in a row under the parent.
        static DangerView* Build(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position);

        Platform::Handle<Platform::UI::Image> m_badgeImage;
        Platform::Handle<Platform::UI::Image> m_badgeNextImage;
        Platform::Handle<CoreFramework::ProgressBar> m_badgeProgress;
        Platform::Handle<Platform::GameObject> m_badgeProgressHolder;

    protected:
        void OnDestroy() override;
    };
}
