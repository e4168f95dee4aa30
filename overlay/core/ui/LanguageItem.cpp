/*
 * Ties a flag's picture and its button to one language: the item hooks its own button when it
 * wakes, is given a sprite and a language, and a press raises the language last given.
 */
#include "overlay/core/ui/LanguageItem.h"

#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace DazudodarUvevoro
{
    void LanguageItem::Awake()
    {
        if (!m_picture) m_picture = GetComponent<Platform::UI::Image>();
        if (auto* button = GetComponent<Platform::UI::Button>()) button->OnClick.Add(this, &LanguageItem::OnPressed);
    }

    void LanguageItem::Initialise(std::shared_ptr<Platform::Sprite> sprite, SystemLanguage language)
    {
        if (Platform::UI::Image* picture = m_picture.Get()) picture->SetSprite(std::move(sprite));
        m_language = language;
    }

    void LanguageItem::OnPressed() { OnLanguageSelected.Invoke(m_language); }
}
