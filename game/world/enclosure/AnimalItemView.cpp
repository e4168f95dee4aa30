/*
 * Fills the adult's panel from its species data and turns button presses into events. The caller
 * passes in finished texts and flags, and whether breeding or upgrading is allowed is decided
 * outside. A barred button has no stored flag: the Enable methods switch a cover object, and the
 * press handlers and queries read that same object back. The queries therefore report what the
 * panel's objects hold at that moment.
 */
#include "game/world/enclosure/AnimalItemView.h"

#include "game/activities/FindLocalDirector.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/AnimalData.h"
#include "game/world/enclosure/PanelParts.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace Murro
{
    void AnimalItemView::Initialise(const AnimalData& animalData, int32_t active, const std::string& tokenDisplay)
    {
        // A mythical animal is named through its regular ID, so both forms share one name and the
        // mythical badge tells them apart.
        PanelParts::SetText(m_name, GameTextIdentifiers::LocaliseAnimal(AnimalData::GetRegularID(animalData.m_id)));
        PanelParts::SetText(m_rate, animalData.m_rateMinutes);
        PanelParts::SetActive(m_mythical, AnimalData::IsMythical(animalData.m_id));
        PanelParts::SetText(m_tokensAmount, tokenDisplay);
        // While no animal of the day is set the badge stays off, since an empty value is ruled out
        // before the comparison.
        PanelParts::SetActive(m_featured, !FindLocalDirector::s_animalOfTheDay.empty() && FindLocalDirector::s_animalOfTheDay == animalData.m_id);
        PopupParts::Show(m_print.Get(), GameUtils::GetPrintSprite(animalData.m_id));
        // Return needs at least one active animal: 0 hides the button, 1 or more shows it.
        ShowReturnButton(active > 0);
    }

    void AnimalItemView::SetWakeUpText(const std::string& text) { PanelParts::SetText(m_wakeUpText, text); }
    // Inverted, because enabling means hiding the cover. The button itself is not touched, so a
    // press still arrives while it is covered and goes to the "cannot" event.
    void AnimalItemView::EnableBreedButton(bool enable) { PanelParts::SetActive(m_breedCover, !enable); }
    void AnimalItemView::EnableUpgradeButton(bool enable) { PanelParts::SetActive(m_upgradeCover, !enable); }
    void AnimalItemView::ShowReturnButton(bool show) { PanelParts::SetActive(m_returnButton, show); }

    // The covers are left as they are, so a button shown again keeps its earlier barred state.
    void AnimalItemView::ShowStateButtons(bool awake, bool asleep)
    {
        PanelParts::SetActive(m_breedButton, awake);
        PanelParts::SetActive(m_upgradeButton, awake);
        PanelParts::SetActive(m_wakeButton, asleep);
    }

    std::vector<std::string> AnimalItemView::ShownButtons() const
    {
        std::vector<std::string> shown;
        for (const auto* handle : {&m_breedButton, &m_upgradeButton, &m_wakeButton})
            if (const Platform::GameObject* button = handle->Get(); button && button->IsActiveSelf()) shown.push_back(button->GetName());
        return shown;
    }

    void AnimalItemView::Show(bool show) { PanelParts::SetActive(m_holder, show); }
    bool AnimalItemView::IsShown() const { return PanelParts::IsActive(m_holder); }

    void AnimalItemView::OnBreedPressed()
    {
        if (IsBreedCovered()) OnCannotBreedRequested.Invoke();
        else OnBreedRequested.Invoke();
    }

    void AnimalItemView::OnUpgradePressed()
    {
        if (IsUpgradeCovered()) OnCannotUpgradeRequested.Invoke();
        else OnUpgradeRequested.Invoke();
    }

    bool AnimalItemView::IsBreedCovered() const { return PanelParts::IsActive(m_breedCover); }
    bool AnimalItemView::IsUpgradeCovered() const { return PanelParts::IsActive(m_upgradeCover); }
    bool AnimalItemView::IsReturnShown() const { return PanelParts::IsActive(m_returnButton); }
    bool AnimalItemView::IsMythicalShown() const { return PanelParts::IsActive(m_mythical); }
    bool AnimalItemView::IsFeaturedShown() const { return PanelParts::IsActive(m_featured); }
    std::string AnimalItemView::NameText() const { return PanelParts::Text(m_name); }
    std::string AnimalItemView::TokensText() const { return PanelParts::Text(m_tokensAmount); }
    std::string AnimalItemView::RateText() const { return PanelParts::Text(m_rate); }
    std::string AnimalItemView::WakeUpText() const { return PanelParts::Text(m_wakeUpText); }
}
