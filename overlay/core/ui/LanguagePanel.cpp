/*
 * Builds a list of flag buttons from an atlas and passes a press on one of them to the panel's
 * owner. CreateLanguages makes the buttons and listens to each item, whose event comes back
 * through OnLanguageSelected and leaves as OnLanguageChangeRequested. Choosing a flag changes
 * nothing here: the current flag changes when SetLanguage is called, and the list closes through
 * SetLanguagesPanelVisible or a press on the current flag. The atlas and the template must be set
 * before CreateLanguages.
 */
#include "overlay/core/ui/LanguagePanel.h"

#include "framework/util/SceneObjectExtension.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/ui/LanguageItem.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace DazudodarUvevoro
{
    LanguagePanel::LanguagePanel()
        : k_flagOrder{SystemLanguage::English, SystemLanguage::French,     SystemLanguage::Italian, SystemLanguage::German,
                      SystemLanguage::Spanish, SystemLanguage::Portuguese, SystemLanguage::Polish,  SystemLanguage::Russian}
    {
    }

    void LanguagePanel::CreateLanguages() { CreateLanguages(k_flagOrder); }

    void LanguagePanel::CreateLanguages(const std::vector<SystemLanguage>& languages)
    {
        for (SystemLanguage language : languages)
        {
            const std::string name = ToString(language);
            // The atlas is searched by the text ToString gives for the language, so the sprites
            // must be named after it; without an atlas every language ends in the warning below.
            std::shared_ptr<Platform::Sprite> sprite = m_languagesAtlas ? m_languagesAtlas->GetSprite(name) : nullptr;
            if (!sprite)
            {
                Platform::Log::Warning(CoreFramework::StringFormat::Format("Could not find {0} flag", name));
                continue;
            }
            Platform::GameObject* flag = Platform::Resources::Instantiate(m_languageItemTemplate, m_languagesHolder.Get());
            if (!flag)
            {
                Platform::Log::Error("LanguagePanel: no flag template '" + m_languageItemTemplate + "'");
                // The template is the same for every language, so the loop stops here instead of
                // logging the same error for each.
                return;
            }
            flag->SetName(sprite->Name());
            if (auto* item = flag->GetComponent<LanguageItem>())
            {
                item->Initialise(sprite, language);
                item->OnLanguageSelected.Add(this, &LanguagePanel::OnLanguageSelected);
            }
        }
    }

    bool LanguagePanel::IsLanguagesPanelVisible() const
    {
        Platform::GameObject* panel = m_languagesPanel.Get();
        return panel && panel->IsActiveSelf();
    }

    void LanguagePanel::SetLanguagesPanelVisible(bool visible) { CoreFramework::SceneObjectExtension::SafeSetActive(m_languagesPanel, visible); }

    void LanguagePanel::OnLanguagePressed() { CoreFramework::SceneObjectExtension::SafeToggleActive(m_languagesPanel.Get()); }

    void LanguagePanel::SetLanguage(SystemLanguage language)
    {
        if (Platform::UI::Image* image = m_languageImage.Get())
            image->SetSprite(m_languagesAtlas ? m_languagesAtlas->GetSprite(ToString(language)) : nullptr);
    }

    void LanguagePanel::OnLanguageSelected(SystemLanguage language) { OnLanguageChangeRequested.Invoke(language); }

    void LanguagePanel::SetLanguageButton(Platform::UI::Button* button)
    {
        // The old button is released first, so it no longer toggles the list, and setting the same
        // button twice still leaves one listener.
        if (Platform::UI::Button* old = m_languageButton.Get()) old->OnClick.Remove(this, &LanguagePanel::OnLanguagePressed);
        m_languageButton = button;
        if (button) button->OnClick.Add(this, &LanguagePanel::OnLanguagePressed);
    }
}
