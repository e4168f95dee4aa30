/*
 * Writes a shop product's texts to its tile's labels, skipping labels that are not set.
 */
#include "game/meta/ui/IAPProductView.h"

#include "platform/ui/Label.h"

namespace Murro
{
    namespace
    {
        void Show(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* target = label.Get()) target->SetText(text);
        }
    }

    // The name is also kept as a string, so NameText and the pack's information popup have it even
    // when the tile has no name label.
    void IAPProductView::SetName(const std::string& text)
    {
        m_nameString = text;
        Show(m_name, text);
    }

    void IAPProductView::SetDescription(const std::string& text) { Show(m_description, text); }
    void IAPProductView::SetReward(const std::string& text) { Show(m_reward, text); }
    void IAPProductView::SetPrice(const std::string& text) { Show(m_price, text); }

    std::string IAPProductView::RewardText() const
    {
        Platform::UI::Label* label = m_reward.Get();
        return label ? label->GetText() : std::string();
    }
}
