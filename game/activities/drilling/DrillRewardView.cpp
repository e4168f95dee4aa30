/*
 * Builds the reward popup out of code and fills it for one reward, either a species' samples or a
 * currency. RegisterTemplate makes the parts and hands them to SetParts, which keeps them as
 * handles, so the later methods test a part before they touch it. After one of the two Initialise
 * methods has chosen the card or the icon, the backing and the pips are set; the count on the card
 * waits for TweenProgress. That tween outlives the call that starts it, so both dismissal and
 * destruction stop it.
 */
#include "game/activities/drilling/DrillRewardView.h"

#include "framework/ui/PopupService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/drilling/SampleItemView.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/ToastHint.h"
#include "game/world/WorldArt.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_size{900, 1100};
        // Distance between pip centres. The widest dot is 52, so neighbours stay 4 apart; a
        // spacing below 52 would make them overlap.
        constexpr float k_pipSpacing = 56;

        // One pip: a dim dot, the lit dot over it, and the mythical ring.
        PipView* BuildPip(Platform::GameObject& holder, int index, int total)
        {
            Platform::GameObject* pip = holder.CreateChild("Pip" + std::to_string(index));
            auto* rect = pip->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({44, 44});
            // Centres the row on the holder, whatever the total: three pips stand at -56, 0 and
            // 56, two at -28 and 28.
            rect->SetAnchoredPosition({(static_cast<float>(index) - static_cast<float>(total - 1) / 2) * k_pipSpacing, 0});
            auto* dim = pip->AddComponent<Platform::UI::Image>();
            dim->SetSprite(WorldArt::Disc());
            dim->SetColor({0.7f, 0.7f, 0.7f, 1});
            dim->SetRaycastTarget(false);
            auto dot = [pip](const std::string& name, Platform::Vector2 size, Platform::Color colour) {
                Platform::GameObject* object = pip->CreateChild(name);
                object->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta(size);
                auto* image = object->AddComponent<Platform::UI::Image>();
                // Round as the slot it lights; shown as the samples come in.
                image->SetSprite(WorldArt::Disc());
                image->SetColor(colour);
                image->SetRaycastTarget(false);
                object->AddComponent<Platform::UI::HiddenOnPurpose>();
                object->SetActive(false);
                return object;
            };
            auto* view = pip->AddComponent<PipView>();
            // The larger disc is made before the smaller one so that it lies beneath and shows as
            // a ring, (52 - 36) / 2 = 8 wide on each side.
            view->m_mythical = dot("Mythical", {52, 52}, {0.75f, 0.45f, 0.95f, 1});
            view->m_iconOn = dot("On", {36, 36}, {0.3f, 0.7f, 0.35f, 1});
            return view;
        }

        void Set(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* live = label.Get()) live->SetText(text);
        }
    }

    void DrillRewardView::RegisterTemplate()
    {
        // The key ends in the same ID that the scene controller queues the popup by, so the two
        // have to change together.
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Information<DrillRewardView>(root, k_size, frame);
            frame.header->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_keyHeader));
            Parts parts;
            parts.backing = PopupParts::Picture(*frame.panel, "Backing", {0, 80}, {820, 700});
            SampleItemView* card = SampleItemView::Build(*frame.panel, "SampleItem", {0, 120});
            // The reward only shows the card: its incubator buttons stay hidden.
            if (Platform::GameObject* buttons = card->m_buttonHolder.Get()) buttons->SetActive(false);
            parts.sampleItem = card;
            parts.nameText = PopupParts::Text(*frame.panel, "NameText", {0, 420}, {800, 70}, 44);
            // The icon takes nearly the same place as the card, which is why each Initialise
            // method hides the one it does not use.
            parts.iconImage = PopupParts::Picture(*frame.panel, "Icon", {0, 140}, {320, 320});
            parts.amountText = PopupParts::Text(*frame.panel, "AmountText", {0, -220}, {600, 100}, 72);
            Platform::GameObject* pips = frame.panel->CreateChild("PipHolder");
            pips->AddComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({0, -330});
            parts.pipHolder = pips;
            view->SetParts(parts);
            // The appear binding: the popup's presentation has ended.
            Platform::Handle<DrillRewardView> self(view);
            // OnAppeared passes the event on as OnPopupShown, where the scene controller starts
            // the count or the flying coins.
            view->OnPopupPresented.Add([self](CoreFramework::PopupView*) {
                if (DrillRewardView* live = self.Get()) live->OnAppeared();
            });
        });
    }

    void DrillRewardView::SetParts(const Parts& parts)
    {
        m_backing = parts.backing;
        m_sampleItem = parts.sampleItem;
        m_nameText = parts.nameText;
        m_iconImage = parts.iconImage;
        m_amountText = parts.amountText;
        m_pipHolder = parts.pipHolder;
    }

    // The scene controller calls this before it adds the new tokens, so a total read here is still
    // the old one. A reward of 5 reads "+5".
    void DrillRewardView::InitialiseSample(const std::string& animalID, int32_t reward)
    {
        if (SampleItemView* card = m_sampleItem.Get())
        {
            card->GetGameObject().SetActive(true);
            card->Initialise(animalID);
        }
        if (Platform::UI::Image* icon = m_iconImage.Get()) icon->GetGameObject().SetActive(false);
        Set(m_amountText, CoreFramework::StringFormat::Format(k_amountFormat, reward));
    }

    void DrillRewardView::InitialiseCurrency(const CoreFramework::CurrencyItem& currencyItem)
    {
        if (SampleItemView* card = m_sampleItem.Get()) card->GetGameObject().SetActive(false);
        Set(m_nameText, "");
        PopupParts::Show(m_iconImage.Get(), GameUtils::GetCurrencySprite(currencyItem.m_currencyID));
        Set(m_amountText, CoreFramework::StringFormat::Format(k_amountFormat, currencyItem.m_value));
    }

    void DrillRewardView::SetBackingType(const std::string& type)
    {
        PopupParts::Show(m_backing.Get(), GameUtils::GetBackgroundSprite(type));
    }

    // Makes one pip per reward of the whole collect and marks those up to this popup's own: index
    // 1 of 4 marks the first two. Pips are added without removing earlier ones, so call it once
    // per popup.
    void DrillRewardView::SetRewardIndex(int index, int total)
    {
        Platform::GameObject* holder = m_pipHolder.Get();
        if (!holder) return;
        for (int i = 0; i < total; ++i)
        {
            PipView* pip = BuildPip(*holder, i, total);
            pip->SetComplete();
            if (i <= index) pip->SetMythical();
        }
    }

    void DrillRewardView::TweenProgress(int32_t current, int32_t target)
    {
        // A count still running would write to the same card as the new one, so it is stopped
        // first.
        m_progressTween.Kill(false);
        Platform::Handle<DrillRewardView> self(this);
        m_progressTween = Platform::Tweens::FromTo<int>(current, target, k_progressTime, [self](int tokens) {
                              DrillRewardView* view = self.Get();
                              if (SampleItemView* card = view ? view->m_sampleItem.Get() : nullptr) card->SetProgress(tokens);
                          }).SetEase(Platform::Ease::Linear);
    }

    std::string DrillRewardView::NameText() const
    {
        Platform::UI::Label* label = m_nameText.Get();
        return label ? label->GetText() : std::string();
    }

    std::string DrillRewardView::AmountText() const
    {
        Platform::UI::Label* label = m_amountText.Get();
        return label ? label->GetText() : std::string();
    }

    // Gathers the pips from the holder's children, in the order SetRewardIndex made them. The
    // pointers are not owned and hold only as long as the popup's objects do.
    std::vector<PipView*> DrillRewardView::Pips() const
    {
        std::vector<PipView*> pips;
        if (Platform::GameObject* holder = m_pipHolder.Get())
            for (const auto& child : holder->Children())
                if (PipView* pip = child->IsAlive() ? child->GetComponent<PipView>() : nullptr) pips.push_back(pip);
        return pips;
    }

    // A popup can be closed within the second the count takes. Stopping it loses nothing, as the
    // tokens were added when the popup was queued.
    void DrillRewardView::OnDismissedInternal() { m_progressTween.Kill(false); }

    void DrillRewardView::OnDestroy()
    {
        // Destruction may come without a dismissal, so the count is stopped here too, before the
        // base class cleans up.
        m_progressTween.Kill(false);
        PopupView::OnDestroy();
    }
}
