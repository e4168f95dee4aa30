/*
 * Runs a dodging game on top of RescueController: the player steps one animal sideways between
 * lanes while predators laid out by a pattern move past it. SetDataInternal loads the pattern and
 * sets the number of attempts, and CreateAnimals turns the pattern into predators, so the data has
 * to come first. Collisions and the per-frame update meet in shared counters: OnEnemyCollision
 * counts dodges and hits, and UpdateStateRescuing reads them to decide a win. A loss is decided
 * when the hurt display ends. Handlers for the view are added on entering a state and removed on
 * leaving it, and OnDispose clears what is left.
 */
#include "game/activities/trip/ProtectController.h"

#include "framework/core/RoutineExtension.h"
#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/activities/trip/ProtectView.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/WildController.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/TweenShortcuts.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;

    namespace
    {
        constexpr const char* k_eventStart = "protect_start";
        constexpr const char* k_eventFail = "protect_fail";
        constexpr const char* k_eventSuccess = "protect_success";
        constexpr const char* k_eventRescued = "rescued";
        constexpr const char* k_eventLives = "protect_boost_lives";
        constexpr const Platform::Color k_white{1, 1, 1, 1};

        // Gives the part of the pattern path that depends on the difficulty; Easy also serves for
        // values without a case of their own.
        const char* DifficultyName(Difficulty difficulty)
        {
            switch (difficulty)
            {
            case Difficulty::Medium: return "Medium";
            case Difficulty::Hard: return "Hard";
            default: return "Easy";
            }
        }
    }

    // The view is kept a second time under its own type, because this class needs calls that only
    // ProtectView offers.
    ProtectController::ProtectController(CoreFramework::LocalDirector* localDirector, ProtectView* view,
                                         std::shared_ptr<CameraController> cameraController)
        : RescueController(localDirector, view, std::move(cameraController)), m_protectView(view)
    {
        // Room for ten predators up front spares moving the list while it fills; a larger pattern
        // still fits, as the vector grows.
        m_predators.reserve(10);
    }

    ProtectController::~ProtectController() = default;

    // May be null once the view is gone, so callers look it up afresh and check it.
    ProtectView* ProtectController::GetProtectView() const { return m_protectView.Get(); }

    // Fills k_dataPath with the difficulty's name and the file number, for instance "Medium" and
    // 3.
    std::string ProtectController::PatternPath(Difficulty difficulty, int number)
    {
        return CoreFramework::StringFormat::Format(k_dataPath, DifficultyName(difficulty), number);
    }

    // Picks the pattern's difficulty from the player's progress. Before the tutorial has been seen
    // it is Easy whatever the count; after it, 7 animals give Easy, 8 or 9 Medium, and 10 or more
    // Hard.
    Difficulty ProtectController::PatternDifficulty(bool encountered, int animals)
    {
        if (!encountered) return Difficulty::Easy;
        if (animals >= 10) return Difficulty::Hard;
        if (animals >= 8) return Difficulty::Medium;
        return Difficulty::Easy;
    }

    void ProtectController::OnConstructed()
    {
        RescueController::OnConstructed();
        // After a failure in the base the rest is skipped, as it would set up a run that cannot be
        // played.
        if (!m_failure.empty()) return;
        m_minigameSceneID = DazudodarUvevoro::SceneIdentifiers::k_protect;
        // Trails are costly extras: they show with high graphics, or when there is no settings
        // service to ask. OnEnemyCollision applies the flag at the starting line.
        m_showTrail = !m_playerSettingsService || m_playerSettingsService->GraphicsHigh();
        if (m_metricsService) m_metricsService->SetScreen(m_minigameSceneID, m_minigameSceneID);
        if (m_cameraController)
        {
            m_cameraController->m_panEase = Platform::Ease::Linear;
            // Dragging is off, so the player's swipes cannot move the camera during the run.
            m_cameraController->SetDragEnabled(false);
        }
        // Replaces the base's handling of this one state; the base has to be constructed first, so
        // that there is a state to override.
        m_fsm.OverrideStateCallback(
            k_stateRescuing, [this] { EnterStateRescuing(); }, [this] { UpdateStateRescuing(); }, [this] { ExitStateRescuing(); });
        // The offer of more lives answers only once a run is lost: until then it is not there.
        if (ProtectView* view = GetProtectView())
        {
            view->HideBoosters();
            if (m_settingsService) view->SetExtraCost(GameTextIdentifiers::LocaliseCost(m_settingsService->TagExtraCost()));
        }
    }

    void ProtectController::SetDataInternal(Difficulty difficulty)
    {
        // The upper bound of Range is exclusive, hence the + 1: files 1 to k_patternFiles can be
        // drawn.
        const int number = Platform::Random::Range(1, k_patternFiles + 1);
        const bool encountered = m_tutorialService && m_tutorialService->IsEncountered(TutorialIdentifiers::k_protecting);
        // Without the service or the category the count is 0, which leads to an Easy pattern.
        const int animals = m_categoryService && m_categoryData ? m_categoryService->GetAnimalCount(m_categoryData->m_id) : 0;
        m_patternDifficulty = PatternDifficulty(encountered, animals);
        m_patternFile = PatternPath(m_patternDifficulty, number);
        const CoreFramework::Json::JsonValue data =
            CoreFramework::Json::JsonWrapper::ParseJsonFromTextResource(Platform::Resources::LoadText(m_patternFile));
        // Starts from blank data, so a text that is not a JSON object cannot leave an earlier
        // pattern in place; the check below then decides.
        m_protectData = ProtectData();
        if (data.IsObject()) m_protectData.Deserialize(data);
        if (!m_protectData.HasPattern())
        {
            Fail("no pattern in " + m_patternFile);
            return;
        }
        // Attempts follow the difficulty passed in, not m_patternDifficulty. A Hard pattern can
        // therefore be played with the attempts of an Easy run, which is what the paid restart
        // relies on.
        m_attemptsMax = DifficultyUtils::GetAttemptsForDifficulty(difficulty);
    }

    void ProtectController::EnterStateIntro()
    {
        RescueController::EnterStateIntro();
        if (m_categoryData) LogEvent(k_eventStart, MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
    }

    // Places the player's animal and then one predator for each enemy mark in the pattern. It
    // needs m_protectData to be loaded already.
    void ProtectController::CreateAnimals()
    {
        m_mainAnimal = CreateAnimal(m_primaryTarget);
        if (m_mainAnimal)
        {
            // The animal must stand still by itself; its sideways steps come from MoveLane and its
            // last walk from EnterStateWin.
            m_mainAnimal->m_startMoving = false;
            m_mainAnimal->m_autoMove = false;
            m_mainAnimal->SetPosition(k_startPosition);
            if (CharacterView* view = m_mainAnimal->GetCharacterView())
            {
                // The touch collider is switched off so that taps do not pick the animal, while
                // the body collider stays on to meet predators, on a layer of its own.
                if (Platform::BoxCollider2D* touch = view->TouchCollider()) touch->SetEnabled(false);
                if (Platform::BoxCollider2D* body = view->PhysicsCollider()) body->SetLayer(k_layerProtected);
            }
        }

        std::string species = m_primaryTarget;
        // Range gives 0 to 99 here, so 85 of 100 draws, 0 to 84, look for another species; the
        // other 15 keep the target's own.
        if (m_categoryData && Platform::Random::Range(0, 100) <= 84)
        {
            std::vector<std::string> others;
            // The target is left out of the list, so the draw below cannot return it by chance.
            for (const std::string& regular : m_categoryData->m_regulars)
                if (regular != m_primaryTarget) others.push_back(regular);
            // With no other species the predators keep the target's id and the template's look.
            if (!others.empty()) species = others[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(others.size())))];
        }
        // Without category data the land template is used.
        const char* predatorTemplate = m_categoryData && m_categoryData->IsUnderwater() ? AnimalFactory::k_predatorSea : AnimalFactory::k_predatorLand;
        ProtectView* view = GetProtectView();
        const std::vector<std::string>& rows = m_protectData.Pattern();
        // The factory is part of the loop condition: without one no row is visited and the list
        // stays empty.
        for (size_t i = 0; i < rows.size() && m_animalFactory; ++i)
            for (size_t j = 0; j < rows[i].size(); ++j)
            {
                if (rows[i][j] != ProtectData::k_flagEnemy) continue;
                // Columns run to the right from x = -2 and rows upwards from y = 1. A mark in row
                // 3, column 4, both counted from 0, lands at x = 2, y = 4.
                const Platform::Vector3 at{-2.0f + static_cast<float>(j), 1.0f + static_cast<float>(i), 0};
                std::shared_ptr<PredatorController> predator =
                    m_animalFactory->CreatePredatorController(predatorTemplate, species, view ? view->ObjectsHolder() : nullptr, at);
                // A predator that could not be made is left out of the list and so out of the
                // total, and the win does not wait for it.
                if (!predator) continue;
                if (CharacterView* character = predator->GetCharacterView())
                {
                    character->SetScale(1);
                    if (species != m_primaryTarget) character->SetMainSprite(GameUtils::GetAnimalSprite(species));
                }
                // This handler is taken off again at the finish line or, for predators still in
                // the list, in OnDispose.
                predator->OnCollided.Add(this, &ProtectController::OnEnemyCollision);
                predator->SetMoveRangeData(m_protectData.MoveLow(), m_protectData.MoveHigh());
                m_predators.push_back(predator);
            }
        // The total is fixed here because m_predators shrinks with each dodge; taking the list's
        // size later would lower the goal during the run.
        m_totalNumber = static_cast<int>(m_predators.size());
    }

    void ProtectController::UpdateCount()
    {
        if (ProtectView* view = GetProtectView()) view->SetCount(m_dodgedCount, m_totalNumber);
    }

    // Idle is both the start screen and the pause. Entering it again after a pause leaves the
    // counters alone, so the run goes on where it stopped.
    void ProtectController::EnterStateIdle()
    {
        RescueController::EnterStateIdle();
        ProtectView* view = GetProtectView();
        if (view) view->OnStartRequested.Add(this, &ProtectController::OnStartRequested);
        // Until the tutorial has been seen, the start button is hidden and comes back in the
        // tutorial's callback, so the run cannot begin underneath it.
        if (m_tutorialService && !m_tutorialService->IsEncountered(TutorialIdentifiers::k_protecting))
        {
            if (view) view->HideStartButton();
            // The tutorial may outlast this controller, so its callback holds a weak pointer and
            // also checks for disposal before touching the view.
            std::weak_ptr<RescueController> weak = Weak();
            m_tutorialService->ShowProtecting([weak] {
                std::shared_ptr<RescueController> self = weak.lock();
                if (!self || self->IsDisposed()) return;
                if (ProtectView* live = static_cast<ProtectController*>(self.get())->GetProtectView()) live->ShowStartButton();
            });
        }
        UpdateCount();
        if (view) view->ShowIdle();
    }

    void ProtectController::ExitStateIdle()
    {
        RescueController::ExitStateIdle();
        if (ProtectView* view = GetProtectView()) view->OnStartRequested.Remove(this, &ProtectController::OnStartRequested);
    }

    void ProtectController::OnStartRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        m_fsm.ExecuteAction(k_actionRescue);
    }

    // The booster's name is not used: whichever is asked for, the run goes to Idle.
    void ProtectController::OnBoosterRequested(const std::string&) { m_fsm.ExecuteAction(k_actionIdle); }

    void ProtectController::OnPauseRequested() { m_fsm.ExecuteAction(k_actionIdle); }

    void ProtectController::OnInfoRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        // No callback is needed here, unlike in EnterStateIdle, because the start button was not
        // hidden for this showing.
        if (m_tutorialService) m_tutorialService->ShowProtecting(nullptr);
        m_fsm.ExecuteAction(k_actionIdle);
    }

    // Movement and pause are listened to only in this state, so presses on the lane buttons in
    // Idle move nothing.
    void ProtectController::EnterStateRescuing()
    {
        RegisterBackButton(Platform::Action::Bind(this, &ProtectController::OnPauseRequested));
        if (ProtectView* view = GetProtectView())
        {
            view->OnPauseRequested.Add(this, &ProtectController::OnPauseRequested);
            view->OnLeftRequested.Add(this, &ProtectController::OnLeftRequested);
            view->OnRightRequested.Add(this, &ProtectController::OnRightRequested);
            view->ShowRescuing();
        }
    }

    void ProtectController::ExitStateRescuing()
    {
        // The action is bound anew from the same object and method as in EnterStateRescuing; both
        // calls must name the same pair for the entry to be found.
        UnregisterBackButton(Platform::Action::Bind(this, &ProtectController::OnPauseRequested));
        if (ProtectView* view = GetProtectView())
        {
            view->OnPauseRequested.Remove(this, &ProtectController::OnPauseRequested);
            view->OnLeftRequested.Remove(this, &ProtectController::OnLeftRequested);
            view->OnRightRequested.Remove(this, &ProtectController::OnRightRequested);
        }
    }

    void ProtectController::UpdateStateRescuing()
    {
        UpdateCount();
        // The attempts are checked too, because the last predator may pass while the display of a
        // fatal hit is still running. With 8 of 8 dodged but 3 of 3 attempts used, no win is
        // called and the loss can follow.
        if (m_dodgedCount >= m_totalNumber && m_attemptsCurrent < m_attemptsMax)
        {
            m_fsm.ExecuteAction(k_actionWin);
            return;
        }
        // Collisions only raise the flag and the sound waits for this update, so two predators
        // crossing the line in one frame give one sound.
        if (m_dodged)
        {
            m_dodged = false;
            PlaySFX(AudioIdentifiers::k_sfxProtectDodge);
        }
        // The respite after a hit runs down only here, so it stands still while the run is paused.
        if (m_invicibleTimer > 0)
        {
            m_invicibleTimer -= Platform::Time::DeltaTime();
            if (m_invicibleTimer <= 0)
            {
                // Set to exactly 0 so that the branch is not entered again and the blinking is
                // stopped once.
                m_invicibleTimer = 0;
                StopBlinking();
            }
        }
        // Collisions arrive in the physics phase, never during this walk.
        for (const std::shared_ptr<PredatorController>& predator : m_predators) predator->UpdateMovement();
    }

    void ProtectController::OnLeftRequested() { MoveLane(-k_moveDistance); }
    void ProtectController::OnRightRequested() { MoveLane(k_moveDistance); }

    // Moves the animal one lane, with negative directions to the left. Presses are ignored until
    // the step under way has had its time.
    void ProtectController::MoveLane(float direction)
    {
        if (!m_canMove || !m_mainAnimal) return;
        PlaySFX(AudioIdentifiers::k_sfxProtectJump);
        CharacterView* view = m_mainAnimal->GetCharacterView();
        if (!view) return;
        // The target is measured from where the animal stands now. Starting a second step midway
        // would leave it between lanes, which m_canMove prevents.
        Platform::Vector3 target = view->GetGameObject().GetTransform().Position();
        target.x += direction;
        // The boundary itself is out of reach: with a boundary of 3, a target of 2 is allowed and
        // one of 3 is refused. A refused step returns before m_canMove is cleared, so the next
        // press is taken at once.
        if (direction < 0 ? !(target.x > -k_boundary) : !(target.x < k_boundary)) return;
        m_canMove = false;
        m_mainAnimal->MoveToTarget(target, k_moveTimer);
        std::weak_ptr<RescueController> weak = Weak();
        // The lock lasts as long as the move itself. The wait is kept in m_laneWait so that
        // OnDispose can stop it.
        m_laneWait = GlobalDirector::WaitFor(k_moveTimer, [weak] {
            std::shared_ptr<RescueController> self = weak.lock();
            if (self && !self->IsDisposed()) static_cast<ProtectController*>(self.get())->m_canMove = true;
        });
    }

    // Sorts a predator's contact into three cases: the starting line, the finish line, and
    // otherwise a hit. The lines are tested before the respite, so predators passing while the
    // animal is immune still count as dodged.
    void ProtectController::OnEnemyCollision(PredatorController* predator, Platform::GameObject* collider)
    {
        if (!predator || !collider || m_disposed) return;
        ProtectView* view = GetProtectView();
        if (view && collider == view->StartingLine())
        {
            auto* animalView = dynamic_cast<AnimalView*>(predator->GetCharacterView());
            // Trails start at the line and not at creation, so predators still waiting beyond it
            // show none.
            if (Platform::GameObject* trail = animalView ? animalView->StepParticle() : nullptr) trail->SetActive(m_showTrail);
            return;
        }
        if (view && collider == view->FinishLine())
        {
            m_dodged = true;
            m_dodgedCount += 1;
            // The handler goes first, so a further contact with the line cannot count the same
            // predator twice.
            predator->OnCollided.Remove(this, &ProtectController::OnEnemyCollision);
            if (CharacterView* character = predator->GetCharacterView()) character->GetGameObject().SetActive(false);
            auto found = std::find_if(m_predators.begin(), m_predators.end(),
                                      [predator](const std::shared_ptr<PredatorController>& known) { return known.get() == predator; });
            // The list may hold the last reference to the predator. This copy keeps it alive
            // through the erase and the Dispose call below, which still uses the bare pointer.
            std::shared_ptr<PredatorController> keep;
            if (found != m_predators.end())
            {
                keep = *found;
                m_predators.erase(found);
            }
            predator->Dispose();
            return;
        }
        // During the respite a contact costs nothing, so overlapping one predator for several
        // frames takes a single attempt.
        if (m_invicibleTimer > 0) return;
        m_perfect = false;
        // The attempt is counted at once, while the display and a possible loss wait for the end
        // of ShowHurt. In between, UpdateStateRescuing already sees the new count.
        m_attemptsCurrent += 1;
        std::weak_ptr<RescueController> weak = Weak();
        if (view)
            view->ShowHurt([weak] {
                std::shared_ptr<RescueController> self = weak.lock();
                if (!self || self->IsDisposed()) return;
                auto* protect = static_cast<ProtectController*>(self.get());
                protect->UpdateStats();
                // The loss is asked for after the hurt display, so the player sees the hit before
                // the state changes.
                if (protect->m_attemptsCurrent >= protect->m_attemptsMax) protect->m_fsm.ExecuteAction(k_actionLose);
            });
        PlaySFX(AudioIdentifiers::k_sfxTagMiss);
        CharacterView* animal = m_mainAnimal ? m_mainAnimal->GetCharacterView() : nullptr;
        if (animal) ParticleUtils::SpawnParticles(ParticleIdentifiers::k_tagMiss, animal->GetGameObject().GetTransform().Position());
        // Set after the check above, this opens the time in which further hits are ignored;
        // UpdateStateRescuing counts it down.
        m_invicibleTimer = k_respiteTime;
        // An earlier blink has to end before the colour is reset, or it would go on writing to the
        // sprite beside the new one.
        m_tweenColour.Kill();
        if (Platform::SpriteRenderer* sprite = animal ? animal->MainSprite() : nullptr)
        {
            sprite->SetColor(k_white);
            // The fade starts from white and repeats without end, so something must stop it:
            // StopBlinking or OnDispose.
            m_tweenColour = Platform::TweenShortcuts::Color(*sprite, GameUtils::k_transparent, k_blinkTime).SetLoops(-1, Platform::LoopType::Restart);
        }
    }

    void ProtectController::StopBlinking()
    {
        // Killing the fade can leave the sprite half transparent, so white is restored afterwards.
        m_tweenColour.Kill();
        CharacterView* animal = m_mainAnimal ? m_mainAnimal->GetCharacterView() : nullptr;
        if (Platform::SpriteRenderer* sprite = animal ? animal->MainSprite() : nullptr) sprite->SetColor(k_white);
    }

    void ProtectController::EnterStateLost()
    {
        RescueController::EnterStateLost();
        ProtectView* view = GetProtectView();
        if (view) view->OnExtraRequested.Add(this, &ProtectController::OnExtraRequested);
        // The boosters were hidden in OnConstructed and are shown only here; ExitStateLost hides
        // them again.
        if (Platform::GameObject* boosters = view ? view->BoosterHolder() : nullptr) boosters->SetActive(true);
        if (m_categoryData) LogEvent(k_eventFail, MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
        if (view) view->ShowTryAgain();
        // Opens the offer straight away. The button stays connected, so a player who declines can
        // ask for it again.
        OnExtraRequested();
    }

    void ProtectController::ExitStateLost()
    {
        RescueController::ExitStateLost();
        if (ProtectView* view = GetProtectView())
        {
            view->OnExtraRequested.Remove(this, &ProtectController::OnExtraRequested);
            view->HideBoosters();
        }
    }

    // Offers more attempts for a price, either on entering the lost state or at the press of the
    // button.
    void ProtectController::OnExtraRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_settingsService) return;
        // The cost is read once, so the price shown, the sum asked for and the sum logged are the
        // same.
        const CoreFramework::CurrencyItem cost = m_settingsService->TagExtraCost();
        const std::string price = GameTextIdentifiers::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = k_popupQuestionProminent;
        popup.m_header = LocalisationExtension::LocaliseGame(k_protectExtraHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(k_protectExtraBody, m_settingsService->TagExtraAmount());
        popup.m_confirm = price;
        // A refusal changes nothing and leaves the player in the lost state. Payment does not
        // raise m_attemptsMax; it lowers the static difficulty, from which the restarted run takes
        // its attempts.
        AskToSpend(popup, cost, [this, cost](bool paid) {
            if (!paid) return;
            LogCost(k_eventLives, cost);
            // This and every later restart plays with three lives until the board hands over anew.
            RescueLocalDirector::s_difficulty = Difficulty::Easy;
            OnRestartRequested();
        });
    }

    void ProtectController::EnterStateWin()
    {
        RescueController::EnterStateWin();
        // UpdateStateRescuing no longer runs after the win, so a respite still open would never
        // end and the animal would go on blinking.
        m_invicibleTimer = 0;
        StopBlinking();
        if (ProtectView* view = GetProtectView()) view->ShowIdle();
        if (m_mainAnimal) m_mainAnimal->MoveToTarget(k_winPosition, 1.0f);
        // m_perfect is cleared by the first hit that costs an attempt, so the special sound needs
        // a run without one.
        PlaySFX(m_perfect ? AudioIdentifiers::k_sfxGamePerfect : AudioIdentifiers::k_sfxGameWon);
    }

    void ProtectController::OnFinished()
    {
        LogEvent(k_eventSuccess);
        LogEvent(k_eventRescued, MetricsIdentifiers::k_keyItemID, m_primaryTarget);
        RescueController::OnFinished();
    }

    void ProtectController::OnDispose()
    {
        // The pending wait and the endless fade are stopped first, as both would otherwise run on
        // after the controller has ended.
        CoreFramework::RoutineExtension::Stop(m_laneWait);
        m_tweenColour.Kill();
        // Covers the predators still in the list; those that passed the finish line had their
        // handler removed there.
        for (const std::shared_ptr<PredatorController>& predator : m_predators) predator->OnCollided.RemoveTarget(this);
        if (ProtectView* view = GetProtectView())
        {
            // Disposal can come in any state, so the handlers of all states are dropped by target,
            // whether they are connected at the moment or not.
            view->OnStartRequested.RemoveTarget(this);
            view->OnPauseRequested.RemoveTarget(this);
            view->OnLeftRequested.RemoveTarget(this);
            view->OnRightRequested.RemoveTarget(this);
            view->OnExtraRequested.RemoveTarget(this);
        }
        UnregisterBackButton(Platform::Action::Bind(this, &ProtectController::OnPauseRequested));
        // The base comes last, so the clean-up above can still use the view and the back button.
        RescueController::OnDispose();
    }
}
