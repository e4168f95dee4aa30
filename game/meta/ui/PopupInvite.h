#pragma once

#include "framework/ui/PopupView.h"
#include "overlay/social/ShareLinkData.h"

#include <optional>
#include <vector>

namespace CoreFramework
{
    class StateComponent;
}

namespace Murro
{
    class GameProgressService;
    class GameSettingsService;

    // The invitation popup ("InviteInfo"): the referrals of the current
    // batch of five (five marks and "referred / needed"), a button that
    // shares the referral link, and, once five more friends have come, the
    // claim of the batch's reward.
    //
    // A claim is counted, its reward deposited (held back from the counter
    // until the particles land) and the record saved before the reward
    // flies: a popup opened again during the flight, or a game closed
    // during it, never pays the batch twice.
    class PopupInvite : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupInvite, "Murro.PopupInvite")

        static constexpr const char* k_stateInvite = "invite";
        static constexpr const char* k_stateShare = "share";
        static constexpr const char* k_stateClaim = "claim";
        static constexpr int32_t k_referralNeeded = 5;

        static void RegisterTemplate();

        void InitialiseProgress();
        void ResetShareData();
        void SetShareData(const std::optional<DazudodarUvevoro::ShareLinkData>& data);
        void SetInviteShare();
        void SetStateShare();
        void OnInviteTapped();
        void OnClaimTapped();

        std::string State() const;
        std::string ProgressText() const;
        std::vector<bool> Marks() const;
        const DazudodarUvevoro::ShareLinkData& ShareData() const { return m_shareData; }
        // The record a default invitation shares.
        static DazudodarUvevoro::ShareLinkData DefaultShareData(const std::string& imageUrl);

        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<Platform::UI::Label> m_progressText;
        Platform::Handle<Platform::UI::Label> m_rewardText;
        std::vector<Platform::Handle<Platform::GameObject>> m_progressItems;

    protected:
        void InitialiseInternal() override;

    private:
        GameProgressService* m_progressService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        DazudodarUvevoro::ShareLinkData m_shareData;
    };
}
