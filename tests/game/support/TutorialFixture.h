/*
 * Runs a new park's rules with popups and the tutorial, and plays the user who answers them. SetUp
 * does all the preparation, so a test can begin directly with m_tutorial and m_answers. AnswerAll
 * works through the popup queue and returns what was seen, while OpenPanelScene adds a scene with
 * the top panel for tests that need one. Popup state is static and is reset around each test.
 */
#pragma once

#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/TopPanelView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Testing
{
    // A new park's rules with the game's popups and the tutorial service, and
    // a player who answers them.
    class TutorialFixture : public ParkFixture
    {
    protected:
        static constexpr const char* k_panelScene = "TutorialPark";

        // The order matters: popup statics are reset before the templates are registered, and the
        // rules start before the services are fetched.
        void SetUp() override
        {
            ParkFixture::SetUp();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            Murro::GamePopups::RegisterTemplates();
            Murro::ParticleUtils::RegisterTemplates();
            StartRules<DazudodarUvevoro::LocalisationService>();
            // An empty JSON object stands for a park with nothing saved.
            Read("{}");
            m_tutorial = CoreFramework::GlobalDirector::Service<Murro::TutorialService>();
            // The answers get this fixture's own stepping as callbacks, so waiting for a popup
            // advances the same frames as the test. The callbacks capture `this` and must not
            // outlive the fixture.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        void TearDown() override
        {
            // Dropped before the base teardown, because it was built on the popup service and on
            // callbacks into this fixture.
            m_answers.reset();
            ParkFixture::TearDown();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
        }

        // A scene with the top panel, for rewards that fly.
        void OpenPanelScene()
        {
            // Registers once per name, so the helper can be called again. The builder captures
            // nothing and thus does not depend on the fixture that registered it.
            if (!Platform::SceneManager::IsRegistered(k_panelScene))
                Platform::SceneManager::RegisterScene(k_panelScene, [](Platform::Scene&) {
                    Platform::GameObject* layer = Platform::GameObject::Create("Layer");
                    layer->AddComponent<Platform::UILayer>();
                    layer->AddComponent<Platform::UI::CanvasScaler>();
                    layer->AddComponent<Platform::UI::Raycaster>();
                    Murro::TopPanelView::Build(*layer, {"credits", "premium", "food"});
                });
            CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>()->SwitchToScene(k_panelScene);
            ASSERT_TRUE(StepUntil([] { return Murro::TopPanelView::Current() != nullptr; }, 2.0));
        }

        // The front popup's id once it shows, empty when none is queued.
        std::string Queued() const
        {
            // The object's name serves as the popup's id, which is what AnswerAll compares with
            // k_popupID.
            std::vector<CoreFramework::PopupView*> queue = m_popups->NormalQueue();
            return queue.empty() ? std::string() : queue.front()->GetGameObject().GetName();
        }

        // Every popup answered until none comes: dialogues read, others confirmed.
        std::vector<std::string> AnswerAll()
        {
            // Clears the record so that the returned list covers this call alone.
            m_answers->ClearSeen();
            while (!m_popups->NormalQueue().empty())
            {
                const bool dialogue = Queued() == Murro::TutorialPopup::k_popupID;
                // An answer that fails ends the loop; otherwise a popup that stays in the queue
                // would keep it running forever.
                if (!(dialogue ? m_answers->Talk() : m_answers->Confirm())) break;
                // Gives the answer two frames to take effect, so a popup it queues in that time is
                // answered in the next round.
                Step(2);
            }
            return m_answers->Seen();
        }

        Murro::TutorialService* m_tutorial = nullptr;
        // Optional because it can be built no earlier than the popup service it refers to.
        std::optional<PopupAnswers> m_answers;
    };
}
