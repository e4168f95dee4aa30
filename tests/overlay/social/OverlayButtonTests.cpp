// The in-game overlay button on a device of the online core with the social
// services: which page it opens, its badge, and one overlay at a time.
#include "overlay/social/SocialFixture.h"

#include "overlay/core/OverlayButtonComponent.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // The tests connect a device through StartOnline, create buttons with Button and drive them
    // with Press and Close; the two counters gather the opened and closed events of the buttons
    // made that way.
    class OverlayButtonTest : public SocialFixture
    {
    protected:
        void SetUp() override
        {
            SocialFixture::SetUp();
            // Static state would outlive a test, so it is cleared on both sides of each one.
            OverlayLocalDirector::ResetStatics();
            m_withScenes = true;
        }

        void TearDown() override
        {
            OverlayLocalDirector::ResetStatics();
            SocialFixture::TearDown();
        }

        // Templates and scenes are registered before anything can ask for them, and Park is loaded
        // as the scene that stays beneath the overlay. A failed assertion leaves only this helper,
        // and needs it to return void.
        void StartOnline()
        {
            StartSocialDevice();
            Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
            Platform::SceneManager::RegisterScene(SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
            Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Park");
            LoadCatalogue({{k_gameID, R"({"Name": "Test game"})"}});
            ASSERT_TRUE(ConnectDevice());
            // An inbox request must have reached the back-end first, and the extra steps let its
            // follow-up settle, so that a later badge change comes from the test itself.
            ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount(Platform::LocalBackend::FunctionCallName("getMessages")) > 0; }));
            Step(5);
        }

        // A button as a scene sets it, started.
        OverlayButtonComponent* Button(PageType page)
        {
            Platform::GameObject* object = Platform::GameObject::Create("OverlayButton");
            // Badge finds this child by its name, so the two must keep the same text.
            Platform::GameObject* badge = object->CreateChild("Badge");
            auto* button = object->AddComponent<OverlayButtonComponent>();
            button->PresetPageType(page);
            button->SetNotificationHolder(badge);
            button->OnOverlayOpened.Add([this] { ++m_opened; });
            button->OnOverlayClosed.Add([this] { ++m_closed; });
            // The step lets the component start with page, badge holder and handlers already in
            // place.
            Step();
            EXPECT_TRUE(button->IsReady());
            return button;
        }

        static bool Badge(const OverlayButtonComponent* button) { return button->GetGameObject().Find("Badge")->IsActiveSelf(); }

        static OverlayLocalDirector* Overlay() { return Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>(); }

        // Presses the button and answers the page the overlay opened on.
        PageType Press(OverlayButtonComponent* button)
        {
            button->OnOverlayPressed();
            // Undefined stands for an overlay that was not ready within the limit, so a comparison
            // with a real page fails instead of reading a null overlay.
            if (!StepUntil([] { return Overlay() && Overlay()->IsReady(); }, 5)) return PageType::Undefined;
            Step();
            return Overlay()->GetCurrentPage();
        }

        bool Close()
        {
            if (OverlayLocalDirector* overlay = Overlay()) overlay->OnExitOverlay();
            // The comma expression runs one more step only after the scene has gone, then gives
            // true; a timeout gives false without that step.
            return StepUntil([] { return !Platform::SceneManager::GetSceneByName(SceneIdentifiers::k_overlay); }, 5) && (Step(), true);
        }

        int m_opened = 0;
        int m_closed = 0;
    };

    TEST_F(OverlayButtonTest, WithNothingWaitingTheButtonOpensItsOwnPageOnceAtATime)
    {
        StartOnline();
        struct Case
        {
            const char* name;
            PageType own;
            PageType opened;
        } cases[] = {
            {"no page of its own", PageType::Undefined, PageType::Profile},
            {"its own page", PageType::Games, PageType::Games},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            m_opened = m_closed = 0;
            OverlayButtonComponent* button = Button(c.own);
            EXPECT_FALSE(Badge(button));
            EXPECT_EQ(Press(button), c.opened);
            EXPECT_EQ(m_opened, 1);
            EXPECT_FALSE(button->IsButtonEnabled());
            // A second press while that overlay is open does nothing.
            button->OnOverlayPressed();
            Step(5);
            EXPECT_EQ(m_opened, 1);
            // Park and a single overlay: a second one would make 3.
            EXPECT_EQ(Platform::SceneManager::SceneCount(), 2);
            ASSERT_TRUE(Close());
            EXPECT_EQ(m_closed, 1);
            EXPECT_TRUE(button->IsButtonEnabled());
            // The old button's handlers feed the same counters, so it goes before the next case
            // makes its own.
            Platform::Object::Destroy(&button->GetGameObject());
            Step();
        }
    }

    TEST_F(OverlayButtonTest, AFriendRequestOpensTheFriendsAndAnInboxMessageTheProfile)
    {
        StartOnline();
        // With Games as its own page, Friends or Profile can only come from what is waiting.
        OverlayButtonComponent* button = Button(PageType::Games);
        std::unique_ptr<OtherPlayer> bob = MakeOtherPlayer("bob");
        // Bob's request goes to the back-end; this device learns of it through the profile
        // retrieval below, and the badge shows without a call to Refresh here.
        ASSERT_TRUE(bob->Call("makeFriendRequest", R"({"friendID": ")" + m_login->GetPlayFabID() + R"("})"));
        bool retrieved = false;
        m_friends->RetrieveFriendsProfile([&](const FriendsService::ProfileList&, const FriendsService::ProfileList&) { retrieved = true; }, true);
        ASSERT_TRUE(StepUntil([&] { return retrieved; }));
        ASSERT_TRUE(m_friends->HasFriendRequests());
        EXPECT_TRUE(Badge(button)) << "the friends' refresh shows the badge";
        EXPECT_EQ(Press(button), PageType::Friends);
        ASSERT_TRUE(Close());

        // A message wins over the request, whatever the button's own page.
        m_backend->SetTitleData(UserMessageIdentifiers::k_keyMessages, R"({"n1": {"Type": "News", "Header": "H", "Body": "B"}})");
        std::optional<int> count;
        // The friend request is still unanswered at this point, so both reasons compete and
        // Profile shows which one goes first.
        m_inbox->SyncMessages([&](int n) { count = n; });
        ASSERT_TRUE(StepUntil([&] { return count.has_value(); }));
        ASSERT_TRUE(m_inbox->HasMessages());
        EXPECT_EQ(Press(button), PageType::Profile);
        ASSERT_TRUE(Close());

        // Offline the badge stays hidden, whatever waits.
        m_connection->OnServerTimeConnectionChanged(false);
        // The message was not read and the request not answered, so the lost connection is what
        // hides the badge.
        button->Refresh();
        EXPECT_FALSE(Badge(button));
    }
}
