/*
 * Fills in and switches the parts of the baby's panel, and passes a transfer press on as an event.
 * The setters write labels, the progress bar and active flags through handles, while the getters
 * read the same objects back, so no separate copy of what is shown is kept here. ShowStage picks
 * the buttons, and ShowFeedAll and EnableTransferButton then refine that choice.
 */
#include "game/world/enclosure/BabyItemView.h"

#include "framework/ui/ProgressBar.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/AnimalData.h"
#include "game/world/enclosure/PanelParts.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void BabyItemView::Initialise(const AnimalData& animalData) { PanelParts::SetText(m_name, GameTextIdentifiers::LocaliseBaby(animalData.m_id)); }

    void BabyItemView::SetFeedProgress(int32_t amount, int32_t max)
    {
        CoreFramework::ProgressBar* bar = m_feedProgress.Get();
        if (!bar) return;
        // The cast keeps the fraction, so 3 of 4 fills the bar to 0.75 where integer division
        // would give 0. A max of zero or less counts as full and avoids dividing by zero.
        bar->TweenToProgress(max > 0 ? static_cast<float>(amount) / static_cast<float>(max) : 1.0f, 1.0f, 0.0f, Platform::Action());
        if (Platform::UI::Label* text = bar->Text()) text->SetText(CoreFramework::StringFormat::Format(k_progressFormat, amount, max));
    }

    void BabyItemView::SetFeedText(const std::string& text) { PanelParts::SetText(m_feedCost, text); }
    void BabyItemView::SetFeedTimer(const std::string& text) { PanelParts::SetText(m_feedTimer, text); }

    void BabyItemView::ShowFeedAll(const std::string& text)
    {
        PanelParts::SetActive(m_feedAllHolder, !text.empty());
        PanelParts::SetText(m_feedAllCost, text);
    }

    void BabyItemView::EnableTransferButton(bool enable) { PanelParts::SetActive(m_transferCover, !enable); }
    void BabyItemView::ShowStage(Stage stage)
    {
        PanelParts::SetActive(m_feedButton, stage == Stage::Hungry);
        // Feed all is switched off here but not on, because being hungry is not enough:
        // ShowFeedAll decides by its text.
        if (stage != Stage::Hungry) PanelParts::SetActive(m_feedAllHolder, false);
        PanelParts::SetActive(m_wakeButton, stage == Stage::Asleep);
        PanelParts::SetActive(m_releaseButton, stage == Stage::Grown);
        PanelParts::SetActive(m_transferButton, stage == Stage::Grown);
    }

    // Tests each object's own active flag and leaves m_holder out of it, so stage buttons can be
    // listed while the panel itself is hidden.
    std::vector<std::string> BabyItemView::ShownButtons() const
    {
        std::vector<std::string> shown;
        for (const auto* handle : {&m_feedButton, &m_feedAllHolder, &m_wakeButton, &m_releaseButton, &m_transferButton})
            if (const Platform::GameObject* button = handle->Get(); button && button->IsActiveSelf()) shown.push_back(button->GetName());
        return shown;
    }

    void BabyItemView::Show(bool show) { PanelParts::SetActive(m_holder, show); }

    void BabyItemView::OnTransferPressed()
    {
        // The cover is the state: EnableTransferButton(false) activates it, and from then on the
        // same press raises the refusal event.
        if (IsTransferCovered()) OnCannotTransferRequested.Invoke();
        else OnTransferRequested.Invoke();
    }

    bool BabyItemView::IsShown() const { return PanelParts::IsActive(m_holder); }
    bool BabyItemView::IsFeedAllShown() const { return PanelParts::IsActive(m_feedAllHolder); }
    bool BabyItemView::IsTransferCovered() const { return PanelParts::IsActive(m_transferCover); }
    std::string BabyItemView::NameText() const { return PanelParts::Text(m_name); }
    std::string BabyItemView::FeedText() const { return PanelParts::Text(m_feedCost); }
    std::string BabyItemView::FeedTimerText() const { return PanelParts::Text(m_feedTimer); }
    std::string BabyItemView::FeedAllText() const { return PanelParts::Text(m_feedAllCost); }

    std::string BabyItemView::ProgressText() const
    {
        const CoreFramework::ProgressBar* bar = m_feedProgress.Get();
        const Platform::UI::Label* text = bar ? bar->Text() : nullptr;
        return text ? text->GetText() : std::string();
    }

    void BabyItemView::OnDestroy()
    {
        if (CoreFramework::ProgressBar* bar = m_feedProgress.Get()) bar->StopTween();
    }
}
