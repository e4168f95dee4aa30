#pragma once

#include "overlay/core/SystemLanguage.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class SpriteAtlas;
}

namespace Platform::UI
{
    class Button;
    class Image;
}

namespace DazudodarUvevoro
{
    // The language picker: the current language's flag, which opens and
    // closes a list of flag buttons, one per language of a fixed order; a
    // flag of the list raises the language it stands for. Its owner (the
    // profile page) switches the language and closes the list.
    class LanguagePanel : public Platform::Component
    {
    public:
        PLATFORM_TYPE(LanguagePanel, "DazudodarUvevoro.LanguagePanel")

        LanguagePanel();

        // Raised when a flag of the list is pressed.
        Platform::Event<SystemLanguage> OnLanguageChangeRequested;

        // The flags of k_flagOrder.
        void CreateLanguages();
        // A flag button under the holder for each language the atlas has a
        // flag of, in list order; each missing flag is logged.
        void CreateLanguages(const std::vector<SystemLanguage>& languages);
        void SetLanguagesPanelVisible(bool visible);
        bool IsLanguagesPanelVisible() const;
        // Bound to the current flag: opens the list when closed, closes it when open.
        void OnLanguagePressed();
        // Shows the language's flag as the current one (none when the atlas has none).
        void SetLanguage(SystemLanguage language);
        void OnLanguageSelected(SystemLanguage language);

        const std::vector<SystemLanguage>& FlagOrder() const { return k_flagOrder; }

        // What the scene object sets: the list, the holder of its buttons, the
        // flag button's template (a resource path), the flags' atlas, the
        // current flag's image and its button.
        void SetLanguagesPanel(Platform::GameObject* panel) { m_languagesPanel = panel; }
        void SetLanguagesHolder(Platform::GameObject* holder) { m_languagesHolder = holder; }
        void SetLanguageItemTemplate(std::string path) { m_languageItemTemplate = std::move(path); }
        void SetLanguagesAtlas(std::shared_ptr<const Platform::SpriteAtlas> atlas) { m_languagesAtlas = std::move(atlas); }
        void SetLanguageImage(Platform::UI::Image* image) { m_languageImage = image; }
        void SetLanguageButton(Platform::UI::Button* button);

    private:
        std::vector<SystemLanguage> k_flagOrder;
        Platform::Handle<Platform::GameObject> m_languagesPanel;
        Platform::Handle<Platform::GameObject> m_languagesHolder;
        std::string m_languageItemTemplate;
        std::shared_ptr<const Platform::SpriteAtlas> m_languagesAtlas;
        Platform::Handle<Platform::UI::Image> m_languageImage;
        Platform::Handle<Platform::UI::Button> m_languageButton;
    };
}
