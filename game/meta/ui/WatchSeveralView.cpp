/*
 * Counts watched videos towards a requirement and swaps the watch button for a collectable reward
 * when it is met. OnAdWatched raises the saved count and hands it to SetAmount, which moves the
 * bar and settles the buttons when the tween ends. OnCollectReward takes the requirement off the
 * count first and then sends the reward to the top panel. m_current is this view's copy of the
 * saved m_watchedShop, and both the watching and the collecting path bring the two back in step
 * before asking for a save.
 */
#include "game/meta/ui/WatchSeveralView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/ProgressBar.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ui/TopPanelView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    void WatchSeveralView::Initialise()
    {
        WatchComponent::Initialise();
        if (m_initialised) return;
        m_initialised = true;
        m_metricsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_progressService = CoreFramework::GlobalDirector::FindService<GameProgressService>();
        m_settingsService = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        // At least 1, because SetAmount divides by it. Without a settings service two videos earn
        // one premium.
        m_watchRequired = std::max(1, m_settingsService ? m_settingsService->ShopWatchRequired() : 2);
        m_reward = CoreFramework::CurrencyItem("premium", m_settingsService ? m_settingsService->ShopWatchReward() : 1);
        const std::string reward = GameTextIdentifiers::LocaliseReward(m_reward);
        if (Platform::UI::Label* text = m_watchText.Get()) text->SetText(LocalisationExtension::LocaliseGame("ShopWatchOffer", reward));
        if (Platform::UI::Label* text = m_collectText.Get()) text->SetText(LocalisationExtension::LocaliseGame("ShopCollectOffer", reward));
        if (Platform::UI::Button* collect = m_collectButton.Get()) collect->OnClick.Add(this, &WatchSeveralView::OnCollectReward);
        SetAmount(m_progressService ? m_progressService->m_watchedShop : 0);
    }

    void WatchSeveralView::OnDestroy()
    {
        // Stops the bar's tween while the base class is still intact.
        if (CoreFramework::ProgressBar* bar = m_progressBar.Get()) bar->StopTween();
        WatchComponent::OnDestroy();
    }

    bool WatchSeveralView::CanCollect() const
    {
        Platform::UI::Button* collect = m_collectButton.Get();
        // The count alone is not enough: SetAmount raises m_current at once but keeps the button
        // off until the bar has finished, so the button's state is tested too.
        return collect && collect->IsInteractable() && m_current >= m_watchRequired;
    }

    void WatchSeveralView::ShowCount(int32_t count)
    {
        CoreFramework::ProgressBar* bar = m_progressBar.Get();
        if (!bar) return;
        if (Platform::UI::Label* text = bar->Text()) text->SetText(CoreFramework::StringFormat::Format(k_progressFormat, count, m_watchRequired));
    }

    void WatchSeveralView::SetAmount(int32_t amount)
    {
        // The text and bar are first put at the old count, so that the tween has somewhere to
        // start. Going from 1 to 2 of 2 places the bar at 0.5 and slides it to 1.
        ShowCount(m_current);
        if (CoreFramework::ProgressBar* bar = m_progressBar.Get())
            bar->SetProgress(static_cast<float>(m_current) / static_cast<float>(m_watchRequired));
        // Stored before the tween starts, since the callback compares m_current with the
        // requirement, not the amount it was started for.
        m_current = amount;
        ShowButton(true);
        // Collecting stays off during the tween; only the callback turns it on, and only for a
        // full count.
        if (Platform::UI::Button* collect = m_collectButton.Get()) collect->SetInteractable(false);
        Platform::Handle<WatchSeveralView> self(this);
        auto done = [self] {
            WatchSeveralView* view = self.Get();
            if (!view) return;
            view->ShowCount(view->m_current);
            if (view->m_current < view->m_watchRequired) return;
            view->ShowButton(false);
            if (Platform::UI::Button* collect = view->m_collectButton.Get()) collect->SetInteractable(true);
        };
        CoreFramework::ProgressBar* bar = m_progressBar.Get();
        // Without a bar nothing would call back, so the buttons are settled right away.
        if (bar) bar->TweenToProgress(static_cast<float>(amount) / static_cast<float>(m_watchRequired), 1.0f, 0.0f, done);
        else done();
    }

    void WatchSeveralView::OnAdWatched(bool success)
    {
        // Cleared before success is looked at, so a video that failed or was broken off does not
        // leave the view marked as watching.
        m_watching = false;
        OnWatchingChanged.Invoke(false);
        if (!success) return;
        OnWatched.Invoke();
        if (m_metricsService) m_metricsService->LogEvent("watched_ad", "item_id", "shop_premium");
        // Without the progress service the listeners and the metrics still hear of the video, but
        // the count does not move.
        if (!m_progressService) return;
        ++m_progressService->m_watchedShop;
        SetAmount(m_progressService->m_watchedShop);
        m_progressService->RequestSave();
    }

    void WatchSeveralView::OnCollectReward()
    {
        if (m_current < m_watchRequired) return;
        Platform::UI::Button* collect = m_collectButton.Get();
        if (collect) collect->SetInteractable(false);
        const Platform::Vector3 centre(static_cast<float>(Platform::Screen::Width()) / 2.0f, static_cast<float>(Platform::Screen::Height()) / 2.0f, 0);
        // The videos are used up in the frame the reward is banked: the count
        // and the premium reach the disk in one write, and a shop closed
        // while the reward flies cannot pay it a second time.
        OnCollected();
        Platform::Handle<WatchSeveralView> self(this);
        // The callback runs through a handle because the view may be gone by then. It judges the
        // button by what is left: 5 videos against a requirement of 2 leave 3, so another reward
        // can be collected.
        TopPanelView::BankRewardScreen(m_reward, centre, [self] {
            WatchSeveralView* view = self.Get();
            if (!view) return;
            if (Platform::UI::Button* button = view->m_collectButton.Get()) button->SetInteractable(view->m_current >= view->m_watchRequired);
        });
    }

    void WatchSeveralView::OnCollected()
    {
        // Keeps the excess: 3 videos against a requirement of 2 leave 1. As m_current already
        // holds the remainder when SetAmount runs, the bar is placed there directly instead of
        // sliding back from full.
        m_current = std::max(0, m_current - m_watchRequired);
        SetAmount(m_current);
        if (!m_progressService) return;
        m_progressService->m_watchedShop = m_current;
        m_progressService->RequestSave();
    }
}
