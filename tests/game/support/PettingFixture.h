/*
 * Gives tests a running petting zoo and the means to find and watch what is in its scene. StartZoo
 * must come first: it starts the services and fills the pointers that Enter and CategoryTexts rely
 * on. Enter then shows the zoo and steps frames until a new scene controller is idle. Zoo and
 * Animal search the live scene at each call instead of keeping pointers, so they stay right when
 * the scene is replaced. Sound is observed by polling the audio sources frame by frame.
 */
#pragma once

#include "game/support/EnclosureFixture.h"

#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupView.h"
#include "game/activities/petting/PettingController.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/petting/PettingSceneController.h"
#include "game/activities/petting/PettingSceneView.h"
#include "game/model/GameTransactionService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingModel.h"
#include "game/model/PettingService.h"
#include "game/world/characters/CharacterView.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/TimeService.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

#include <string>
#include <vector>

namespace Testing
{
    // The petting zoo on a prepared park past its tutorial, the test clock
    // and a seeded random source, popups answered from the test: Enter opens
    // the zoo as the park map does and waits for its scene to be idle.
    class PettingFixture : public EnclosureFixture
    {
    protected:
        // Static members outlive a fixture object, so both directors' values are cleared before
        // the test starts. The loader, popup template and scene are registered here, ahead of
        // StartZoo and Enter, which open the zoo from them.
        void SetUp() override
        {
            EnclosureFixture::SetUp();
            Murro::PettingLocalDirector::ResetStatics();
            Murro::PettingSceneController::ResetStatics();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::PettingData, Murro::PettingDataLoader>();
            CoreFramework::PopupView::RegisterTemplate(CoreFramework::PopupIdentifiers::k_gameInfo);
            Murro::PettingLocalDirector::RegisterScene();
        }

        // The base teardown runs first, so anything it still writes into these statics is cleared
        // after it.
        void TearDown() override
        {
            EnclosureFixture::TearDown();
            Murro::PettingLocalDirector::ResetStatics();
            Murro::PettingSceneController::ResetStatics();
        }

        // The park with the zoo's services; the animals given are owned.
        void StartZoo(const std::vector<std::string>& owned = {"Goat"})
        {
            StartPark<DazudodarUvevoro::TimeService, DazudodarUvevoro::AudioService, DazudodarUvevoro::LocalSaveService, Murro::PettingService,
                      Murro::GameTransactionService>();
            FinishTutorial();
            // Borrowed from the director and never deleted here.
            m_petting = CoreFramework::GlobalDirector::Service<Murro::PettingService>();
            m_saves = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::LocalSaveService>();
            for (const std::string& id : owned) m_petting->UnlockAnimal(id);
            // A sticker is due today.
            m_petting->GetModel().m_date = Platform::DateTime::MinValue();
        }

        // The texts of a category as a downloaded file of it would put them.
        void CategoryTexts(const std::string& category, const std::vector<std::pair<std::string, std::string>>& texts)
        {
            // A missing metadata service and a missing loader both end as a null loader and fail
            // the same check. ASSERT_NE leaves this helper alone; the calling test runs on after
            // the failure is recorded.
            auto* metadata = CoreFramework::GlobalDirector::Service<CoreFramework::MetadataService>();
            auto* loader = metadata ? metadata->GetLoader<DazudodarUvevoro::LocalisedTextData>() : nullptr;
            ASSERT_NE(loader, nullptr) << "no text loader";
            auto data = std::make_shared<DazudodarUvevoro::LocalisedTextData>();
            data->SetId(category);
            for (const auto& [key, text] : texts) data->m_text[key] = text;
            // A category already loaded is taken out first, so the new data stands in for it as a
            // whole: keys that are not in `texts` are not carried over.
            if (loader->IsLoaded(category)) loader->RemoveItem(category);
            loader->AddItem(std::move(data), "");
        }

        // Opens the zoo as the petting area does and waits for the new scene's idle state.
        Murro::PettingSceneController* Enter()
        {
            // Remembers the controller open before the switch, weakly so that this does not keep
            // it alive. With no zoo open the pointer is empty and counts as expired at once.
            std::weak_ptr<CoreFramework::Controller> before = Zoo() ? Zoo()->weak_from_this() : std::weak_ptr<CoreFramework::Controller>();
            m_petting->ShowPettingZoo();
            // Without the expiry check an old zoo that is still idle would end the wait
            // immediately. A test that holds a shared pointer to the old controller therefore
            // makes this time out. EXPECT_TRUE is used because ASSERT cannot return a value; after
            // a timeout the result may be null.
            EXPECT_TRUE(StepUntil([before] { return Zoo() && before.expired() && Zoo()->InState(Murro::PettingSceneController::k_stateIdle); }, 10.0))
                << "the petting zoo never became idle";
            return Zoo();
        }

        // A disposed controller counts as no zoo, so callers get null both while a scene is
        // closing and before one has opened.
        static Murro::PettingSceneController* Zoo()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<Murro::PettingLocalDirector>();
            Murro::PettingSceneController* scene = director ? director->GetSceneController() : nullptr;
            return scene && !scene->IsDisposed() ? scene : nullptr;
        }

        // Returns the first animal with the id, or null when none matches or no zoo is open. The
        // pointer is borrowed from the zoo's own list.
        static Murro::PettingController* Animal(const std::string& id)
        {
            Murro::PettingSceneController* zoo = Zoo();
            if (!zoo) return nullptr;
            for (const auto& animal : zoo->Animals())
                if (animal->AnimalID() == id) return animal.get();
            return nullptr;
        }

        // The character must already have a view, since the position is read from the view's
        // object.
        static Platform::Vector3 At(const Murro::CharacterController& character)
        {
            return character.GetCharacterView()->GetGameObject().GetTransform().Position();
        }

        // Effect players starting the clip: steps the frames and counts each start.
        int CountPlays(const std::string& clip, int frames)
        {
            int starts = 0;
            // A clip already sounding before the first step is not a start, so its state is taken
            // up front.
            bool playing = Playing(clip) > 0;
            for (int i = 0; i < frames; ++i)
            {
                Step();
                const bool now = Playing(clip) > 0;
                // Counts changes from silent to playing between frames: silent, playing, playing,
                // silent, playing gives 2. A second source that joins while the clip still sounds
                // adds nothing.
                if (now && !playing) ++starts;
                playing = now;
            }
            return starts;
        }

        // Matches by part of the clip's name, so "pop" would count sources playing "pop_1" and
        // "pop_2" alike. Sources without a clip are skipped.
        static int Playing(const std::string& clip)
        {
            int playing = 0;
            for (Platform::AudioSource* source : Platform::SceneManager::FindObjectsOfType<Platform::AudioSource>(true))
                if (source->IsPlaying() && source->Clip() && source->Clip()->Name().find(clip) != std::string::npos) ++playing;
            return playing;
        }

        // Null until StartZoo has run.
        Murro::PettingService* m_petting = nullptr;
        DazudodarUvevoro::LocalSaveService* m_saves = nullptr;
    };
}
