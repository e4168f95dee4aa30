#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/util/OrderedDictionary.h"
#include "game/activities/FindData.h"
#include "game/core/Difficulty.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
    class PopupView;
}

namespace DazudodarUvevoro
{
    class AchievementService;
    class AdService;
    class MetricsService;
}

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class CategoryService;
    class ChallengeService;
    class FindSceneView;
    class GameSettingsService;
    class GameTransactionService;
    class TileComponent;
    class TileSelector;
    class TutorialService;
    class VehicleService;

    // The rules of the track board ("Find"): the board of the handed-over
    // enclosure is generated and shown (Intro), tiles are uncovered one at a
    // time for a life each, a mine for two (Idle), lives run out with
    // prints left (Finished) and the board ends (Ended), where the prints
    // found pay their species tokens and the player picks the species whose
    // tracks to follow; the number of its prints sets the difficulty handed
    // to the activity after the board.
    //
    // A board whose enclosure, settings or next scene are missing, or whose
    // settings are out of bounds, is refused when it starts: the error is
    // logged and the scene leaves for its exit scene.
    class FindSceneController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_tileTemplate = "Prefabs/Tile";
        static constexpr const char* k_tilePathFormat = "Prefabs/Tiles/{0}";
        static constexpr const char* k_mineTile = "Mine";
        static constexpr const char* k_premium = "premium";
        static constexpr const char* k_energy = "energy";
        static constexpr const char* k_partsVehicle = "DNA";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionFinish = "Finish";
        static constexpr const char* k_actionEndGame = "End";
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateFinished = "Finished";
        static constexpr const char* k_stateEnded = "Ended";
        // Bounds on downloaded board settings.
        static constexpr int k_maxSize = 12;
        static constexpr float k_tileSetWait = 0.1f;
        static constexpr float k_appearTime = 0.5f;

        FindSceneController(CoreFramework::LocalDirector* localDirector, FindSceneView* view);

        // What the board's settings need to be playable; empty when they are.
        static std::string Validate(const CategoryData* category, const std::string& nextSceneID);

        // The entries of this board, in order (generation).
        CoreFramework::OrderedDictionary<std::string, FindData::TileData> ChoosePossibleTracks();
        Platform::Routine StaggerCreateTiles(std::function<void()> callback);

        // What a test or a play script looks at.
        bool IsRefused() const { return m_refused; }
        // A perfect find's toast holds the board until it is dismissed.
        bool IsWaitingForToast() const { return m_hintView.Get() != nullptr; }
        // The state the board is in: "Intro", "Idle", "Finished", "Ended" (empty between two).
        const std::string& State() const { return m_state; }
        const std::vector<Platform::Handle<TileComponent>>& Tiles() const { return m_tiles; }
        TileComponent* Tile(int index) const;
        const CoreFramework::OrderedDictionary<std::string, FindData::TileData>& SelectedTiles() const { return m_selectedTiles; }
        int LivesLeft() const { return m_maxAttempts - m_attempts; }
        int MaxAttempts() const { return m_maxAttempts; }
        int Hidden() const { return m_hidden; }
        int Found() const { return m_found; }
        int Revealed() const { return m_revealed; }
        const std::vector<std::string>& DiscoveredAnimals() const { return m_discoveredAnimals; }
        const std::string& SelectedTarget() const { return m_selectedTarget; }
        Difficulty SelectedDifficulty() const { return m_selectedDifficulty; }
        const std::string& NextSceneID() const { return m_nextSceneID; }
        const CategoryData* GetCategoryData() const { return m_categoryData.get(); }
        bool IsFoundAll(const std::string& id) const;
        int Uncovered(const std::string& id) const;
        bool IsSelectable(const TileComponent* tile) const;
        int GetAdAttempts() const;
        // The first tile in the board's order that the player uncovered with
        // the entry's print, or null.
        TileComponent* FirstSelectableTileOf(const std::string& type) const;

        // The view's events (public so that a script can play the board).
        void OnUncoverTileRequested(TileComponent* tileComponent);
        void OnTileSelected(TileComponent* tileComponent);
        void OnRestartRequested();
        void OnExtraRequested();
        void OnFinishedExtraRequested();
        void OnWatchAdRequested();
        void OnInfoRequested();
        void OnInfoEndRequested();
        void OnEndGame();
        void OnNextGameRequested();
        void OnExitRequested();

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIntro();
        void EnterStateIdle();
        void ArmIdle();
        void ExitStateIdle();
        void EnterStateFinished();
        void ExitStateFinished();
        void RestoreTutorialLives();
        void LeaveBoard();
        void OnAdWatched();
        void EnterStateEnded();
        void TransitionToNextState();
        void TransitionToNextState(CoreFramework::PopupView* popup);
        void RevealTiles();
        // Creates the tiles, chooses the entries and lays their prints, all in one frame.
        void BuildBoard(TileSelector* selector);
        void Refuse(const std::string& reason);
        bool IsTutorialDone() const;
        bool IsTrackingTutorial() const;
        bool IsRegular(const std::string& id) const;
        CoreFramework::CurrencyItem RestartPrice() const;
        void BuyExtraLives(bool confirm);
        void OnExtraBought();
        void SpawnAt(const std::string& particleID, TileComponent& tile);
        void SpawnStarburst();
        void SubscribeIdle(bool subscribe);
        void SubscribeFinished(bool subscribe);
        // Wraps a member call so that it runs only while this controller lives.
        std::function<void()> Guarded(void (FindSceneController::*call)());
        void Play(const std::string& effectID);

        Platform::Handle<FindSceneView> m_view;
        DazudodarUvevoro::AdService* m_adService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        ChallengeService* m_challengeService = nullptr;
        DazudodarUvevoro::AchievementService* m_achievementsService = nullptr;
        GameSettingsService* m_gameSettingsService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        CategoryService* m_categoryService = nullptr;

        std::shared_ptr<CategoryData> m_categoryData;
        std::vector<Platform::Handle<TileComponent>> m_tiles;
        Platform::Handle<TileComponent> m_premiumTile;
        std::map<std::string, bool> m_foundAll;
        std::map<std::string, int> m_uncovered;
        int m_attempts = 0;
        int m_maxAttempts = 0;
        int m_hidden = 0;
        int m_found = 0;
        int m_revealed = 0;
        bool m_foundTutorialCurrency = false;
        std::string m_nextSceneID;
        std::string m_selectedTarget;
        Difficulty m_selectedDifficulty = Difficulty::Easy;
        std::vector<std::string> m_discoveredAnimals;
        CoreFramework::OrderedDictionary<std::string, FindData::TileData> m_selectedTiles;
        Platform::Handle<CoreFramework::PopupView> m_hintView;
        Platform::RoutineHandle m_routine;
        Platform::Handle<Platform::GameObject> m_tileSet;
        bool m_refused = false;
        bool m_idleArmed = false;
        bool m_ending = false;
        std::string m_state;
        bool m_backExit = false;
        bool m_idleSubscribed = false;
        bool m_finishedSubscribed = false;
        bool m_endedSubscribed = false;
    };
}
