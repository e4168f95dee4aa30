/*
 * Builds the daily reward popup and fills it in. RegisterTemplate registers a builder that lays
 * seven slots on the panel and stores them in day order; SetRewards later walks those slots,
 * giving each its reward, day number and state. The current day must be set before SetRewards,
 * which reads it once and does not follow later changes.
 */
#include "game/meta/DailyRewardView.h"

#include "framework/ui/PopupService.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/ToastHint.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        // Wide enough for four slots: their centres reach 345 either side of the middle and half a
        // slot adds 105, so the row spans 900 of the 980.
        constexpr Platform::Vector2 k_popupSize{980, 1200};
        constexpr Platform::Vector2 k_slotSize{210, 280};
        constexpr int k_slots = 7;
        constexpr const char* k_header = "DailyRewardHeader";

        RewardView* Slot(Platform::GameObject& parent, Platform::Vector2 position)
        {
            Platform::GameObject* slot = PanelPrefabs::Box(parent, "Day", position, k_slotSize, {0.93f, 0.9f, 0.82f, 1});
            // Today's frame (the first child, drawn behind the rest), and the tick of a day done.
            Platform::GameObject* glow = PanelPrefabs::Box(*slot, "Glow", {0, 0}, {k_slotSize.x + 16, k_slotSize.y + 16}, {1, 0.8f, 0.2f, 1});
            // The frame is 8 units larger than the slot on each side, and must not catch touches
            // meant for what lies around or over it.
            glow->GetComponent<Platform::UI::Image>()->SetRaycastTarget(false);
            glow->SetActive(false);
            auto* view = slot->AddComponent<RewardView>();
            view->m_descriptionText = PopupParts::Text(*slot, "Day", {0, 105}, {200, 50}, 30);
            view->m_rewardImage = PopupParts::Picture(*slot, "Picture", {0, 15}, {110, 110});
            view->m_rewardText = PopupParts::Text(*slot, "Amount", {0, -90}, {200, 60}, 38);
            // Created after the picture and at the same position, so the tick is drawn over it.
            Platform::UI::Label* done = PopupParts::Text(*slot, "Done", {0, 15}, {200, 120}, 90);
            done->SetText("\u2713");
            done->GetGameObject().SetActive(false);
            auto* animator = slot->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(DailyRewardView::k_animationPath));
            view->m_animator = animator;
            return view;
        }
    }

    void DailyRewardView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Information<DailyRewardView>(root, k_popupSize, frame);
            view->SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_header));
            // The slots go straight on the panel, so the frame's body text is not needed.
            frame.body->GetGameObject().SetActive(false);
            // Four days on the first row, three on the second.
            for (int i = 0; i < k_slots; ++i)
            {
                const int row = i < 4 ? 0 : 1;
                const int column = row == 0 ? i : i - 4;
                const int count = row == 0 ? 4 : 3;
                // Centres each row on x = 0 with 230 between slots: four give -345, -115, 115 and
                // 345, three give -230, 0 and 230.
                const float x = (static_cast<float>(column) - static_cast<float>(count - 1) / 2.0f) * 230.0f;
                const float y = row == 0 ? 200.0f : -110.0f;
                // The order of insertion is the day order that SetRewards relies on.
                view->m_rewards.emplace_back(Slot(*frame.panel, {x, y}));
            }
        });
    }

    void DailyRewardView::SetRewards(const std::vector<std::optional<CoreFramework::CurrencyItem>>& rewards)
    {
        const int32_t n = static_cast<int32_t>(m_rewards.size());
        // Guards the remainder and division by n below.
        if (n == 0) return;
        // The day may lie beyond the first round: day 9 of 7 slots marks slot 2.
        const int32_t current = m_currentDay % n;
        for (int32_t i = 0; i < n && static_cast<size_t>(i) < rewards.size(); ++i)
        {
            RewardView* slot = m_rewards[static_cast<size_t>(i)].Get();
            if (!slot) continue;
            const auto& reward = rewards[static_cast<size_t>(i)];
            slot->SetReward(reward ? &*reward : nullptr);
            // The surprise day: a wrapped gift and its word, not an empty tile.
            if (!reward)
            {
                // Set after SetReward, so that the gift and its word have the last say on this
                // slot.
                slot->SetRewardImage(GameUtils::GetIconSprite(k_surpriseIcon));
                if (Platform::UI::Label* text = slot->m_rewardText.Get()) text->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_textSurprise));
            }
            // The template's picture waits hidden for a sprite.
            if (Platform::UI::Image* image = slot->m_rewardImage.Get()) image->GetGameObject().SetActive(image->GetSprite() != nullptr);
            // Numbers continue over the rounds: with current day 9 and 7 slots, the labels run
            // from 8 to 14.
            slot->SetRewardDescription(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_textDay, i + n * (m_currentDay / n) + 1));
            // Slots after the current one are given no state here and keep the one they have.
            if (i == current) slot->SetState(k_stateCurrent);
            else if (i < current) slot->SetState(k_stateDone);
        }
    }
}
