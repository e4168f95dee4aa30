/*
 * Checks the referral invitation: how the popup presents friends in batches of five, how a full
 * batch is claimed, and what the share widget and its texts promise. The tests write the referred
 * and claimed counts straight into the progress, open the popup through the queue and read its
 * state back. The two counts together decide the display, so a claim moves the popup on to the
 * next batch without changing the number referred.
 */
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/ShareView.h"
#include "framework/data/JsonWrapper.h"
#include "platform/backend/LocalBackend.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class ReferralTest : public Testing::ParkFixture
    {
    protected:
        // Statics are cleared before the templates are registered, and the answering helper comes
        // last because it needs the running popup queue.
        void SetUp() override
        {
            ParkFixture::SetUp();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestion);
            GamePopups::RegisterTemplates();
            StartRules();
            Read("{}");
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        void TearDown() override
        {
            // The helper steps this fixture and works on its popup queue, so it is released before
            // the base takes them down.
            m_answers.reset();
            ParkFixture::TearDown();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // Queues the invitation and returns the popup in front. The result is null if another
        // popup is in front, so callers assert on it before use.
        PopupInvite* Invite()
        {
            m_popups->QueuePopup<PopupInvite>(PopupIdentifiers::k_inviteInfo);
            return dynamic_cast<PopupInvite*>(m_answers->Front());
        }

        std::optional<Testing::PopupAnswers> m_answers;
    };

    TEST_F(ReferralTest, TheInvitationShowsTheBatchOfFiveAndOffersTheClaimOnceItIsFull)
    {
        struct Case
        {
            int referred;
            int claimed;
            std::string progress;
            std::vector<bool> marks;
            bool claim;
        };
        // The target is five times the batch after the claimed ones, and the marks show friends
        // beyond those claimed, at most five. With 12 referred and 1 claimed the target is 10 and
        // 12 - 5 = 7 fills all five marks, so a claim is offered. With 7 and 1 only 2 marks are
        // set.
        const Case cases[] = {
            {3, 0, "3 / 5", {true, true, true, false, false}, false},
            {5, 0, "5 / 5", {true, true, true, true, true}, true},
            {12, 1, "12 / 10", {true, true, true, true, true}, true},
            {7, 1, "7 / 10", {true, true, false, false, false}, false},
        };
        for (const Case& c : cases)
        {
            // Both counts are set before the popup opens, since it is the opening that is being
            // checked.
            m_progress->m_referred = c.referred;
            m_progress->m_referralClaimed = c.claimed;
            PopupInvite* popup = Invite();
            ASSERT_NE(popup, nullptr) << c.referred;
            EXPECT_EQ(popup->ProgressText(), c.progress);
            EXPECT_EQ(popup->Marks(), c.marks) << c.progress;
            EXPECT_EQ(popup->State() == PopupInvite::k_stateClaim, c.claim) << c.progress;
            // Closed before the next case, or Invite would find this popup still in front.
            ASSERT_TRUE(m_answers->Dismiss());
        }
    }

    TEST_F(ReferralTest, AClaimPaysTheBatchOnceEvenWhenThePopupIsOpenedAgain)
    {
        m_progress->m_referred = 5;
        m_bank->SetBalance("premium", 0);
        PopupInvite* popup = Invite();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->State(), PopupInvite::k_stateClaim);
        // No frame is stepped before the checks below, so they see what the tap itself did.
        popup->OnClaimTapped();
        // Counted and banked before anything flies.
        EXPECT_EQ(m_progress->m_referralClaimed, 1);
        EXPECT_EQ(m_bank->GetBalance("premium"), 100);
        EXPECT_EQ(popup->State(), PopupInvite::k_stateInvite);
        EXPECT_EQ(popup->ProgressText(), "5 / 10");
        // The claimed batch has used all five friends, 5 - 5 = 0, so the marks start empty while
        // the text still counts 5 towards 10.
        EXPECT_EQ(popup->Marks(), std::vector<bool>(5, false));
        // A second tap on the same popup finds no full batch; the balance at the end covers it
        // along with the tap after reopening.
        popup->OnClaimTapped();
        ASSERT_TRUE(m_answers->Dismiss());

        PopupInvite* again = Invite();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->State(), PopupInvite::k_stateClaim) << "the batch is paid";
        again->OnClaimTapped();
        // Gives the flight time to land, after which nothing may be held back from the counter.
        Step(60);
        EXPECT_EQ(m_bank->GetBalance("premium"), 100) << "100 premium, once";
        EXPECT_EQ(m_bank->GetPendingBalance("premium"), 0) << "the counter shows it once it has landed";
    }

    TEST_F(ReferralTest, TheShopsShareWidgetSaysItsRewardComesWithEveryFriendThePopupsWithEveryFive)
    {
        // The widget shows the build settings' reward, which every credited
        // referral pays on its own; the popup shows the bonus of each five.
        std::ifstream in(Platform::LocalBackend::DefaultContentFolder() + "/Localisation/English/Game.json", std::ios::binary);
        // Reads the shipped English texts themselves, so a change of wording that blurs the two
        // rewards fails here.
        const Json::JsonValue file = Json::JsonWrapper::Deserialize(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        const Json::JsonDictionary* english = file["Text"].TryObject();
        ASSERT_NE(english, nullptr);
        auto text = [english](const char* key) {
            // A missing key gives an empty string, which then fails the searches for words that
            // must be present.
            const Json::JsonValue* value = english->Find(key);
            const std::string* found = value ? value->TryString() : nullptr;
            return found ? *found : std::string();
        };
        const std::string widget = text("ShopInviteReward");
        const std::string popup = text("InvitePopupReward");
        // The placeholder has to stay, because the widget fills in an amount that comes from the
        // settings.
        EXPECT_NE(widget.find("{0}"), std::string::npos) << widget;
        EXPECT_NE(widget.find("every friend"), std::string::npos) << widget;
        EXPECT_EQ(widget.find("five"), std::string::npos) << widget;
        EXPECT_NE(popup.find("five"), std::string::npos) << popup;
    }

    TEST_F(ReferralTest, AShareWidgetWithoutShareDataOpensTheInvitationOnItsShareLayout)
    {
        // The widget is left as created, with no share data set, which is the case under test.
        Platform::GameObject* object = Platform::GameObject::Create("Share");
        auto* share = object->AddComponent<ShareView>();
        share->OnInfoTapped();
        auto* popup = dynamic_cast<PopupInvite*>(m_answers->Front());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->State(), PopupInvite::k_stateShare);
        EXPECT_EQ(popup->ShareData().m_metricsEvent, "invite_low") << "the popup's own record";
    }
}
