/*
 * Runs a board of covered tiles where the player spends lives to uncover animal prints, then
 * carries one chosen species into the next scene. FindLocalDirector's statics name the enclosure
 * and the scenes around the board. Once they pass validation, a state machine goes from Intro,
 * which lays the tiles, to Idle, where a tap uncovers a tile, then to Finished, where more lives
 * are offered, or to Ended, where a track is picked. TransitionToNextState chooses the way on from
 * shared counters of attempts, reveals and finds. Each state takes back its own listeners, and
 * callbacks that may outlive the board go through Guarded.
 */
#include "game/activities/trip/FindSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/core/ServiceSupplier.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/RandomUtils.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneView.h"
#include "game/activities/trip/MurroLocalDirector.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/activities/trip/TileComponent.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupData.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ToastHint.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "game/model/VehicleService.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AdService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;
    using DazudodarUvevoro::SceneIdentifiers;

    namespace
    {
        // Gives the localisation key for a difficulty, which OnTileSelected puts into the survey
        // text.
        const char* DifficultyKey(Difficulty difficulty)
        {
            switch (difficulty)
            {
            case Difficulty::Easy: return "Easy";
            case Difficulty::Medium: return "Medium";
            case Difficulty::Hard: return "Hard";
            }
            // Reached only by a value outside the three cases, which then reads as the easiest
            // level instead of running off the end of the function.
            return "Easy";
        }
    }

    // The statics of FindLocalDirector are read here once, so they have to be set before the scene
    // is constructed. An empty exit scene falls back to the main menu, which leaves Refuse
    // somewhere to go. A category that can't be looked up is no error yet: m_categoryData stays
    // null and OnConstructed refuses the board.
    FindSceneController::FindSceneController(CoreFramework::LocalDirector* localDirector, FindSceneView* view)
        : SceneFSMController(localDirector, view,
                             FindLocalDirector::s_exitSceneID.empty() ? std::string(SceneIdentifiers::k_mainMenu) : FindLocalDirector::s_exitSceneID),
          m_view(view)
    {
        m_nextSceneID = FindLocalDirector::s_nextSceneID;
        m_adService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AdService>();
        m_popupService = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
        m_metricsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_vehicleService = CoreFramework::GlobalDirector::FindService<VehicleService>();
        m_tutorialService = CoreFramework::GlobalDirector::FindService<TutorialService>();
        m_challengeService = CoreFramework::GlobalDirector::FindService<ChallengeService>();
        m_achievementsService = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::AchievementService>();
        m_gameSettingsService = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        m_transactionService = CoreFramework::GlobalDirector::FindService<GameTransactionService>();
        m_categoryService = CoreFramework::GlobalDirector::FindService<CategoryService>();
        if (m_categoryService) m_categoryData = m_categoryService->GetCategoryData(FindLocalDirector::s_categoryID);
    }

    // Returns the reason the board can't be played, or an empty string when it can. The checks go
    // from the outside in, because the later ones dereference what the earlier ones have proved to
    // exist.
    std::string FindSceneController::Validate(const CategoryData* category, const std::string& nextSceneID)
    {
        if (nextSceneID.empty()) return "no scene to follow the track board";
        // The category is null here, so the message has to take the ID from the static it was
        // looked up with.
        if (!category) return "no enclosure '" + FindLocalDirector::s_categoryID + "'";
        if (!category->m_findData) return "enclosure " + category->m_id + " has no track board settings";
        const FindData& data = *category->m_findData;
        if (data.m_size < 1 || data.m_size > k_maxSize)
            return "enclosure " + category->m_id + ": board size " + std::to_string(data.m_size) + " outside 1.." + std::to_string(k_maxSize);
        if (category->m_regulars.empty()) return "enclosure " + category->m_id + " has no species";
        // A set is complete when its count, raised before the comparison, equals m_tiles. The
        // count is already 1 at the first print, so an entry with 0 tiles could never be
        // completed.
        for (const auto& [id, tile] : data.m_tilesTable)
            if (tile.m_tiles < 1) return "enclosure " + category->m_id + ": entry " + id + " has " + std::to_string(tile.m_tiles) + " tiles";
        return {};
    }

    // Logs the reason and goes to the exit scene. The caller must return right after this, since
    // the states rely on the data that was just found wanting.
    void FindSceneController::Refuse(const std::string& reason)
    {
        m_refused = true;
        Platform::Log::Error("Track board refused: " + reason + "; leaving for " + m_exitSceneID);
        if (m_sceneService) m_sceneService->SwitchToScene(m_exitSceneID);
    }

    // Validates first and starts the state machine last. A refused board registers no states,
    // which is why the state methods can dereference m_categoryData and its m_findData without
    // checking them again.
    void FindSceneController::OnConstructed()
    {
        if (const std::string reason = Validate(m_categoryData.get(), m_nextSceneID); !reason.empty())
        {
            Refuse(reason);
            return;
        }
        const FindData& data = *m_categoryData->m_findData;
        if (m_metricsService) m_metricsService->SetScreen(SceneIdentifiers::k_find, SceneIdentifiers::k_find);
        if (FindSceneView* view = m_view.Get()) view->SetGridSize(data.m_size);
        if (m_audioService) m_audioService->PlayMusicFade("MinigameTrack");
        // True switches off the premium tile swap in OnUncoverTileRequested. That is the case once
        // the tutorial is complete or its tracking part has already reached the end.
        m_foundTutorialCurrency = IsTutorialDone() || (m_tutorialService && m_tutorialService->IsEncountered(TutorialIdentifiers::k_trackingEnd));
        // The number of lives is never stored: it is m_maxAttempts minus m_attempts wherever it is
        // needed. Purchases raise the first, while the ad and the tutorial refill lower the
        // second.
        m_maxAttempts = data.m_attempts;
        if (FindSceneView* view = m_view.Get()) view->SetLives(m_maxAttempts);
        // The callbacks have to be registered before the first action runs, since that action is
        // what sets the machine going.
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateFinished, [this] { EnterStateFinished(); }, nullptr, [this] { ExitStateFinished(); });
        m_fsm.RegisterStateCallback(k_stateEnded, [this] { EnterStateEnded(); }, nullptr, nullptr);
        m_fsm.ExecuteAction(k_actionNext);
    }

    // The scene can close in any state, so this undoes whatever the current one has set up. The
    // flags tell which listeners are in place, which makes the calls harmless for states that were
    // never entered or have already cleaned up. The base class is disposed last, after the view
    // and services have been used.
    void FindSceneController::OnDispose()
    {
        if (m_backExit) UnregisterBackButton(Platform::Action::Bind(this, &FindSceneController::OnExitRequested));
        m_backExit = false;
        SubscribeIdle(false);
        SubscribeFinished(false);
        if (FindSceneView* view = m_view.Get(); view && m_endedSubscribed)
        {
            view->OnNextGameRequested.Remove(this, &FindSceneController::OnNextGameRequested);
            view->OnRestartRequested.Remove(this, &FindSceneController::OnRestartRequested);
            view->OnInfoRequested.Remove(this, &FindSceneController::OnInfoEndRequested);
            view->OnTileSelected.Remove(this, &FindSceneController::OnTileSelected);
        }
        // A toast can still be on screen when the board closes, and its dismissal would call into
        // this controller. The cast picks the overload that takes the popup, the same one that was
        // added.
        if (CoreFramework::PopupView* hint = m_hintView.Get())
            hint->OnPopupDismissed.Remove(this, static_cast<void (FindSceneController::*)(CoreFramework::PopupView*)>(
                                                    &FindSceneController::TransitionToNextState));
        if (m_adService) m_adService->CancelRewardedCallback();
        // Holds either the tile-laying routine or the track list routine that follows it,
        // whichever was started last.
        CoreFramework::RoutineExtension::Stop(m_routine);
        SceneFSMController::OnDispose();
    }

    // Wraps a method for callbacks that may come back late, such as payments, ads, tutorials and
    // popups. Only a weak pointer is held, so a waiting callback doesn't keep the controller
    // alive, and the call is dropped if the controller is gone or disposed. It relies on
    // weak_from_this, so it can't be used from the constructor.
    std::function<void()> FindSceneController::Guarded(void (FindSceneController::*call)())
    {
        std::weak_ptr<Controller> weak = weak_from_this();
        return [weak, call] {
            auto self = std::static_pointer_cast<FindSceneController>(weak.lock());
            if (self && !self->IsDisposed()) (self.get()->*call)();
        };
    }

    void FindSceneController::Play(const std::string& effectID)
    {
        if (m_audioService) m_audioService->PlaySFX(effectID);
    }

    // Without a tutorial service the tutorial counts as done, so the restart and extra buttons and
    // the exit question still work.
    bool FindSceneController::IsTutorialDone() const { return !m_tutorialService || m_tutorialService->IsTutorialComplete(); }

    // True while the tutorial is running and its tracking end step hasn't been encountered.
    // EnterStateFinished uses it to keep a new player from being stuck without lives.
    bool FindSceneController::IsTrackingTutorial() const
    {
        return !IsTutorialDone() && !(m_tutorialService && m_tutorialService->IsEncountered(TutorialIdentifiers::k_trackingEnd));
    }

    bool FindSceneController::IsRegular(const std::string& id) const
    {
        return m_categoryData && std::find(m_categoryData->m_regulars.begin(), m_categoryData->m_regulars.end(), id) !=
                                     m_categoryData->m_regulars.end();
    }

    // An index outside the board gives null. The vector's size is cast to int to keep the
    // comparison signed, so -1 is caught by the first test and not turned into a huge number.
    TileComponent* FindSceneController::Tile(int index) const
    {
        if (index < 0 || index >= static_cast<int>(m_tiles.size())) return nullptr;
        return m_tiles[static_cast<size_t>(index)].Get();
    }

    // Searches in board order and returns null if the type has no tile that can be picked.
    // EnterStateEnded uses it to choose for the player when only one species was found.
    TileComponent* FindSceneController::FirstSelectableTileOf(const std::string& type) const
    {
        for (const auto& handle : m_tiles)
            if (TileComponent* tile = handle.Get(); tile && tile->Type() == type && IsSelectable(tile)) return tile;
        return nullptr;
    }

    bool FindSceneController::IsFoundAll(const std::string& id) const
    {
        auto found = m_foundAll.find(id);
        return found != m_foundAll.end() && found->second;
    }

    // Looks the count up with find because operator[] would insert an entry and can't be called in
    // a const method. A species with no prints yet gives 0.
    int FindSceneController::Uncovered(const std::string& id) const
    {
        auto found = m_uncovered.find(id);
        return found == m_uncovered.end() ? 0 : found->second;
    }

    // One and a half lives for each unit of board size, rounded up: size 5 gives 7.5 and so 8,
    // size 4 gives 6. The same number is shown on the watch button in Intro and granted in
    // OnAdWatched, so the two agree as long as both call this.
    int FindSceneController::GetAdAttempts() const
    {
        const int size = m_categoryData && m_categoryData->m_findData ? m_categoryData->m_findData->m_size : 0;
        return static_cast<int>(std::ceil(1.5 * size));
    }

    // A tile can be picked as a track only if it is revealed, not shadowed, and of a species whose
    // print the player uncovered. Currency, mines and empty tiles fail the last test, because only
    // regular species enter m_discoveredAnimals. Token counts and difficulty both rest on this
    // rule.
    bool FindSceneController::IsSelectable(const TileComponent* tile) const
    {
        return tile && tile->Revealed() && !tile->Shadowed() &&
               std::find(m_discoveredAnimals.begin(), m_discoveredAnimals.end(), tile->Type()) != m_discoveredAnimals.end();
    }

    // The price depends on where the board leads: an estimate cost when the next scene is k_murro,
    // a rescue cost otherwise. OnRestartRequested branches on the same test, so the price shown
    // and the trip requested must be changed together.
    CoreFramework::CurrencyItem FindSceneController::RestartPrice() const
    {
        if (!m_vehicleService || !m_categoryData) return {};
        return m_nextSceneID == SceneIdentifiers::k_murro ? m_vehicleService->GetEstimateCost(*m_categoryData)
                                                          : m_vehicleService->GetRescueCost(*m_categoryData);
    }

    void FindSceneController::SpawnAt(const std::string& particleID, TileComponent& tile)
    {
        FindSceneView* view = m_view.Get();
        ParticleUtils::SpawnParticles(particleID, view ? &view->GetGameObject().GetTransform() : nullptr,
                                      tile.GetGameObject().GetTransform().Position());
    }

    void FindSceneController::SpawnStarburst()
    {
        FindSceneView* view = m_view.Get();
        Platform::UI::RectTransform* lives = view ? view->LivesHolder() : nullptr;
        if (lives) ParticleUtils::SpawnParticles("Particles/Starburst", &lives->GetGameObject().GetTransform());
    }

    // --- states ---

    void FindSceneController::EnterStateIntro()
    {
        m_state = k_stateIntro;
        FindSceneView* view = m_view.Get();
        const FindData& data = *m_categoryData->m_findData;
        const CoreFramework::CurrencyItem price = RestartPrice();
        // One text serves both the restart and the retry button, since both buy the same new trip.
        const std::string retry = LocalisationExtension::LocaliseGame("RetryButton", GameTextIdentifiers::LocaliseCost(price));
        const CoreFramework::CurrencyItem extraCost = m_gameSettingsService ? m_gameSettingsService->FindExtraCost() : CoreFramework::CurrencyItem{};
        if (view)
        {
            view->SetRestartCost(retry);
            view->SetRetryCost(retry);
            view->SetExtraCost(LocalisationExtension::LocaliseGame("FindExtra", data.m_attempts, GameTextIdentifiers::LocaliseCost(extraCost)));
            view->SetWatchText(LocalisationExtension::LocaliseGame("FindWatch", GetAdAttempts()));
            // During the tutorial both buttons stay as they are here; ArmIdle asks again each time
            // Idle is armed.
            if (IsTutorialDone())
            {
                view->ShowRestartObject();
                view->ShowExtraObject();
            }
        }
        TopPanelView::ShowCurrency(price.m_currencyID);
        if (CoreFramework::GlobalDirector::HasInstance())
        {
            // Laying the tiles takes time, so the completion callback checks that the board still
            // exists. Only then does it start filling the track list and move to Idle, which keeps
            // taps out until the tiles are there.
            std::weak_ptr<Controller> weak = weak_from_this();
            m_routine = CoreFramework::GlobalDirector::ExecuteRoutine(StaggerCreateTiles([weak] {
                auto self = std::static_pointer_cast<FindSceneController>(weak.lock());
                if (!self || self->IsDisposed()) return;
                // The finished routine's handle is replaced by the new one, so OnDispose stops the
                // track list if the scene closes while it is being filled.
                if (FindSceneView* v = self->m_view.Get()) self->m_routine = CoreFramework::GlobalDirector::ExecuteRoutine(v->InitialiseTrackItems());
                self->m_fsm.ExecuteAction(k_actionIdle);
            }));
        }
        if (m_metricsService) m_metricsService->LogEvent("track_start", MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
    }

    // Adds or removes the Idle listeners as one set. The flag makes a repeated call do nothing, so
    // a listener is never added twice and one tap can't count double. Both lists must stay in
    // step: whatever is added above has to be removed below.
    void FindSceneController::SubscribeIdle(bool subscribe)
    {
        FindSceneView* view = m_view.Get();
        if (!view || subscribe == m_idleSubscribed) return;
        m_idleSubscribed = subscribe;
        if (subscribe)
        {
            view->OnUncoverRequested.Add(this, &FindSceneController::OnUncoverTileRequested);
            view->OnRestartRequested.Add(this, &FindSceneController::OnRestartRequested);
            view->OnInfoRequested.Add(this, &FindSceneController::OnInfoRequested);
            view->OnRevealRequested.Add(this, &FindSceneController::OnEndGame);
            view->OnExtraRequested.Add(this, &FindSceneController::OnExtraRequested);
        }
        else
        {
            view->OnUncoverRequested.Remove(this, &FindSceneController::OnUncoverTileRequested);
            view->OnRestartRequested.Remove(this, &FindSceneController::OnRestartRequested);
            view->OnInfoRequested.Remove(this, &FindSceneController::OnInfoRequested);
            view->OnRevealRequested.Remove(this, &FindSceneController::OnEndGame);
            view->OnExtraRequested.Remove(this, &FindSceneController::OnExtraRequested);
        }
    }

    // The listeners aren't added here but in ArmIdle, which the tutorial service gets as a
    // callback so that it can show its hints first. Without the service it is called directly.
    void FindSceneController::EnterStateIdle()
    {
        m_state = k_stateIdle;
        auto arm = Guarded(&FindSceneController::ArmIdle);
        if (m_tutorialService) m_tutorialService->ShowTracking(m_maxAttempts, arm);
        else arm();
    }

    void FindSceneController::ArmIdle()
    {
        // The tutorial's callback may come after Idle has been left, or more than once. The state
        // test drops the first case and m_idleArmed the second.
        if (m_state != k_stateIdle || m_idleArmed) return;
        m_idleArmed = true;
        RegisterBackButton(Platform::Action::Bind(this, &FindSceneController::OnExitRequested));
        m_backExit = true;
        SubscribeIdle(true);
        // Needed on each return to Idle and not only in Intro, because EnterStateFinished hides
        // both buttons before extra lives bring the player back.
        if (IsTutorialDone())
            if (FindSceneView* view = m_view.Get())
            {
                view->ShowRestartObject();
                view->ShowExtraObject();
            }
    }

    // Clearing m_state makes a late ArmIdle do nothing. Removing the listeners also resets
    // m_idleSubscribed, without which the next SubscribeIdle(true) would return early and the tile
    // listener taken off during an uncover would never come back.
    void FindSceneController::ExitStateIdle()
    {
        m_state.clear();
        m_idleArmed = false;
        if (m_backExit) UnregisterBackButton(Platform::Action::Bind(this, &FindSceneController::OnExitRequested));
        m_backExit = false;
        SubscribeIdle(false);
    }

    // --- uncovering ---

    void FindSceneController::OnUncoverTileRequested(TileComponent* tileComponent)
    {
        FindSceneView* view = m_view.Get();
        // One tile at a time: taps wait until Idle is entered again.
        if (view) view->OnUncoverRequested.Remove(this, &FindSceneController::OnUncoverTileRequested);
        // No life is spent on a missing or already revealed tile. The transition is still needed,
        // because the tap listener was removed just above and only entering Idle again puts it
        // back.
        if (!tileComponent || tileComponent->Revealed()) return TransitionToNextState();
        TileComponent& tile = *tileComponent;

        // The tracking tutorial hands the premium print to the first empty tile after the first one.
        TileComponent* premium = m_premiumTile.Get();
        // Applies once, when the tapped tile is empty, isn't the premium tile itself, and at least
        // one tile was revealed before. The swap happens before the reveal, so the rest of the
        // method treats the tap as a find.
        if (!m_foundTutorialCurrency && premium && premium != &tile && tile.Type().empty() && m_revealed > 0)
        {
            tile.SetTileProperties(*premium);
            // The tile the premium came from takes the properties of another empty one, so that
            // the currency isn't on the board twice.
            for (const auto& handle : m_tiles)
                if (TileComponent* t = handle.Get(); t && t != premium && t->Type().empty())
                {
                    premium->SetTileProperties(*t);
                    break;
                }
            m_premiumTile = nullptr;
            m_foundTutorialCurrency = true;
        }

        tile.RevealTile();
        const std::string type = tile.Type();
        if (view) view->OnRevealed(type);
        // Attempts and reveals are counted apart, since a mine costs an extra attempt but still
        // reveals just one tile, and refills change the attempts without covering any tile again.
        ++m_attempts;
        ++m_revealed;
        const int left = m_maxAttempts - m_attempts;
        if (view) view->SetLives(left);

        // Set when something on screen must finish before the board moves on. Whoever sets it has
        // to make sure that a callback leads to TransitionToNextState, or taps stay disabled.
        bool waits = false;
        const Platform::Vector3 position = tile.GetGameObject().GetTransform().Position();
        const std::string habitatParticles = "Particles/Find/Tile" + m_categoryData->m_type;
        if (IsRegular(type))
        {
            ++m_found;
            // Each species is listed once however many of its prints turn up, since the list
            // drives the token awards and decides whether a choice is needed at the end.
            if (std::find(m_discoveredAnimals.begin(), m_discoveredAnimals.end(), type) == m_discoveredAnimals.end())
                m_discoveredAnimals.push_back(type);
            if (view) view->FocusOnTrack(type);
            if (m_challengeService) m_challengeService->LogProgress("Prints", 1);
            Play("ButtonPositive");
            // A new species starts at 0, so its first print makes the count 1. With m_tiles at 4,
            // the fourth print completes the set, and the equality test lets the celebration run
            // only once.
            const int count = ++m_uncovered[type];
            auto entry = m_selectedTiles.find(type);
            if (entry != m_selectedTiles.end() && count == entry->second.m_tiles)
            {
                Play("GamePerfect");
                const bool featured = type == FindLocalDirector::s_animalOfTheDay;
                CoreFramework::PopupView* toast =
                    m_popupService ? m_popupService->QueueToastPopup(featured ? "ToastPerfectFindFeatured" : "ToastPerfectFind") : nullptr;
                if (toast)
                {
                    if (auto* image = dynamic_cast<ToastHintImage*>(toast)) image->SetImage(GameUtils::GetPrintSprite(type));
                    toast->SetLocalisedBodyText("HintPerfectSet");
                    // The board waits for the toast to be dismissed. If no toast could be queued,
                    // waits stays false and play goes on at once, though the set still counts as
                    // complete.
                    toast->OnPopupDismissed.Add(this, static_cast<void (FindSceneController::*)(CoreFramework::PopupView*)>(
                                                          &FindSceneController::TransitionToNextState));
                    m_hintView = toast;
                    waits = true;
                }
                // Doubles the tokens for this species in EnterStateEnded.
                m_foundAll[type] = true;
                if (view) view->SetTrackCompleted(type);
            }
            SpawnAt(habitatParticles, tile);
        }
        else if (type == k_mineTile)
        {
            Play("TrackMine");
            if (m_achievementsService) m_achievementsService->LogEvent("FindMine", 1);
            if (m_metricsService) m_metricsService->LogEvent("track_mine");
            // A mine costs a second life on top of the one every uncovered tile takes. With 3
            // lives, the display first drops to 2 and then to 1 when TransitionToNextState counts
            // again. With 1 life the difference becomes -1, which is why later tests ask for more
            // than 0.
            ++m_attempts;
            SpawnAt("Particles/Find/Mine", tile);
        }
        else if (!type.empty())
        {
            m_foundTutorialCurrency = true;
            ++m_found;
            auto entry = m_selectedTiles.find(type);
            const CoreFramework::CurrencyItem reward{type, entry != m_selectedTiles.end() ? entry->second.m_amount : 1};
            // On the last life the board may be about to end or offer more lives, so it waits for
            // the reward to be banked. With lives left the reward is shown while play goes on.
            if (left == 0)
            {
                waits = true;
                std::function<void()> next = Guarded(static_cast<void (FindSceneController::*)()>(&FindSceneController::TransitionToNextState));
                TopPanelView::BankRewardScreen(reward, position, [next] { next(); });
            }
            else
            {
                TopPanelView::BankRewardScreen(reward, position);
            }
            if (view) view->FocusOnTrack(type);
            if (m_metricsService) m_metricsService->LogEvent("track_currency", reward);
        }
        else
        {
            Play("TrackEmpty");
            SpawnAt(habitatParticles, tile);
        }

        // Rolled for each tile uncovered, whatever was on it, so even a mine can bring a shard
        // reward.
        if (m_gameSettingsService && CoreFramework::RandomUtils::IsRandomSuccess(m_gameSettingsService->ShardChance()))
            TopPanelView::BankRewardScreen(m_gameSettingsService->ShardReward(), position);

        if (!waits) TransitionToNextState();
    }

    // Called when the perfect set toast closes. It takes itself off the popup's event and clears
    // m_hintView, so OnDispose has nothing left to remove.
    void FindSceneController::TransitionToNextState(CoreFramework::PopupView* popup)
    {
        if (popup)
            popup->OnPopupDismissed.Remove(this, static_cast<void (FindSceneController::*)(CoreFramework::PopupView*)>(
                                                     &FindSceneController::TransitionToNextState));
        m_hintView = nullptr;
        TransitionToNextState();
    }

    // Decides what follows a tap, a refill or a purchase. The order of the tests matters: a fully
    // revealed board ends even with lives left, then remaining lives lead back to Idle. With none
    // left, the board ends at once if everything hidden was found, since more lives would gain
    // nothing; otherwise Finished offers them.
    void FindSceneController::TransitionToNextState()
    {
        if (IsDisposed()) return;
        const int left = m_maxAttempts - m_attempts;
        if (FindSceneView* view = m_view.Get()) view->SetLives(left);
        if (m_revealed >= static_cast<int>(m_tiles.size())) OnEndGame();
        else if (left > 0) m_fsm.ExecuteAction(k_actionIdle);
        else if (m_hidden == m_found) OnEndGame();
        else m_fsm.ExecuteAction(k_actionFinish);
    }

    // --- extra lives ---

    void FindSceneController::OnExtraRequested() { BuyExtraLives(true); }

    // In Finished the player is already looking at the offer, so the purchase goes through without
    // the question popup that is shown from Idle.
    void FindSceneController::OnFinishedExtraRequested() { BuyExtraLives(false); }

    void FindSceneController::BuyExtraLives(bool confirm)
    {
        if (!m_transactionService || !m_gameSettingsService) return;
        const CoreFramework::CurrencyItem cost = m_gameSettingsService->FindExtraCost();
        const TransactionData transaction(cost);
        // The payment may come back after a shop detour, when this board is gone.
        std::function<void()> bought = Guarded(&FindSceneController::OnExtraBought);
        // Captures no controller, only the guarded call and the cost. The payment is therefore
        // recorded with the vehicle service even if the board has closed meanwhile, while the
        // lives are granted only if it is still there.
        auto paid = [bought, cost](bool ok) {
            if (!ok) return;
            // Bought for the trip: given back with it when the game closes before its end.
            if (auto* vehicles = CoreFramework::GlobalDirector::FindService<VehicleService>()) vehicles->AddTripPayment(cost);
            bought();
        };
        if (!confirm)
        {
            m_transactionService->TryToSpend(transaction, paid);
            return;
        }
        const std::string price = GameTextIdentifiers::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        popup.m_body = LocalisationExtension::LocaliseGame("FindExtraBody", m_categoryData->m_findData->m_attempts, price);
        popup.m_confirm = price;
        m_transactionService->TryToSpend(popup, transaction, paid);
    }

    void FindSceneController::OnExtraBought()
    {
        const CoreFramework::CurrencyItem cost = m_gameSettingsService ? m_gameSettingsService->FindExtraCost() : CoreFramework::CurrencyItem{};
        if (m_metricsService) m_metricsService->LogEvent("track_extra", m_categoryData->m_id, cost);
        SpawnStarburst();
        // Raises the limit instead of lowering the attempts, so what was spent stays counted. With
        // a limit of 10, 10 attempts used and 10 more bought, the limit is 20 and 10 lives are
        // left. From Finished, the transition then leads back to Idle.
        m_maxAttempts += m_categoryData->m_findData->m_attempts;
        TransitionToNextState();
    }

    // --- finished ---

    void FindSceneController::SubscribeFinished(bool subscribe)
    {
        // Works like SubscribeIdle with its own flag, but also handles the back button, which here
        // ends the board instead of asking whether to leave. Adding and removing use an action
        // bound to the same object and method.
        FindSceneView* view = m_view.Get();
        if (!view || subscribe == m_finishedSubscribed) return;
        m_finishedSubscribed = subscribe;
        const Platform::Action end = Platform::Action::Bind(this, &FindSceneController::OnEndGame);
        if (subscribe)
        {
            RegisterBackButton(end);
            view->OnRestartRequested.Add(this, &FindSceneController::OnRestartRequested);
            view->OnRevealRequested.Add(this, &FindSceneController::OnEndGame);
            view->OnNextRequested.Add(this, &FindSceneController::OnEndGame);
            view->OnInfoRequested.Add(this, &FindSceneController::OnInfoRequested);
            view->OnWatchAdRequested.Add(this, &FindSceneController::OnWatchAdRequested);
            view->OnExtraRequested.Add(this, &FindSceneController::OnFinishedExtraRequested);
        }
        else
        {
            UnregisterBackButton(end);
            view->OnRestartRequested.Remove(this, &FindSceneController::OnRestartRequested);
            view->OnRevealRequested.Remove(this, &FindSceneController::OnEndGame);
            view->OnNextRequested.Remove(this, &FindSceneController::OnEndGame);
            view->OnInfoRequested.Remove(this, &FindSceneController::OnInfoRequested);
            view->OnWatchAdRequested.Remove(this, &FindSceneController::OnWatchAdRequested);
            view->OnExtraRequested.Remove(this, &FindSceneController::OnFinishedExtraRequested);
        }
    }

    void FindSceneController::EnterStateFinished()
    {
        m_state = k_stateFinished;
        SubscribeFinished(true);
        FindSceneView* view = m_view.Get();
        if (view)
        {
            view->HideExtraObject();
            view->HideRestartObject();
            view->SetFinishText(LocalisationExtension::LocaliseGame("NoMoreAttemptShort"));
        }
        // Outside the tracking tutorial, the state simply waits for the player to buy lives, watch
        // an ad or end the board.
        if (!IsTrackingTutorial()) return;
        // In the tutorial, one discovered species is enough to go on, so the offers are skipped.
        // With none, the player gets free lives, because the next step needs a track to choose.
        if (!m_discoveredAnimals.empty())
        {
            OnEndGame();
            return;
        }
        std::function<void()> restore = Guarded(&FindSceneController::RestoreTutorialLives);
        if (m_tutorialService) m_tutorialService->ShowTrackingFail(restore);
        else restore();
    }

    void FindSceneController::RestoreTutorialLives()
    {
        // The tutorial's callback may arrive after Finished has been left, and a refill would then
        // overwrite the attempts of a running board.
        if (m_state != k_stateFinished) return;
        // Sets the lives left to exactly the board size. With a limit of 10 and size 5, the
        // attempts become 5, which leaves 5.
        m_attempts = m_maxAttempts - m_categoryData->m_findData->m_size;
        TransitionToNextState();
    }

    void FindSceneController::ExitStateFinished()
    {
        m_state.clear();
        SubscribeFinished(false);
    }

    void FindSceneController::OnWatchAdRequested()
    {
        Play("ButtonPositive");
        if (!m_adService) return;
        std::function<void()> watched = Guarded(&FindSceneController::OnAdWatched);
        // The lives are granted only when the ad reports a reward. An ad closed early leaves the
        // board in Finished with its offers still open.
        m_adService->ShowRewardedAd([watched](bool rewarded) {
            if (rewarded) watched();
        });
    }

    void FindSceneController::OnAdWatched()
    {
        if (m_metricsService) m_metricsService->LogEvent("watched_ad", MetricsIdentifiers::k_keyItemID, "tracking");
        SpawnStarburst();
        // Sets the lives left to the ad's grant, whatever was overspent on a mine. With a limit of
        // 10 and size 5, attempts become 10 - 8 = 2. The result may be negative when the grant
        // exceeds the limit, and the subtraction still gives the right number of lives.
        m_attempts = m_maxAttempts - GetAdAttempts();
        TransitionToNextState();
    }

    // --- the end of the board ---

    void FindSceneController::OnEndGame()
    {
        // Several buttons, the back button and TransitionToNextState all lead here. m_ending is
        // set before anything else happens, so the tiles are revealed and the end action is run
        // only once, even if a toast is dismissed or a payment returns while the board is ending.
        if (m_state == k_stateEnded || m_ending) return;
        m_ending = true;
        Play("ButtonPositive");
        RevealTiles();
        m_fsm.ExecuteAction(k_actionEndGame);
    }

    // Shows what the player missed. Empty tiles stay covered, and tiles already uncovered are left
    // alone so that they keep counting as the player's own finds.
    void FindSceneController::RevealTiles()
    {
        const std::string particles = "Particles/Find/Tile" + m_categoryData->m_type;
        for (const auto& handle : m_tiles)
        {
            TileComponent* tile = handle.Get();
            if (!tile || tile->Revealed() || tile->Type().empty()) continue;
            tile->RevealShadowedTile();
            SpawnAt(particles, *tile);
        }
        // Counts the whole board as revealed, so any later TransitionToNextState goes to
        // OnEndGame, which ignores it, and can't bring Idle back.
        m_revealed = static_cast<int>(m_tiles.size());
    }

    void FindSceneController::EnterStateEnded()
    {
        // Must be set before the automatic choice below, because OnTileSelected does nothing in
        // any other state.
        m_state = k_stateEnded;
        FindSceneView* view = m_view.Get();
        RegisterBackButton(Platform::Action::Bind(this, &FindSceneController::OnExitRequested));
        m_backExit = true;
        if (view && !m_endedSubscribed)
        {
            m_endedSubscribed = true;
            view->OnNextGameRequested.Add(this, &FindSceneController::OnNextGameRequested);
            view->OnRestartRequested.Add(this, &FindSceneController::OnRestartRequested);
            view->OnInfoRequested.Add(this, &FindSceneController::OnInfoEndRequested);
            view->OnTileSelected.Add(this, &FindSceneController::OnTileSelected);
        }
        const bool estimate = m_nextSceneID == SceneIdentifiers::k_murro;
        if (view)
        {
            view->SetNextGameText(LocalisationExtension::LocaliseGame(estimate ? "GoCount" : "GoTag"));
            view->HideExtraObject();
            view->HideRestartObject();
            // Nothing to hand over until a track is chosen.
            view->SetReady(false);
        }
        int tracks = 0;
        const char* event = "track_fail";
        // Without a single print there is nothing to choose, so the retry button is offered and
        // OnNextGameRequested leaves the board instead of going on.
        if (m_discoveredAnimals.empty())
        {
            if (view)
            {
                view->ShowRetryObject();
                view->HideRestartObject();
            }
            if (m_achievementsService) m_achievementsService->LogEvent("FindEmpty", 1);
        }
        else
        {
            event = "track_success";
            if (view) view->SetChoiceText(LocalisationExtension::LocaliseGame("ChooseTrack"));
            for (const std::string& species : m_discoveredAnimals)
            {
                int count = 0;
                for (const auto& handle : m_tiles)
                    if (TileComponent* tile = handle.Get(); tile && IsSelectable(tile) && tile->Type() == species)
                    {
                        tile->Pulse(true);
                        ++count;
                    }
                // One token for each selectable tile, doubled for a complete set and doubled again
                // for the animal of the day. Three tiles give 3 tokens, 6 with a complete set, and
                // 12 if the species is also featured.
                const int tokens = count * (IsFoundAll(species) ? 2 : 1) * (species == FindLocalDirector::s_animalOfTheDay ? 2 : 1);
                if (m_animalService && tokens > 0) m_animalService->AddAnimalTokens(species, tokens);
                tracks = count;
            }
            // With one species there is no real choice, so it is picked for the player. This has
            // to come after SetReady(false) and the choice text above, since the selection
            // replaces both.
            if (m_discoveredAnimals.size() == 1)
                if (TileComponent* first = FirstSelectableTileOf(m_discoveredAnimals.front())) OnTileSelected(first);
        }
        if (m_metricsService) m_metricsService->LogEvent(event, MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
        if (m_tutorialService) m_tutorialService->ShowTrackingEnd(tracks, nullptr);
    }

    // A tap picks the whole species and not one tile: all its selectable tiles are marked, while
    // the other selectable ones go on pulsing as alternatives. A tap on anything else clears the
    // choice, because no tile matches and the count stays 0.
    void FindSceneController::OnTileSelected(TileComponent* tileComponent)
    {
        if (m_state != k_stateEnded) return;
        const bool selectable = IsSelectable(tileComponent);
        const std::string type = tileComponent ? tileComponent->Type() : std::string();
        int count = 0;
        for (const auto& handle : m_tiles)
        {
            TileComponent* tile = handle.Get();
            if (!tile) continue;
            const bool chosen = selectable && IsSelectable(tile) && tile->Type() == type;
            tile->SetSelected(chosen);
            tile->Pulse(!chosen && IsSelectable(tile));
            if (chosen) ++count;
        }
        FindSceneView* view = m_view.Get();
        std::string text;
        if (count == 0)
        {
            if (view)
            {
                view->HideRestartObject();
                view->SetReady(false);
            }
            // An empty target is what OnNextGameRequested tests, so clearing it blocks the
            // hand-over even if the button is still pressed.
            m_selectedTarget.clear();
            text = LocalisationExtension::LocaliseGame("ChooseTrack");
            Play("ButtonNeutral");
        }
        else
        {
            if (view && IsTutorialDone()) view->ShowRestartObject();
            m_selectedTarget = type;
            // The number of tracks found for the species sets the difficulty of the next game, so
            // what was uncovered on the board carries over into it.
            m_selectedDifficulty = DifficultyUtils::GetDifficultyForTracks(count);
            text = LocalisationExtension::LocaliseGame("SurveyFormat", count, LocalisationExtension::LocaliseGame(DifficultyKey(m_selectedDifficulty)));
            if (view) view->SetReady(true);
            Play("ButtonPositive");
        }
        if (view) view->SetChoiceText(text);
    }

    // Hands the choice over through the next scene's statics, which have to be filled before the
    // switch. If no species was discovered, the button serves as a way out instead.
    void FindSceneController::OnNextGameRequested()
    {
        if (m_discoveredAnimals.empty())
        {
            OnBackButtonRequest();
            return;
        }
        // No hand-over without a chosen species.
        if (m_selectedTarget.empty()) return;
        Play("ButtonPositive");
        if (m_nextSceneID == SceneIdentifiers::k_murro)
        {
            MurroLocalDirector::s_categoryID = m_categoryData->m_id;
            MurroLocalDirector::s_target = m_selectedTarget;
            MurroLocalDirector::s_difficulty = m_selectedDifficulty;
        }
        else
        {
            RescueLocalDirector::s_categoryID = m_categoryData->m_id;
            RescueLocalDirector::s_target = m_selectedTarget;
            RescueLocalDirector::s_difficulty = m_selectedDifficulty;
        }
        if (m_sceneService) m_sceneService->SwitchToScene(m_nextSceneID);
    }

    // Starts a new trip of the same kind for the same enclosure, so the branch must match the one
    // in RestartPrice.
    void FindSceneController::OnRestartRequested()
    {
        Play("ButtonNeutral");
        if (!m_vehicleService) return;
        if (m_nextSceneID == SceneIdentifiers::k_murro) m_vehicleService->RequestEstimateImmediate(*m_categoryData);
        else m_vehicleService->RequestFieldTripImmediate(*m_categoryData);
    }

    void FindSceneController::OnInfoRequested()
    {
        Play("ButtonNeutral");
        if (m_tutorialService) m_tutorialService->ForceTracking(LivesLeft(), nullptr);
    }

    void FindSceneController::OnInfoEndRequested()
    {
        Play("ButtonNeutral");
        if (m_tutorialService) m_tutorialService->ForceTrackingEnd();
    }

    // Ignored until the tutorial is complete, so a new player can't back out of the board halfway.
    // After that a popup asks first, and if none can be queued the board is left directly, so the
    // button never goes dead.
    void FindSceneController::OnExitRequested()
    {
        if (!IsTutorialDone()) return;
        Play("ButtonBack");
        auto* popup = m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_gameQuestion, true)
                                     : nullptr;
        if (!popup)
        {
            OnBackButtonRequest();
            return;
        }
        popup->SetLocalisedHeaderText("ExitHeader");
        popup->SetLocalisedBodyText("ExitBody");
        // The answer may come after the board has closed for another reason, so leaving goes
        // through Guarded.
        std::function<void()> leave = Guarded(&FindSceneController::LeaveBoard);
        popup->OnPopupConfirmed.Add([leave] { leave(); });
    }

    // Gives Guarded a method of this class to point at, since it takes a member of
    // FindSceneController without arguments.
    void FindSceneController::LeaveBoard() { OnBackButtonRequest(); }
}
