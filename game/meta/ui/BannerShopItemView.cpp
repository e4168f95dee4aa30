/*
 * Builds the cell of the banner shop's grid in code and fills it from a banner's data. The
 * registered template creates the pictures, labels and button and stores handles to them in the
 * view; Initialise later writes the price, flag and event mark through those handles and fires the
 * first state. From then on the look changes through animator triggers, which are also kept in a
 * list. A tap travels from the button to OnPressed and out through the cell's event, changing
 * nothing in the cell itself.
 */
#include "game/meta/ui/BannerShopItemView.h"

#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/BannerData.h"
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
        // Adds a flat coloured rectangle as a child, placed relative to its parent. It is no
        // raycast target, so the shade, the event mark and the frame stay out of the hit test for
        // the cell's button.
        Platform::GameObject* Mark(Platform::GameObject& root, const std::string& name, Platform::Vector2 size, Platform::Vector2 at,
                                   Platform::Color colour)
        {
            Platform::GameObject* mark = root.CreateChild(name);
            auto* rect = mark->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(at);
            auto* image = mark->AddComponent<Platform::UI::Image>();
            image->SetColor(colour);
            image->SetRaycastTarget(false);
            return mark;
        }
    }

    void BannerShopItemView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(k_templatePath, [](Platform::GameObject& root) {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({300, 380});
            auto* background = root.AddComponent<Platform::UI::Image>();
            background->SetColor({0.95f, 0.93f, 0.86f, 1});
            auto* view = root.AddComponent<BannerShopItemView>();
            auto* button = root.AddComponent<Platform::UI::Button>();
            // The click handler holds a handle instead of the raw pointer, so a click that arrives
            // after the view is gone finds null and does nothing.
            Platform::Handle<BannerShopItemView> self(view);
            button->OnClick.Add([self] {
                if (BannerShopItemView* live = self.Get()) live->OnPressed();
            });
            view->m_bannerImage = PopupParts::Picture(root, "Flag", {0, 40}, {240, 240});
            view->m_cost = PopupParts::Text(root, "Cost", {0, -140}, {280, 60}, 34);
            // For sale: a shade over the flag and a padlock.
            Platform::GameObject* locked = Mark(root, "Locked", {270, 260}, {0, 40}, {0.1f, 0.1f, 0.1f, 0.45f});
            // Placed relative to the shade, not the cell: 100 + 35 = 135 is half its width of 270
            // and 95 + 35 = 130 half its height of 260, so the padlock sits flush in the lower
            // right corner. Resizing the shade means moving it too.
            PopupParts::Show(PopupParts::Picture(*locked, "Padlock", {100, -95}, {70, 70}), GameUtils::GetIconSprite("Padlock"));
            Platform::GameObject* event = Mark(root, "SpecialEvent", {90, 60}, {-95, 150}, {0.85f, 0.3f, 0.55f, 1});
            PopupParts::Text(*event, "Star", {0, 0}, {90, 60}, 40)->SetText("\u2605");
            // Hidden until Initialise reads the banner's own flag.
            event->SetActive(false);
            // The frame of the banner on the pole: four edges round the cell.
            Platform::GameObject* selected = root.CreateChild("Selected");
            selected->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({300, 380});
            const Platform::Color gold{0.95f, 0.75f, 0.2f, 1};
            // Each edge is 12 thick and lies just inside the 300 by 380 cell: 190 - 6 = 184 for
            // top and bottom, 150 - 6 = 144 for the sides.
            Mark(*selected, "Top", {300, 12}, {0, 184}, gold);
            Mark(*selected, "Bottom", {300, 12}, {0, -184}, gold);
            Mark(*selected, "Left", {12, 380}, {-144, 0}, gold);
            Mark(*selected, "Right", {12, 380}, {144, 0}, gold);
            selected->SetActive(false);
            view->m_specialEventObject = event;
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(k_animationPath));
            // Without this the view has no animator, and TriggerState would record states that
            // never show.
            view->SetFSMAnimator(animator);
        });
    }

    void BannerShopItemView::Initialise(std::shared_ptr<BannerData> bannerData, const std::string& state)
    {
        m_bannerData = std::move(bannerData);
        // Without data nothing is drawn and no trigger fires, so the cell keeps its previous look.
        if (!m_bannerData) return;
        if (Platform::UI::Label* cost = m_cost.Get()) cost->SetText(GameTextIdentifiers::LocaliseCost(m_bannerData->m_cost));
        if (Platform::UI::Image* image = m_bannerImage.Get())
        {
            std::shared_ptr<Platform::Sprite> flag = GameUtils::GetBannerSprite(m_bannerData->m_id);
            // A banner without a sprite hides the image instead of showing an empty one. The test
            // has to precede the move below, which leaves the pointer empty.
            image->GetGameObject().SetActive(flag != nullptr);
            image->SetSprite(std::move(flag));
        }
        if (Platform::GameObject* mark = m_specialEventObject.Get()) mark->SetActive(m_bannerData->m_specialEvent);
        TriggerState(state);
    }

    void BannerShopItemView::TriggerState(const std::string& state)
    {
        // Recorded before the animator is looked up, so the list also holds triggers fired while
        // there is none.
        m_triggers.push_back(state);
        if (Platform::Animator* animator = m_fsmAnimator.Get()) animator->SetTrigger(state);
    }

    std::string BannerShopItemView::CostText() const
    {
        Platform::UI::Label* cost = m_cost.Get();
        return cost ? cost->GetText() : std::string();
    }

    bool BannerShopItemView::IsSpecialEventShown() const
    {
        Platform::GameObject* mark = m_specialEventObject.Get();
        // Reads the mark's own active flag, so the answer does not depend on whether the cell's
        // parents are active.
        return mark && mark->IsActiveSelf();
    }
}
