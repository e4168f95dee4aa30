#pragma once

#include "framework/util/StringFormat.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <string_view>

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    class LocalisationService;

    // A label that shows the text of a key in a category (by default
    // "Framework") in the player's language, and shows it again after every
    // completed load of a language. A key set before the global director is
    // ready is only stored, and shown once the texts are there. Texts set
    // with format arguments lose them at a language change: a subclass that
    // needs them refills them in its own OnLanguageChanged.
    class LocalisedTextUI : public Platform::Component
    {
    public:
        PLATFORM_TYPE(LocalisedTextUI, "DazudodarUvevoro.LocalisedTextUI")

        // Stores the key; a key that is not empty is shown.
        void SetTextKey(const std::string& key);
        template <class First, class... Args>
        void SetTextKey(const std::string& key, const First& first, const Args&... args)
        {
            m_textKey = key;
            if (!key.empty() && m_localisationService) SetText(CoreFramework::StringFormat::Format(Text(key), first, args...));
        }
        // Shows the text as it is (nothing without a label).
        void SetText(std::string_view text);
        void Initialise(const std::string& category, const std::string& key);
        template <class First, class... Args>
        void Initialise(const std::string& category, const std::string& key, const First& first, const Args&... args)
        {
            m_category = category;
            SetTextKey(key, first, args...);
        }

        const std::string& TextKey() const { return m_textKey; }
        const std::string& Category() const { return m_category; }
        Platform::UI::Label* TextComponent() const { return m_textComponent.Get(); }

        // What the scene object sets, before the component starts.
        void PresetTextKey(std::string key) { m_textKey = std::move(key); }
        void PresetCategory(std::string category) { m_category = std::move(category); }
        void SetTextComponent(Platform::UI::Label* label) { m_textComponent = label; }

    protected:
        void Start() override;
        void OnDestroy() override;

        // Overridable operations, in this order.
        virtual void OnDirectorReady();
        virtual void OnLanguageChanged();

        // The key's text in the label's category (the key itself without texts).
        std::string Text(const std::string& key) const;

        std::string m_textKey;
        std::string m_category = LocalisedTextIdentifiers::k_categoryFramework;
        Platform::Handle<Platform::UI::Label> m_textComponent;
        LocalisationService* m_localisationService = nullptr;
    };
}
