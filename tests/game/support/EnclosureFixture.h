#pragma once

#include "game/support/ParkFixture.h"
#include "support/PopupAnswers.h"

#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/BeekeepingService.h"
#include "game/model/RewardService.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/MainMenuScenery.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/engine/SceneManager.h"

#include <functional>
#include <optional>
#include <string>

namespace Testing
{
    // A prepared park on its rules and the test clock, seeded, with the
    // enclosure scene and the park map registered, popups answered from the
    // test: Enter visits an enclosure as the game does and waits for its
    // scene to be idle.
    class EnclosureFixture : public ParkFixture
    {
    protected:
        static constexpr uint32_t k_seed = 1;

        void SetUp() override
        {
            ParkFixture::SetUp();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            Murro::VisitorService::ResetStatics();
            Murro::BiomeLocalDirector::ResetStatics();
            Murro::EnclosureSceneController::ResetStatics();
            Platform::Random::InitState(k_seed);
            Platform::Screen::SetSize(1080, 1920);
            Murro::GamePopups::RegisterTemplates();
            Murro::ParticleUtils::RegisterTemplates();
            Murro::MainMenuScenery::RegisterScene();
            Murro::BiomeLocalDirector::RegisterScene();
            Murro::EnclosureLocalDirector::RegisterScene();
        }

        void TearDown() override
        {
            m_answers.reset();
            ParkFixture::TearDown();
            CoreFramework::PopupService::ResetStatics();
            CoreFramework::PopupView::ResetStatics();
            Murro::VisitorService::ResetStatics();
            Murro::BiomeLocalDirector::ResetStatics();
            Murro::EnclosureSceneController::ResetStatics();
        }

        // A fresh world for the next case of a table.
        void Restart()
        {
            TearDown();
            SetUp();
        }

        // The rules over the record, with the texts, the rewards and the hive.
        template <class... Extra>
        void StartPark(const std::string& record = "{}")
        {
            StartRules<Extra..., DazudodarUvevoro::LocalisationService, Murro::RewardService, Murro::BeekeepingService>();
            auto* texts = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            texts->LoadCategories();
            ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
            Read(record);
            m_progress->OnConnected();
            m_answers.emplace(*m_popups, [this](const std::function<bool()>& condition, double seconds) { return StepUntil(condition, seconds); },
                              [this](int frames) { Step(frames); });
        }

        // A park past its tutorial.
        void FinishTutorial()
        {
            m_progress->SetTutorialCompleted();
            for (const char* step : {"Tutorial_GameStart", "Tutorial_Dropping", "Tutorial_Cleaned", "Tutorial_Bank", "Tutorial_Banked",
                                     "Tutorial_FieldTrip", "Tutorial_Breeding", "Tutorial_NewBaby", "Tutorial_NewAnimal", "Tutorial_Finishing",
                                     "Tutorial_FullPen"})
                m_encounters->SetEncountered(step);
        }

        // Visits the enclosure as the park does and waits for its scene.
        Murro::EnclosureSceneController* Enter(const std::string& categoryID, const char* state = Murro::EnclosureSceneController::k_stateIdle)
        {
            // The scene shown so far runs to the end of its frame: wait for the new one.
            std::weak_ptr<CoreFramework::Controller> before = Scene() ? Scene()->weak_from_this() : std::weak_ptr<CoreFramework::Controller>();
            m_categories->VisitCategory(categoryID);
            EXPECT_TRUE(StepUntil([state, before] { return Scene() && before.expired() && Scene()->InState(state); }, 10.0))
                << categoryID << " never reached " << state;
            return Scene();
        }

        // Answers what the scene shows until nothing more comes: dialogues
        // read to their end, every other popup confirmed.
        void AnswerAll()
        {
            for (int popups = 0; popups < 20; ++popups)
            {
                for (int frames = 0; frames < 120 && m_popups->NormalQueue().empty(); ++frames) Step();
                if (m_popups->NormalQueue().empty()) return;
                const std::string id = m_answers->FrontID();
                if (id.empty()) return;
                if (!(id == Murro::TutorialPopup::k_popupID ? m_answers->Talk() : m_answers->Confirm())) return;
            }
        }

        static Murro::EnclosureLocalDirector* Director() { return Platform::SceneManager::FindObjectOfType<Murro::EnclosureLocalDirector>(); }
        static Murro::EnclosureSceneController* Scene()
        {
            Murro::EnclosureLocalDirector* director = Director();
            Murro::EnclosureSceneController* scene = director ? director->GetSceneController() : nullptr;
            return scene && !scene->IsDisposed() ? scene : nullptr;
        }
        static std::string ActiveScene()
        {
            Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
            return scene ? scene->GetName() : std::string();
        }

        // Scaled seconds of the test clock, in frames of 1/60 s.
        void Wait(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

        std::optional<PopupAnswers> m_answers;
    };
}
