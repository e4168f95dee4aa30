/*
 * Opens the ceremony scene with and without share content and checks when its share button shows
 * and what a press passes on. Open fills the statics of CeremonyLocalDirector, switches to the
 * scene and returns its view; Leave switches away and waits until that view is gone, so Open can
 * be called again. A LocalDeepLinks object keeps the share requests as text, which lets a test
 * read back what was sent. The ceremony used here does not end by itself, so the scene stays up
 * while a test works on it.
 */
#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/ui/PopupIdentifiers.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/ceremony/CeremonyController.h"
#include "game/activities/ceremony/CeremonyItemView.h"
#include "game/activities/ceremony/CeremonyPrefabs.h"
#include "game/activities/ceremony/CeremonyView.h"
#include "game/core/GameAttributionService.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/PopupInvite.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/TimeService.h"
#include "platform/anim/Animator.h"
#include "platform/attribution/LocalDeepLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Murro;
using namespace CoreFramework;
using Hand = Murro::CeremonyLocalDirector;

namespace
{
    // The ceremony scene's share button over a park with the invitation
    // popup and the deep-link stand-in behind the share.
    class CeremonyShareTest : public Testing::ParkFixture
    {
    protected:
        void SetUp() override
        {
            ParkFixture::SetUp();
            // The resets come before the registrations, so the popup templates are added to fresh
            // statics.
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            GamePopups::RegisterTemplates();
            Hand::ResetStatics();
            Hand::RegisterScene();
            // An empty scene that serves as the ceremony's next scene and as the place Leave
            // switches to.
            Platform::SceneManager::RegisterScene("Next", [](Platform::Scene&) {});
            // A ceremony that stays on its one animation until tapped on.
            Platform::Resources::RegisterTemplate("Prefabs/Ceremonies/Waiting", [](Platform::GameObject& root) {
                auto* animator = root.AddComponent<Platform::Animator>();
                animator->SetController(Platform::AnimatorController::Load(CeremonyPrefabs::k_itemAnimationPath));
                auto* item = root.AddComponent<CeremonyItemView>();
                item->m_animator = animator;
                item->m_animations = {"Appear"};
                item->m_autoNext = false;
                item->m_autoFinish = false;
            });
            auto deepLinks = std::make_unique<Platform::LocalDeepLinks>();
            // The raw pointer has to be taken before the move below, which leaves the unique_ptr
            // null. DeepLinks owns the object from then on; the fixture only reads through
            // m_deepLinks.
            m_deepLinks = deepLinks.get();
            Platform::DeepLinks::Install(std::move(deepLinks));
            DazudodarUvevoro::GameSettings::ResetInstance();
            // Set after ResetInstance, which would drop it, and before StartRules, so the services
            // start with deep links enabled.
            DazudodarUvevoro::GameSettings::Instance()->m_deepLinkingEnabled = true;
            StartRules<GameAttributionService, DazudodarUvevoro::TimeService, DazudodarUvevoro::AudioService>();
            Read("{}");
            // Built only now because it needs m_popups, which the started services provide. The
            // two lambdas lend it the fixture's own stepping functions.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        void TearDown() override
        {
            // The answers were built on m_popups and on lambdas that hold this fixture, so they go
            // before the base fixture takes the services down.
            m_answers.reset();
            Hand::ResetStatics();
            ParkFixture::TearDown();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            DazudodarUvevoro::GameSettings::ResetInstance();
            // After this m_deepLinks must not be used, since the object it points to has been
            // replaced.
            Platform::DeepLinks::Install(nullptr);
        }

        // The tests recognise this record by two values: the message, looked for in the recorded
        // request, and the event name, looked for in the event counts.
        static DazudodarUvevoro::ShareLinkData RescueShare()
        {
            DazudodarUvevoro::ShareLinkData data;
            data.m_imageUrl = "https://images.murro.invalid/Elephant_Rescue.png";
            data.m_message = "A rescued elephant came home";
            data.m_title = "Rescued";
            data.m_contentDescription = "An elephant in my park";
            data.m_metricsEvent = "share_rescue";
            return data;
        }

        // Opens the waiting ceremony and lets it reach "Idle".
        CeremonyView* Open(std::optional<DazudodarUvevoro::ShareLinkData> share)
        {
            // The id is the last part of the template path registered in SetUp. All three statics
            // must be set before the switch, because the scene reads them while it is built.
            Hand::s_ceremonyID = "Waiting";
            Hand::s_sceneID = "Next";
            Hand::s_shareData = std::move(share);
            GlobalDirector::Service<SceneService>()->SwitchToScene("Ceremony");
            const bool built = StepUntil([] {
                // Director, controller and ceremony item need not appear in the same frame, so
                // each one is tested before the next is reached.
                auto* director = Platform::SceneManager::FindObjectOfType<CeremonyLocalDirector>();
                return director && director->GetController() && director->GetController()->CeremonyItem();
            });
            Step(2);
            // A scene that was not built in time gives null, which the callers assert on before
            // they use the view.
            return built ? Platform::SceneManager::FindObjectOfType<CeremonyView>() : nullptr;
        }

        void Leave()
        {
            GlobalDirector::Service<SceneService>()->SwitchToScene("Next");
            // Without this wait the next Open could find the view of the old scene and check the
            // wrong button.
            StepUntil([] { return Platform::SceneManager::FindObjectOfType<CeremonyView>() == nullptr; });
        }

        Platform::LocalDeepLinks* m_deepLinks = nullptr;
        std::optional<Testing::PopupAnswers> m_answers;
    };

    TEST_F(CeremonyShareTest, TheShareButtonShowsWithShareContentOnceTheTutorialIsOver)
    {
        struct Case
        {
            const char* name;
            bool content;
            bool tutorialDone;
            bool shown;
        };
        // The tutorial's flag only goes one way: the unfinished case comes first.
        const Case cases[] = {
            {"content during the tutorial", true, false, false},
            {"content after the tutorial", true, true, true},
            {"nothing to share", false, true, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.tutorialDone) m_progress->SetTutorialCompleted();
            // Both branches must give an optional, so the record is wrapped explicitly;
            // std::nullopt then stands for a ceremony with nothing to share.
            CeremonyView* view = Open(c.content ? std::optional(RescueShare()) : std::nullopt);
            ASSERT_NE(view, nullptr);
            ASSERT_NE(view->ShareObject(), nullptr);
            EXPECT_EQ(view->ShareObject()->IsActiveSelf(), c.shown);
            Leave();
        }
    }

    TEST_F(CeremonyShareTest, TheShareButtonHandsTheCeremonysContentToTheShareLink)
    {
        // The button stays hidden during the tutorial even when there is content, so the tutorial
        // has to be over before the press.
        m_progress->SetTutorialCompleted();
        CeremonyView* view = Open(RescueShare());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->ShareObject()->IsActiveSelf());
        ASSERT_NE(view->ShareView(), nullptr);

        // The button opens the invitation on its share layout with the ceremony's record.
        view->ShareObject()->GetComponent<Platform::UI::Button>()->Press();
        // The cast gives null both when no popup is open and when another kind is in front, so the
        // assertion below covers both.
        auto* popup = dynamic_cast<PopupInvite*>(m_answers->Front());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->State(), PopupInvite::k_stateShare);
        EXPECT_EQ(popup->ShareData().m_metricsEvent, "share_rescue");

        // Shared: the sheet gets the ceremony's message, counted under the ceremony's event.
        popup->OnInviteTapped();
        // The share is not finished when the tap returns. Waiting for its event first makes sure
        // that the request has been recorded before the list is read.
        ASSERT_TRUE(StepUntil([this] { return EventCount("share_rescue") == 1; }));
        const std::vector<std::string>& requests = m_deepLinks->Requests();
        // rfind with position 0 tests only the start of the string, so this picks the first
        // request that begins with "ShareLink " and passes over other kinds.
        auto shared = std::find_if(requests.begin(), requests.end(), [](const std::string& r) { return r.rfind("ShareLink ", 0) == 0; });
        ASSERT_NE(shared, requests.end());
        // The quotes are part of the search, so the message must stand as a whole field and not as
        // a piece of a longer text.
        EXPECT_NE(shared->find("\"A rescued elephant came home\""), std::string::npos) << *shared;
        EXPECT_EQ(EventCount("invite_low"), 0) << "not the popup's own record";
    }
}
