// A challenge claimed and a daily reward taken on one device, then the
// next start of the game finding both as they were left, also when the
// server's challenges cannot be read.
#include "game/support/ParkDeviceFixture.h"

#include "game/meta/ChallengeModel.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/ui/GamePopups.h"
#include "framework/data/JsonWrapper.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Restarts the game on one device with a chosen "Challenges" value and reads single keys of
    // the saved record. The static state of the challenge service outlives a test, so it is reset
    // both before and after.
    class ChallengesRestartTest : public Testing::ParkDeviceFixture
    {
    protected:
        void SetUp() override
        {
            ParkDeviceFixture::SetUp();
            ChallengeService::ResetStatics();
            m_extraServices = [](ServiceSupplier& services) { services.RegisterService<DailyRewardService>(); };
        }

        void TearDown() override
        {
            ChallengeService::ResetStatics();
            ParkDeviceFixture::TearDown();
        }

        // The next start with the server's "Challenges" as given.
        bool Start(const std::string& challenges)
        {
            GamePopups::RegisterTemplates();
            Boot();
            // The value is set after Boot and before Connect, so it is already in place when the
            // connection is made.
            m_backend->SetTitleData(ChallengeService::k_keyChallenges, challenges);
            if (!Connect()) return false;
            // A failed read ends the wait as well, so Start reports false at once instead of
            // stepping on until the wait gives up.
            if (!StepUntil([&] { return m_park->IsLoaded() || m_park->IsReadFailed(); }) || !m_park->IsLoaded()) return false;
            // The services belong to one run of the game, so both pointers are fetched again at
            // each start.
            m_challenges = GlobalDirector::Service<ChallengeService>();
            m_daily = GlobalDirector::Service<DailyRewardService>();
            Step(5);
            return true;
        }

        // Gives the key's value as JSON text. A missing key, or a record that is not an object,
        // gives an empty string.
        std::string Saved(const char* key) const
        {
            const Json::JsonValue record = DeviceRecord();
            const Json::JsonDictionary* object = record.TryObject();
            return object && object->ContainsKey(key) ? Json::JsonWrapper::Serialize(object->Get(key)) : std::string();
        }

        ChallengeService* m_challenges = nullptr;
        DailyRewardService* m_daily = nullptr;
    };

    TEST_F(ChallengesRestartTest, TheNextStartFindsTheChallengesProgressAndTheDailyLadderAsSavedEvenWhenTheChallengesCannotBeRead)
    {
        // The targets are 1 and 5 babies. The two added below reach the first objective and leave
        // the second open.
        const std::string challenges = R"({"BabyYear":{"Type":"Baby","End":"2024/12/31-00:00:00","Obj":[{"Target":1,"Reward":{"CurrencyID":"premium","Value":5}},)"
                                       R"({"Target":5,"Reward":{"CurrencyID":"credits","Value":500}}]}})";
        ASSERT_TRUE(Start(challenges));
        ASSERT_NE(m_challenges->GetChallengeData("BabyYear"), nullptr);
        m_park->SetTutorialCompleted();
        m_animals->AddBaby("Giraffe");
        m_animals->AddBaby("Giraffe");
        bool claimed = false;
        ASSERT_TRUE(m_challenges->ClaimReward(*m_challenges->GetChallengeData("BabyYear"), 0, [&claimed] { claimed = true; }));
        ASSERT_TRUE(StepUntil([&claimed] { return claimed; }));
        bool banked = false;
        m_daily->ShowDailyReward([&banked] { banked = true; });
        // The callback comes while popups are on screen, so whatever is shown is dismissed until
        // the reward is banked. A popup already closing is not asked twice.
        ASSERT_TRUE(StepUntil([&] {
            for (PopupView* popup : m_popups->NormalQueue())
                if (popup->IsShown() && !popup->IsDismissing()) popup->RequestDismiss();
            return banked;
        }));
        Pause();
        const std::string progress = Saved("CH");
        const std::string ladder = Saved("LogAmount");
        const std::string claimDate = Saved("LogDate");
        // P is the progress of two babies. C lists claimed objectives counted from 1, so objective
        // 0 is saved as 1 and comes back as 0 in m_claimed after the restart.
        EXPECT_EQ(progress, R"({"BabyYear":{"P":2,"C":[1]}})");
        EXPECT_EQ(ladder, "6");
        EXPECT_FALSE(claimDate.empty());

        // A value that is not an object is a failed request: nothing this run, the progress kept.
        ASSERT_TRUE(Start("[1, 2]"));
        EXPECT_TRUE(m_challenges->Challenges().empty());
        EXPECT_EQ(m_challenges->GetCurrentChallenge(), nullptr);
        // The model comes from the player's save, not from the server's data, so it is there even
        // without a definition.
        ASSERT_NE(m_challenges->GetChallengeModel("BabyYear"), nullptr);
        EXPECT_EQ(m_challenges->GetChallengeModel("BabyYear")->m_claimed, (std::vector<int32_t>{0}));
        EXPECT_FALSE(m_daily->IsDailyRewardReady()) << "claimed today";
        Pause();
        // Saving after the failed request must write the same text again; losing the entry here
        // would lose the claim for good.
        EXPECT_EQ(Saved("CH"), progress);
        EXPECT_EQ(Saved("LogAmount"), ladder);
        EXPECT_EQ(Saved("LogDate"), claimDate);

        // The next day the ladder goes on from where it was left.
        Advance(Platform::TimeSpan(1, 0, 0, 0));
        ASSERT_TRUE(Start(challenges));
        EXPECT_TRUE(m_daily->IsDailyRewardReady());
        EXPECT_FALSE(m_daily->IsTomorrowPremium()) << "slot 6 is due today, slot 0 (food) tomorrow";
        // The progress has passed through the run without challenge data and meets its definition
        // again.
        EXPECT_EQ(m_challenges->GetChallengeModel("BabyYear")->m_progress, 2);
    }
}
