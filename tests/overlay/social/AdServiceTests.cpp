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
            for (int i = 0; i < 3; ++i)
            {
                m_ads->WaitIdle();
                Step();
            }
        }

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
            {"closed early", Platform::LocalAds::Watch::ClosedEarly, false},
            {"failed to show", Platform::LocalAds::Watch::FailsToShow, false},
        };
        int index = m_adService->AdIndex();
        for (const Case& c : cases)
        {
            m_ads->SetWatch(c.watch);
            EXPECT_EQ(Watch(), std::optional<bool>(c.rewarded)) << c.name;
            EXPECT_EQ(m_adService->AdIndex(), ++index) << c.name << ": the next video is the one ahead";
            EXPECT_TRUE(m_adService->AreRewardedAdsReady()) << c.name;
            EXPECT_LE(static_cast<int>(m_adService->RewardedAdCount()), index + AdService::k_maxVideos) << c.name;
        }
    }

    TEST_F(AdServiceTest, WithoutAFilledVideoOrOnlineEveryRequestAnswersFalseAtOnce)
    {
        m_ads->SetVideoFill(false);
        StartWithAds();
        EXPECT_FALSE(m_adService->AreRewardedAdsReady());
        std::optional<bool> answer;
        m_adService->ShowRewardedAd([&](bool earned) { answer = earned; });
        EXPECT_EQ(answer, std::optional<bool>(false));

        m_ads->SetVideoFill(true);
        // A failed load moved the index on and asked for the next video.
        Settle();
        ASSERT_TRUE(m_adService->AreRewardedAdsReady());
        m_connection->OnServerTimeConnectionChanged(false);
        answer.reset();
        m_adService->ShowRewardedAd([&](bool earned) { answer = earned; });
        EXPECT_EQ(answer, std::optional<bool>(false));
        EXPECT_TRUE(m_ads->RequestsStartingWith("ShowRewardedAd").empty());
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
        EXPECT_GE(m_ads->RequestsStartingWith("CreateBanner").size(), 4u);
    }
}
