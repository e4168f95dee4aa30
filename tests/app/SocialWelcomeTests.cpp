// The social services as the program runs them: the park map's welcome
// with referral credits, and the rating prompt, over the real directors.
#include "BootFixture.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/RatingService.h"
#include "platform/attribution/LocalDeepLinks.h"
#include "platform/review/LocalInAppReview.h"
#include "platform/ui/Label.h"
#include "support/PopupAnswers.h"

#include <gtest/gtest.h>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace Testing
{
    // Boots the whole game with local deep links and a local review flow in the platform's place.
    // Tests steer these two through raw pointers and see the effects in the services, the popups
    // and the log.
    class SocialWelcomeTest : public BootFixture
    {
    protected:
        void SetUp() override
        {
            BootFixture::SetUp();
            auto deepLinks = std::make_unique<Platform::LocalDeepLinks>();
            // The pointer is taken before the move, after which deepLinks is empty and the
            // installed object belongs to the platform's side.
            m_deepLinks = deepLinks.get();
            Platform::DeepLinks::Install(std::move(deepLinks));
            auto review = std::make_unique<Platform::LocalInAppReview>();
            m_review = review.get();
            // Both are installed before StartGame boots the game, so the services meet the local
            // versions from the start.
            Platform::InAppReview::Install(std::move(review));
        }

        // A first start played to the park map, its news closed.
        void StartGame()
        {
            Boot();
            ASSERT_TRUE(Play(FirstStartScript()));
            m_answers = std::make_unique<PopupAnswers>(
                *GlobalDirector::Service<PopupService>(),
                [this](const std::function<bool()>& condition, double seconds) {
                    // Time is counted in frames at 60 a second: a limit of 2 seconds runs at most
                    // 120 frames, however long they really take.
                    for (int frame = 0; frame < static_cast<int>(seconds * 60) && !condition(); ++frame) Frame();
                    return condition();
                },
                [this](int frames) {
                    for (int frame = 0; frame < frames; ++frame) Frame();
                });
        }

        // The park map entered anew; true once its welcome has ended.
        bool VisitParkMap()
        {
            GlobalDirector::Service<SceneService>()->SwitchToScene(SceneIdentifiers::k_mainMenu);
            // The log still holds the lines of earlier visits, so the end of this welcome shows
            // only as a rise above the count taken here.
            const int before = InfoCount("Park map: welcome done");
            for (int frame = 0; frame < 2000 && InfoCount("Park map: welcome done") == before; ++frame)
            {
                Frame();
                // Popups are confirmed as they come up, at most one a frame, so that the welcome
                // can go on to its end within the 2000 frames.
                if (!m_answers->None()) m_answers->Confirm();
            }
            return InfoCount("Park map: welcome done") > before;
        }

        static int Premium() { return GlobalDirector::Service<BankService>()->GetBalance("premium"); }
        static PlayerProgressionService* Progress() { return GlobalDirector::Service<PlayerProgressionService>(); }

        // Not owned: these two are valid only while the objects handed to Install stay installed.
        Platform::LocalDeepLinks* m_deepLinks = nullptr;
        Platform::LocalInAppReview* m_review = nullptr;
        std::unique_ptr<PopupAnswers> m_answers;
    };

    TEST_F(SocialWelcomeTest, ReferralCreditsPayInOnePopupOnceRedeemedAndOnlyOnceTheTutorialIsDone)
    {
        StartGame();
        m_deepLinks->SetCredits(3);
        ASSERT_TRUE(VisitParkMap());
        EXPECT_EQ(m_deepLinks->WaitingCredits(), 3) << "not before the tutorial is done";

        Progress()->SetTutorialCompleted();
        // Read after the first visit, so that whatever came before it doesn't count in the sums
        // below.
        const int premium = Premium();
        ASSERT_TRUE(VisitParkMap());
        // The first visit after the tutorial also greets the hive's first bee,
        // grants the first daily reward (5 premium) and offers the album's
        // quest, before the referrals.
        EXPECT_EQ(m_answers->Seen(), (std::vector<std::string>{
                                         "HiveNewBee: A bee has moved into the park's hive! Come back tomorrow and another will join it.",
                                         "DailyReward: ",
                                         "Tutorial_Collection: Every species you rescue joins your album. Can you collect them all?",
                                         "Reward: 3 friends joined the park through your invitation. Thank you!"}));
        // 3 referrals at 10 each make 30, and the daily reward adds 5, so the balance is 35 above
        // where it began.
        EXPECT_EQ(Premium(), premium + 5 + 30) << "ten premium per referral, in one popup";
        EXPECT_EQ(Progress()->m_referred, 3);
        EXPECT_EQ(m_deepLinks->WaitingCredits(), 0);

        // A redemption the platform refuses pays nothing; the credits are paid at a later visit.
        m_answers->ClearSeen();
        m_deepLinks->SetCredits(2);
        m_deepLinks->SetRedeemError("Referral service unavailable");
        // The visit must still succeed: a refused redemption doesn't hold up the welcome.
        ASSERT_TRUE(VisitParkMap());
        EXPECT_TRUE(m_answers->Seen().empty());
        // Still the 35 from before, so neither the refusal nor a second daily reward has added
        // anything.
        EXPECT_EQ(Premium(), premium + 35);
        EXPECT_EQ(Progress()->m_referred, 3);
        m_deepLinks->SetRedeemError("");
        ASSERT_TRUE(VisitParkMap());
        // The 2 credits left waiting add 20 to the 35, and the referral count goes from 3 to 5.
        EXPECT_EQ(Premium(), premium + 55);
        EXPECT_EQ(Progress()->m_referred, 5);
    }

    TEST_F(SocialWelcomeTest, RatingMarksTheGameRatedAndItsReviewOutlivesASceneSwitch)
    {
        StartGame();
        auto* rating = GlobalDirector::Service<RatingService>();
        ASSERT_NE(rating, nullptr);

        struct Case
        {
            // The button to choose in the rating popup; null means that no popup may appear.
            const char* choice;
            bool force;
            // Empty when the review request is to succeed.
            std::optional<std::string> requestError;
            // The state expected after the case, not the change it makes: "never" still expects
            // true because an earlier case has rated the game.
            bool rated;
            // The entries this case alone adds to the review's record.
            std::vector<std::string> reviews;
        };
        // The cases run in this order on one game and build on each other, so moving one changes
        // what the later ones should expect.
        const Case cases[] = {
            {"later", false, std::nullopt, false, {}},
            {"rate", false, "NetworkError", true, {"RequestReviewFlow -> NetworkError"}},
            // Once rated the request asks nothing; the settings' button still does.
            {nullptr, false, std::nullopt, true, {}},
            {"never", true, std::nullopt, true, {}},
            {"rate", true, std::nullopt, true, {"RequestReviewFlow -> review-1", "LaunchReviewFlow review-1"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.choice ? c.choice : "nothing shown");
            m_review->SetRequestError(c.requestError);
            // The record grows through all the cases; its size now marks where this case's entries
            // will begin.
            const size_t reviews = m_review->Requests().size();
            if (c.force) rating->ForceRating();
            else rating->RequestRating();
            if (c.choice)
            {
                ASSERT_EQ(m_answers->FrontID(), "GameRate");
                ASSERT_TRUE(m_answers->Choose(c.choice));
                // The review goes on over the next scene.
                GlobalDirector::Service<SceneService>()->SwitchToScene(SceneIdentifiers::k_mainMenu);
            }
            else
                EXPECT_TRUE(m_answers->None());
            // Two seconds of frames let the review flow finish across the scene switch, and would
            // also bring out a request that shouldn't have been made.
            for (int frame = 0; frame < 120; ++frame) Frame();
            // Choosing "rate" marks the game as rated even when the review request then fails, as
            // the NetworkError case shows.
            EXPECT_EQ(Progress()->Rated(), c.rated);
            EXPECT_TRUE(RatingService::Requested());
            EXPECT_EQ(std::vector<std::string>(m_review->Requests().begin() + static_cast<long>(reviews), m_review->Requests().end()), c.reviews);
        }
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Rating request flow error: NetworkError"));
    }
}
