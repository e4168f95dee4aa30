// Reward popups one at a time, banked when they close.
#include "support/DirectorFixture.h"

#include "framework/core/InputService.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/WatchComponent.h"
#include "game/model/RewardService.h"
#include "overlay/social/MetricsService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Popup templates are registered through static calls, so both ends of the fixture reset that
    // shared state to keep one test's templates out of the next. No ad service is among the
    // services started, and the doubling tests depend on that.
    class RewardServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            GamePopups::RegisterTemplates();
            ParticleUtils::RegisterTemplates();
            // This id gets a plain PopupView, which gives one test a popup that exists but cannot
            // be cast to PopupRewardView.
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            StartGlobalDirector<SceneService, InputService, PopupService, BankService, DazudodarUvevoro::MetricsService, RewardService>();
            m_rewards = GlobalDirector::Service<RewardService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_popups = GlobalDirector::Service<PopupService>();
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        static RewardData Coins(int32_t amount, bool allowDouble = true)
        {
            RewardData data;
            data.m_currency = {"credits", amount};
            data.m_allowDouble = allowDouble;
            data.m_body = "Well done";
            return data;
        }

        // Lets the popup show, then closes it as its confirm button does.
        void Close(PopupRewardView* popup)
        {
            // A failed ASSERT leaves only this helper, not the test that called it. The null check
            // also catches a failed dynamic_cast in the caller.
            ASSERT_NE(popup, nullptr);
            // The popup is destroyed while this helper runs, so it is watched through a handle
            // that turns false then; the raw pointer would dangle.
            Platform::Handle<PopupRewardView> handle(popup);
            ASSERT_TRUE(StepUntil([&] { return handle && handle->IsShown(); }, 2.0));
            Step(70);
            // Shown and left alone for 70 frames, the popup must still be there: it goes only when
            // confirmed.
            ASSERT_TRUE(handle);
            handle->OnConfirmButtonPressed();
            ASSERT_TRUE(StepUntil([&] { return !handle; }, 3.0));
        }

        RewardService* m_rewards = nullptr;
        BankService* m_bank = nullptr;
        PopupService* m_popups = nullptr;
    };

    TEST_F(RewardServiceTest, ASecondRewardWaitsUntilASceneAsksForItEachIsBankedWhenHandedOverAndShownOnClose)
    {
        // Separate counters tell which request's callback ran, which the balances alone could not
        // show.
        int first = 0, second = 0, dropped = 0;
        PopupRewardView* popup = m_rewards->ShowReward(Coins(50), [&] { ++first; });
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->BodyLabel()->GetText(), "Well done");
        EXPECT_EQ(m_rewards->ShowReward(Coins(20), [&] { ++dropped; }), nullptr) << "queued";
        EXPECT_TRUE(m_rewards->HasPendingReward());
        EXPECT_FALSE(m_rewards->CanShow());
        // This call comes too early and its callback is dropped with it: second ends at 1 below,
        // not 2, although a callback that raises it is passed twice.
        m_rewards->ShowPendingReward([&] { ++second; });
        EXPECT_EQ(m_popups->NormalQueue().size(), 1u) << "not while the first is open";
        // 50 from the open popup and 20 from the queued one.
        EXPECT_EQ(m_bank->GetBalance("credits"), 70) << "both banked as they were handed over: a game closed now keeps them";
        EXPECT_EQ(m_bank->GetVirtualBalance("credits"), 0) << "the counters wait for the flights";

        Close(popup);
        EXPECT_EQ(m_bank->GetVirtualBalance("credits"), 50) << "the first has landed";
        EXPECT_EQ(first, 1);
        EXPECT_TRUE(m_rewards->CanShow());
        // Thirty idle frames give the service the chance to open the waiting reward by itself,
        // which it must not do.
        Step(30);
        EXPECT_TRUE(m_popups->NormalQueue().empty()) << "the service never shows the next one on its own";
        EXPECT_TRUE(m_rewards->HasPendingReward());

        m_rewards->ShowPendingReward([&] { ++second; });
        EXPECT_FALSE(m_rewards->HasPendingReward());
        std::vector<PopupView*> queue = m_popups->NormalQueue();
        ASSERT_EQ(queue.size(), 1u);
        Close(dynamic_cast<PopupRewardView*>(queue.front()));
        EXPECT_EQ(m_bank->GetBalance("credits"), 70);
        EXPECT_EQ(m_bank->GetVirtualBalance("credits"), 70);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(dropped, 0) << "a queued request's own callback is not kept";
    }

    TEST_F(RewardServiceTest, TheHalfAWatchedAdAddsIsBankedWhenTheAdHasPaidAndFliesWithTheRest)
    {
        PopupRewardView* popup = m_rewards->ShowReward(Coins(50), nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(StepUntil([&] { return popup->IsShown(); }, 2.0));
        // Called directly, as no ad can be watched here. The other 50 is banked within this call,
        // while the popup is still open.
        popup->DoubleCurrency();
        EXPECT_EQ(m_bank->GetBalance("credits"), 100) << "a game closed now keeps the doubled reward";
        EXPECT_EQ(m_bank->GetVirtualBalance("credits"), 0);
        Close(popup);
        EXPECT_EQ(m_bank->GetBalance("credits"), 100);
        EXPECT_EQ(m_bank->GetVirtualBalance("credits"), 100) << "all of it shown once it landed";
    }

    TEST_F(RewardServiceTest, WithoutAdsNoDoublingIsOffered)
    {
        PopupRewardView* popup = m_rewards->ShowReward(Coins(50), nullptr);
        ASSERT_NE(popup, nullptr);
        Step();
        // Coins allows doubling by default, so it is the absent ad service and not the reward's
        // data that hides the button.
        EXPECT_FALSE(popup->GetGameObject().FindDeep(PopupRewardView::k_watchButton)->IsActiveSelf()) << "no ad service, no offer";
        Close(popup);
        EXPECT_EQ(m_bank->GetBalance("credits"), 50);
    }

    TEST_F(RewardServiceTest, APopupIdThatNamesNoRewardPopupIsBankedAtOnce)
    {
        int called = 0;
        RewardData data = Coins(30);
        data.m_popupID = PopupIdentifiers::k_gameInfo;
        EXPECT_EQ(m_rewards->ShowReward(data, [&] { ++called; }), nullptr);
        // The callback has run before ShowReward returns, as no frame is stepped in between.
        EXPECT_EQ(called, 1);
        EXPECT_EQ(m_bank->GetBalance("credits"), 30);
        EXPECT_TRUE(m_rewards->CanShow());
        Step(5);
        EXPECT_TRUE(m_popups->NormalQueue().empty()) << "the other popup is not left on screen";

        // An id without a template ends the same way as one with the wrong view: no popup, the
        // callback run, and another 30 banked, 60 in all.
        data.m_popupID = "NoSuchPopup";
        EXPECT_EQ(m_rewards->ShowReward(data, [&] { ++called; }), nullptr);
        EXPECT_EQ(called, 2);
        EXPECT_EQ(m_bank->GetBalance("credits"), 60);
    }
}
