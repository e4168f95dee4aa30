/*
 * Prepares a running world in which panels can be built on a canvas, and gives tests the animals,
 * popups and toasts to drive them. SetUp starts the services, loads the texts, opens one enclosure
 * and empties it of giraffes; Adults and Baby then fill it through the animal service and the
 * factory. Top waits for a popup to settle, and TopID and TapTop build on it. The service pointers
 * and the canvas belong to the current world, so they are good only between SetUp and TearDown.
 */
#pragma once

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "game/model/GameTransactionService.h"
#include "game/model/RewardService.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/enclosure/EnclosurePanelPrefabs.h"
#include "overlay/core/LocalisationService.h"
#include "platform/anim/Animator.h"
#include "platform/engine/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "support/PopupAnswers.h"
#include "framework/util/TextUtils.h"
#include "support/WorldFixture.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Testing
{
    // A world with the spending flow, the texts the panels show, the panels'
    // popups and a canvas for their views; the Savanna built and empty.
    class PanelFixture : public WorldFixture
    {
    protected:
        static constexpr const char* k_enclosure = "Savanna";

        void SetUp() override
        {
            WorldFixture::SetUp();
            // Static popup state outlives a single test, so it is cleared here as well as in
            // TearDown, and the templates are registered only afterwards.
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            CoreFramework::PopupView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameInfo);
            CoreFramework::PopupYesNoView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameQuestion);
            Murro::GamePopups::RegisterTemplates();
            Murro::EnclosurePanelPrefabs::RegisterTemplates();
            StartWorld<Murro::GameTransactionService, DazudodarUvevoro::LocalisationService, Murro::RewardService>();
            auto* texts = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            texts->LoadCategories();
            // Loading runs over frames, so the clock is stepped for up to 5 seconds. A failed
            // assertion returns from SetUp at once, leaving the enclosure, the answers and the
            // canvas below not set up.
            ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
            // Texts that show their arguments plainly.
            GameTexts({{"Cost", "{1} {0}"},
                       {"WakeButton", "wake {0} in {1}"},
                       {"SkipButtonFlat", "skip {0}"},
                       {"SkipButtonFlatWatch", "skip {0}"},
                       {"HintNotEnoughTokens", "short of {0}"},
                       {"HintAlreadyMythical", "{0} is mythical"},
                       {"SkipUpgradeBody", "{0} short for {1}"},
                       {"SkipIncubateBody", "{0} short for {1}"},
                       {"FeedAllButton", "all for {0}"},
                       {"SampleTitle", "{0} DNA"},
                       {"SampleGeneric", "{0} sample"},
                       {"SampleGenericName", "Unknown"}});
            Open(k_enclosure);
            // A new park's first adult goes: each test fills the enclosure itself.
            for (const auto& model : m_animals->GetEnclosedModels("Giraffe")) m_animals->RemoveAnimal(model);
            m_spending = CoreFramework::GlobalDirector::Service<Murro::GameTransactionService>();
            // The answers drive the popups by stepping this fixture's own clock: both callbacks
            // capture the fixture, so they must not outlive it.
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
            m_canvas = Platform::GameObject::Create("Canvas");
            m_canvas->AddComponent<Platform::UILayer>();
            m_canvas->AddComponent<Platform::UI::RectTransform>();
        }

        void TearDown() override
        {
            // Dropped before the world ends, because the answers were built on its popup service.
            m_answers.reset();
            WorldFixture::TearDown();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
        }

        // A fresh world for the next case of a table.
        void Restart()
        {
            // Both calls are virtual, so a derived fixture's own set-up and tear-down run too.
            // Pointers a test took from the old world must be fetched again.
            TearDown();
            SetUp();
        }

        // A holder on the canvas for one panel.
        Platform::GameObject* Holder(const std::string& name)
        {
            Platform::GameObject* holder = m_canvas->CreateChild(name);
            // Stretched so that the panel gets the canvas's area to lay itself out in.
            holder->AddComponent<Platform::UI::RectTransform>()->Stretch();
            return holder;
        }

        // So many adults of the species more, and the characters of all of them.
        std::vector<std::shared_ptr<Murro::EnclosedController>> Adults(const std::string& animalID, int count)
        {
            m_animals->AddAnimal(animalID, count);
            std::vector<std::shared_ptr<Murro::EnclosedController>> adults;
            // The loop covers every enclosed adult of the species, not just the new ones: with 2
            // present and a count of 3 it returns 5. A second call makes further characters for
            // models that already have one.
            for (const auto& model : m_animals->GetEnclosedModels(animalID))
            {
                auto adult = Factory<Murro::AnimalFactory>()->CreateAdultController(model, nullptr, {0, 0, 0});
                adult->m_autoMove = false;
                adults.push_back(adult);
            }
            return adults;
        }

        // A baby of the species and its character.
        std::shared_ptr<Murro::BabyController> Baby(const std::string& animalID, int feeds = 0, Platform::DateTime lastFeed = Platform::DateTime::MinValue())
        {
            m_animals->AddBaby(animalID);
            // The newest baby is taken to be the last in the list.
            std::shared_ptr<Murro::BabyModel> model = m_animals->GetBabies(animalID).back();
            model->m_feedAmount = feeds;
            model->m_lastFeed = lastFeed;
            // Sleep follows from the feed date: the default MinValue leaves the baby awake, any
            // other date puts it to sleep, whatever the number of feeds.
            model->m_sleeping = lastFeed != Platform::DateTime::MinValue();
            auto baby = Factory<Murro::AnimalFactory>()->CreateBabyController(animalID, model, nullptr, {0, 0, 0});
            baby->m_autoMove = false;
            return baby;
        }

        // Tired now, as after a breeding.
        void Tire(Murro::EnclosedController& adult)
        {
            adult.GetEnclosedModel()->m_tired = true;
            // The breeding time is kept in a static map under the model's index, apart from the
            // flag, so both are set together.
            Murro::EnclosedModel::s_lastBred[adult.GetEnclosedModel()->m_index] = Platform::Time::Now();
        }

        // Gives an empty string for a null view or one without an animator, so a test can compare
        // the result directly.
        static std::string State(DazudodarUvevoro::FSMView* view)
        {
            Platform::Animator* animator = view ? view->FSMAnimator() : nullptr;
            return animator ? animator->GetCurrentStateName() : std::string();
        }

        // The popup on top of the normal queue (a question layered over the
        // incubator's popup), once shown and presented.
        CoreFramework::PopupView* Top()
        {
            CoreFramework::PopupView* popup = nullptr;
            StepUntil([&] {
                // The queue is read afresh on each poll, and only its last entry counts. While
                // that one is not yet shown or is being dismissed the result is null, even if
                // another popup lies beneath it; after 2 seconds null is returned.
                std::vector<CoreFramework::PopupView*> queue = m_popups->NormalQueue();
                popup = !queue.empty() && queue.back()->IsShown() && !queue.back()->IsDismissing() ? queue.back() : nullptr;
                return popup != nullptr;
            }, 2.0);
            // Sixty more frames let the popup finish presenting before a test reads or taps it.
            if (popup) Step(60);
            return popup;
        }

        // Waits as Top does, so with no popup it takes the full 2 seconds before returning an
        // empty string.
        std::string TopID()
        {
            CoreFramework::PopupView* popup = Top();
            return popup ? popup->GetGameObject().GetName() : std::string();
        }

        // Taps the button of the top popup and waits until the popup has gone.
        bool TapTop(const std::string& buttonName)
        {
            CoreFramework::PopupView* popup = Top();
            Platform::GameObject* button = popup ? popup->GetGameObject().FindDeep(buttonName) : nullptr;
            // No popup, no button of that name and a tap that was not taken all end here, recorded
            // as a test failure as well as returned as false.
            if (!button || !Platform::EventSystem::Tap(*button))
            {
                ADD_FAILURE() << "no " << buttonName << " to tap";
                return false;
            }
            // The tap leads to the popup's destruction, which a raw pointer cannot show; the wait
            // ends when the handle gives null, or returns false after 5 seconds.
            Platform::Handle<CoreFramework::PopupView> handle(popup);
            return StepUntil([&] { return !handle.Get(); }, 5.0);
        }

        // The text of the toast on screen, empty without one.
        std::string Toast() const
        {
            std::vector<CoreFramework::PopupView*> toasts = m_popups->ToastQueue();
            // With several toasts queued, the front one is read. A toast without a body label
            // gives an empty string, just as no toast does.
            const Platform::UI::Label* body = toasts.empty() ? nullptr : toasts.front()->BodyLabel();
            return body ? body->GetText() : std::string();
        }

        Murro::GameTransactionService* m_spending = nullptr;
        std::optional<PopupAnswers> m_answers;
        Platform::GameObject* m_canvas = nullptr;
    };
}
