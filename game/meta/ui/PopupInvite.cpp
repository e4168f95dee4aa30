/*
 * Builds the invitation popup and runs its referral logic. The template creates the texts, marks
 * and three buttons and leaves handles to them on the view; InitialiseInternal then finds the
 * services, writes the reward line and has InitialiseProgress work out the marks, the count and
 * the claim state from the two counters in GameProgressService. Taps come back through
 * OnInviteTapped, which shares m_shareData, or OnClaimTapped, which pays one batch and redraws.
 * InitialiseProgress can switch the state to claim but not away from it, so after a payment
 * SetInviteShare has to run first.
 */
#include "game/meta/ui/PopupInvite.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "framework/util/ISoundEffects.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/WorldArt.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/AttributionService.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // Passed to SpawnRewardScreen to release the amount that OnClaimTapped set aside with
        // AddPending. It looks the bank up when it runs and holds no popup, so it does not depend
        // on the popup still being open.
        void FlushPending()
        {
            if (auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>()) bank->FlushPendingCurrencies();
        }
    }

    void PopupInvite::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_inviteInfo, [](Platform::GameObject& root) {
                CoreFramework::PopupView::Frame frame;
                auto* view = PopupParts::Information<PopupInvite>(root, {900, 1000}, frame);
                view->SetHeaderText(LocalisationExtension::LocaliseGame("InviteInfoHeader"));
                view->SetBodyText(LocalisationExtension::LocaliseGame("InviteInfoBody"));
                view->SetConfirmButtonText(LocalisationExtension::LocaliseGame("InviteClose"));
                // One row under the other: the invitation, the reward, the count and its marks, the buttons.
                frame.body->GetRectTransform()->SetSizeDelta({800, 170});
                frame.body->GetRectTransform()->SetAnchoredPosition({0, 245});
                // Long translations shrink to fit the fixed 800 by 170 box: the text may go down
                // to 30 but not above the size the frame gave it.
                frame.body->SetAutoSizing(true);
                frame.body->SetFontSizeLimits(30, frame.body->FontSize());
                view->m_rewardText = PopupParts::Text(*frame.panel, "RewardText", {0, 115}, {800, 110}, 40);
                view->m_progressText = PopupParts::Text(*frame.panel, "ProgressText", {0, 15}, {800, 70}, 48);
                for (int i = 0; i < k_referralNeeded; ++i)
                {
                    // For i from 0 to 4 the x positions are -240, -120, 0, 120 and 240, a row
                    // centred on the panel. Picture leaves the object inactive, and setting the
                    // sprite directly instead of through Show keeps it so.
                    Platform::UI::Image* mark = PopupParts::Picture(*frame.panel, "Mark" + std::to_string(i), {-240.0f + 120.0f * i, -80}, {90, 90});
                    // A gold disc for each friend who joined; hidden until one has.
                    mark->SetSprite(WorldArt::Disc());
                    mark->GetGameObject().AddComponent<Platform::UI::HiddenOnPurpose>();
                    mark->SetColor(Platform::Color(0.95f, 0.75f, 0.2f, 1));
                    // The position in this list is the friend's place within the batch, which
                    // InitialiseProgress relies on, so marks must be added from left to right.
                    view->m_progressItems.emplace_back(&mark->GetGameObject());
                }
                auto* state = root.AddComponent<CoreFramework::StateComponent>();
                auto* activator = root.AddComponent<CoreFramework::StateObjectActivatorComponent>();
                activator->SetStateComponent(state);
                view->m_stateComponent = state;
                // The click handlers hold this handle and not the view itself, and do nothing when
                // it no longer yields a popup.
                Platform::Handle<PopupInvite> target(view);
                struct Layout
                {
                    const char* state;
                    const char* button;
                    const char* caption;
                    bool claim;
                };
                // One button for each state. Invite and share differ in name and caption but run
                // the same handler; only the claim button pays.
                const Layout layouts[] = {{k_stateInvite, "InviteButton", "InviteButtonCaption", false},
                                          {k_stateShare, "ShareButton", "ShareButtonCaption", false},
                                          {k_stateClaim, "ClaimButton", "ClaimButtonCaption", true}};
                for (const Layout& layout : layouts)
                {
                    Platform::UI::Label* caption = nullptr;
                    // All three buttons take the same place on the panel, so no more than one of
                    // them may be active at a time.
                    Platform::UI::Button* button =
                        CoreFramework::PopupView::BuildButton(*frame.panel, layout.button, {0, -240}, {0.3f, 0.5f, 0.85f, 1}, &caption);
                    if (caption) caption->SetText(LocalisationExtension::LocaliseGame(layout.caption));
                    if (auto* rect = button->GetGameObject().GetComponent<Platform::UI::RectTransform>()) rect->SetSizeDelta({520, 120});
                    // Copied out so that the handler, which outlives this function, does not refer
                    // to the local layouts array.
                    const bool claim = layout.claim;
                    button->OnClick.Add([target, claim] {
                        PopupInvite* popup = target.Get();
                        if (!popup) return;
                        if (claim) popup->OnClaimTapped();
                        else popup->OnInviteTapped();
                    });
                    // Ties the button to its state, so that the activator shows it when the state
                    // component enters that state.
                    CoreFramework::StateObjectsContainer shown;
                    shown.m_state = layout.state;
                    shown.m_objects.emplace_back(&button->GetGameObject());
                    activator->AddStateContainer(std::move(shown));
                    button->GetGameObject().SetActive(false);
                }
                // Set last, once every button is hidden and has its container registered, so that
                // the popup starts with the invite button.
                state->SetState(k_stateInvite);
            });
    }

    // Needs no popup instance, so PopupLowPremium builds its record here too, and both popups
    // share the same texts under the same metrics event.
    DazudodarUvevoro::ShareLinkData PopupInvite::DefaultShareData(const std::string& imageUrl)
    {
        DazudodarUvevoro::ShareLinkData data;
        data.m_metricsEvent = "invite_low";
        data.m_imageUrl = imageUrl;
        data.m_message = LocalisationExtension::LocaliseGame("InviteMessage");
        data.m_title = LocalisationExtension::LocaliseGame("InviteTitle");
        data.m_contentDescription = LocalisationExtension::LocaliseGame("InviteDescription");
        return data;
    }

    void PopupInvite::InitialiseInternal()
    {
        m_progressService = CoreFramework::GlobalDirector::FindService<GameProgressService>();
        m_settingsService = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        // The fallback of 100 premium must stay the same as the one in OnClaimTapped, or the popup
        // would promise one reward and pay another.
        const CoreFramework::CurrencyItem reward = m_settingsService ? m_settingsService->ReferralReward() : CoreFramework::CurrencyItem("premium", 100);
        if (Platform::UI::Label* text = m_rewardText.Get())
            text->SetText(LocalisationExtension::LocaliseGame("InvitePopupReward", GameTextIdentifiers::LocaliseReward(reward)));
        InitialiseProgress();
        ResetShareData();
    }

    // Redraws the marks and the count from the saved counters, and enters the claim state when a
    // whole batch is waiting. It does not set the invite state, so a caller coming from claim has
    // to do that beforehand. Without a progress service both counters read as zero: no marks and
    // "0 / 5".
    void PopupInvite::InitialiseProgress()
    {
        // All marks are lit first and the missing ones put out below, so a repeated call does not
        // depend on what the last one left.
        for (const auto& mark : m_progressItems)
            if (Platform::GameObject* object = mark.Get()) object->SetActive(true);
        const int32_t claimed = m_progressService ? m_progressService->m_referralClaimed : 0;
        const int32_t referred = m_progressService ? m_progressService->m_referred : 0;
        // The total that completes the current batch, counted over all referrals: with 1 batch
        // claimed it is 1 * 5 + 5 = 10.
        const int32_t needed = claimed * k_referralNeeded + k_referralNeeded;
        if (referred < needed)
        {
            // Puts out one mark for each friend still missing. With 7 referred of 10 needed, i
            // runs 9, 8, 7 and hides marks 4, 3 and 2, leaving 0 and 1 lit for the two friends of
            // this batch.
            for (int32_t i = needed - 1; i >= referred && i >= 0; --i)
            {
                const size_t index = static_cast<size_t>(i % k_referralNeeded);
                if (index < m_progressItems.size())
                    if (Platform::GameObject* object = m_progressItems[index].Get()) object->SetActive(false);
            }
        }
        else if (CoreFramework::StateComponent* state = m_stateComponent.Get())
        {
            // The marks all stay lit here, as the batch is full.
            state->SetState(k_stateClaim);
        }
        if (Platform::UI::Label* text = m_progressText.Get()) text->SetText(std::to_string(referred) + " / " + std::to_string(needed));
    }

    // Drops whatever SetShareData put in and returns to the default record; it runs when the popup
    // opens and after each claim.
    void PopupInvite::ResetShareData() { m_shareData = DefaultShareData(m_settingsService ? m_settingsService->InviteImage() : std::string()); }

    // An empty optional keeps the current record; it does not reset it.
    void PopupInvite::SetShareData(const std::optional<DazudodarUvevoro::ShareLinkData>& data)
    {
        if (data) m_shareData = *data;
    }

    void PopupInvite::SetInviteShare()
    {
        if (CoreFramework::StateComponent* state = m_stateComponent.Get()) state->SetState(k_stateInvite);
    }

    // Brings up the share button, whose tap also ends in OnInviteTapped.
    void PopupInvite::SetStateShare()
    {
        if (CoreFramework::StateComponent* state = m_stateComponent.Get()) state->SetState(k_stateShare);
    }

    std::string PopupInvite::State() const
    {
        CoreFramework::StateComponent* state = m_stateComponent.Get();
        return state ? state->GetCurrentState() : std::string();
    }

    std::string PopupInvite::ProgressText() const
    {
        Platform::UI::Label* text = m_progressText.Get();
        return text ? text->GetText() : std::string();
    }

    // Reads each mark's own active flag, not whether its parents are active; a mark whose object
    // is gone counts as unlit.
    std::vector<bool> PopupInvite::Marks() const
    {
        std::vector<bool> marks;
        for (const auto& mark : m_progressItems) marks.push_back(mark.Get() && mark.Get()->IsActiveSelf());
        return marks;
    }

    // Shares the current m_shareData, so a record set through SetShareData has to be in place
    // before the tap.
    void PopupInvite::OnInviteTapped()
    {
        CoreFramework::ISoundEffects::Play(s_sfxConfirmPressed);
        auto* attribution = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AttributionService>();
        if (!attribution) return;
        // The callback captures nothing from this popup and finds the popup service afresh, so it
        // can run after this popup has gone. QueuePopup's result is checked before the texts are
        // set.
        attribution->ShareReferralLink(m_shareData, [] {
            auto* popups = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
            if (CoreFramework::PopupView* info = popups ? popups->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo) : nullptr)
            {
                info->SetHeaderText("");
                info->SetLocalisedBodyText("ShareConfirmBody");
            }
        });
    }

    // Pays one batch for each call. The order matters: the claim is counted and the reward
    // deposited before the save is requested, and the flight starts only after that, so the
    // payment does not wait for the animation.
    void PopupInvite::OnClaimTapped()
    {
        CoreFramework::ISoundEffects::Play(s_sfxConfirmPressed);
        if (!m_progressService) return;
        const int32_t needed = m_progressService->m_referralClaimed * k_referralNeeded + k_referralNeeded;
        // A second tap, or a popup opened again, finds the batch counted.
        if (m_progressService->m_referred < needed) return;
        const CoreFramework::CurrencyItem reward = m_settingsService ? m_settingsService->ReferralReward() : CoreFramework::CurrencyItem("premium", 100);
        // Raises the needed total by five at once, which makes the check above turn a second tap
        // away unless another full batch is waiting.
        ++m_progressService->m_referralClaimed;
        if (auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>())
        {
            bank->Deposit(reward);
            // Deposit credits the reward and AddPending marks the same amount as not yet to be
            // shown; FlushPending later clears that mark.
            bank->AddPending(reward);
        }
        m_progressService->RequestSave();
        const Platform::Vector3 centre(static_cast<float>(Platform::Screen::Width()) / 2.0f, static_cast<float>(Platform::Screen::Height()) / 2.0f, 0);
        TopPanelView::SpawnRewardScreen(reward, centre, [] { FlushPending(); });
        ResetShareData();
        // Leaves the claim state before the redraw. If 10 friends had joined and none were
        // claimed, needed is now 10, and InitialiseProgress goes straight back to claim for the
        // second batch.
        SetInviteShare();
        InitialiseProgress();
    }
}
