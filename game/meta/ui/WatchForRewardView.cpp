/*
 * Offers a reward for a video, pays it and announces it. OnWatchAd starts the video at once or
 * queues a question whose confirmation starts it. Initialise ties OnWatched to OnReward, which
 * deposits the reward, logs it, shows the popup and only then tells the listeners of OnRewarded.
 * The services are looked up once and tested before use, so one that is not found skips its own
 * step and leaves the others running.
 */
#include "game/meta/ui/WatchForRewardView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsService.h"
#include "platform/ui/Label.h"

namespace Murro
{
    void WatchForRewardView::Initialise()
    {
        WatchComponent::Initialise();
        // The base class is initialised on every call, but a second subscription to OnWatched
        // could pay one video twice, so the rest runs once.
        if (m_initialised) return;
        m_initialised = true;
        m_bankService = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>();
        m_popupService = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        m_metricsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        if (Platform::UI::Label* display = m_rewardDisplay.Get())
            display->SetText(CoreFramework::StringFormat::Format(k_rewardFormat, GameTextIdentifiers::LocaliseReward(m_currencyItem)));
        OnWatched.Add(this, &WatchForRewardView::OnReward);
    }

    void WatchForRewardView::OnDestroy()
    {
        OnRewarded.Clear();
        WatchComponent::OnDestroy();
    }

    std::string WatchForRewardView::RewardDisplay() const
    {
        Platform::UI::Label* display = m_rewardDisplay.Get();
        return display ? display->GetText() : std::string();
    }

    void WatchForRewardView::OnWatchAd()
    {
        if (m_watching) return;
        // With no popup service there is no way to ask, so the video starts without the question.
        if (!m_showConfirmationPopup || !m_popupService)
        {
            StartWatching();
            return;
        }
        auto* question = m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_gameQuestion);
        if (!question) return;
        question->SetLocalisedHeaderText("VideoConfirmHeader");
        question->SetLocalisedBodyText("VideoConfirmBodyFormat", GameTextIdentifiers::LocaliseReward(m_currencyItem));
        // The answer can come after this view is gone, so the callback keeps a handle and looks
        // the view up again instead of holding a bare pointer.
        Platform::Handle<WatchForRewardView> self(this);
        question->OnPopupConfirmed.Add([self] {
            if (WatchForRewardView* view = self.Get()) view->StartWatching();
        });
    }

    void WatchForRewardView::OnReward()
    {
        // GetReward is virtual, so a subclass can answer another reward. It is read once here,
        // which makes the deposit and OnRewarded carry the same one.
        const CoreFramework::CurrencyItem reward = GetReward();
        if (m_bankService) m_bankService->Deposit(reward);
        if (m_metricsService)
            m_metricsService->LogEvent("watched_ad", std::vector<DazudodarUvevoro::MetricsParam>{{"item_id", std::string("shop_food")},
                                                                                                {"currency", m_currencyItem.m_currencyID},
                                                                                                {"quantity", m_currencyItem.m_value}});
        if (m_showRewardedPopup) ShowRewardPopup();
        OnRewarded.Invoke(reward);
    }

    void WatchForRewardView::ShowRewardPopup()
    {
        if (!m_popupService) return;
        // The deposit has been made by the time OnReward calls this, so a popup that cannot be
        // queued costs the player only the message.
        if (CoreFramework::PopupView* popup = m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo))
        {
            popup->SetLocalisedHeaderText("VideoRewardHeader");
            popup->SetLocalisedBodyText("VideoRewardBodyFormat", GameTextIdentifiers::LocaliseReward(GetReward()));
        }
    }
}
