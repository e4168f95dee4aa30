#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

namespace CoreFramework
{
    // Shows the objects of the running device's store and hides the others,
    // once when it wakes: the iOS objects always hide, the Amazon ones show
    // on a Kindle and the Google ones everywhere else.
    class PlatformSetter : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PlatformSetter, "CoreFramework.PlatformSetter")

        // What the template sets.
        std::vector<Platform::Handle<Platform::GameObject>> m_iOS;
        std::vector<Platform::Handle<Platform::GameObject>> m_amazon;
        std::vector<Platform::Handle<Platform::GameObject>> m_google;

    protected:
        void Awake() override;
    };
}
