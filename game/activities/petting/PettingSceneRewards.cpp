// The petting zoo's rewards: the device's pet counters, the pets' coins,
// the droppings, the sticker board with its bypass, and the arrival of a
// newly won animal.
#include "game/activities/petting/PettingSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "game/activities/petting/PettingController.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/petting/PettingSceneView.h"
#include "game/activities/petting/PopupPettingReward.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupData.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/GameTransactionService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingModel.h"
#include "game/model/PettingService.h"
#include "game/model/RentModel.h"
#include "game/model/TransactionData.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/VisitorService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::GlobalDirector;
    using CoreFramework::RoutineExtension;
    using CoreFramework::Json::JsonValue;

    namespace
    {
        // Sets both the starting length of the animals' love wave and the length of the visitors'
        // cheer after it.
        constexpr float k_loveWaveTime = 2.0f;
        // Serves twice in Arrival: as the pause between two animals and as the amount by which
        // each animal's love is shorter than the one before. Changing it for one use alone would
        // stop the animals finishing together.
        constexpr float k_loveWaveStep = 0.1f;
        // Matches the half second Arrival waits after asking for the focus, so the reveal comes as
        // the camera gets there. Change the two together.
        constexpr float k_arrivalFocusTime = 0.5f;
    }

    // --- the device's pet counters ---

    void PettingSceneController::LoadData()
    {
        auto* progress = GlobalDirector::FindService<GameProgressService>();
        auto* saves = GlobalDirector::FindService<LocalSaveService>();
        auto* petting = GlobalDirector::FindService<PettingService>();
        // The counters live with the park; an earlier build kept them in the
        // device's local records, read once when the park has none.
        JsonValue record;
        // The park's record wins whenever it holds anything. The older record is a fallback, and
        // once SaveData has written a counter to the park it is no longer consulted.
        if (progress && !progress->m_pettingCounters.Empty()) record = JsonValue(progress->m_pettingCounters);
        else if (saves) record = saves->LoadData(k_keyPetting);
        const CoreFramework::Json::JsonDictionary* pets = record.TryObject();
        // A record that is not an object ends the load here and leaves m_pets as it was.
        if (!pets) return;
        for (size_t i = 0; i < pets->Count(); ++i)
        {
            const std::string& animalID = pets->KeyAt(i);
            // Without the petting service the ids cannot be checked, so every counter is kept. A
            // counter skipped here also leaves the stored record at the next SaveData, which
            // rebuilds that record from m_pets.
            if (petting && !petting->GetAnimalData(animalID))
            {
                Platform::Log::Warning("Petting record: no petting animal \"" + animalID + "\"; its counter is dropped");
                continue;
            }
            PettingLocalModel model;
            model.Deserialize(pets->ValueAt(i));
            m_pets[animalID] = model;
        }
    }

    // Writes the whole map, not just the counter that changed, so m_pets must hold every counter
    // worth keeping before this is called.
    void PettingSceneController::SaveData()
    {
        auto* progress = GlobalDirector::FindService<GameProgressService>();
        // An empty map is not written, so a visit without counters does not replace the stored
        // record with an empty one.
        if (!progress || m_pets.empty()) return;
        CoreFramework::Json::JsonDictionary record = CoreFramework::Json::JsonWrapper::CreateJsonDictionary();
        for (const auto& [animalID, model] : m_pets) record.Set(animalID, model.Serialize());
        // The record is put in place before the save is requested, so the request covers the new
        // counters.
        progress->m_pettingCounters = std::move(record);
        progress->RequestSave();
    }

    // The pet count doubles as the index of the next reward: with a list of five, counts 0 to 4
    // can pay and 5 cannot. IsReady must agree as well. Not const, because looking up an animal
    // without a counter adds one to m_pets.
    bool PettingSceneController::CanRewardPet()
    {
        // Must come before the lookup, which would otherwise add a counter under an empty id that
        // SaveData would then store.
        if (m_animalDetail.empty()) return false;
        const PettingLocalModel& model = m_pets[m_animalDetail];
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        // Missing settings count as no rewards, which makes the answer false. OnPetRequested
        // relies on this when it uses the settings service without a check of its own.
        const size_t rewards = settings ? settings->PettingRewards().size() : 0;
        return model.IsReady() && model.m_amount >= 0 && static_cast<size_t>(model.m_amount) < rewards;
    }

    // --- pets ---

    void PettingSceneController::OnPetRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        PettingController* selected = SelectedAnimal();
        if (!selected) return;
        if (CanRewardPet())
        {
            // CanRewardPet has just made sure that this entry exists and that its count is a valid
            // index into the rewards.
            PettingLocalModel& model = m_pets[m_animalDetail];
            // Taken before Pet() updates the counter, so a count of 0 pays the first entry of the
            // list.
            const CoreFramework::CurrencyItem reward =
                GlobalDirector::FindService<GameSettingsService>()->PettingRewards()[static_cast<size_t>(model.m_amount)];
            // The pet is counted in the park's record and its coins banked in
            // this frame: both reach the disk in one write. The counters show
            // the coins as they land.
            CharacterView* character = selected->GetCharacterView();
            const Platform::Vector3 from = character ? character->GetGameObject().GetTransform().Position() : Platform::Vector3();
            TopPanelView::BankRewardWorld(reward, from);
            model.Pet();
            // Asks again after Pet(), so the view shows what this pet has left: when it used up
            // the last reward, the animal is shown as petted out at once.
            if (PettingSceneView* view = m_view.Get()) view->SetPettedOut(!CanRewardPet());
            SaveData();
            if (auto* metrics = GlobalDirector::FindService<MetricsService>()) metrics->LogEvent(k_eventTap);
        }
        // Outside the reward branch on purpose: a petted-out animal still shows its love, but no
        // coins are banked and nothing is counted or saved.
        selected->TriggerLove(k_petLoveTime);
    }

    // --- droppings ---

    void PettingSceneController::RequestDropIfAsked()
    {
        // The flag is cleared before the timer starts, so several requests raised between two
        // calls, say a spawn and a tap, end in one timer.
        if (!m_requestDrop) return;
        m_requestDrop = false;
        ScheduleDrop();
    }

    void PettingSceneController::StopDropTimer()
    {
        // Clearing the handle after the stop keeps an empty handle meaning that no drop is
        // pending.
        RoutineExtension::Stop(m_dropRoutine);
        m_dropRoutine = {};
    }

    void PettingSceneController::ScheduleDrop()
    {
        // Keeps at most one drop timer. A new request restarts the full wait: one made 40 seconds
        // into a wait discards those 40 seconds.
        StopDropTimer();
        std::weak_ptr<PettingSceneController> self = Weak();
        m_dropRoutine = GlobalDirector::WaitFor(RentModel::k_droppingShort.TotalSeconds(), [self] {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed()) return;
            // This wait is over, so its handle is dropped before spawning, and a later
            // StopDropTimer will not act on a finished routine.
            scene->m_dropRoutine = {};
            scene->SpawnDropping();
        });
    }

    void PettingSceneController::SpawnDropping()
    {
        // These raw pointers are good for this call only, as m_animals owns the controllers.
        // Disposed animals are left out, so they cannot be picked.
        std::vector<PettingController*> animals;
        for (const auto& animal : m_animals)
            if (!animal->IsDisposed()) animals.push_back(animal.get());
        auto* factory = SceneFactory<AnimalFactory>();
        PettingSceneView* view = m_view.Get();
        if (animals.empty() || !factory) return;
        PlaySound(AudioIdentifiers::k_sfxDropSpawn);
        // Relies on the upper bound being exclusive: with three animals the index must be 0, 1 or
        // 2.
        PettingController* animal = animals[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(animals.size())))];
        AnimalView* animalView = animal->GetAnimalView();
        Platform::GameObject* target = animalView ? animalView->DropTarget() : nullptr;
        // Falls back from the view's drop target to the animal's own position, and to the origin
        // when there is no view.
        const Platform::Vector3 position =
            target ? target->GetTransform().Position() : (animalView ? animalView->GetGameObject().GetTransform().Position() : Platform::Vector3());
        DroppingView* dropping = factory->CreateDropping(view ? view->ObjectsHolder() : nullptr, position);
        if (!dropping) return;
        if (view) view->RegisterDropping(dropping);
        m_droppings.emplace_back(dropping);
        // Keeps the droppings coming: the next wait is asked for once this dropping exists, and
        // RequestDropIfAsked turns the request into a timer.
        m_requestDrop = true;
    }

    void PettingSceneController::OnDroppingTapped(DroppingView* droppingView, Platform::Vector2 position)
    {
        // Two presses in one frame reach here twice: only a dropping still lying counts.
        auto found = std::find_if(m_droppings.begin(), m_droppings.end(), [droppingView](const auto& handle) { return handle.Get() == droppingView; });
        // The null test matters even after the search, because a null argument would match a
        // handle whose object is already gone.
        if (!droppingView || found == m_droppings.end()) return;
        // Removing the handle before the payout is what makes a second press fail the search, so
        // one dropping pays one coin.
        m_droppings.erase(found);
        // Also sweeps out handles whose objects were destroyed elsewhere, so that the list does
        // not collect dead entries.
        std::erase_if(m_droppings, [](const auto& handle) { return handle.Get() == nullptr; });
        Platform::Object::Destroy(&droppingView->GetGameObject());
        PlaySound(AudioIdentifiers::k_sfxDropTap);
        // The particles and the coin both start from the tap position, so nothing has to be read
        // from the dropping after its destruction.
        const Platform::Vector3 screen(position.x, position.y, 0);
        if (PettingSceneView* view = m_view.Get(); view && view->Canvas())
            ParticleUtils::SpawnParticles(ParticleIdentifiers::k_clean, &view->Canvas()->GetTransform(), screen);
        TopPanelView::BankRewardScreen(k_dropReward, screen);
        m_requestDrop = true;
    }

    // --- the sticker board ---

    CoreFramework::CurrencyItem PettingSceneController::BypassCost() const
    {
        // The configured price is for one sticker and is multiplied by the stickers still on the
        // board. With the fallback price of 10 premium and four stickers left, the cost is 40.
        // Without a model the full board is charged.
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        CoreFramework::CurrencyItem cost = settings ? settings->PettingBypassCost() : CoreFramework::CurrencyItem("premium", 10);
        PettingModel* model = Model();
        cost.m_value *= model ? model->StickersLeft() : PettingModel::k_stickerAmount;
        return cost;
    }

    void PettingSceneController::OnRewardRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        auto* petting = GlobalDirector::FindService<PettingService>();
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        if (!petting || !popups) return;
        // With no animal left to earn there is nothing to put on a board, so an information popup
        // takes its place.
        if (petting->HasAllAnimals())
        {
            if (CoreFramework::PopupView* info = popups->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo, true))
            {
                info->SetHeaderText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingFullHeader));
                info->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingFullBody));
            }
            return;
        }
        std::shared_ptr<PettingData> next = petting->ChooseNextAnimal();
        if (!next) return;
        auto* board = popups->QueuePopup<PopupPettingReward>(PopupPettingReward::k_popupID, true);
        if (!board) return Platform::Log::Error("Petting zoo: no sticker board to show");
        // A copy of its own, because the dismissal callback needs the id after this method has
        // returned.
        const std::string animalID = next->m_id;
        board->SetAnimalSprite(animalID);
        board->SetAnimalName(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingName, GameTextIdentifiers::LocaliseAnimal(animalID)));
        board->SetBypassCost(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingBypassButton, GameTextIdentifiers::LocaliseCost(BypassCost())));
        PettingModel& model = petting->GetModel();
        board->SetProgress(model);
        std::weak_ptr<PettingSceneController> self = Weak();
        // The board can be complete before it opens, for example when a bypass was paid after its
        // scene had gone. It then opens revealed, and dismissing it unlocks the animal.
        if (model.IsReady())
        {
            board->HideBypass();
            board->Reveal();
        }
        else if (petting->IsStickerReady())
        {
            board->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingAction));
            // Subscribed in this branch alone, so on a board opened with no sticker ready, presses
            // do not reach the controller.
            board->OnStickerChosen.Add([self](PopupPettingReward* popup, int index) {
                std::shared_ptr<PettingSceneController> scene = self.lock();
                if (scene && !scene->IsDisposed()) scene->OnStickerChosen(popup, index);
            });
        }
        else board->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingDone));
        board->OnBypassChosen.Add([self](PopupPettingReward* popup) {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed()) scene->OnBypassChosen(popup);
        });
        // The unlock waits for the dismissal, so the scene is not reloaded while the player is
        // looking at the reveal. The model is read at that moment, not when the board opened, so
        // closing an unfinished board changes nothing.
        board->OnPopupDismissed.Add([self, animalID](CoreFramework::PopupView*) {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            PettingModel* card = scene && !scene->IsDisposed() ? scene->Model() : nullptr;
            if (card && card->IsReady()) scene->UnlockAnimal(animalID);
        });
    }

    void PettingSceneController::RevealBoard(PopupPettingReward* popup)
    {
        // The popup may be null here: OnBypassChosen passes on a handle whose board can have
        // closed before the payment was settled.
        if (!popup) return;
        popup->HideBypass();
        popup->Reveal();
    }

    void PettingSceneController::OnStickerChosen(PopupPettingReward* popup, int index)
    {
        auto* petting = GlobalDirector::FindService<PettingService>();
        // Checked again because the handler stays on the board after a peel. A second press while
        // no further sticker is ready gets the neutral sound and changes nothing.
        if (!popup || !petting || !petting->IsStickerReady())
        {
            PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
            return;
        }
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, &popup->GetGameObject().GetTransform());
        // Must precede the checks below, since IsReady and BypassCost both read the model this
        // call updates.
        petting->ChooseSticker(index);
        if (PettingSceneView* view = m_view.Get()) view->ShowAlert(false);
        popup->HideSticker(index);
        popup->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingDone));
        // The last sticker turns the board to its reveal. Otherwise the bypass is priced anew, one
        // sticker cheaper than before.
        if (petting->GetModel().IsReady()) RevealBoard(popup);
        else popup->SetBypassCost(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingBypassButton, GameTextIdentifiers::LocaliseCost(BypassCost())));
    }

    void PettingSceneController::OnBypassChosen(PopupPettingReward* popup)
    {
        auto* transactions = GlobalDirector::FindService<GameTransactionService>();
        if (!transactions) return;
        // Worked out once and used for the question, the spend and the metrics, so the price shown
        // is the price charged and logged.
        const CoreFramework::CurrencyItem cost = BypassCost();
        PopupData question;
        question.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        question.m_header = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingBypassHeader);
        question.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_pettingBypassBody);
        question.m_confirm = GameTextIdentifiers::LocaliseCost(cost);
        std::weak_ptr<PettingSceneController> self = Weak();
        // The answer may come after the board is destroyed, so the callback keeps a handle that
        // can be tested rather than the raw pointer.
        Platform::Handle<PopupPettingReward> board(popup);
        transactions->TryToSpend(question, TransactionData(cost), [self, board, cost](bool paid) {
            if (!paid) return;
            // Paid is paid: the stickers are the player's even when the
            // scene that asked is gone (a shop detour reloads it).
            if (auto* petting = GlobalDirector::FindService<PettingService>()) petting->SetStickersReady();
            if (auto* metrics = GlobalDirector::FindService<MetricsService>())
                metrics->LogEvent(MetricsIdentifiers::k_eventPettingBypass, MetricsIdentifiers::k_keyAmount, cost.m_value);
            // Only the reveal depends on the scene; the stickers and the metric above are settled
            // without it.
            std::shared_ptr<PettingSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed()) scene->RevealBoard(board.Get());
        });
    }

    void PettingSceneController::UnlockAnimal(const std::string& animalID)
    {
        auto* petting = GlobalDirector::FindService<PettingService>();
        if (!petting) return;
        petting->UnlockAnimal();
        if (PettingSceneView* view = m_view.Get()) view->ShowAlert(false);
        // Static, so the id outlives this controller and tells the reloaded scene which animal
        // arrives. It has to be set before ShowPettingZoo starts that reload.
        PettingLocalDirector::s_newAnimalID = animalID;
        petting->ShowPettingZoo();
    }

    // --- the arrival ---

    Platform::Routine PettingSceneController::Arrival(std::weak_ptr<PettingSceneController> self, Platform::Action callback)
    {
        // Gives a strong reference, or null once the scene is gone or disposed. Capturing self by
        // reference works because the parameter lives in the coroutine's own frame across the
        // waits.
        auto live = [&self] {
            std::shared_ptr<PettingSceneController> scene = self.lock();
            return scene && !scene->IsDisposed() ? scene : nullptr;
        };
        std::shared_ptr<PettingSceneController> scene = live();
        if (!scene) co_return;
        const Platform::Vector3 point = scene->m_newAnimal.m_position;
        std::weak_ptr<PettingController> arrival = scene->m_newAnimal.m_controller;
        if (scene->m_cameraController) scene->m_cameraController->FocusOnTarget(point, k_arrivalFocusTime);
        // A weak copy of the list lets the wave below walk it across several waits, even if
        // m_animals changes or animals are destroyed meanwhile.
        std::vector<std::weak_ptr<PettingController>> animals(scene->m_animals.begin(), scene->m_animals.end());
        for (const auto& animal : animals)
            if (auto walker = animal.lock()) walker->TriggerIdle();
        // The strong reference is let go before each wait and taken again afterwards, so a
        // sleeping routine does not keep the scene alive.
        scene.reset();
        co_await Platform::WaitForSeconds(0.5);

        if (!(scene = live())) co_return;
        scene->PlaySound(AudioIdentifiers::k_sfxCelebrate);
        // A newcomer that is already gone is passed over, while the sound, the particles and the
        // wave still play.
        if (std::shared_ptr<PettingController> newcomer = arrival.lock(); newcomer && !newcomer->IsDisposed())
        {
            if (CharacterView* view = newcomer->GetCharacterView()) view->GetGameObject().SetActive(true);
            newcomer->SetPosition(point);
        }
        if (PettingSceneView* view = scene->m_view.Get())
            ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, view->ObjectsHolder() ? &view->ObjectsHolder()->GetTransform() : nullptr, point);
        scene.reset();
        float love = k_loveWaveTime;
        for (const auto& animal : animals)
        {
            // Lowered before use, so the first animal loves for 1.9 seconds from the start, the
            // second for 1.8 seconds from 0.1, the fifth for 1.5 seconds from 0.4. All of these
            // end together at about 1.9 seconds.
            love -= k_loveWaveStep;
            if (auto walker = animal.lock(); walker && !walker->IsDisposed()) walker->TriggerLove(love);
            co_await Platform::WaitForSeconds(k_loveWaveStep);
            // Tested after every step, so a scene closed in mid-wave stops the routine before the
            // next animal is touched.
            if (!live()) co_return;
        }
        if (!(scene = live())) co_return;
        if (auto* visitors = scene->SceneVisitors()) visitors->Celebrate(k_loveWaveTime);
        scene.reset();
        co_await Platform::WaitForSeconds(1.0);
        if (!live()) co_return;
        // Reached only when the arrival ran to its end; each early co_return above skips the
        // callback.
        if (callback) callback();
    }
}
