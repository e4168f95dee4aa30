/*
 * Shows a challenge with its objectives and lets the player claim the reached ones. The template
 * builder creates a banner and a fixed set of rows; Initialise then copies the challenge, finds
 * the service and calls Fill, which derives each row's look from the challenge and its model. A
 * press travels from the row's button through its event to the popup, which asks the service to
 * pay and locks further claims until the answer. Fill runs again when the banner reports the end,
 * and closing the popup may remove the challenge.
 */
#include "game/meta/PopupChallengeView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/ProgressBar.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ChallengeItemView.h"
#include "game/meta/ChallengeModel.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/ui/PopupParts.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        constexpr Platform::Vector2 k_popupSize{960, 1320};
        constexpr Platform::Vector2 k_rowSize{860, 200};
        // The rows are built once with the template, before a challenge is known; Fill hides those
        // beyond the challenge's objectives.
        constexpr int k_rows = 3;
        constexpr const char* k_claimButtonText = "ChallengeClaimButton";
        constexpr const char* k_claimedText = "ChallengeClaimedRow";

        // Ties one state name to one object, so each look of a row is a single object that belongs
        // to a single state.
        CoreFramework::StateObjectsContainer Look(const std::string& state, Platform::GameObject* object)
        {
            CoreFramework::StateObjectsContainer look;
            look.m_state = state;
            look.m_objects.emplace_back(object);
            return look;
        }

        // Claimed objectives are kept as a list of indexes, not as flags. Without a model nothing
        // counts as claimed.
        bool IsClaimed(const ChallengeModel* model, int32_t index)
        {
            return model && std::find(model->m_claimed.begin(), model->m_claimed.end(), index) != model->m_claimed.end();
        }
    }

    ChallengeObjectiveView* ChallengeObjectiveView::Build(Platform::GameObject& parent, Platform::Vector2 position)
    {
        Platform::GameObject* row = PanelPrefabs::Box(parent, "Objective", position, k_rowSize, {0.93f, 0.9f, 0.82f, 1});
        auto* view = row->AddComponent<ChallengeObjectiveView>();
        CoreFramework::ProgressBar* bar = PanelPrefabs::Bar(*row, "Progress", {-130, 30}, {540, 56}, PanelPrefabs::k_positiveColour);
        // Green while it fills, gold once the target is reached.
        bar->m_fillerColour = PanelPrefabs::k_positiveColour;
        bar->m_completeColour = PanelPrefabs::k_premiumColour;
        // The bar's caption is optional, here as in SetProgress.
        if (Platform::UI::Label* text = bar->Text()) text->SetColor(Platform::Color32(40, 40, 40, 255));
        view->m_progress = bar;
        view->m_rewardText = PopupParts::Text(*row, "Reward", {-130, -50}, {540, 60}, 36);
        Platform::UI::Label* caption = nullptr;
        // The handler keeps the row as a raw pointer; the button is a child of the row's own
        // object. It calls OnClaimPressed, which adds the row's index.
        Platform::UI::Button* claim =
            PanelPrefabs::Button(*row, "ClaimButton", {290, 0}, LocalisationExtension::LocaliseGame(k_claimButtonText), PanelPrefabs::k_premiumColour,
                                 view, [view] { view->OnClaimPressed(); }, &caption);
        if (auto* rect = claim->GetGameObject().GetComponent<Platform::UI::RectTransform>()) rect->SetSizeDelta({230, 110});
        view->m_claimButton = claim;
        Platform::UI::Label* claimed = PopupParts::Text(*row, "Claimed", {290, 0}, {220, 80}, 40);
        claimed->SetText(LocalisationExtension::LocaliseGame(k_claimedText));
        Platform::GameObject* cover = row->CreateChild("ExpiredCover");
        cover->AddComponent<Platform::UI::RectTransform>()->Stretch();
        auto* dim = cover->AddComponent<Platform::UI::Image>();
        dim->SetColor({0.3f, 0.3f, 0.3f, 0.5f});
        // The cover is stretched over the whole row for its tint only and must not catch taps
        // meant for what lies beneath it.
        dim->SetRaycastTarget(false);
        auto* state = row->AddComponent<CoreFramework::StateComponent>();
        auto* looks = row->AddComponent<CoreFramework::StateObjectActivatorComponent>();
        looks->SetStateComponent(state);
        // The button, the claimed text and the cover each belong to one state. An objective in
        // progress has no container, so it shows just the bar and the reward.
        looks->AddStateContainer(Look(k_stateCompleted, &claim->GetGameObject()));
        looks->AddStateContainer(Look(k_stateClaimed, &claimed->GetGameObject()));
        looks->AddStateContainer(Look(k_stateExpired, cover));
        // A new row has had no state set yet, so all three looks start hidden; otherwise the
        // button and the claimed text, which share the same spot, would overlap.
        claim->GetGameObject().SetActive(false);
        claimed->GetGameObject().SetActive(false);
        cover->SetActive(false);
        view->m_stateComponent = state;
        return view;
    }

    // Bar and text use the same capped number: 7 towards a target of 5 shows "5 / 5" and a full
    // bar, 2 shows "2 / 5" and 0.4.
    void ChallengeObjectiveView::SetProgress(int32_t current, int32_t target)
    {
        const int32_t shown = std::min(current, target);
        CoreFramework::ProgressBar* bar = m_progress.Get();
        if (!bar) return;
        // A target of zero or less counts as reached and fills the bar, which also avoids dividing
        // by zero. The cast comes before the division, as whole numbers would give 0 until the
        // target is met.
        bar->SetProgress(target > 0 ? static_cast<float>(shown) / static_cast<float>(target) : 1.0f);
        if (Platform::UI::Label* text = bar->Text()) text->SetText(CoreFramework::StringFormat::Format(m_progressFormat, shown, target));
    }

    void ChallengeObjectiveView::SetReward(const CoreFramework::CurrencyItem& reward)
    {
        if (Platform::UI::Label* text = m_rewardText.Get()) text->SetText(GameTextIdentifiers::LocaliseReward(reward));
    }

    void ChallengeObjectiveView::SetCompleted()
    {
        if (auto* state = m_stateComponent.Get()) state->SetState(k_stateCompleted);
    }

    void ChallengeObjectiveView::SetClaimed()
    {
        if (auto* state = m_stateComponent.Get()) state->SetState(k_stateClaimed);
    }

    void ChallengeObjectiveView::SetExpired()
    {
        if (auto* state = m_stateComponent.Get()) state->SetState(k_stateExpired);
    }

    // The component's default state is turned into an empty string, so callers can test for "in
    // progress" without knowing the component's own name for it. A missing component reads the
    // same way.
    std::string ChallengeObjectiveView::State() const
    {
        const auto* state = m_stateComponent.Get();
        if (!state || state->GetCurrentState() == CoreFramework::StateComponent::k_defaultState) return {};
        return state->GetCurrentState();
    }

    // Sends the index that Fill stored in the row, which is how one handler in the popup can serve
    // all rows.
    void ChallengeObjectiveView::OnClaimPressed() { OnClaimRequested.Invoke(m_index); }

    void ChallengeObjectiveView::OnDestroy()
    {
        // Ends the bar's running animation along with the row.
        if (CoreFramework::ProgressBar* bar = m_progress.Get()) bar->StopTween();
    }

    void PopupChallengeView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + ChallengeService::k_popupChallenge,
                                              [](Platform::GameObject& root) {
                                                  CoreFramework::PopupView::Frame frame;
                                                  auto* view = PopupParts::Information<PopupChallengeView>(root, k_popupSize, frame);
                                                  // The information frame brings a header and a body,
                                                  // but the banner and the rows take their place here.
                                                  frame.header->GetGameObject().SetActive(false);
                                                  frame.body->GetGameObject().SetActive(false);
                                                  ChallengeItemView* banner = ChallengeItemView::Build(*frame.panel);
                                                  if (auto* rect = banner->GetGameObject().GetComponent<Platform::UI::RectTransform>())
                                                      rect->SetAnchoredPosition({0, 440});
                                                  view->m_challengeItem = banner;
                                                  for (int i = 0; i < k_rows; ++i)
                                                  {
                                                      // Gives y 180, -50 and -280. A row is 200 high, so
                                                      // the step of 230 leaves a gap of 30.
                                                      const float y = 180.0f - static_cast<float>(i) * 230.0f;
                                                      view->m_objectives.emplace_back(ChallengeObjectiveView::Build(*frame.panel, {0, y}));
                                                  }
                                              });
    }

    // Looked up anew on each call, so Fill and the claim see the service's current record. The
    // result can be null, and callers treat that as no progress and nothing claimed.
    ChallengeModel* PopupChallengeView::Model() const
    {
        if (!m_data) return nullptr;
        return m_challengeService ? m_challengeService->GetChallengeModel(m_data->m_id) : m_model;
    }

    void PopupChallengeView::Initialise(const ChallengeData& challenge, ChallengeModel* model)
    {
        // The copy has to exist before the banner is initialised, since the banner is given the
        // address of this copy and not of the caller's argument.
        m_data = challenge;
        m_model = model;
        m_challengeService = CoreFramework::GlobalDirector::FindService<ChallengeService>();
        if (ChallengeItemView* banner = m_challengeItem.Get())
        {
            banner->Initialise(&*m_data);
            // A challenge that has already ended needs no notice of its end; the Fill below shows
            // it as ended straight away.
            if (!m_data->IsExpired()) banner->OnExpired.Add(this, &PopupChallengeView::OnBannerExpired);
        }
        Fill();
    }

    void PopupChallengeView::Listen(ChallengeObjectiveView& row, bool listen)
    {
        // At most once: a re-initialisation subscribes every reached row again.
        row.OnClaimRequested.Remove(this, &PopupChallengeView::OnClaimRequested);
        if (listen) row.OnClaimRequested.Add(this, &PopupChallengeView::OnClaimRequested);
    }

    // Derives everything from the data and the model, so it can run repeatedly. With progress 5,
    // targets 3, 5 and 10 and index 0 claimed, the first row is claimed, the second gets its
    // button and makes the unclaimed count 1, and the third stays in progress, or expired once the
    // challenge has ended.
    void PopupChallengeView::Fill()
    {
        if (!m_data) return;
        m_expired = m_data->IsExpired();
        // Counted afresh on each run; without the reset a second Fill at expiry would count the
        // same rewards twice.
        m_unclaimed = 0;
        const ChallengeModel* model = Model();
        const int32_t progress = model ? model->m_progress : 0;
        bool anyClaimed = false;
        for (size_t i = 0; i < m_objectives.size(); ++i)
        {
            ChallengeObjectiveView* row = m_objectives[i].Get();
            if (!row) continue;
            if (i >= m_data->m_objectives.size())
            {
                // A spare row must also stop listening, as an earlier Initialise may have used it
                // for a reached objective.
                Listen(*row, false);
                row->GetGameObject().SetActive(false);
                continue;
            }
            row->GetGameObject().SetActive(true);
            const ObjectiveData& objective = m_data->m_objectives[i];
            const int32_t index = static_cast<int32_t>(i);
            row->m_index = index;
            row->SetProgress(progress, objective.m_target);
            row->SetReward(objective.m_reward);
            // Claimed indexes beyond the objectives are never looked at.
            if (model && IsClaimed(model, index))
            {
                // Claimed is tested before reached, because a claimed objective normally has its
                // target met too and would otherwise offer its button again.
                anyClaimed = true;
                Listen(*row, false);
                row->SetClaimed();
            }
            else if (model && progress >= objective.m_target)
            {
                // Reached rows keep their button after the challenge has ended, so a waiting
                // reward can still be claimed.
                ++m_unclaimed;
                row->SetCompleted();
                Listen(*row, true);
            }
            else
            {
                Listen(*row, false);
                if (m_expired) row->SetExpired();
            }
        }
        // While the challenge runs, the banner's time text is left alone. After the end one
        // waiting reward is enough for the unclaimed text; with none waiting, a single claimed
        // objective decides between expired and failed.
        if (!m_expired) return;
        // The popup's status line wins over the banner's own ended text.
        const char* status = m_unclaimed > 0 ? GameTextIdentifiers::k_challengeUnclaimed
                             : anyClaimed    ? GameTextIdentifiers::k_challengeExpired
                                             : GameTextIdentifiers::k_challengeFailed;
        if (ChallengeItemView* banner = m_challengeItem.Get())
        {
            banner->m_expiredTextID = status;
            if (Platform::UI::Label* time = banner->m_timeLeft.Get()) time->SetText(LocalisationExtension::LocaliseGame(status));
        }
    }

    // Unsubscribes first, so the end is handled once, then refills: unreached rows turn expired
    // and the banner gets its final text.
    void PopupChallengeView::OnBannerExpired()
    {
        if (ChallengeItemView* banner = m_challengeItem.Get()) banner->OnExpired.Remove(this, &PopupChallengeView::OnBannerExpired);
        Fill();
    }

    void PopupChallengeView::OnClaimRequested(int32_t index)
    {
        PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        // One claim at a time: while one is under way, presses on other rows end here. The index
        // is checked before it is used on the rows.
        if (index < 0 || static_cast<size_t>(index) >= m_objectives.size() || m_claiming || !m_data || !m_challengeService) return;
        ChallengeObjectiveView* row = m_objectives[static_cast<size_t>(index)].Get();
        // Lock and back button are set before the service is called, so that a callback running
        // inside that call would still find them set and release them last.
        m_claiming = true;
        DisableBackButton();
        if (row)
        {
            // The row stops listening: a tap after the landing must not pay again.
            Listen(*row, false);
            row->SetClaimed();
        }
        // The callback may arrive after the popup is gone; the handle then yields null and nothing
        // is touched, which a captured this could not ensure.
        Platform::Handle<PopupChallengeView> self(this);
        const bool claiming = m_challengeService->ClaimReward(*m_data, index, [self] {
            PopupChallengeView* popup = self.Get();
            if (!popup) return;
            popup->m_claiming = false;
            popup->EnableBackButton();
            // The count drops when the reward lands, not at the tap; OnDismissedInternal reads it
            // to decide whether the challenge can go.
            --popup->m_unclaimed;
        });
        if (!claiming)
        {
            // On a refusal the lock is released here, since otherwise the popup would accept no
            // further claim.
            m_claiming = false;
            EnableBackButton();
            // Refused: the row shows again what the record holds, and a
            // reward still to claim listens for the next tap.
            if (!row) return;
            const ChallengeModel* model = Model();
            // If the record already lists the objective as claimed, the claimed look set above is
            // right and the row stays deaf to taps.
            if (model && IsClaimed(model, index)) return;
            row->SetCompleted();
            Listen(*row, true);
        }
    }

    void PopupChallengeView::OnDismissedInternal()
    {
        // Removal needs both the end and a count of zero. One reward still waiting keeps the
        // challenge, so the player can come back for it.
        if (m_expired && m_unclaimed == 0 && m_data && m_challengeService) m_challengeService->RemoveChallenge(m_data->m_id);
    }

    void PopupChallengeView::OnDestroy()
    {
        // The banner must not call into a destroyed popup if the challenge ends later.
        if (ChallengeItemView* banner = m_challengeItem.Get()) banner->OnExpired.Remove(this, &PopupChallengeView::OnBannerExpired);
        PopupView::OnDestroy();
    }
}
