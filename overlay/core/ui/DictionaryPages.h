#pragma once

#include "framework/data/SerializableDictionary.h"
#include "overlay/core/ui/PageType.h"
#include "overlay/core/ui/PageView.h"
#include "platform/engine/Object.h"

namespace DazudodarUvevoro
{
    // The overlay scene's page views by page type, in the scene's order.
    // Views are held weakly: a destroyed view reads as null.
    class DictionaryPages : public CoreFramework::SerializableDictionary<PageType, Platform::Handle<PageView>>
    {
    public:
        DictionaryPages() = default;
    };
}
