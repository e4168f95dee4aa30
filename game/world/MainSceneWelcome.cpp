// The park map's welcome: what runs each time the map becomes idle, one
// step after another, and the rewards it grants on the way.
#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/TeaserService.h"
#include "game/meta/TutorialService.h"
#include "game/model/BeekeepingService.h"
#include "game/model/RewardData.h"
#include "game/model/RewardService.h"
#include "game/world/MainSceneController.h"
#include "game/world/MainSceneView.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/VisitorService.h"
#include "overlay/core/LocalisationExtension.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/social/AdService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/NotificationCategories.h"
#include "overlay/social/UserMessageService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "framework/util/RichText.h"
#include "game/core/GameTextIdentifiers.h"

#include <algorithm>
#include <memory>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using namespace DazudodarUvevoro;

    // The entrance chain, a routine over frames on the global director.
    struct MainSceneWelcome
    {
        // Until the latch is set again: one frame per look.
        static Platform::Routine WaitToContinue(MainSceneController* self, std::weak_ptr<int> visit)
        {
            while (!visit.expired() && !self->m_canContinue) co_await Platform::WaitForNextFrame{};
        }

        // Shows the messages first, then five popup steps, each in the same pattern: clear the
        // latch, start the step, wait for the latch. Both arguments are taken by value, so the
        // routine's frame keeps its own copies across the waits. The visit token also guards self:
        // after each wait it is tested before self is touched. A routine whose visit has expired
        // returns without calling OnEntrancePopupsDone.
        static Platform::Routine ShowEntrancePopups(MainSceneController* self, std::weak_ptr<int> visit)
        {
            // The player's messages, one after another.
            if (auto* messages = GlobalDirector::FindService<UserMessageService>())
            {
                // Shared between the loop and the callback, which may run frames later. With two
                // messages it starts at 2, the first callback may set it to 1 and the next to 0,
                // which ends the loop.
                auto left = std::make_shared<int>(messages->GetMessageAmount());
                while (*left > 0 && !visit.expired())
                {
                    // Cleared before the call, because the callback may come at once; clearing it
                    // afterwards would wipe out that answer and leave the wait hanging.
                    self->m_canContinue = false;
                    messages->DisplayFirstMessage([self, visit, left](int count) {
                        // Tested before self is used, as the service may call back after the map
                        // has left idle.
                        if (visit.expired()) return;
                        *left = count;
                        self->m_canContinue = true;
                    });
                    co_await WaitToContinue(self, visit);
                }
            }
            // The loop also ends when the visit expires, so this has to be ruled out before going
            // on.
            if (visit.expired()) co_return;
            // A missing tutorial service counts as an unfinished tutorial: the player gets the
            // messages but none of the popup steps.
            auto* tutorial = GlobalDirector::FindService<TutorialService>();
            if (!tutorial || !tutorial->IsTutorialComplete())
            {
                // The welcome still counts as ended here, so the camera focus and the rating
                // trophies are brought up to date as after a full chain.
                self->OnEntrancePopupsDone();
                co_return;
            }
            // Each step calls back when its popup has gone, or at once with nothing to show.
            auto dismissed = [self, visit] {
                if (!visit.expired()) self->OnPopupDismissed();
            };
            // The latch goes down before the step starts. If the step calls back at once, the
            // latch is up again when WaitToContinue looks, and the chain goes on without losing a
            // frame.
            self->m_canContinue = false;
            tutorial->ShowCollection(dismissed);
            co_await WaitToContinue(self, visit);
            if (visit.expired()) co_return;
            self->m_canContinue = false;
            // With the service missing, dismissed is called by hand; otherwise nothing would raise
            // the latch and the chain would stand still until the visit ended.
            if (auto* attribution = GlobalDirector::FindService<AttributionService>()) attribution->TryRedeemReferralRewards(dismissed);
            else dismissed();
            co_await WaitToContinue(self, visit);
            if (visit.expired()) co_return;
            self->m_canContinue = false;
            if (auto* challenges = GlobalDirector::FindService<ChallengeService>()) challenges->RequestCurrentChallengePopup(dismissed);
            else dismissed();
            co_await WaitToContinue(self, visit);
            if (visit.expired()) co_return;
            self->m_canContinue = false;
            if (auto* teasers = GlobalDirector::FindService<TeaserService>()) teasers->ShowMainMenuTeasers(dismissed);
            else dismissed();
            co_await WaitToContinue(self, visit);
            if (visit.expired()) co_return;
            self->m_canContinue = false;
            tutorial->UpdateRankingStoryProgress(dismissed);
            co_await WaitToContinue(self, visit);
            if (visit.expired()) co_return;
            // Reached only while the visit still lasts.
            self->OnEntrancePopupsDone();
        }
    };

    // Only raises the latch. The waiting routine sees it on its next look, so the next step starts
    // from the routine and not inside the popup's callback.
    void MainSceneController::OnPopupDismissed() { m_canContinue = true; }

    // The handle is tested first, since StopChain leaves an empty one.
    bool MainSceneController::IsChainRunning() const { return m_chain && Platform::Routines::IsRunning(m_chain); }

    // Ends the welcome at whatever stage it has reached. Stopping the routine is not enough,
    // because services may still hold callbacks from this visit; dropping the token makes those
    // return without effect. It also covers the stages before the routine has started.
    // m_chainsEnded is not raised here.
    void MainSceneController::StopChain()
    {
        CoreFramework::RoutineExtension::Stop(m_chain);
        m_chain = {};
        m_idleVisit.reset();
    }

    // Starts the welcome, which runs as a row of callbacks: the tutorial's game start, the
    // retention offer, the hive progress, the daily reward, then the ShowEntrancePopups routine
    // and at last OnEntrancePopupsDone. Each stage starts when the one before calls back, and does
    // so only if the visit token is still alive.
    void MainSceneController::EnterStateIdle()
    {
        // Only the lifetime of this value counts, not the number in it. Replacing the old token
        // expires callbacks left from an earlier visit, so this comes before anything that copies
        // it.
        m_idleVisit = std::make_shared<int>(0);
        RegisterBackButton(Platform::Action::Bind(this, &MainSceneController::OnExitGameRequested));
        if (auto* ads = GlobalDirector::FindService<AdService>()) ads->ShowBanner();
        if (MainSceneView* view = m_view.Get()) view->ShowCover(false);
        // The crowd drops pickups while the map is idle, as in an enclosure.
        if (auto* visitors = SceneService<VisitorService>()) visitors->EnableCollectables();
        std::weak_ptr<int> visit = m_idleVisit;
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (!tutorial)
        {
            // Without the service nothing was displayed, so the welcome goes on at once with
            // false.
            ContinueAfterGameStart(false);
            return;
        }
        // The token is tested before this is used, as the callback may outlast the visit.
        tutorial->ShowGameStarted([this, visit](bool displayed) {
            if (!visit.expired()) ContinueAfterGameStart(displayed);
        });
    }

    // Takes whether the game start was displayed. That answer sets m_jumpToEnclosure and later
    // decides whether the map can be dragged during this visit.
    void MainSceneController::ContinueAfterGameStart(bool displayed)
    {
        m_jumpToEnclosure = displayed;
        SubscribeRequests(true);
        std::weak_ptr<int> visit = m_idleVisit;
        // The stages are nested lambdas that capture by value, because this method may have
        // returned long before they run.
        CheckRetentionOffers([this, visit, displayed] {
            if (visit.expired()) return;
            auto afterDailyReward = [this, visit, displayed] {
                if (visit.expired()) return;
                // The map can become idle many times. The flag keeps a later visit from
                // registering the handler again, which could grant one link's reward twice.
                if (auto* attribution = GlobalDirector::FindService<AttributionService>(); attribution && !m_listeningForRewards)
                {
                    attribution->ListenForRewards(
                        Platform::Delegate<const AttributionService::Dictionary&>::Bind(this, &MainSceneController::OnRewardReceived));
                    m_listeningForRewards = true;
                }
                // A new player is led into the first enclosure: the map holds
                // still for this visit, and follows the finger on the next.
                if (m_cameraController) m_cameraController->SetDragEnabled(!displayed);
                // Raised here and matched by m_chainsEnded in OnEntrancePopupsDone, so a chain
                // that was stopped midway leaves the two counts apart.
                ++m_chainsStarted;
                // The handle is kept so that StopChain can end the routine and IsChainRunning can
                // ask about it.
                m_chain = GlobalDirector::ExecuteRoutine(MainSceneWelcome::ShowEntrancePopups(this, visit));
            };
            auto afterHive = [visit, afterDailyReward] {
                if (visit.expired()) return;
                if (auto* daily = GlobalDirector::FindService<DailyRewardService>()) daily->ShowDailyReward(afterDailyReward);
                else afterDailyReward();
            };
            if (auto* hive = GlobalDirector::FindService<BeekeepingService>()) hive->ShowHiveProgress(afterHive);
            else afterHive();
        });
    }

    // Called by the routine at its full end and also when the tutorial is not complete.
    void MainSceneController::OnEntrancePopupsDone()
    {
        ++m_chainsEnded;
        Platform::Log::Info("Park map: welcome done");
        FocusCameraOnNewFeature();
        auto* progress = GlobalDirector::FindService<GameProgressService>();
        // Both the view and the progress service may be missing; the trophies then stay as they
        // are.
        if (MainSceneView* view = m_view.Get(); view && progress) view->SetConservationRating(progress->GetStatsModel().m_rating);
    }

    // Gives at most one offer per call and then goes on through the callback. With no offer the
    // callback runs before this method returns; with one it runs after the reward popup, and not
    // at all if m_alive has expired by then.
    void MainSceneController::CheckRetentionOffers(std::function<void()> callback)
    {
        auto* progress = GlobalDirector::FindService<GameProgressService>();
        if (!progress)
        {
            if (callback) callback();
            return;
        }
        const Platform::DateTime now = Platform::Time::Now();
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        auto* rewards = GlobalDirector::FindService<RewardService>();
        // The smallest date means that no earlier visit is on record. Without this test the
        // absence would be counted from that date and would look long enough for the longest
        // entry.
        if (progress->m_lastLog != Platform::DateTime::MinValue() && !progress->m_retentionOfferReceived && settings && rewards)
        {
            const Platform::TimeSpan absent = now - progress->m_lastLog;
            // The table in its order: the longest absence first.
            for (const auto& [duration, item] : settings->RetentionOffersByAbsence())
            {
                // The absence must be strictly longer than the entry. Were the entries 7 and 3
                // days, an absence of 5 days would skip the first and take the second, and one of
                // exactly 3 days would get neither.
                if (!(duration < absent)) continue;
                RewardData reward;
                reward.m_currency = item;
                reward.m_allowDouble = false;
                reward.m_body = LocalisationExtension::LocaliseGame(k_retentionRewardBody);
                // Whole days only, the rest is cut off: 36 hours give 1. The number goes to the
                // metrics and does not affect the reward.
                const int32_t days = static_cast<int32_t>(duration.TotalDays());
                // Bound to m_alive and not to the visit: the reminder is cancelled and the event
                // logged even if the map has left idle meanwhile. The callback tests the visit by
                // itself.
                std::weak_ptr<int> alive = m_alive;
                // Taken in the frame the reward service banks it: the record
                // and the balance reach the disk in one write.
                progress->m_lastLog = now;
                // Set before the popup opens, so a second idle visit that begins while the popup
                // waits its turn finds the offer taken.
                progress->m_retentionOfferReceived = true;
                progress->RequestSave();
                // In turn: a link's reward may be open already.
                rewards->ShowRewardInTurn(reward, [alive, days, callback] {
                    if (alive.expired()) return;
                    if (auto* notifications = GlobalDirector::FindService<LocalNotificationService>())
                        notifications->Cancel(NotificationCategories::k_retention);
                    if (auto* metrics = GlobalDirector::FindService<MetricsService>()) metrics->LogEvent(k_eventRetentionOffer, k_paramDays, days);
                    if (callback) callback();
                });
                // Leaves after the first match, so shorter entries that would also fit are not
                // given as well.
                return;
            }
        }
        // Moved forward without an offer too, so the next absence is measured from this visit.
        progress->m_lastLog = now;
        progress->RequestSave();
        if (callback) callback();
    }

    // Turns a link's data into a reward popup. Data that cannot be read, a worthless amount or an
    // unknown currency ends the method before any reward is built.
    void MainSceneController::OnRewardReceived(const AttributionService::Dictionary& data)
    {
        CoreFramework::CurrencyItem item;
        // The data come from a link and may have any shape; an exception from reading them is
        // logged here and does not reach the service that called.
        try
        {
            item.Deserialize(CoreFramework::Json::JsonValue(data));
        }
        catch (const std::exception& e)
        {
            Platform::Log::Warning(std::string("Park map: a link reward that is no currency item: ") + e.what());
            return;
        }
        // Zero, negative and nameless rewards are dropped without a log entry, unlike an unknown
        // currency.
        if (item.m_value <= 0 || item.m_currencyID.empty()) return;
        // A link names its currency: only the game's own are granted.
        const auto& known = OverlayBankIdentifiers::k_currencies;
        if (std::find(known.begin(), known.end(), item.m_currencyID) == known.end())
        {
            Platform::Log::Warning("Park map: a link reward in the unknown currency '" + item.m_currencyID + "' is ignored");
            return;
        }
        // Both extras are optional: without a sender the name stays empty, and without a flag
        // doubling stays off.
        std::string from;
        if (const std::string* text = CoreFramework::Json::JsonWrapper::GetValue(data, AttributionService::k_keyFrom).TryString()) from = *text;
        bool allowDouble = false;
        if (const bool* flag = CoreFramework::Json::JsonWrapper::GetValue(data, AttributionService::k_keyAllowDouble).TryBool()) allowDouble = *flag;
        auto* rewards = GlobalDirector::FindService<RewardService>();
        if (!rewards) return;
        RewardData reward;
        reward.m_currency = item;
        reward.m_allowDouble = allowDouble;
        // The sender's name is someone's typing: shown as it is, no markup.
        reward.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_linkReward, CoreFramework::RichText::Escape(from));
        // After a reward popup already open, not in place of it.
        rewards->ShowRewardInTurn(reward, nullptr);
    }
}
