/*
 * Gives forgiving access to labels and objects held through handles. Each call looks its handle up
 * afresh, so when the part is gone a write does nothing and a read gives an empty string or false.
 */
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"

#include <string>

namespace Murro::PanelParts
{
    // The small reads and writes the panels make on parts that may be gone.
    inline void SetText(const Platform::Handle<Platform::UI::Label>& handle, std::string text)
    {
        if (Platform::UI::Label* label = handle.Get()) label->SetText(std::move(text));
    }

    inline std::string Text(const Platform::Handle<Platform::UI::Label>& handle)
    {
        const Platform::UI::Label* label = handle.Get();
        return label ? label->GetText() : std::string();
    }

    inline void SetActive(const Platform::Handle<Platform::GameObject>& handle, bool active)
    {
        if (Platform::GameObject* object = handle.Get()) object->SetActive(active);
    }

    inline bool IsActive(const Platform::Handle<Platform::GameObject>& handle)
    {
        const Platform::GameObject* object = handle.Get();
        // The object's own switch is read, so a part switched on beneath a hidden parent still
        // counts as active.
        return object && object->IsActiveSelf();
    }
}
