#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupView.h"
#include "game/meta/ChallengeData.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace CoreFramework
{
    class ProgressBar;
    class StateComponent;
}

namespace Murro
{
    class ChallengeItemView;
    class ChallengeModel;
    class ChallengeService;

    // One objective row of the challenge popup: the progress towards its
    // target, its reward and, once reached, the claim button.
    class ChallengeObjectiveView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ChallengeObjectiveView, "Murro.ChallengeObjectiveView")

        static constexpr const char* k_stateCompleted = "completed";
        static constexpr const char* k_stateClaimed = "claimed";
        static constexpr const char* k_stateExpired = "expired";

        // A row under the parent with the three looks.
        static ChallengeObjectiveView* Build(Platform::GameObject& parent, Platform::Vector2 position);

        // The progress capped at the target.
        void SetProgress(int32_t current, int32_t target);
        void SetReward(const CoreFramework::CurrencyItem& reward);
        void SetCompleted();
        void SetClaimed();
        void SetExpired();
        // The claim button.
        void OnClaimPressed();

        // The row's state; empty while in progress.
        std::string State() const;

        Platform::Event<int32_t> OnClaimRequested;

        int32_t m_index = 0;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<CoreFramework::ProgressBar> m_progress;
        std::string m_progressFormat = "{0} / {1}";
        Platform::Handle<Platform::UI::Label> m_rewardText;
        Platform::Handle<Platform::UI::Button> m_claimButton;

    protected:
        void OnDestroy() override;
    };

    // The challenge popup ("Challenge"): the banner at its head and a row
    // per objective. Reached objectives are claimed here, one at a time; an
    // ended challenge with nothing left to claim is dropped when it closes.
    class PopupChallengeView : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupChallengeView, "Murro.PopupChallengeView")

        static void RegisterTemplate();

        void Initialise(const ChallengeData& challenge, ChallengeModel* model);
        void OnClaimRequested(int32_t index);

        ChallengeItemView* Banner() const { return m_challengeItem.Get(); }
        ChallengeObjectiveView* Row(size_t index) const { return index < m_objectives.size() ? m_objectives[index].Get() : nullptr; }
        bool IsClaiming() const { return m_claiming; }
        int32_t Unclaimed() const { return m_unclaimed; }

        // What the template sets.
        Platform::Handle<ChallengeItemView> m_challengeItem;
        std::vector<Platform::Handle<ChallengeObjectiveView>> m_objectives;

    protected:
        void OnDismissedInternal() override;
        void OnDestroy() override;

    private:
        void Fill();
        void OnBannerExpired();
        void Listen(ChallengeObjectiveView& row, bool listen);

        ChallengeModel* Model() const;

        ChallengeService* m_challengeService = nullptr;
        // A copy: the service's list may be read anew while the popup is open.
        std::optional<ChallengeData> m_data;
        // Only without the service; otherwise the model is looked up by id each time.
        ChallengeModel* m_model = nullptr;
        bool m_claiming = false;
        bool m_expired = false;
        int32_t m_unclaimed = 0;
    };
}
