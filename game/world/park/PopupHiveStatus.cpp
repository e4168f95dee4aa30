/*
 * Builds the hive popup's template and fills it from a beekeeping model. The template builder
 * creates the widgets and passes them to SetParts, which keeps them as handles. InitialiseInternal
 * looks up the settings, and Initialise then writes the progress, the captions and the locked
 * state. A harvest press closes the popup and raises OnCollectRequested; granting the reward is
 * left to whoever listens.
 */
#include "game/world/park/PopupHiveStatus.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    // The builder runs for each popup made from the template, so everything it wires up belongs to
    // that one instance.
    void PopupHiveStatus::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Information<PopupHiveStatus>(root, {900, 1000}, frame);
            view->SetHeaderText(LocalisationExtension::LocaliseGame("HiveStatusHeader"));
            Platform::GameObject& panel = *frame.panel;
            Parts parts;
            Platform::GameObject* bar = panel.CreateChild("HoneyBar");
            auto* barRect = bar->AddComponent<Platform::UI::RectTransform>();
            barRect->SetSizeDelta({640, 70});
            barRect->SetAnchoredPosition({0, 160});
            bar->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color(0.85f, 0.8f, 0.7f));
            Platform::GameObject* fill = bar->CreateChild("Fill");
            fill->AddComponent<Platform::UI::RectTransform>()->Stretch();
            parts.honeyFill = fill->AddComponent<Platform::UI::Image>();
            parts.honeyFill->SetColor(Platform::Color(0.98f, 0.72f, 0.1f));
            // With a horizontal fill, SetFillAmount shows a share of the stretched image instead
            // of resizing it.
            parts.honeyFill->SetFillMethod(Platform::UI::Image::FillMethod::Horizontal);
            parts.honeyText = PopupParts::Text(*bar, "HoneyText", {0, 0}, {640, 70}, 40);
            parts.beesText = PopupParts::Text(panel, "BeesText", {0, 40}, {760, 90}, 44);
            Platform::UI::Label* caption = nullptr;
            Platform::UI::Button* harvest =
                CoreFramework::PopupView::BuildButton(panel, "HarvestButton", {0, -160}, PopupParts::k_confirmColour, &caption);
            parts.harvestText = caption;
            // The button's listener goes through a handle, so a click after the popup is destroyed
            // is ignored.
            Platform::Handle<PopupHiveStatus> self(view);
            harvest->OnClick.Add([self] {
                if (PopupHiveStatus* live = self.Get()) live->OnCollectPressed();
            });
            // Over the harvest button while the pot is not full: it takes the press and does nothing.
            Platform::UI::Label* lockedCaption = nullptr;
            // Placed at the same spot as the harvest button so that it covers it. It gets no click
            // listener, and Initialise switches it on or off.
            Platform::UI::Button* locked =
                CoreFramework::PopupView::BuildButton(panel, "LockedButton", {0, -160}, Platform::Color(0.6f, 0.6f, 0.6f), &lockedCaption);
            parts.lockedButton = &locked->GetGameObject();
            parts.lockedText = lockedCaption;
            view->SetParts(parts);
        });
    }

    // Parts carries raw pointers only for the hand-over; as handles, widgets that are destroyed
    // later read as null, which the other methods check for.
    void PopupHiveStatus::SetParts(const Parts& parts)
    {
        m_honeyProgress = Platform::Handle<Platform::UI::Image>(parts.honeyFill);
        m_honeyText = Platform::Handle<Platform::UI::Label>(parts.honeyText);
        m_beesText = Platform::Handle<Platform::UI::Label>(parts.beesText);
        m_lockedButton = Platform::Handle<Platform::GameObject>(parts.lockedButton);
        m_harvestText = Platform::Handle<Platform::UI::Label>(parts.harvestText);
        m_lockedText = Platform::Handle<Platform::UI::Label>(parts.lockedText);
    }

    void PopupHiveStatus::InitialiseInternal()
    {
        m_settingsService = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
    }

    // Takes a snapshot: the model is not kept, so a change in honey or bees shows only after
    // another call. Each widget is checked on its own, so a missing one does not stop the rest
    // from being filled.
    void PopupHiveStatus::Initialise(const BeekeepingModel& model)
    {
        // The cast forces a fractional division: half of k_maxHoney gives 0.5, where whole numbers
        // would give 0.
        if (Platform::UI::Image* fill = m_honeyProgress.Get()) fill->SetFillAmount(static_cast<float>(model.m_honey) / BeekeepingService::k_maxHoney);
        if (Platform::UI::Label* label = m_honeyText.Get()) label->SetText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_honeyProgress, model.m_honey));
        if (Platform::UI::Label* label = m_beesText.Get())
            label->SetText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_beeProgress, model.m_bees, BeekeepingService::k_maxBees));
        // Without the settings service the captions fall back to 20 premium. The reward is only
        // worded here, on both buttons, and not paid.
        const CoreFramework::CurrencyItem reward = m_settingsService ? m_settingsService->HiveReward() : CoreFramework::CurrencyItem("premium", 20);
        const std::string rewardText = GameTextIdentifiers::LocaliseReward(reward);
        if (Platform::UI::Label* label = m_lockedText.Get()) label->SetText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_hiveLockedButton, rewardText));
        if (Platform::UI::Label* label = m_harvestText.Get()) label->SetText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_harvestButton, rewardText));
        // The cover goes exactly when the honey reaches k_maxHoney; one unit less still locks the
        // harvest.
        if (Platform::GameObject* locked = m_lockedButton.Get()) locked->SetActive(model.m_honey < BeekeepingService::k_maxHoney);
    }

    // The dismissal is requested before the event is raised, so listeners run with this popup
    // already asked to close.
    void PopupHiveStatus::OnCollectPressed()
    {
        PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        RequestDismiss();
        OnCollectRequested.Invoke();
    }

    // Reads the cover's own active flag, so the answer does not depend on whether its parents are
    // shown. A missing cover counts as unlocked.
    bool PopupHiveStatus::IsLocked() const
    {
        Platform::GameObject* locked = m_lockedButton.Get();
        return locked && locked->IsActiveSelf();
    }

    // Read back from the image, so it is the amount last shown and not the model's current honey;
    // 0 when the image is gone.
    float PopupHiveStatus::HoneyProgress() const
    {
        Platform::UI::Image* fill = m_honeyProgress.Get();
        return fill ? fill->FillAmount() : 0.0f;
    }
}
