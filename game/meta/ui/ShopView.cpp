#include "game/meta/ui/ShopView.h"

#include "game/meta/ShopLocalDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace Murro
{
    void ShopView::SetParts(Platform::UI::Label* focusLabel, Platform::UI::Button* closeButton)
    {
        m_focusLabel = focusLabel;
        m_closeButton = closeButton;
        if (closeButton) closeButton->OnClick.Add(this, &ShopView::OnClosePressed);
        OnFocusRequested.Add(this, &ShopView::CheckFocus);
    }

    void ShopView::OnDestroy()
    {
        OnFocusRequested.Clear();
        OnCloseRequested.Clear();
    }

    void ShopView::CheckFocus()
    {
        if (!ShopLocalDirector::s_currencyFocus.empty()) m_focus = ShopLocalDirector::s_currencyFocus;
        if (!ShopLocalDirector::s_showPack.empty()) m_pack = ShopLocalDirector::s_showPack;
        ShowFocus();
    }

    void ShopView::OnClosePressed() { OnCloseRequested.Invoke(); }

    std::string ShopView::ShownText() const
    {
        Platform::UI::Label* label = m_focusLabel.Get();
        return label ? label->GetText() : std::string();
    }

    void ShopView::ShowFocus()
    {
        Platform::UI::Label* label = m_focusLabel.Get();
        if (!label) return;
        std::string text = "Opened on: " + (m_focus.empty() ? std::string("the first page") : m_focus);
        if (!m_pack.empty()) text += "\nPack: " + m_pack;
        label->SetText(text);
    }
}
