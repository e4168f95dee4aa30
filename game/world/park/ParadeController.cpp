/*
 * Runs a parade as a state machine whose callbacks listen for the tap, start the spawning and
 * clean up afterwards. The SpawnPeople coroutine and the frame update share m_paradeItems: the
 * coroutine appends marchers through AddMarcher, and UpdateStateParade picks from those still
 * alive for hops and drops. The coroutine also ends the parade by firing the Done action, and
 * leaving the Parade state destroys the marchers. The popup listener and the coroutine can outlast
 * the controller, so both hold it weakly.
 */
#include "game/world/park/ParadeController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/DictionaryListExtension.h"
#include "framework/util/List.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/AnimalService.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/ParadeItemView.h"
#include "game/world/characters/TappableView.h"
#include "game/world/characters/VisitorService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Murro
{
    namespace
    {
        using CoreFramework::GlobalDirector;

        // Bounds, in seconds, of the random wait before the next hop and the next drop.
        constexpr float k_jumpMin = 0.2f, k_jumpMax = 0.4f;
        constexpr float k_dropMin = 1.0f, k_dropMax = 2.0f;
    }

    ParadeController::ParadeController(CoreFramework::LocalDirector* localDirector, TappableFSMView* paradeView)
        : FSMController(localDirector, paradeView), m_paradeView(paradeView)
    {
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
        m_progressService = GlobalDirector::FindService<GameProgressService>();
        if (localDirector) m_characterFactory = localDirector->GetFactory<CharacterFactory>();
        // A full parade is 13 marchers, 1 + 10 animals + 2, so the list fills without
        // reallocating.
        m_paradeItems.reserve(15);
    }

    // Every callback is registered before the first action fires, so no entry callback is missed.
    // Done needs none, as the clean-up hangs on leaving Parade.
    void ParadeController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateInit, [this] { EnterStateInit(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateParade, [this] { EnterStateParade(); }, [this] { UpdateStateParade(); }, [this] { ExitStateParade(); });
        m_fsm.RegisterStateCallback(k_stateDone, nullptr, nullptr, nullptr);
        m_fsm.ExecuteAction(k_actionNext);
    }

    // The listener is removed here as well as in ExitStateIdle, since disposal can come while Idle
    // is still the current state. The routine belongs to the global director, so it has to be
    // stopped by hand.
    void ParadeController::OnDispose()
    {
        if (TappableFSMView* view = m_paradeView.Get()) view->OnRequested.Remove(this, &ParadeController::OnParadeRequested);
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
    }

    // Only a hash of the state can be read back, so each known name is hashed and compared; a
    // state outside the four gives an empty string.
    std::string ParadeController::CurrentStateName() const
    {
        const int hash = m_fsm.GetCurrentStateHash();
        for (const char* name : {k_stateInit, k_stateIdle, k_stateParade, k_stateDone})
            if (Platform::Animator::StringToHash(name) == hash) return name;
        return std::string();
    }

    // Skips handles whose marcher has been destroyed, so the result can be shorter than
    // m_paradeItems.
    std::vector<ParadeItemView*> ParadeController::ParadeItems() const
    {
        std::vector<ParadeItemView*> items;
        for (const auto& item : m_paradeItems)
            if (ParadeItemView* live = item.Get()) items.push_back(live);
        return items;
    }

    void ParadeController::EnterStateInit() { m_fsm.ExecuteAction(k_actionIdle); }

    // Listening only while in Idle keeps a tap during the parade from queueing another question.
    void ParadeController::EnterStateIdle()
    {
        if (TappableFSMView* view = m_paradeView.Get()) view->OnRequested.Add(this, &ParadeController::OnParadeRequested);
    }

    void ParadeController::ExitStateIdle()
    {
        if (TappableFSMView* view = m_paradeView.Get()) view->OnRequested.Remove(this, &ParadeController::OnParadeRequested);
    }

    // The state stays Idle while the question is open; only a confirmation fires the Parade
    // action. When no popup comes back, the error is logged and nothing starts.
    void ParadeController::OnParadeRequested()
    {
        auto* question = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(k_popupStart) : nullptr;
        if (!question) return Platform::Log::Error("Parade: no popup " + std::string(k_popupStart));
        std::weak_ptr<ParadeController> weak = std::static_pointer_cast<ParadeController>(shared_from_this());
        question->OnPopupConfirmed.Add([weak] {
            std::shared_ptr<ParadeController> live = weak.lock();
            if (live && !live->IsDisposed()) live->m_fsm.ExecuteAction(k_actionParade);
        });
    }

    // Both timers start at 1 s, which keeps the first second free of hops and drops. Without an
    // animal service the species list is empty and just the three band members march.
    void ParadeController::EnterStateParade()
    {
        m_jumpTimer = 1.0f;
        m_dropTimer = 1.0f;
        std::vector<std::string> species = m_animalService ? m_animalService->GetLandAnimalsInEnclosures() : std::vector<std::string>();
        CoreFramework::List::Shuffle(species);
        m_routine = GlobalDirector::ExecuteRoutine(
            SpawnPeople(std::static_pointer_cast<ParadeController>(shared_from_this()), std::move(species)));
        OnParadeStarted.Invoke();
    }

    // Static and given its arguments by value, so the coroutine owns what it needs between waits.
    // With ten or more species, band member 0 comes at 0 s, the animals at 1 to 10 s, band members
    // 1 and 2 at 11 and 12 s, and Done at 24 s. With no species the last three fall at 1, 2 and 14
    // s.
    Platform::Routine ParadeController::SpawnPeople(std::weak_ptr<ParadeController> weak, std::vector<std::string> species)
    {
        if (auto live = weak.lock()) live->CreateBandMember(0, true);
        co_await Platform::WaitForSeconds(k_spawnDelay);
        while (true)
        {
            std::shared_ptr<ParadeController> live = weak.lock();
            if (!live || live->IsDisposed()) co_return;
            // Band member 0 is in the list too, hence > and not >=: the loop stops at 11 entries,
            // which is 1 + 10 animals.
            if (species.empty() || live->m_paradeItems.size() > static_cast<size_t>(k_maxAnimals)) break;
            const size_t pick = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(species.size())));
            const std::string animalID = species[pick];
            species.erase(species.begin() + static_cast<std::ptrdiff_t>(pick));
            // Read before the marcher is added, so sizes 3, 6 and 9 pick the 4th, 7th and 10th.
            const bool music = live->m_paradeItems.size() % 3 == 0;
            if (live->m_characterFactory)
                live->AddMarcher(live->m_characterFactory->CreateParadeActor(live->m_paradeView.Get() ? &live->m_paradeView.Get()->GetGameObject() : nullptr,
                                                                              animalID),
                                 music);
            // Without this the suspended coroutine would own the controller for the whole wait and
            // put off its destruction.
            live.reset();
            co_await Platform::WaitForSeconds(k_spawnDelay);
        }
        for (int index : {1, 2})
        {
            std::shared_ptr<ParadeController> live = weak.lock();
            if (!live || live->IsDisposed()) co_return;
            live->CreateBandMember(index, true);
            live.reset();
            co_await Platform::WaitForSeconds(index == 1 ? k_spawnDelay : k_finalDelay);
        }
        if (auto live = weak.lock(); live && !live->IsDisposed()) live->m_fsm.ExecuteAction(k_actionDone);
    }

    ParadeItemView* ParadeController::CreateBandMember(int index, bool musicOn)
    {
        if (!m_characterFactory) return nullptr;
        TappableFSMView* guy = m_paradeView.Get();
        return AddMarcher(m_characterFactory->CreateParadeActor(guy ? &guy->GetGameObject() : nullptr, index), musicOn);
    }

    // The marcher is put at the start first, as SetRoute is given only the end point. A null
    // marcher is not listed and so does not count towards the limit on animals.
    ParadeItemView* ParadeController::AddMarcher(ParadeItemView* marcher, bool musicOn)
    {
        if (!marcher) return nullptr;
        marcher->EnableMusic(musicOn);
        marcher->GetGameObject().GetTransform().SetPosition(k_routeStart);
        marcher->SetRoute(k_routeEnd);
        m_paradeItems.emplace_back(marcher);
        return marcher;
    }

    // One snapshot of the live marchers serves both the hop and the drop. An expired timer is set
    // anew, not topped up, so a long frame causes at most one of each: with 0.1 s left and a 0.9 s
    // frame, one marcher hops and the next wait is again 0.2 to 0.4 s.
    void ParadeController::UpdateStateParade()
    {
        const float delta = Platform::Time::DeltaTime();
        std::vector<ParadeItemView*> items = ParadeItems();
        m_jumpTimer -= delta;
        if (m_jumpTimer <= 0)
        {
            if (!items.empty()) items[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(items.size())))]->Jump();
            m_jumpTimer = Platform::Random::Range(k_jumpMin, k_jumpMax);
        }
        m_dropTimer -= delta;
        if (m_dropTimer <= 0)
        {
            if (!items.empty()) DropCurrency(items[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(items.size())))]);
            m_dropTimer = Platform::Random::Range(k_dropMin, k_dropMax);
        }
    }

    void ParadeController::DropCurrency(ParadeItemView* paradeView)
    {
        if (!paradeView || !paradeView->GetGameObject().IsActiveInHierarchy()) return;
        // Empty odds end the drop here, before a weighted key is drawn from them.
        if (!m_settingsService || m_settingsService->VisitorDropOdds().empty()) return;
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxStarburst);
        const std::string id = CoreFramework::DictionaryListExtension::GetWeightedKey(m_settingsService->VisitorDropOdds());
        const std::string path = CoreFramework::StringFormat::Format(VisitorService::k_collectablePath, id);
        if (!Platform::Resources::HasTemplate(path)) return Platform::Log::Error("Parade: no pickup " + path + "; nothing dropped");
        TappableFSMView* guy = m_paradeView.Get();
        // The parent is the parade guy and not the marcher, so the pickup stays behind when the
        // marcher walks on or is destroyed.
        Platform::GameObject* pickup = Platform::Resources::Instantiate(path, guy ? &guy->GetGameObject() : nullptr);
        if (!pickup) return;
        pickup->SetName(id);
        const Platform::Vector3 offset{Platform::Random::Range(-0.5f, 0.5f), Platform::Random::Range(-0.5f, 0.5f), 0.0f};
        pickup->GetTransform().SetPosition(paradeView->GetGameObject().GetTransform().Position() + offset);
        ++m_dropped;
    }

    // The list is cleared before the event fires, so a listener that asks for ParadeItems gets
    // none.
    void ParadeController::ExitStateParade()
    {
        for (const auto& item : m_paradeItems)
            if (ParadeItemView* live = item.Get()) Platform::Object::Destroy(&live->GetGameObject());
        m_paradeItems.clear();
        OnParadeFinished.Invoke();
    }
}
