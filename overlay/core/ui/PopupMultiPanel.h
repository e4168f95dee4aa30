#pragma once

#include "framework/ui/PopupView.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Platform::UI
{
    class Button;
}

namespace DazudodarUvevoro
{
    // A popup that pages through panels with next and previous (the game's
    // tutorial view derives from it): the back key goes on like next, and
    // stepping past the last panel closes it; stepping back never does. In
    // additive mode the earlier panels stay shown.
    class PopupMultiPanel : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupMultiPanel, "DazudodarUvevoro.PopupMultiPanel")

        // Shows the panel (and, additive, those before it); hides the rest.
        void ShowPanel(int index);
        // The confirm sound, then the next panel.
        void OnNextPanelPressed();
        void ShowNextPanel();
        // The confirm sound, then the previous panel (the first stays).
        void OnPreviousPanelPressed();
        void ShowPreviousPanel();

        int Index() const { return m_index; }

        // What the template sets.
        bool m_additive = false;
        std::vector<Platform::Handle<Platform::GameObject>> m_panelList;
        void PresetIndex(int index) { m_index = index; }
        // The buttons' clicks go to OnNextPanelPressed and OnPreviousPanelPressed.
        void SetNextButton(Platform::UI::Button* button);
        void SetPreviousButton(Platform::UI::Button* button);

    protected:
        void InitialiseInternal() override;
        void OnBackPressed() override;

    private:
        int m_index = 0;
        Platform::Handle<Platform::UI::Button> m_nextButton;
        Platform::Handle<Platform::UI::Button> m_previousButton;
    };
}
