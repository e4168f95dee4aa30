#pragma once

#include "overlay/core/SystemLanguage.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    class Image;
}

namespace DazudodarUvevoro
{
    // A flag button of the language picker: pressed, it raises its language.
    class LanguageItem : public Platform::Component
    {
    public:
        PLATFORM_TYPE(LanguageItem, "DazudodarUvevoro.LanguageItem")

        Platform::Event<SystemLanguage> OnLanguageSelected;

        void Initialise(std::shared_ptr<Platform::Sprite> sprite, SystemLanguage language);
        // Bound to the button of the same object when the item wakes.
        void OnPressed();

        SystemLanguage Language() const { return m_language; }
        Platform::UI::Image* Picture() const { return m_picture.Get(); }

        // What the template sets: the flag's image (the object's own by default).
        void SetPicture(Platform::UI::Image* picture) { m_picture = picture; }

    protected:
        void Awake() override;

    private:
        Platform::Handle<Platform::UI::Image> m_picture;
        SystemLanguage m_language = SystemLanguage::Unknown;
    };
}
