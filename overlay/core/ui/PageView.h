#pragma once

#include "platform/engine/Component.h"

namespace DazudodarUvevoro
{
    // The base of every overlay page's view, on the page's root object in the
    // overlay scene; its controller shows and hides that object.
    class PageView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PageView, "DazudodarUvevoro.PageView")
    };
}
