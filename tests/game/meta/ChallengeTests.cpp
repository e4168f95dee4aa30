// The server's challenges: reminders, progress, the current challenge,
// claiming, removal, and the banner and popup that show them.
#include "game/support/ParkFixture.h"

#include "framework/ui/ProgressBar.h"
#include "game/meta/ChallengeItemView.h"
#include "game/meta/ChallengeModel.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupChallengeView.h"
#include "game/meta/ui/ToastHint.h"
#include "game/meta/ui/TopPanelView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Dates as the title data writes them, from the fixture's clock (2024/05/01 12:00).
    std::string Date(Platform::TimeSpan fromNow) { return Json::JsonWrapper::DateToString(Platform::Time::Now() + fromNow); }

    // Gives a bare "Obj" member without braces, to be spliced into a challenge's object after a
    // comma. Only the reward at 25 can be replaced, by default 5 premium; the one at 150 is fixed
    // at 800 credits.
    std::string Objectives(const std::string& rewards = R"({"CurrencyID":"premium","Value":5})")
    {
        return R"("Obj":[{"Target":25,"Reward":)" + rewards + R"(},{"Target":150,"Reward":{"CurrencyID":"credits","Value":800}}])";
    }

    // Gives each test a new park and a challenge service with no definitions read by the fixture
    // itself. Tests feed definitions as JSON text, report progress through the service, then look
    // at the service, the saved record or the popup queue.
    class ChallengeTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            // The park fixture comes first, as the rest builds on it. The statics are cleared
            // before NewPark(), so nothing a former test left in them, such as a false
            // s_canShowChallenge, is in force when the park starts.
            ParkFixture::SetUp();
            PopupService::ResetStatics();
            ChallengeService::ResetStatics();
            PopupChallengeView::RegisterTemplate();
            ToastHint::RegisterTemplate(ChallengeService::k_toastChallenge);
            NewPark();
            m_challenges = GlobalDirector::Service<ChallengeService>();
        }

        void TearDown() override
        {
            // Cleared on the way out as well, because the statics outlive the fixture and tests of
            // other fixtures run in the same process.
            ChallengeService::ResetStatics();
            ParkFixture::TearDown();
        }

        // The assertion leaves only this helper, not the calling test: text that is not an object
        // is printed as a failure, the service keeps its former definitions and the test runs on.
        void ReadDefinitions(const std::string& text)
        {
            const Json::JsonValue definitions = Json::JsonWrapper::Deserialize(text);
            ASSERT_TRUE(definitions.IsObject()) << text;
            m_challenges->ReadChallenges(definitions.TryObject());
        }

        // One challenge of that type, ending after `left`, with objectives 25 and 150.
        void ReadOne(const std::string& id, Platform::TimeSpan left, const std::string& type = "Baby")
        {
            // No Start is written, and a challenge without one counts as running already. The type
            // has to equal the first argument of LogProgress for reports to reach it.
            ReadDefinitions(R"({")" + id + R"(":{"Type":")" + type + R"(","End":")" + Date(left) + R"(",)" + Objectives() + "}}");
        }

        // Returns null when no challenge popup came up. The callback counts in m_dismissed whether
        // the popup was closed or the request was turned down, so a test can tell that the caller
        // is never left waiting.
        PopupChallengeView* OpenPopup(const std::string& id)
        {
            m_challenges->RequestChallengePopup(id, [this] { ++m_dismissed; });
            Step(2);
            return Latest();
        }

        // The newest popup of the normal queue, when it is the challenge's.
        PopupChallengeView* Latest() const
        {
            // The empty queue is checked first because back() on an empty vector is undefined. The
            // cast gives null for a popup of another kind.
            const std::vector<PopupView*> queue = m_popups->NormalQueue();
            return queue.empty() ? nullptr : dynamic_cast<PopupChallengeView*>(queue.back());
        }

        static std::string TimeLine(PopupChallengeView& popup) { return popup.Banner()->m_timeLeft.Get()->GetText(); }

        ChallengeService* m_challenges = nullptr;
        // Counts callbacks of popups requested through OpenPopup() only; tests that call the
        // service directly keep their own counter.
        int m_dismissed = 0;
    };

    TEST_F(ChallengeTest, EachRunningChallengeGetsARemindersAnHourAndADayBeforeItEndsWhenThatLongIsLeft)
    {
        struct Case
        {
            Platform::TimeSpan left;
            size_t reminders;
        };
        // With three arguments the span is hours, minutes, seconds, and a fourth puts days in
        // front. Half an hour is too short for either reminder, five hours leaves room for the one
        // an hour before, and three days for both.
        const Case cases[] = {{Platform::TimeSpan(0, 30, 0), 0}, {Platform::TimeSpan(5, 0, 0), 1}, {Platform::TimeSpan(3, 0, 0, 0), 2}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.left.TotalHours());
            // The cases share one test and one id, so reminders of the case before are dropped
            // first; otherwise the count could include them.
            m_notifications->Cancel("Challenge");
            ReadOne("Ending", c.left);
            EXPECT_EQ(NotificationCount("Challenge"), c.reminders);
            EXPECT_EQ(m_challenges->NotificationIDs("Ending").size(), c.reminders);
            if (c.reminders > 0)
            {
                // The title data's dates are whole seconds.
                const Platform::TimeSpan early = Platform::Time::Now() + c.left - Platform::TimeSpan(c.reminders == 2 ? 24 : 1, 0, 0) - NotificationAt("Challenge");
                // The expected moment less the planned one. With five hours left the reminder is
                // expected in 4 hours; with three days left the day-before one is looked at,
                // expected in 48. Writing the end as text drops a fraction of a second, so the
                // reminder may come up to a second early but not late.
                EXPECT_TRUE(early >= Platform::TimeSpan::Zero() && early < Platform::TimeSpan(0, 0, 1)) << early.TotalSeconds();
            }
        }
    }

    TEST_F(ChallengeTest, AnObjectiveReachedIsToastedOnceAndReportsOfAnotherTypeChangeNothing)
    {
        ReadOne("Babies", Platform::TimeSpan(3, 0, 0, 0));
        // 24 is one short of the first target. The report for Prints matches no challenge here, so
        // adding its 10 would wrongly give 34 and a toast.
        m_challenges->LogProgress("Baby", 24);
        m_challenges->LogProgress("Prints", 10);
        EXPECT_EQ(m_challenges->GetChallengeModel("Babies")->m_progress, 24);
        EXPECT_TRUE(m_popups->ToastQueue().empty());
        // The toast belongs to the report that crosses a target: 24 + 2 = 26 passes 25. The next
        // one brings 126, above 25 but below 150, and must not toast again; the last brings 156
        // and passes 150.
        m_challenges->LogProgress("Baby", 2);
        EXPECT_EQ(m_popups->ToastQueue().size(), 1u) << "25 reached, 150 not";
        m_challenges->LogProgress("Baby", 100);
        EXPECT_EQ(m_popups->ToastQueue().size(), 1u);
        m_challenges->LogProgress("Baby", 30);
        EXPECT_EQ(m_popups->ToastQueue().size(), 2u) << "150 reached";
    }

    TEST_F(ChallengeTest, TheCurrentChallengeIsAnEndedOneStillKeptOrElseTheLastRunningOne)
    {
        // The four definitions differ in their dates: Ended lies wholly in the past, Running and
        // Later have no Start and end in two and nine days, and Future starts tomorrow.
        const std::string ended = R"("Ended":{"Type":"Baby","Start":")" + Date(Platform::TimeSpan(-5, 0, 0, 0)) + R"(","End":")" +
                                  Date(Platform::TimeSpan(-1, 0, 0, 0)) + R"("})";
        const std::string running = R"("Running":{"Type":"Prints","End":")" + Date(Platform::TimeSpan(2, 0, 0, 0)) + R"("})";
        const std::string later = R"("Later":{"Type":"Release","End":")" + Date(Platform::TimeSpan(9, 0, 0, 0)) + R"("})";
        const std::string future = R"("Future":{"Type":"Upgrade","Start":")" + Date(Platform::TimeSpan(1, 0, 0, 0)) + R"("})";
        struct Case
        {
            // The definitions are put together in a chosen order, with Future after Later in the
            // first case to show that a challenge not yet started does not count as the last one.
            // Later is both listed after Running and ends after it.
            std::string definitions;
            bool endedKept;
            const char* current;
        };
        const Case cases[] = {
            {"{" + running + "," + later + "," + future + "}", false, "Later"},
            {"{" + running + "," + ended + "," + later + "}", true, "Ended"},
            {"{" + running + "," + ended + "," + later + "}", false, "Later"},
            {"{" + ended + "," + future + "}", false, ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.definitions);
            m_progress->m_challenges.clear();
            // Indexing the map creates an empty entry, and that is all "kept" means: no progress
            // is needed. With the entry Ended wins over two running challenges; without it the
            // same definitions give Later.
            if (c.endedKept) m_progress->m_challenges["Ended"];
            ReadDefinitions(c.definitions);
            const ChallengeData* current = m_challenges->GetCurrentChallenge();
            // No current challenge is a null pointer, compared here as an empty id. The last case
            // expects it, since its ended challenge has no entry and the other has not started.
            EXPECT_EQ(current ? current->m_id : std::string(), c.current);
        }
    }

    TEST_F(ChallengeTest, ANonObjectChallengesValueIsAFailedRequestThatKeepsTheSavedProgressWhileAnEmptyOneDropsIt)
    {
        // The saved record is loaded before the definitions: "P" is the progress and "C" the
        // claimed objectives. The entry then has something to lose, and a progress of 3 tells it
        // from a newly made one.
        Read(R"({"CH":{"Babies":{"P":3,"C":[1]}}})");
        ReadOne("Babies", Platform::TimeSpan(3, 0, 0, 0));
        ASSERT_EQ(m_challenges->Challenges().size(), 1u);
        // Called directly, because ReadDefinitions() refuses text that is not an object. The list
        // of challenges is emptied, yet the player's progress stays for the next successful
        // request.
        m_challenges->ReadChallenges(nullptr);
        EXPECT_TRUE(m_challenges->Challenges().empty());
        ASSERT_NE(m_challenges->GetChallengeModel("Babies"), nullptr);
        EXPECT_EQ(m_challenges->GetChallengeModel("Babies")->m_progress, 3);
        // An empty object is a valid answer that lists no challenge, so here the saved entry goes
        // too.
        ReadDefinitions("{}");
        EXPECT_EQ(m_challenges->GetChallengeModel("Babies"), nullptr) << "no longer listed by the server";
    }

    TEST_F(ChallengeTest, ClaimingPaysOnceAndRefusesAnIndexClaimedFlyingOrBeyondTheObjectives)
    {
        // The first reward is replaced by -4 premium, to show that a negative value neither pays
        // nor takes currency. The second keeps its 800 credits.
        ReadDefinitions(R"({"Babies":{"Type":"Baby","End":")" + Date(Platform::TimeSpan(3, 0, 0, 0)) + R"(",)" +
                        Objectives(R"({"CurrencyID":"premium","Value":-4})") + "}}");
        const ChallengeData& challenge = *m_challenges->GetChallengeData("Babies");
        // 200 passes both targets, so a refusal below can't come from an objective still
        // unreached.
        m_challenges->LogProgress("Baby", 200);
        const int32_t premium = m_bank->GetBalance("premium");
        const int32_t credits = m_bank->GetBalance("credits");
        int claimed = 0;
        // A refused claim doesn't call back: after two claims that went through and three refused
        // ones the count is 2.
        auto count = [&claimed] { ++claimed; };
        // There are two objectives, at 0 and 1, so 2 is the first index past the end and -1 lies
        // before the start.
        EXPECT_FALSE(m_challenges->ClaimReward(challenge, 2, count));
        EXPECT_FALSE(m_challenges->ClaimReward(challenge, -1, count));
        // Without a top panel the reward is banked at once.
        EXPECT_TRUE(m_challenges->ClaimReward(challenge, 1, count));
        EXPECT_FALSE(m_challenges->ClaimReward(challenge, 1, count)) << "claimed";
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 800);
        // A reward of 0 or less pays nothing, and the objective is claimed all the same.
        EXPECT_TRUE(m_challenges->ClaimReward(challenge, 0, count));
        EXPECT_EQ(m_bank->GetBalance("premium"), premium);
        EXPECT_EQ(claimed, 2);
        EXPECT_EQ(EventCount("challenge_claimed"), 2);
        // Claims are saved as bits of a mask: index 1 gives 2 and index 0 gives 1, together 3. The
        // zero-based index is the bit's position, not the number written.
        EXPECT_NE(Written().find(R"("CH":{"Babies":{"P":200,"C":[3]}})"), std::string::npos) << Written();

        // While a flight is on its way to the top panel the objective is not offered again.
        m_progress->m_challenges["Babies"].m_claimed.clear();
        // The templates and the top panel are what make a reward fly. The panel isn't current as
        // soon as it is built, so the test steps until it is; a claim made before that would be
        // banked without a flight.
        ParticleUtils::RegisterTemplates();
        Platform::GameObject* layer = Platform::GameObject::Create("Layer");
        layer->AddComponent<Platform::UILayer>();
        TopPanelView::Build(*layer, {"credits", "premium", "food"});
        ASSERT_TRUE(StepUntil([] { return TopPanelView::Current() != nullptr; }, 2.0));
        EXPECT_TRUE(m_challenges->ClaimReward(challenge, 1, count));
        // A game closed during the flight finds the reward and the claim in one write.
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 1600) << "banked as it starts to fly";
        // The claims were cleared above, so only index 1 is claimed again and the mask is 2,
        // written while the flight still runs.
        EXPECT_NE(Written().find(R"("CH":{"Babies":{"P":200,"C":[2]}})"), std::string::npos) << Written();
        EXPECT_FALSE(m_challenges->ClaimReward(challenge, 1, count)) << "flying";
        // The callback waits for the landing, unlike the claims without a panel. The landing
        // itself must not pay: the balance stays at twice 800 above the start.
        EXPECT_TRUE(StepUntil([&] { return claimed == 3; }));
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 1600);
        EXPECT_FALSE(m_challenges->ClaimReward(challenge, 1, count));
    }

    TEST_F(ChallengeTest, RemovingAChallengeCancelsOnlyItsOwnRemindersAndHidesItsBanners)
    {
        // Both challenges have more than a day left, so each plans two reminders, four in all.
        // They share one notification name, which is why removing one must pick out its own by id.
        ReadDefinitions(R"({"Babies":{"Type":"Baby","End":")" + Date(Platform::TimeSpan(3, 0, 0, 0)) + R"("},)" + R"("Prints":{"Type":"Prints","End":")" +
                        Date(Platform::TimeSpan(4, 0, 0, 0)) + R"("}})");
        ASSERT_EQ(NotificationCount("Challenge"), 4u);
        Platform::GameObject* holder = Platform::GameObject::Create("Holder");
        ChallengeItemView* shown = ChallengeItemView::Build(*holder);
        ChallengeItemView* other = ChallengeItemView::Build(*holder);
        // Without an argument a banner takes the current challenge, here Prints. The second banner
        // is then given Babies, so each shows a different challenge when one is removed.
        shown->Initialise();
        other->Initialise();
        other->Initialise(m_challenges->GetChallengeData("Babies"));
        ASSERT_EQ(shown->ChallengeID(), "Prints") << "the last running one";
        ASSERT_TRUE(shown->IsShowing());

        std::vector<std::string> removed;
        m_challenges->OnChallengeRemoved.Add([&removed](const std::string& id) { removed.push_back(id); });
        m_challenges->RemoveChallenge("Prints");
        // Removing it again finds nothing and must not raise the event a second time; the list
        // below holds the id once.
        m_challenges->RemoveChallenge("Prints");
        EXPECT_EQ(removed, std::vector<std::string>{"Prints"});
        EXPECT_FALSE(shown->IsShowing());
        EXPECT_TRUE(other->IsShowing());
        EXPECT_EQ(NotificationCount("Challenge"), 2u) << "the other challenge still reminds";
        // The earliest reminder left is the day-before one of Babies, which ends in three days, so
        // it is due two days from now. A surviving reminder of Prints would be due in three.
        const Platform::TimeSpan early = Platform::Time::Now() + Platform::TimeSpan(2, 0, 0, 0) - NotificationAt("Challenge");
        EXPECT_TRUE(early >= Platform::TimeSpan::Zero() && early < Platform::TimeSpan(0, 0, 1)) << "a day before the other's end";
        EXPECT_EQ(m_challenges->GetChallengeModel("Prints"), nullptr);
        Platform::Object::Destroy(holder);
        Step();
    }

    TEST_F(ChallengeTest, TheBannerAndItsPopupShowOnlyWhileChallengesMayShowAndTheWelcomeOpensItOncePerRun)
    {
        ReadOne("Babies", Platform::TimeSpan(3, 0, 0, 0));
        Platform::GameObject* holder = Platform::GameObject::Create("Holder");
        ChallengeItemView* banner = ChallengeItemView::Build(*holder);
        ChallengeService::s_canShowChallenge = false;
        banner->Initialise();
        EXPECT_FALSE(banner->IsShowing());
        int called = 0;
        // A refused request still calls back at once, so whatever comes after it can go on. It
        // doesn't use up the welcome's one opening either: the same call opens the popup once the
        // flag is true.
        m_challenges->RequestCurrentChallengePopup([&called] { ++called; });
        EXPECT_EQ(OpenPopup("Babies"), nullptr);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(m_dismissed, 1);

        ChallengeService::s_canShowChallenge = true;
        banner->Initialise();
        ASSERT_TRUE(banner->IsShowing());
        EXPECT_EQ(banner->m_timeLeft.Get()->GetText(), "ChallengeTimer");
        // Now the callback is held until the popup is dismissed, so the counter stays at 1 while
        // it is open and reaches 2 afterwards.
        m_challenges->RequestCurrentChallengePopup([&called] { ++called; });
        Step(2);
        ASSERT_NE(Latest(), nullptr);
        EXPECT_EQ(called, 1) << "waits for the popup";
        Latest()->RequestDismiss();
        EXPECT_TRUE(StepUntil([&called] { return called == 2; }));
        // The second welcome of the run opens nothing and calls back inside the call, so no frame
        // is stepped before the check.
        m_challenges->RequestCurrentChallengePopup([&called] { ++called; });
        EXPECT_EQ(called, 3) << "once per run";
        // The banner's button opens it any number of times.
        banner->OnShowPopup();
        Step(2);
        EXPECT_NE(Latest(), nullptr);
        Platform::Object::Destroy(holder);
        Step();
    }

    TEST_F(ChallengeTest, ThePopupsRowsShowProgressCappedAndTheirStates)
    {
        ReadDefinitions(R"({"Babies":{"Type":"Baby","End":")" + Date(Platform::TimeSpan(3, 0, 0, 0)) +
                        R"(","Obj":[{"Target":500,"Reward":{"CurrencyID":"credits","Value":800}},{"Target":900,"Reward":{"CurrencyID":"food","Value":50}}]}})");
        // 600 is past the first target of 500 and short of the second of 900, which gives one row
        // to claim and one still in progress.
        m_challenges->LogProgress("Baby", 600);
        PopupChallengeView* popup = OpenPopup("Babies");
        ASSERT_NE(popup, nullptr);
        // The popup has a third row even for two objectives; the unused one is switched off, not
        // missing.
        EXPECT_FALSE(popup->Row(2)->GetGameObject().IsActiveSelf()) << "two objectives";
        CoreFramework::ProgressBar* bar = popup->Row(0)->m_progress.Get();
        // The shown progress is capped at the row's own target: 600 of 500 reads as 500 and a full
        // bar, not 1.2. The second row shows the true 600.
        EXPECT_EQ(bar->Text()->GetText(), "500 / 500");
        EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
        EXPECT_EQ(popup->Row(1)->m_progress.Get()->Text()->GetText(), "600 / 900");
        EXPECT_EQ(popup->Row(0)->State(), "completed");
        // An empty state means not reached yet while the challenge runs; once it has ended, such a
        // row is "expired".
        EXPECT_EQ(popup->Row(1)->State(), "");
        EXPECT_EQ(popup->Unclaimed(), 1);
    }

    TEST_F(ChallengeTest, AnEndedChallengesPopupTellsWhatIsLeftAndClosingItWithNothingToClaimRemovesIt)
    {
        struct Case
        {
            // The challenge's entry in the saved record, followed by the status line, the first
            // row's state and whether that row can still be claimed.
            const char* saved;
            const char* status;
            const char* first;
            bool claim;
        };
        // "C" holds masks: [1] is the first objective, [32] the sixth, beyond
        // the two there are, which counts for nothing.
        const Case cases[] = {
            {R"({"P":30})", "ChallengeUnclaimed", "completed", true},
            {R"({"P":30,"C":[1]})", "ChallengeExpired", "claimed", false},
            {R"({"P":3,"C":[32]})", "ChallengeFailed", "expired", false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.saved);
            // The record is loaded first, since an ended challenge is current only while it has an
            // entry. Each case replaces the entry the one before removed.
            Read(std::string(R"({"CH":{"Ended":)") + c.saved + "}}");
            ReadDefinitions(R"({"Ended":{"Type":"Baby","Start":")" + Date(Platform::TimeSpan(-5, 0, 0, 0)) + R"(","End":")" +
                            Date(Platform::TimeSpan(-1, 0, 0, 0)) + R"(",)" + Objectives() + "}}");
            Platform::GameObject* holder = Platform::GameObject::Create("Holder");
            ChallengeItemView* parkBanner = ChallengeItemView::Build(*holder);
            parkBanner->Initialise();
            ASSERT_EQ(parkBanner->ChallengeID(), "Ended");
            PopupChallengeView* popup = OpenPopup("Ended");
            ASSERT_NE(popup, nullptr);
            // Further frames give the popup's timer a chance to run; it must not write a countdown
            // over the status.
            Step(5);
            EXPECT_EQ(TimeLine(*popup), c.status) << "the status line stays";
            EXPECT_EQ(popup->Row(0)->State(), c.first);
            EXPECT_EQ(popup->Row(1)->State(), "expired");
            if (c.claim)
            {
                // No top panel is built here, so the first call claims within the call. The second
                // finds the row claimed and must not report another claim.
                popup->OnClaimRequested(0);
                popup->OnClaimRequested(0);
                EXPECT_EQ(EventCount("challenge_claimed"), 1);
                EXPECT_EQ(popup->Row(0)->State(), "claimed");
                EXPECT_EQ(popup->Unclaimed(), 0);
                // The claimed row no longer listens.
                popup->Row(0)->OnClaimPressed();
                EXPECT_EQ(EventCount("challenge_claimed"), 1);
            }
            // By now no case has anything left to claim, the first because it was just claimed, so
            // closing removes the entry and hides the park's banner too.
            popup->RequestDismiss();
            EXPECT_TRUE(StepUntil([this] { return m_popups->NormalQueue().empty(); }));
            EXPECT_EQ(m_challenges->GetChallengeModel("Ended"), nullptr);
            EXPECT_FALSE(parkBanner->IsShowing());
            Platform::Object::Destroy(holder);
            Step();
        }
    }

    TEST_F(ChallengeTest, AClaimTheServiceRefusesPutsItsRowBackAsAnObjectiveToClaim)
    {
        ReadOne("Babies", Platform::TimeSpan(3, 0, 0, 0));
        m_challenges->LogProgress("Baby", 30);
        PopupChallengeView* popup = OpenPopup("Babies");
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->Row(0)->State(), "completed");
        // The record lost the challenge while its popup was open: nothing can be claimed.
        m_progress->m_challenges.erase("Babies");
        const int32_t premium = m_bank->GetBalance("premium");
        // The popup still shows its row, but the service has no entry and refuses. The popup then
        // has to undo its claiming state, or its back button would stay off with no flight to end
        // it.
        popup->OnClaimRequested(0);
        EXPECT_EQ(popup->Row(0)->State(), "completed") << "not shown as claimed: nothing was paid";
        EXPECT_FALSE(popup->IsClaiming());
        EXPECT_TRUE(popup->IsBackButtonEnabled());
        EXPECT_EQ(m_bank->GetBalance("premium"), premium);
        EXPECT_EQ(EventCount("challenge_claimed"), 0);
    }

    TEST_F(ChallengeTest, ASecondClaimTapDuringTheFlightIsIgnored)
    {
        // The panel is needed so that the claim takes time. Without it the reward would be banked
        // at once and there would be no flight to tap in.
        ParticleUtils::RegisterTemplates();
        Platform::GameObject* layer = Platform::GameObject::Create("Layer");
        layer->AddComponent<Platform::UILayer>();
        TopPanelView::Build(*layer, {"credits", "premium", "food"});
        ASSERT_TRUE(StepUntil([] { return TopPanelView::Current() != nullptr; }, 2.0));
        ReadOne("Babies", Platform::TimeSpan(3, 0, 0, 0));
        m_challenges->LogProgress("Baby", 200);
        PopupChallengeView* popup = OpenPopup("Babies");
        ASSERT_NE(popup, nullptr);
        const int32_t credits = m_bank->GetBalance("credits");
        popup->OnClaimRequested(1);
        EXPECT_TRUE(popup->IsClaiming());
        EXPECT_FALSE(popup->IsBackButtonEnabled());
        // Both the other row and the flying one are tapped. Neither tap is kept for later: after
        // the landing there is one claim event, and the first objective still waits.
        popup->OnClaimRequested(0);
        popup->OnClaimRequested(1);
        EXPECT_TRUE(StepUntil([popup] { return !popup->IsClaiming(); }));
        EXPECT_TRUE(popup->IsBackButtonEnabled());
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 800);
        EXPECT_EQ(EventCount("challenge_claimed"), 1);
        EXPECT_EQ(popup->Unclaimed(), 1) << "the first objective is still to claim";
    }
}
