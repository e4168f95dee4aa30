/*
 * Drives rewarded videos and banners against a local ad platform whose fill, load time, play time
 * and outcome a test can set. The platform answers on its own thread, so waiting for that thread
 * and stepping the device alternate until an answer has come through. Whatever should affect the
 * first video is set before StartWithAds, because the start already asks for one. Results are
 * judged by the callback's answer, the service's index and count of videos, and the requests the
 * platform recorded.
 */
#include "overlay/social/SocialFixture.h"

#include "platform/device/DeviceStore.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    class AdServiceTest : public SocialFixture
    {
    protected:
        // The unit IDs, the kind of build and m_withAds are set before the device starts, so that
        // the first request already follows them.
        void StartWithAds(const std::string& videoUnit = "video-unit", bool debugBuild = false)
        {
            GameSettings::Instance()->m_adsDataAndroid.m_rewardedUnitID = videoUnit;
            GameSettings::Instance()->m_adsDataAndroid.m_bannerUnitID = "banner-unit";
            GameSettings::Instance()->m_debugBuild = debugBuild;
            m_withAds = true;
            StartSocialDevice();
            LoadCatalogue({});
            ASSERT_TRUE(ConnectDevice());
            Settle();
        }

        // Lets the platform's thread answer and the updates that follow run.
        void Settle()
        {
            // An answer handled in one step can lead to another request, as when a failed load
            // asks for the next video, so a single round could stop too early.
            for (int i = 0; i < 3; ++i)
            {
                m_ads->WaitIdle();
                Step();
            }
        }

        // Frames of the platform's clock, the ad thread answering as they pass.
        void Seconds(double seconds)
        {
            // 60 frames make a second: Seconds(1.5) runs 90, then the three of Settle.
            for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
            {
                Step();
                m_ads->WaitIdle();
            }
            Settle();
        }

        // An empty result means that no answer has come, which is not the same as false. The
        // answer has to come within Settle, because the callback writes to a local of this method.
        std::optional<bool> Watch()
        {
            std::optional<bool> rewarded;
            m_adService->ShowRewardedAd([&](bool earned) { rewarded = earned; });
            Settle();
            return rewarded;
        }
    };

    TEST_F(AdServiceTest, TheRewardCountsOnlyWhenThePlayerEarnedItBeforeTheVideoClosed)
    {
        StartWithAds();
        ASSERT_TRUE(m_adService->AreRewardedAdsReady());
        struct Case
        {
            const char* name;
            Platform::LocalAds::Watch watch;
            bool rewarded;
        };
        const Case cases[] = {
            {"watched to the end", Platform::LocalAds::Watch::ToTheEnd, true},
            {"the reward came after the close, before the answer", Platform::LocalAds::Watch::RewardAfterClose, true},
            {"closed early", Platform::LocalAds::Watch::ClosedEarly, false},
            {"failed to show", Platform::LocalAds::Watch::FailsToShow, false},
        };
        int index = m_adService->AdIndex();
        for (const Case& c : cases)
        {
            m_ads->SetWatch(c.watch);
            EXPECT_EQ(Watch(), std::optional<bool>(c.rewarded)) << c.name;
            // The index moves on by one for each of these requests, even when the video was closed
            // early or failed to show, so a used video is not offered again.
            EXPECT_EQ(m_adService->AdIndex(), ++index) << c.name << ": the next video is the one ahead";
            EXPECT_TRUE(m_adService->AreRewardedAdsReady()) << c.name;
            EXPECT_LE(static_cast<int>(m_adService->RewardedAdCount()), index + AdService::k_maxVideos) << c.name;
        }
    }

    TEST_F(AdServiceTest, WithoutAFilledVideoOrOnlineEveryRequestAnswersFalseAtOnce)
    {
        // Set before the start, so that the first video already finds no fill.
        m_ads->SetVideoFill(false);
        StartWithAds();
        EXPECT_FALSE(m_adService->AreRewardedAdsReady());
        std::optional<bool> answer;
        m_adService->ShowRewardedAd([&](bool earned) { answer = earned; });
        // Checked without a step in between: the refusal comes within the call itself.
        EXPECT_EQ(answer, std::optional<bool>(false));

        m_ads->SetVideoFill(true);
        // A failed load moved the index on and asked for the next video.
        Settle();
        ASSERT_TRUE(m_adService->AreRewardedAdsReady());
        // Offline, the player is first asked to connect; nothing is shown meanwhile.
        m_connection->OnServerTimeConnectionChanged(false);
        // Cleared so that an answer given while the offline question is open would be noticed.
        answer.reset();
        m_adService->ShowRewardedAd([&](bool earned) { answer = earned; });
        Settle();
        EXPECT_EQ(m_popups->NormalQueue().size(), 1u) << "the offline question";
        EXPECT_EQ(answer, std::nullopt);
        EXPECT_TRUE(m_ads->RequestsStartingWith("ShowRewardedAd").empty());
    }

    TEST_F(AdServiceTest, TheNextVideoLoadsWhileOneIsWatchedAndNothingBeyondIt)
    {
        m_ads->SetPlaySeconds(5);
        StartWithAds();
        Seconds(1);
        EXPECT_EQ(m_adService->RewardedAdCount(), 1u) << "one video after the start";
        std::optional<bool> rewarded;
        m_adService->ShowRewardedAd([&](bool earned) { rewarded = earned; });
        Seconds(2);
        EXPECT_EQ(m_adService->RewardedAdCount(), static_cast<size_t>(AdService::k_maxVideos)) << "the one ahead loads during the video";
        EXPECT_FALSE(m_adService->AreRewardedAdsReady()) << "nothing is offered while a video plays";
        std::optional<bool> meanwhile;
        m_adService->ShowRewardedAd([&](bool earned) { meanwhile = earned; });
        EXPECT_EQ(meanwhile, std::optional<bool>(false));
        // With the 2 seconds above this makes 6, past the 5 of play time, so the first video has
        // ended.
        Seconds(4);
        EXPECT_EQ(rewarded, std::optional<bool>(true));
        EXPECT_EQ(m_adService->AdIndex(), 1);
        // The count includes the watched video: indexes 0, 1 and 2.
        EXPECT_EQ(m_adService->RewardedAdCount(), 3u) << "index 1 and one ahead";
        EXPECT_EQ(m_ads->RequestsStartingWith("ShowRewardedAd").size(), 1u);
    }

    // Counted from the start of the video, the load ahead takes 1 second and has failed by 1.5. At
    // 3.5 the video still plays, so the failure must not have reached its callback; at 5.5 it is
    // past its 5 seconds and has answered.
    TEST_F(AdServiceTest, AVideoLoadingAheadThatFailsAnswersNobodyAndIsReplaced)
    {
        m_ads->SetFillSeconds(1);
        m_ads->SetPlaySeconds(5);
        StartWithAds();
        Seconds(2);
        ASSERT_TRUE(m_adService->AreRewardedAdsReady());
        // The video made while this one plays finds no fill.
        m_ads->SetVideoFill(false);
        std::optional<bool> rewarded;
        m_adService->ShowRewardedAd([&](bool earned) { rewarded = earned; });
        Seconds(1.5);
        EXPECT_FALSE(m_ads->RequestsStartingWith("CreateRewardedAd").empty());
        m_ads->SetVideoFill(true);
        Seconds(2);
        EXPECT_EQ(rewarded, std::nullopt) << "the player is still watching";
        Seconds(2);
        EXPECT_EQ(rewarded, std::optional<bool>(true));
        Seconds(2);
        EXPECT_TRUE(m_adService->AreRewardedAdsReady()) << "the failed video was skipped and replaced";
        EXPECT_EQ(m_ads->RequestsStartingWith("ShowRewardedAd").size(), 1u);
    }

    TEST_F(AdServiceTest, NoVideoUnitMeansNoVideo)
    {
        StartWithAds("");
        EXPECT_TRUE(m_ads->RequestsStartingWith("CreateRewardedAd").empty());
        EXPECT_EQ(Watch(), std::optional<bool>(false));
    }

    TEST_F(AdServiceTest, RequestsCarryTheConsentAndDebugBuildsUseTheTestUnits)
    {
        StartWithAds("video-unit", true);
        EXPECT_EQ(m_adService->GetAdsData().m_rewardedUnitID, AdService::k_testVideo);
        EXPECT_EQ(m_ads->RequestsStartingWith(std::string("LoadRewardedAd ") + AdService::k_testVideo + " npa=1").size(), 1u);
        // The video was requested before the opt-in and carries npa=1; the banner requested after
        // it carries npa=0.
        Platform::DeviceStore::SetInt("AdOptIn", 1);
        m_adService->ShowBanner();
        Settle();
        EXPECT_EQ(m_ads->RequestsStartingWith(std::string("LoadBanner ") + AdService::k_testBanner + " npa=0").size(), 1u);
    }

    TEST_F(AdServiceTest, TheBannerShowsOnceLoadedAndNotWhileAdsAreDisabled)
    {
        StartWithAds();
        m_adService->ShowBanner();
        Settle();
        EXPECT_EQ(m_ads->VisibleBanners(), 1);
        m_adService->DisableAds();
        EXPECT_EQ(m_ads->VisibleBanners(), 0);
        // The wish for a banner is kept while ads are disabled: EnableAds brings it up without
        // another ShowBanner.
        m_adService->ShowBanner();
        Settle();
        EXPECT_EQ(m_ads->VisibleBanners(), 0);
        EXPECT_FALSE(m_adService->IsBannerVisible());
        m_adService->EnableAds();
        Settle();
        EXPECT_EQ(m_ads->VisibleBanners(), 1);

        // A banner that fails to load while wanted is made again.
        m_adService->HideBanner();
        m_ads->SetBannerFill(false);
        m_adService->ShowBanner();
        Settle();
        m_ads->SetBannerFill(true);
        Settle();
        EXPECT_EQ(m_ads->VisibleBanners(), 1);
        // A lower bound, since the rounds of Settle leave room for repeated tries while there is
        // no fill.
        EXPECT_GE(m_ads->RequestsStartingWith("CreateBanner").size(), 4u);
    }
}
