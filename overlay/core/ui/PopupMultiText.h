#pragma once

#include "framework/ui/PopupView.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Platform::UI
{
    class Button;
}

namespace DazudodarUvevoro
{
    // A popup that pages through body texts: next (or the back key) shows
    // the next one, and stepping past the last closes it. The template's
    // texts are keys of the "Game" category; texts added later are shown as
    // they are.
    class PopupMultiText : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupMultiText, "DazudodarUvevoro.PopupMultiText")

        // Puts the text of that place in the body; nothing outside the list.
        void ShowPanel(int index);
        // Appends the text unlocalised; the first text of the list shows at once.
        void AddPanelText(const std::string& text);
        // The confirm sound, then the next text.
        void OnNextPanelPressed();
        void ShowNextPanel();

        int Index() const { return m_index; }
        const std::vector<std::string>& Texts() const { return m_textList; }

        // What the template sets.
        void PresetTexts(std::vector<std::string> keys) { m_textList = std::move(keys); }
        void PresetIndex(int index) { m_index = index; }
        void SetNextButton(Platform::UI::Button* button);

    protected:
        void InitialiseInternal() override;
        void OnBackPressed() override;

    private:
        std::vector<std::string> m_textList;
        int m_index = 0;
        Platform::Handle<Platform::UI::Button> m_nextButton;
    };
}
