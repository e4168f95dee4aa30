/*
 * Builds the reward popup's template and runs the counting amount and the offer to double it.
 * RegisterTemplate wires the label, the state component and the watch component into the view
 * through SetParts, and InitialiseInternal subscribes to the watch component, so the parts must be
 * set by then. SetReward stores the reward and starts a tween that writes each step through
 * ShowAmount. A watched ad arrives in DoubleCurrency, which runs SetReward again with the larger
 * amount, withdraws the offer and reports the difference through OnDoubled.
 */
#include "game/meta/PopupRewardView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/WatchComponent.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;

    namespace
    {
        constexpr Platform::Vector2 k_size{900, 900};
        constexpr Platform::Color k_watchColour{0.93f, 0.6f, 0.15f, 1};
    }

    // The id only chooses the path, so several reward popups can share this layout under different
    // ids.
    void PopupRewardView::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID, [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Information<PopupRewardView>(root, k_size, frame);
            frame.body->GetRectTransform()->SetAnchoredPosition({0, 140});
            frame.body->GetRectTransform()->SetSizeDelta({800, 200});
            Platform::UI::Label* reward = PopupParts::Text(*frame.panel, "RewardText", {0, -40}, {800, 120}, 72);
            // The confirm button moves aside for the watch button.
            if (Platform::UI::Button* confirm = view->ConfirmButton())
                if (auto* rect = confirm->GetGameObject().GetComponent<Platform::UI::RectTransform>())
                    rect->SetAnchoredPosition({210, -k_size.y / 2 + 120});
            Platform::UI::Label* watchCaption = nullptr;
            // With a height of 900 the row lies at -450 + 120 = -330, the same as the moved
            // confirm button, and the two stand 210 to either side of the middle.
            Platform::UI::Button* watchButton = BuildButton(*frame.panel, k_watchButton, {-210, -k_size.y / 2 + 120}, k_watchColour, &watchCaption);
            watchCaption->SetText(LocalisationExtension::LocaliseGame(k_keyDoubleButton));
            auto* watch = watchButton->GetGameObject().AddComponent<WatchComponent>();
            watch->SetButton(watchButton);

            auto* state = root.AddComponent<CoreFramework::StateComponent>();
            auto* activator = root.AddComponent<CoreFramework::StateObjectActivatorComponent>();
            activator->SetStateComponent(state);
            CoreFramework::StateObjectsContainer doubling;
            doubling.m_state = k_stateDouble;
            // Ties the watch button to the "double" state: EnableDouble sets the state and never
            // touches the button itself.
            doubling.m_objects.emplace_back(&watchButton->GetGameObject());
            activator->AddStateContainer(std::move(doubling));
            // Starts inactive, so the template carries no offer until the state asks for one.
            watchButton->GetGameObject().SetActive(false);
            view->SetParts(reward, state, watch);
        });
    }

    void PopupRewardView::SetParts(Platform::UI::Label* rewardText, CoreFramework::StateComponent* stateComponent, WatchComponent* watchComponent)
    {
        m_rewardText = rewardText;
        m_stateComponent = stateComponent;
        m_watchComponent = watchComponent;
    }

    void PopupRewardView::InitialiseInternal()
    {
        if (WatchComponent* watch = m_watchComponent.Get())
        {
            watch->OnWatched.Add(this, &PopupRewardView::DoubleCurrency);
            watch->OnWatchingChanged.Add(this, &PopupRewardView::OnWatchingChanged);
        }
    }

    void PopupRewardView::OnWatchingChanged(bool watching)
    {
        // Locks the confirm button while the ad plays and frees it afterwards; OnBackPressed
        // guards the back key in the same way.
        if (Platform::UI::Button* confirm = ConfirmButton()) confirm->SetInteractable(!watching);
    }

    void PopupRewardView::OnBackPressed()
    {
        WatchComponent* watch = m_watchComponent.Get();
        // The press is swallowed here: the base class does not hear of it.
        if (watch && watch->IsWatching()) return;
        PopupView::OnBackPressed();
    }

    void PopupRewardView::OnDestroy()
    {
        // Cut short without its end: a destroyed popup plays no sound.
        m_displayTween.Kill(false);
        PopupView::OnDestroy();
    }

    void PopupRewardView::EnableDouble(bool enable)
    {
        if (CoreFramework::StateComponent* state = m_stateComponent.Get()) state->SetState(enable ? k_stateDouble : k_stateNone);
    }

    void PopupRewardView::SetReward(const CoreFramework::CurrencyItem& rewardItem)
    {
        // Read before m_rewardItem is overwritten. This is the previous reward's full value, not
        // the amount on show: a count towards 50 that is cut off at 30 is followed by one that
        // starts at 50.
        const int32_t start = m_rewardItem.m_value;
        m_rewardItem = rewardItem;
        // An old count still running would write to the same label as the new one.
        m_displayTween.Kill(false);
        // Needs the new m_rewardItem in place, because ShowAmount takes the currency from it.
        ShowAmount(start);
        // The tween's callbacks hold a handle instead of this and test it at each call, as the
        // view may be gone by then.
        Platform::Handle<PopupRewardView> self(this);
        m_displayTween = Platform::Tweens::FromTo<int>(start, rewardItem.m_value, k_countTime,
                                                       [self](int amount) {
                                                           if (PopupRewardView* view = self.Get()) view->ShowAmount(amount);
                                                       })
                             .SetEase(Platform::Ease::Linear)
                             .OnComplete([self] {
                                 if (PopupRewardView* view = self.Get()) view->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxStarburst);
                             });
    }

    void PopupRewardView::ShowAmount(int32_t amount)
    {
        // Kept even without a label, so ShownAmount still follows the count.
        m_shownAmount = amount;
        if (Platform::UI::Label* label = m_rewardText.Get())
            label->SetText(LocalisationExtension::LocaliseGame(k_keyRewardPopup,
                                                               GameTextIdentifiers::LocaliseReward({m_rewardItem.m_currencyID, amount})));
    }

    std::string PopupRewardView::RewardText() const
    {
        Platform::UI::Label* label = m_rewardText.Get();
        return label ? label->GetText() : std::string();
    }

    void PopupRewardView::DoubleCurrency()
    {
        CoreFramework::CurrencyItem doubled = m_rewardItem;
        // Tested before multiplying, since signed overflow is undefined: 1073741823 still doubles
        // to 2147483646, while anything larger becomes INT32_MAX.
        doubled.m_value = m_rewardItem.m_value > INT32_MAX / 2 ? INT32_MAX : m_rewardItem.m_value * 2;
        // Worked out before SetReward replaces m_rewardItem, after which the difference would be
        // 0. A reward of 50 adds 50; one of 1500000000 is capped and adds 647483647.
        const CoreFramework::CurrencyItem added(doubled.m_currencyID, doubled.m_value - m_rewardItem.m_value);
        SetReward(doubled);
        EnableDouble(false);
        // Comes after SetReward, so a listener that calls GetReward sees the doubled total while
        // its argument holds just the added part.
        OnDoubled.Invoke(added);
        // The event logs the doubled total, not the added part.
        if (auto* metrics = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
            metrics->LogEvent(
                MetricsIdentifiers::k_eventWatchedAd,
                std::vector<DazudodarUvevoro::MetricsParam>{{MetricsIdentifiers::k_keyItemID, MetricsIdentifiers::k_valueDouble},
                                                            {MetricsIdentifiers::k_keyCurrency, doubled.m_currencyID},
                                                            {MetricsIdentifiers::k_keyAmount, doubled.m_value}});
    }
}
