/*
 * Builds the template of a sticker board and drives its covers, its bypass button and its reveal.
 * The template code collects raw pointers in Parts, which SetParts turns into handles, so later
 * calls find out for themselves whether a part still lives. A tap only travels outwards: the
 * button finds the popup, which raises an event, and the listener decides whether to call
 * HideSticker, HideBypass or Reveal. One peel tween and one reveal routine are held at a time, and
 * both are stopped when the popup is destroyed.
 */
#include "game/activities/petting/PopupPettingReward.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TweenUtils.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/PettingModel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_size{900, 1400};
        constexpr Platform::Vector2 k_boardSize{660, 440};
        constexpr Platform::Color k_coverColour{0.95f, 0.78f, 0.3f, 1};
        constexpr Platform::Color k_bypassColour{0.8f, 0.45f, 0.1f, 1};
        constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};
        // The layout below knows just two rows, so three columns give room for six covers. A
        // change here also needs the column offset and the row test in the loop changed.
        constexpr int k_columns = 3;

        // Does nothing when the label is gone, so the setters can be called at any time.
        void SetText(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* live = label.Get()) live->SetText(text);
        }
    }

    void PopupPettingReward::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
            Frame frame = BuildFrame(root, k_size);
            Platform::GameObject& panel = *frame.panel;
            frame.body->GetRectTransform()->SetSizeDelta({k_size.x - 100, 140});
            frame.body->GetRectTransform()->SetAnchoredPosition({0, -250});
            Parts parts;
            parts.animalName = PopupParts::Text(panel, "AnimalName", {0, 520}, {800, 80}, 48);
            // The board: the picture, the covers over it; the animator reveals it whole.
            auto* board = panel.CreateChild("Board")->AddComponent<Platform::UI::RectTransform>();
            board->SetSizeDelta(k_boardSize);
            board->SetAnchoredPosition({0, 170});
            parts.animator = board->GetGameObject().AddComponent<Platform::Animator>();
            parts.animator->SetController(Platform::AnimatorController::Load(k_animationPath));
            parts.animalImage = PopupParts::Picture(board->GetGameObject(), "Picture", {0, 0}, {400, 400});
            Platform::GameObject* covers = board->GetGameObject().CreateChild("Covers");
            covers->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta(k_boardSize);
            // 660 / 3 by 440 / 2 gives square cells of 220.
            const Platform::Vector2 cell{k_boardSize.x / k_columns, k_boardSize.y / 2};
            for (int i = 0; i < PettingModel::k_stickerAmount; ++i)
            {
                // Subtracting 1 centres three columns: x is -220, 0 or 220. Slots 0 to 2 take the
                // upper row at y = 110, the rest the lower at -110. Slot 4 has column 4 % 3 = 1,
                // so it lies at (0, -110).
                const float x = (static_cast<float>(i % k_columns) - 1.0f) * cell.x;
                const float y = (i < k_columns ? 0.5f : -0.5f) * cell.y;
                auto* cover = covers->CreateChild("Sticker" + std::to_string(i))->AddComponent<Platform::UI::RectTransform>();
                // 8 less than the cell leaves covers of 212 with a gap of 8 between neighbours.
                cover->SetSizeDelta({cell.x - 8, cell.y - 8});
                cover->SetAnchoredPosition({x, y});
                cover->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_coverColour);
                auto* press = cover->GetGameObject().AddComponent<Platform::UI::Button>();
                Platform::UI::Label* mark = PopupParts::Text(cover->GetGameObject(), "Mark", {0, 0}, {cell.x - 8, cell.y - 8}, 90);
                mark->SetText("?");
                // The place in this list is the slot number that every later call uses, so the
                // order of creation matters.
                parts.stickers.push_back(cover);
                // The popup component is not on the root yet, so the handler keeps the root and
                // looks the component up when the tap comes.
                Platform::Handle<Platform::GameObject> owner(&root);
                press->OnClick.Add([owner, i] {
                    Platform::GameObject* live = owner.Get();
                    if (auto* popup = live ? live->GetComponent<PopupPettingReward>() : nullptr) popup->OnStickerPressed(i);
                });
            }
            Platform::UI::Label* caption = nullptr;
            // The button's own label comes back as the cost label, so SetBypassCost writes
            // straight onto the button.
            Platform::UI::Button* bypass = BuildButton(panel, "BypassButton", {-210, -k_size.y / 2 + 130}, k_bypassColour, &parts.bypassCost);
            parts.bypassButton = &bypass->GetGameObject();
            Platform::UI::Button* confirm = BuildButton(panel, "ConfirmButton", {210, -k_size.y / 2 + 130}, k_confirmColour, &caption);
            caption->SetText("OK");
            // Added after the loop, when parts already holds every cover for SetParts.
            auto* view = root.AddComponent<PopupPettingReward>();
            view->SetPanel(frame.panel);
            view->SetHeaderLabel(frame.header);
            view->SetBodyLabel(frame.body);
            view->SetConfirmButton(confirm);
            view->SetConfirmButtonLabel(caption);
            view->SetParts(parts);
            // The view exists by now, so this handler can hold it directly, unlike those of the
            // covers.
            Platform::Handle<PopupPettingReward> target(view);
            bypass->OnClick.Add([target] {
                if (PopupPettingReward* popup = target.Get()) popup->OnBypassPressed();
            });
        });
    }

    void PopupPettingReward::SetParts(const Parts& parts)
    {
        m_animator = parts.animator;
        m_animalImage = parts.animalImage;
        m_animalName = parts.animalName;
        m_bypassButton = parts.bypassButton;
        m_bypassCost = parts.bypassCost;
        // Cleared first, so a second call replaces the covers and does not shift the slot numbers.
        m_stickers.clear();
        for (Platform::UI::RectTransform* sticker : parts.stickers) m_stickers.emplace_back(sticker);
    }

    void PopupPettingReward::SetAnimalSprite(const std::string& animalID)
    {
        Platform::UI::Image* image = m_animalImage.Get();
        if (!image) return;
        std::shared_ptr<Platform::Sprite> picture = GameUtils::GetPettingSprite(animalID);
        image->SetSprite(picture);
        // Without a picture the image object is hidden; the next animal that has one shows it
        // again.
        image->GetGameObject().SetActive(picture != nullptr);
    }

    void PopupPettingReward::SetAnimalName(const std::string& text) { SetText(m_animalName, text); }
    void PopupPettingReward::SetBypassCost(const std::string& text) { SetText(m_bypassCost, text); }

    void PopupPettingReward::HideBypass()
    {
        if (Platform::GameObject* button = m_bypassButton.Get()) button->SetActive(false);
    }

    void PopupPettingReward::SetProgress(const PettingModel& model)
    {
        // This only hides. A cover hidden earlier stays hidden even if the model passed now does
        // not hold its slot.
        for (int32_t slot : model.m_stickers) HideStickerImmediate(slot);
    }

    Platform::UI::RectTransform* PopupPettingReward::Sticker(int index) const
    {
        // The negative test comes first, because the cast would turn -1 into a huge index. With
        // six covers, -1 and 6 both give null, and so does a slot whose cover was destroyed.
        if (index < 0 || static_cast<size_t>(index) >= m_stickers.size()) return nullptr;
        return m_stickers[static_cast<size_t>(index)].Get();
    }

    void PopupPettingReward::HideStickerImmediate(int index)
    {
        if (Platform::UI::RectTransform* sticker = Sticker(index)) sticker->GetGameObject().SetActive(false);
    }

    void PopupPettingReward::HideSticker(int index)
    {
        Platform::UI::RectTransform* sticker = Sticker(index);
        if (!sticker) return;
        // All covers share one tween member, so a new peel has to end the one before it or that
        // one would run on with no way to stop it.
        CoreFramework::TweenUtils::Stop(m_tweenSticker, false);
        Platform::Handle<Platform::UI::RectTransform> target(sticker);
        // The getter starts the peel from the present height, so a cover cut off halfway goes on
        // from there and does not jump back to full size. Both functions resolve the handle on
        // each call, as the cover may be destroyed during the second; a lost one reads as 0, the
        // end value.
        m_tweenSticker = Platform::Tweens::To<float>(
            [target] {
                Platform::UI::RectTransform* live = target.Get();
                return live ? live->GetGameObject().GetTransform().LocalScale().y : 0.0f;
            },
            [target](float y) {
                if (Platform::UI::RectTransform* live = target.Get())
                {
                    // Only y changes; x and z are read back and kept, so the cover flattens and
                    // does not shrink evenly.
                    Platform::Vector3 scale = live->GetGameObject().GetTransform().LocalScale();
                    scale.y = y;
                    live->GetGameObject().GetTransform().SetLocalScale(scale);
                }
            },
            0.0f, k_peelTime);
        m_tweenSticker.SetTarget(&sticker->GetGameObject());
        Platform::Handle<PopupPettingReward> self(this);
        // At height 0 the cover is invisible but still active, and IsStickerShown would go on
        // reporting it. Deactivating it finishes the peel and leaves it in the same state as
        // HideStickerImmediate does.
        m_tweenSticker.OnComplete([self, index] {
            if (PopupPettingReward* popup = self.Get()) popup->HideStickerImmediate(index);
        });
    }

    void PopupPettingReward::Reveal(Platform::Action callback)
    {
        // Set before the clip plays, so IsRevealed tells that the reveal has begun, not that it
        // has ended.
        m_revealed = true;
        CoreFramework::GlobalDirector::CancelRoutine(m_revealRoutine);
        m_revealRoutine = CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), k_animReveal, std::move(callback));
    }

    bool PopupPettingReward::IsStickerShown(int index) const
    {
        // Reads the active flag and not the scale: a cover in the middle of its peel still counts
        // as shown.
        Platform::UI::RectTransform* sticker = Sticker(index);
        return sticker && sticker->GetGameObject().IsActiveSelf();
    }

    float PopupPettingReward::StickerScaleY(int index) const
    {
        Platform::UI::RectTransform* sticker = Sticker(index);
        // A slot without a cover gives 0, the same as a cover fully peeled, so this value alone
        // does not tell them apart.
        return sticker ? sticker->GetGameObject().GetTransform().LocalScale().y : 0.0f;
    }

    bool PopupPettingReward::IsBypassShown() const
    {
        Platform::GameObject* button = m_bypassButton.Get();
        return button && button->IsActiveSelf();
    }

    std::string PopupPettingReward::BypassCostText() const
    {
        Platform::UI::Label* label = m_bypassCost.Get();
        return label ? label->GetText() : std::string();
    }

    std::string PopupPettingReward::AnimalNameText() const
    {
        Platform::UI::Label* label = m_animalName.Get();
        return label ? label->GetText() : std::string();
    }

    Platform::UI::Image* PopupPettingReward::AnimalImage() const { return m_animalImage.Get(); }

    void PopupPettingReward::OnDestoy()
    {
        // The routine and the tween are stopped before the base class cleans up, so neither goes
        // on working for a popup that is being destroyed.
        CoreFramework::GlobalDirector::CancelRoutine(m_revealRoutine);
        CoreFramework::TweenUtils::Stop(m_tweenSticker, false);
        PopupView::OnDestoy();
    }
}
