/*
 * Keeps a label filled with the text of a key. Start waits for the global director,
 * OnDirectorReady then fetches the localisation service and listens for language changes, and each
 * change passes the stored key through SetTextKey again. The plain service pointer is kept from
 * then until OnDestroy, which also ends the listening.
 */
#include "overlay/core/ui/LocalisedTextUI.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/LocalisationService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void LocalisedTextUI::Start()
    {
        if (m_category.empty()) m_category = LocalisedTextIdentifiers::k_categoryFramework;
        if (!m_textComponent) m_textComponent = GetComponent<Platform::UI::Label>();
        Platform::Handle<LocalisedTextUI> self(this);
        // The call may come after this component is destroyed, hence the handle instead of a plain
        // this.
        CoreFramework::GlobalDirector::CallWhenReady([self] {
            if (LocalisedTextUI* label = self.Get()) label->OnDirectorReady();
        });
    }

    void LocalisedTextUI::OnDestroy()
    {
        if (!m_localisationService) return;
        // The service goes with the global director; at its disposal there is nothing to leave.
        if (CoreFramework::GlobalDirector::FindService<LocalisationService>() == m_localisationService)
            m_localisationService->OnLanguageChanged.Remove(this, &LocalisedTextUI::OnLanguageChanged);
        m_localisationService = nullptr;
    }

    void LocalisedTextUI::OnDirectorReady()
    {
        m_localisationService = CoreFramework::GlobalDirector::Service<LocalisationService>();
        if (!m_localisationService) return;
        m_localisationService->OnLanguageChanged.Add(this, &LocalisedTextUI::OnLanguageChanged);
        // A load that finished before the listener was added is not announced to it, so its text
        // is shown now.
        if (m_localisationService->IsLoaded()) OnLanguageChanged();
    }

    void LocalisedTextUI::OnLanguageChanged() { SetTextKey(m_textKey); }

    void LocalisedTextUI::SetTextKey(const std::string& key)
    {
        m_textKey = key;
        if (!key.empty() && m_localisationService) SetText(Text(key));
    }

    void LocalisedTextUI::SetText(std::string_view text) { CoreFramework::TextExtension::SafeText(m_textComponent.Get(), text); }

    void LocalisedTextUI::Initialise(const std::string& category, const std::string& key)
    {
        // The category goes first, because SetTextKey looks the key up in m_category at once.
        m_category = category;
        SetTextKey(key);
    }

    std::string LocalisedTextUI::Text(const std::string& key) const
    {
        return m_localisationService ? m_localisationService->GetText(m_category, key) : key;
    }
}
