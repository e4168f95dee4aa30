/*
 * Plays the track board, on which a player uncovers tiles to find animal prints, and checks
 * generation, lives, end rules, payout, hand-over to the next scene and layout. A test first edits
 * the shared category settings and the static fields of FindLocalDirector, then opens the board,
 * because a board takes both up when it is built. Taps go through the tile components and button
 * presses through the view, while results are read from the controller, the view's labels and the
 * park's services. Controller, view and tile pointers belong to one loaded board and have to be
 * fetched again after the next one opens. A second fixture adds a local ads provider and a
 * logged-in connection for the tests with a video.
 */
#include "framework/data/JsonWrapper.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameSettingsService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/activities/trip/FindSceneView.h"
#include "game/activities/trip/MurroLocalDirector.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/activities/trip/TileComponent.h"
#include "game/activities/trip/TrackItemView.h"
#include "game/meta/ChallengeModel.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/ui/BottomOfferView.h"
#include "game/meta/ui/ToastHint.h"
#include "game/support/UnlockFixture.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LegalService.h"
#include "overlay/social/AdService.h"
#include "platform/ads/LocalAds.h"
#include "platform/device/DeviceStore.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Murro;
using Board = Murro::FindSceneController;

namespace
{
    // Downloaded tuning, as the remote settings hand it over.
    struct TuningReader : GameSettingsService
    {
        using GameSettingsService::LoadSettings;
    };

    // A park whose trips open the real track board; the scenes around it are empty.
    class FindBoardTest : public Testing::UnlockFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first, and the scenes are registered before the park starts.
            // A fatal failure in here makes gtest skip the test body, so no test runs without its
            // texts or with a null m_scenes.
            UnlockFixture::SetUp();
            MurroLocalDirector::ResetStatics();
            // Scene registrations outlive a single test, hence the check. The empty scenes only
            // have to become active, as the tests look at nothing but their names.
            for (const char* name : {"Exit", "Tag", "Protect", "Murro"})
                if (!Platform::SceneManager::IsRegistered(name)) Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) {});
            FindLocalDirector::RegisterScene();
            StartPark();
            auto* texts = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::LocalisationService>();
            texts->LoadCategories();
            ASSERT_TRUE(StepUntil([texts] { return texts->IsLoaded(); }, 5.0));
            // Texts that show their arguments.
            GameTexts({{"Cost", "{1} {0}"}, {"RetryButton", "retry {0}"}, {"SurveyFormat", "{0} prints, {1}"}, {"Easy", "easy"}});
            m_scenes = CoreFramework::GlobalDirector::Service<CoreFramework::SceneService>();
            // No vehicle parts unless a test asks for them.
            Tune(R"({"DrillPartsChance": 0.0})");
        }

        void TearDown() override
        {
            MurroLocalDirector::ResetStatics();
            UnlockFixture::TearDown();
        }

        // Virtual so that a derived fixture can start a park with more services; SetUp calls it,
        // by which time the override is in effect.
        virtual void StartPark() { NewUnlockPark<DazudodarUvevoro::LocalisationService>(); }

        void Tune(const std::string& json)
        {
            // The using-declaration in TuningReader makes the member function nameable here, while
            // its pointer keeps the type of the base class and so can be called on m_settings
            // without a cast. The text must hold a JSON object, because the result is dereferenced
            // at once.
            const CoreFramework::Json::JsonValue value = CoreFramework::Json::JsonWrapper::Deserialize(json);
            (m_settings->*&TuningReader::LoadSettings)(*value.TryObject());
        }

        // Hands out the category's own settings, not a copy, so an edit holds for the boards
        // opened afterwards. The category must have find settings, since the pointer is
        // dereferenced unchecked.
        FindData& Data(const std::string& category = "Savanna") { return *Category(category)->m_findData; }

        // Only these entries, each on every board.
        void Table(const std::vector<std::pair<std::string, int>>& entries, int size = 5, const std::string& category = "Savanna")
        {
            // Replaces the whole table: a chance of 100 puts each entry on each board, which
            // leaves only the positions to the random numbers. An id given twice keeps its last
            // tile count.
            FindData& data = Data(category);
            data.m_tilesTable.clear();
            for (const auto& [id, tiles] : entries) data.m_tilesTable[id] = FindData::TileData{100, tiles, 1};
            data.m_size = size;
        }

        // Opens the board and waits until its tiles take taps; null when it never gets there.
        Board* Open(const std::string& next = "Tag", const std::string& category = "Savanna")
        {
            // The director's statics are the board's only arguments and must be set before the
            // scene switch. Leaving first matters when a board is already open, since the wait
            // below could otherwise be met by the old controller.
            FindLocalDirector::s_categoryID = category;
            FindLocalDirector::s_nextSceneID = next;
            FindLocalDirector::s_exitSceneID = "Exit";
            Leave();
            m_scenes->SwitchToScene("Find");
            // A refused board ends the wait as well, so that it does not run out the full 5
            // seconds.
            if (!StepUntil([] { return Controller() && (Controller()->State() == Board::k_stateIdle || Controller()->IsRefused()); }, 5.0))
                return nullptr;
            Step();
            return Controller();
        }

        // Off the board, so that the next one is a new one.
        void Leave()
        {
            if (Active() != "Find") return;
            m_scenes->SwitchToScene("Exit");
            // Waits for the old controller to be gone too, not just for the scene name, so that a
            // later Controller() cannot find it.
            StepUntil([this] { return Active() == "Exit" && !Controller(); });
        }

        static Board* Controller()
        {
            // Looked up afresh on each call. The result is null between scenes, and also while the
            // director exists without its controller, so waiting predicates test it first.
            auto* director = Platform::SceneManager::FindObjectOfType<FindLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
        static FindSceneView* View() { return Platform::SceneManager::FindObjectOfType<FindSceneView>(); }
        std::string Active() const { return m_scenes->GetActiveScene(); }

        // Taps a tile's cover and lets the board decide what follows.
        void Uncover(TileComponent* tile)
        {
            // A fatal assertion leaves only this helper and the test goes on, so a Covered() that
            // finds nothing is reported here and the tap is skipped.
            ASSERT_NE(tile, nullptr);
            tile->OnCoverTapped();
            // A perfect find waits for its toast.
            StepUntil([] { return Controller() && !Controller()->IsWaitingForToast(); }, 5.0);
            Step(3);
        }
        void UncoverAll(const std::string& type, int count = 1000)
        {
            // Goes through the tiles in board order, so a count of 2 takes the first two covered
            // ones. Handle, type and cover are checked at each turn because Uncover runs frames in
            // between, during which a tile's content can change.
            for (const auto& handle : Controller()->Tiles())
                if (TileComponent* tile = handle.Get(); tile && count > 0 && tile->Type() == type && !tile->Revealed())
                {
                    Uncover(tile);
                    --count;
                }
        }
        int Lives() const
        {
            // The number the player sees, read from the label. A missing label gives -999 and not
            // -1, because a mine on the last life really does bring the count to -1.
            Platform::UI::Label* label = View() ? View()->m_livesText.Get() : nullptr;
            return label ? std::stoi(label->GetText()) : -999;
        }
        std::vector<TileComponent*> TilesOf(const std::string& type) const
        {
            // Covered and uncovered tiles alike, in board order; an empty type selects the tiles
            // without content.
            std::vector<TileComponent*> tiles;
            for (const auto& handle : Controller()->Tiles())
                if (TileComponent* tile = handle.Get(); tile && tile->Type() == type) tiles.push_back(tile);
            return tiles;
        }
        // The first tile of that content still covered.
        TileComponent* Covered(const std::string& type) const
        {
            for (TileComponent* tile : TilesOf(type))
                if (!tile->Revealed()) return tile;
            return nullptr;
        }
        int Tokens(const std::string& species)
        {
            // A species without a model counts as 0, so a difference of two readings also works
            // for one that has never earned a token.
            return m_animals->GetSpeciesModel(species) ? m_animals->GetSpeciesModel(species)->m_tokens : 0;
        }
        // Whether the tiles touch up, down, left or right as one group.
        static bool Connected(const std::vector<TileComponent*>& tiles, int size)
        {
            // An empty group passes, and has to return here because the search below starts from
            // the first element.
            if (tiles.empty()) return true;
            std::set<int> left;
            for (TileComponent* tile : tiles) left.insert(tile->Index());
            std::vector<int> open{*left.begin()};
            left.erase(left.begin());
            while (!open.empty())
            {
                const int at = open.back();
                open.pop_back();
                // A flood fill over the indices, row by row. On a board of 5, tile 5 tries 0, 10
                // and 6 but not 4, which ends the row above; the -1 put in its place is never in
                // the set. Steps off the top or bottom need no check for the same reason. Erasing
                // an index as it is reached keeps it from being visited twice.
                for (int next : {at - size, at + size, at % size ? at - 1 : -1, (at + 1) % size ? at + 1 : -1})
                    if (left.erase(next)) open.push_back(next);
            }
            // Anything still in the set was not reachable from the first tile.
            return left.empty();
        }

        CoreFramework::SceneService* m_scenes = nullptr;
    };
}

TEST_F(FindBoardTest, GenerationKeepsTheTableChancesAndLaysEachSpeciesAsATrail)
{
    // Without this the board would be the tutorial's, which picks its own entries instead of
    // following the table.
    m_progress->SetTutorialCompleted();
    FindData& data = Data();
    data.m_tilesTable.clear();
    data.m_tilesTable["Giraffe"] = FindData::TileData{100, 4, 1};
    data.m_tilesTable["Elephant"] = FindData::TileData{0, 3, 1};
    data.m_tilesTable["Oryx"] = FindData::TileData{100, 3, 1};
    data.m_tilesTable["Mine"] = FindData::TileData{100, 2, 1};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        Platform::Random::InitState(seed);
        Board* board = Open();
        ASSERT_NE(board, nullptr) << seed;
        EXPECT_EQ(board->Tiles().size(), 25u);
        EXPECT_FALSE(board->SelectedTiles().contains("Elephant")) << "chance 0 never";
        EXPECT_TRUE(TilesOf("Elephant").empty());
        EXPECT_EQ(TilesOf("Giraffe").size(), 4u) << "chance 100 always";
        EXPECT_EQ(TilesOf("Mine").size(), 2u);
        // 4 Giraffe and 3 Oryx prints; the two mines are left out.
        EXPECT_EQ(board->Hidden(), 7) << "mines are not hidden prints";
        EXPECT_TRUE(Connected(TilesOf("Giraffe"), 5)) << seed;
        EXPECT_TRUE(Connected(TilesOf("Oryx"), 5)) << seed;
        // One list entry per entry but the mines, in the order of choice.
        std::vector<std::string> listed;
        for (const auto& [id, item] : View()->TrackItems()) listed.push_back(id);
        EXPECT_EQ(listed, (std::vector<std::string>{"Giraffe", "Oryx"}));
        ASSERT_NE(View()->TrackItem("Giraffe"), nullptr);
        EXPECT_EQ(View()->TrackItem("Giraffe")->Pips().size(), 4u);
    }
}

TEST_F(FindBoardTest, ABoardWithoutADrawnSpeciesGetsOneAndTheTutorialBoardHoldsOnlyTheFirstSpeciesAndPremium)
{
    // Outside the tutorial: every chance 0 still yields one regular species.
    m_progress->SetTutorialCompleted();
    // With no chance left for any entry, the board has to fall back on its own draw of one regular
    // species.
    for (auto& [id, tile] : Data().m_tilesTable) tile.m_chance = 0;
    std::set<std::string> drawn;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
    {
        Platform::Random::InitState(seed);
        Board* board = Open();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->SelectedTiles().size(), 1u);
        const std::string species = board->SelectedTiles().begin()->first;
        EXPECT_NE(std::find(Category("Savanna")->m_regulars.begin(), Category("Savanna")->m_regulars.end(), species),
                  Category("Savanna")->m_regulars.end());
        drawn.insert(species);
    }
    // One species for all eight seeds would mean that the fallback takes a fixed entry.
    EXPECT_GT(drawn.size(), 1u) << "drawn at random among the species";
}

TEST_F(FindBoardTest, TheTrackingTutorialMovesThePremiumPrintAndRestoresLivesOnce)
{
    // A new player: the tutorial is not complete.
    Data().m_attempts = 3;
    Board* board = Open();
    ASSERT_NE(board, nullptr);
    // The board's first lesson; the tiles take taps once it is closed.
    ASSERT_EQ(m_answers->FrontID(), "Tutorial_Tracking");
    ASSERT_TRUE(m_answers->Dismiss());
    std::vector<std::string> entries;
    for (const auto& [id, tile] : board->SelectedTiles()) entries.push_back(id);
    EXPECT_EQ(entries, (std::vector<std::string>{"Giraffe", "premium"}));
    ASSERT_EQ(TilesOf("premium").size(), 1u);
    TileComponent* premium = TilesOf("premium").front();

    // The first tile is what it is; the next empty tile becomes the premium tile.
    std::vector<TileComponent*> empty = TilesOf("");
    ASSERT_GE(empty.size(), 3u);
    Uncover(empty[0]);
    EXPECT_EQ(empty[0]->Type(), "");
    TileComponent* second = empty[1] == premium ? empty[2] : empty[1];
    // The tile object stays the same and only its content is exchanged, so the pointers to both
    // tiles remain good for the checks that follow.
    Uncover(second);
    EXPECT_EQ(second->Type(), "premium");
    EXPECT_TRUE(second->IsPrintShown());
    EXPECT_EQ(premium->Type(), "") << "the former premium tile took an empty tile's content";

    // Out of lives without a species: the tutorial restores the board's size in lives.
    Uncover(Covered(""));
    EXPECT_EQ(board->State(), Board::k_stateFinished);
    ASSERT_EQ(m_answers->FrontID(), "Tutorial_TrackingFail");
    ASSERT_TRUE(m_answers->Dismiss());
    Step(3);
    EXPECT_EQ(board->State(), Board::k_stateIdle);
    EXPECT_EQ(board->LivesLeft(), Data().m_size);
}

// Out of lives, the choices come with one bottom offer below them.
TEST_F(FindBoardTest, OutOfLivesTheBoardShowsOneBottomOfferBelowItsChoices)
{
    m_progress->SetTutorialCompleted();
    Table({{"Giraffe", 3}});
    // With a single life, one empty tile is enough to run out while all three prints are still
    // hidden.
    Data().m_attempts = 1;
    Board* board = Open();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Platform::SceneManager::FindObjectOfType<BottomOfferView>(), nullptr) << "not while the board plays";

    Uncover(Covered(""));
    ASSERT_EQ(board->State(), Board::k_stateFinished);
    // Gives the panel time to be laid out before its bounds are compared.
    Step(2);
    auto* strip = Platform::SceneManager::FindObjectOfType<BottomOfferView>();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->ShownOffer().empty());
    size_t shown = 0;
    // The strip may hold several offers as children; only the active ones are seen, and there must
    // be exactly one.
    for (const auto& offer : strip->GetGameObject().Children()) shown += offer->IsActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1u);
    Platform::GameObject* panel = strip->GetGameObject().GetParent();
    ASSERT_NE(panel, nullptr);
    const Platform::Rect bounds = strip->GetGameObject().GetComponent<Platform::UI::RectTransform>()->WorldBounds();
    // A strip without any width would overlap nothing and let the checks below pass without
    // meaning.
    ASSERT_GT(bounds.width, 0.0f);
    for (const char* choice : {"Extra", "Watch", "End"})
    {
        Platform::GameObject* button = panel->Find(choice);
        ASSERT_NE(button, nullptr) << choice;
        EXPECT_FALSE(button->GetComponent<Platform::UI::RectTransform>()->WorldBounds().Overlaps(bounds)) << choice;
    }
    // The list of the tracks found stays in sight below it.
    Platform::GameObject* tracks = panel->GetParent() ? panel->GetParent()->Find("Tracks") : nullptr;
    ASSERT_NE(tracks, nullptr);
    EXPECT_FALSE(tracks->GetComponent<Platform::UI::RectTransform>()->WorldBounds().Overlaps(bounds));
}

TEST_F(FindBoardTest, PartTilesLieOnTheBoardWhileTheirVehicleIsMissingAndEnergyOnceAPortalIsOwned)
{
    m_progress->SetTutorialCompleted();
    Table({{"Giraffe", 3}});
    Tune(R"({"DrillPartsChance": 1.0, "EnergyChance": 0.0})");
    struct Case
    {
        int bolts;
        size_t tiles;
    };
    // DNA costs 3 of each part; the cog and the spring are in the bank.
    m_bank->SetBalance("cog", 3);
    m_bank->SetBalance("spring", 3);
    for (const Case& c : {Case{2, 1u}, Case{0, 2u}, Case{3, 0u}})
    {
        m_bank->SetBalance("bolt", c.bolts);
        Board* board = Open();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(TilesOf("bolt").size(), c.tiles) << c.bolts;
        EXPECT_TRUE(TilesOf("energy").empty());
    }

    // From here on a portal is owned, which is what brings energy onto the board at all.
    m_vehicles->UnlockTopVehicle("Stargate");
    for (float chance : {0.0f, 1.0f})
    {
        // The chance does not decide whether energy appears but whether there is more of it: at 0
        // there is exactly one tile, at 1 there are two to four. The three seeds try several draws
        // from that range.
        Tune(chance == 0.0f ? R"({"DrillPartsChance": 1.0, "EnergyChance": 0.0})" : R"({"DrillPartsChance": 1.0, "EnergyChance": 1.0})");
        for (uint32_t seed : {1u, 2u, 3u})
        {
            Platform::Random::InitState(seed);
            Board* board = Open();
            ASSERT_NE(board, nullptr);
            const size_t energy = TilesOf("energy").size();
            if (chance == 0.0f)
            {
                EXPECT_EQ(energy, 1u);
            }
            else
            {
                EXPECT_GE(energy, 2u);
                EXPECT_LE(energy, 4u);
            }
        }
    }
}

TEST_F(FindBoardTest, ABoardTooSmallForItsEntriesPlacesWhatFitsAndStillEnds)
{
    m_progress->SetTutorialCompleted();
    // Six prints are wanted but a board of 2 has only 2 * 2 = 4 tiles, so two of them find no
    // place.
    Table({{"Giraffe", 3}, {"Oryx", 3}}, 2);
    Board* board = Open();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(m_log.Contains("no free tile left"));
    EXPECT_EQ(TilesOf("Giraffe").size() + TilesOf("Oryx").size(), 4u);
    // Counts the prints that were placed, not those the table asked for. Otherwise two prints
    // would remain hidden for good and the board could not end as finished with.
    EXPECT_EQ(board->Hidden(), 4);
    for (int i = 0; i < 4; ++i) Uncover(board->Tile(i));
    EXPECT_EQ(board->State(), Board::k_stateEnded);
}

TEST_F(FindBoardTest, TilesAppearWithinHalfASecondOfTheirCreation)
{
    m_progress->SetTutorialCompleted();
    for (int size : {4, 5})
    {
        Table({{"Giraffe", 2}}, size);
        FindLocalDirector::s_categoryID = "Savanna";
        FindLocalDirector::s_nextSceneID = "Tag";
        Leave();
        // Switches by hand because Open() returns only once the board is idle, when the tiles have
        // already appeared.
        m_scenes->SwitchToScene("Find");
        ASSERT_TRUE(StepUntil([] { return Controller() && !Controller()->Tiles().empty(); }));
        // 0.5 / (n × n) s apart: after a quarter of a second about half the tiles show.
        auto shown = [] {
            int count = 0;
            for (const auto& tile : Controller()->Tiles())
                if (tile->m_animator->GetCurrentStateName() != "Hidden") ++count;
            return count;
        };
        Step(1, 0.01f);
        const int first = shown();
        EXPECT_GE(first, 1);
        Step(25, 0.01f);
        // One step and then 25 make 0.26 s. On a board of 4 the tiles come 0.5 / 16 = 0.031 s
        // apart, so 8 intervals have passed and 9 tiles show, which is 16 / 2 + 1. The tolerance
        // of one absorbs rounding in the time steps.
        EXPECT_NEAR(shown(), size * size / 2 + 1, 1) << size;
        int frames = 0;
        // The limit of 200 frames turns a board that never becomes idle into a failed check
        // instead of an endless loop.
        for (; Controller()->State() != Board::k_stateIdle && frames < 200; ++frames) Step(1, 1.0f / 60.0f);
        // The last tile within half a second at 60 frames a second too (not a frame per tile).
        EXPECT_LE(0.26f + frames / 60.0f, 0.55f) << size;
    }
}

TEST_F(FindBoardTest, LivesMinesAndTheEndRules)
{
    m_progress->SetTutorialCompleted();
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, int>> table;
        int size;
        int attempts;
        std::vector<std::string> uncover;
        const char* state;
        int lives;
    };
    // A tile costs one life and a mine two, so Giraffe and then Mine take 2 lives to 1 and on to
    // -1. Finished means out of lives with prints still hidden, when more lives can be offered;
    // Ended means that nothing is left to find or to tap. Finding the last print does not end a
    // board that still has lives: in the second case the mine can still be tapped after it.
    const Case cases[] = {
        {"a mine on the last life, prints left", {{"Giraffe", 3}, {"Mine", 1}}, 5, 2, {"Giraffe", "Mine"}, Board::k_stateFinished, -1},
        {"a mine on the last life, all prints found", {{"Giraffe", 1}, {"Mine", 1}}, 5, 2, {"Giraffe", "Mine"}, Board::k_stateEnded, -1},
        {"the last life finds the last print", {{"Giraffe", 2}}, 5, 2, {"Giraffe", "Giraffe"}, Board::k_stateEnded, 0},
        {"the last tile of the board", {{"Giraffe", 1}}, 2, 10, {"", "", "", "Giraffe"}, Board::k_stateEnded, 6},
        {"lives left", {{"Giraffe", 2}}, 5, 10, {"Giraffe", ""}, Board::k_stateIdle, 8},
    };
    for (const Case& c : cases)
    {
        Table(c.table, c.size);
        Data().m_attempts = c.attempts;
        Board* board = Open();
        ASSERT_NE(board, nullptr) << c.name;
        EXPECT_EQ(Lives(), c.attempts) << c.name;
        for (const std::string& type : c.uncover) Uncover(Covered(type));
        EXPECT_EQ(board->State(), c.state) << c.name;
        EXPECT_EQ(Lives(), c.lives) << c.name;
        // Label and controller are checked separately, since the label could show an old number.
        EXPECT_EQ(board->LivesLeft(), c.lives) << c.name;
    }
}

TEST_F(FindBoardTest, AVideoRestoresOneAndAHalfBoardsOfLives)
{
    m_progress->SetTutorialCompleted();
    // The odd size shows the rounding: 5 * 1.5 = 7.5 becomes 8, while 4 and 6 come out whole.
    for (const auto& [size, lives] : std::vector<std::pair<int, int>>{{4, 6}, {5, 8}, {6, 9}})
    {
        Table({{"Giraffe", 1}}, size);
        Board* board = Open();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetAdAttempts(), lives) << size;
    }
}

TEST_F(FindBoardTest, TheEndPaysTokensPerPrintDoubledForAPerfectFindAndTheAnimalOfTheDay)
{
    m_progress->SetTutorialCompleted();
    struct Case
    {
        int found;
        bool featured;
        int tokens;
        Difficulty difficulty;
        // Only the board's last prints uncovered, not its first.
        bool last = false;
    };
    // One token per print found, doubled when all three are found and doubled again for the
    // featured animal: 3 * 2 * 2 = 12, but 2 * 2 = 4 for two featured prints. The share found also
    // sets the difficulty: all three Easy, two Medium, one Hard.
    for (const Case& c : {Case{3, false, 6, Difficulty::Easy}, Case{3, true, 12, Difficulty::Easy}, Case{2, false, 2, Difficulty::Medium},
                          Case{2, true, 4, Difficulty::Medium}, Case{1, false, 1, Difficulty::Hard}, Case{1, false, 1, Difficulty::Hard, true},
                          Case{2, false, 2, Difficulty::Medium, true}})
    {
        SCOPED_TRACE(c.last ? "the last prints" : "the first prints");
        Table({{"Giraffe", 3}});
        FindLocalDirector::s_animalOfTheDay = c.featured ? "Giraffe" : "";
        // Tokens add up over the cases, so each case compares with its own starting amount.
        const int before = Tokens("Giraffe");
        Board* board = Open();
        ASSERT_NE(board, nullptr);
        if (c.last)
        {
            std::vector<TileComponent*> prints = TilesOf("Giraffe");
            // Counts back from the end: with three prints and two to find it takes index 2 and
            // then 1.
            for (int i = 0; i < c.found; ++i) Uncover(prints[prints.size() - 1 - static_cast<size_t>(i)]);
        }
        else
        {
            UncoverAll("Giraffe", c.found);
        }
        // A board with lives left does not end by itself, so the reveal button ends it; the prints
        // it uncovers are the shadowed ones, which count as not found.
        if (board->State() != Board::k_stateEnded)
        {
            View()->OnRevealPressed();
            Step(3);
        }
        ASSERT_EQ(board->State(), Board::k_stateEnded);
        EXPECT_EQ(Tokens("Giraffe") - before, c.tokens) << c.found << (c.featured ? " featured" : "");
        // One species found: its track is chosen for the player.
        EXPECT_EQ(board->SelectedTarget(), "Giraffe");
        EXPECT_EQ(board->SelectedDifficulty(), c.difficulty) << c.found;
        EXPECT_TRUE(View()->m_nextGameButton->IsActiveSelf());
        // The prints shown at the end were not found: they cannot be chosen.
        for (TileComponent* tile : TilesOf("Giraffe"))
        {
            EXPECT_EQ(board->IsSelectable(tile), !tile->Shadowed());
            EXPECT_EQ(tile->IsSelected(), !tile->Shadowed());
        }
    }
    // This static outlives the test and would double the tokens on later boards.
    FindLocalDirector::s_animalOfTheDay.clear();
}

TEST_F(FindBoardTest, ChoosingBetweenTwoSpeciesSetsTheDifficultyAndTheHandOver)
{
    m_progress->SetTutorialCompleted();
    Table({{"Giraffe", 3}, {"Oryx", 5}});
    for (const char* next : {"Tag", "Murro"})
    {
        Board* board = Open(next);
        ASSERT_NE(board, nullptr);
        // One of three Giraffe prints makes that track Hard, while all five Oryx prints make the
        // other Easy, so the two choices can be told apart.
        UncoverAll("Giraffe", 1);
        UncoverAll("Oryx");
        View()->OnRevealPressed();
        Step(3);
        ASSERT_EQ(board->State(), Board::k_stateEnded);
        EXPECT_EQ(board->SelectedTarget(), "") << "two species: the player chooses";
        EXPECT_FALSE(View()->m_nextGameButton->IsActiveSelf());
        View()->OnNextGamePressed();
        Step(3);
        EXPECT_EQ(Active(), "Find") << "no hand-over without a species";

        // Tapping any found print chooses its whole species, which is why all five tiles are
        // selected afterwards.
        TileComponent* oryx = TilesOf("Oryx").front();
        oryx->OnTapped();
        EXPECT_EQ(board->SelectedTarget(), "Oryx");
        EXPECT_EQ(board->SelectedDifficulty(), Difficulty::Easy);
        EXPECT_EQ(View()->m_choiceText->GetText(), "5 prints, easy") << "the count itself";
        for (TileComponent* tile : TilesOf("Oryx")) EXPECT_TRUE(tile->IsSelected());
        TileComponent* giraffe = nullptr;
        for (TileComponent* tile : TilesOf("Giraffe"))
            if (board->IsSelectable(tile)) giraffe = tile;
        ASSERT_NE(giraffe, nullptr);
        giraffe->OnTapped();
        EXPECT_EQ(board->SelectedDifficulty(), Difficulty::Hard);
        // A tile that cannot be chosen clears the choice.
        TileComponent* empty = nullptr;
        for (TileComponent* tile : TilesOf(""))
            if (!empty) empty = tile;
        empty->OnTapped();
        EXPECT_FALSE(View()->m_nextGameButton->IsActiveSelf());

        // Chosen again because the tap on the empty tile has just cleared the choice.
        giraffe->OnTapped();
        View()->OnNextGamePressed();
        ASSERT_TRUE(StepUntil([this, next] { return Active() == next; }));
        // Each next scene reads its own director's statics, so the same choice has to arrive in a
        // different place; the Tag trip is given the category as well.
        if (std::string(next) == "Murro")
        {
            EXPECT_EQ(MurroLocalDirector::s_target, "Giraffe");
            EXPECT_EQ(MurroLocalDirector::s_difficulty, Difficulty::Hard);
        }
        else
        {
            EXPECT_EQ(RescueLocalDirector::s_categoryID, "Savanna");
            EXPECT_EQ(RescueLocalDirector::s_target, "Giraffe");
            EXPECT_EQ(RescueLocalDirector::s_difficulty, Difficulty::Hard);
        }
    }
}

TEST_F(FindBoardTest, TheTrackListFillsAPipPerPrintAndMarksAPerfectFind)
{
    m_progress->SetTutorialCompleted();
    Table({{"Giraffe", 3}, {"Mine", 1}});
    Board* board = Open();
    ASSERT_NE(board, nullptr);
    TrackItemView* item = View()->TrackItem("Giraffe");
    ASSERT_NE(item, nullptr);
    std::vector<std::string> names;
    for (const auto& pip : item->Pips()) names.push_back(pip->GetGameObject().GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Pip0", "Pip1", "Pip2"}));
    UncoverAll("Giraffe", 2);
    UncoverAll("Mine");
    // The mine was uncovered after two prints, so a list that counted taps would stand at 3.
    EXPECT_EQ(item->CurrentAmount(), 2) << "a mine fills nothing";
    std::vector<bool> filled;
    for (const auto& pip : item->Pips()) filled.push_back(pip->m_iconOn->IsActiveSelf());
    // Pips fill from the front in the order of finding, whichever of the prints on the board were
    // uncovered.
    EXPECT_EQ(filled, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(item->Pips()[0]->m_mythical->IsActiveSelf());
    // Tiles already uncovered are skipped, so this taps just the third print and completes the
    // track.
    UncoverAll("Giraffe");
    EXPECT_TRUE(board->IsFoundAll("Giraffe"));
    for (const auto& pip : item->Pips()) EXPECT_TRUE(pip->m_mythical->IsActiveSelf());
}

TEST_F(FindBoardTest, TheRestartPriceIsTheTripsOwn)
{
    m_progress->SetTutorialCompleted();
    const CategoryData& savanna = *Category("Savanna");
    for (const char* next : {"Tag", "Murro"})
    {
        ASSERT_NE(Open(next), nullptr);
        const CoreFramework::CurrencyItem price =
            std::string(next) == "Murro" ? m_vehicles->GetEstimateCost(savanna) : m_vehicles->GetRescueCost(savanna);
        // The fixture's texts put the amount before the currency, so a price of 50 credits reads
        // "retry 50 coins". The same category has separate prices for the two trips, hence the
        // check for each next scene.
        EXPECT_EQ(View()->m_restartCost->GetText(), "retry " + std::to_string(price.m_value) + (price.m_currencyID == "credits" ? " coins" : " gems")) << next;
        EXPECT_EQ(View()->m_restartCost->GetText(), View()->m_retryCost->GetText());
    }
}

TEST_F(FindBoardTest, ABoardMissingWhatItNeedsLeavesForItsExitSceneEveryTime)
{
    m_progress->SetTutorialCompleted();
    struct Case
    {
        const char* name;
        std::function<void(CategoryData&)> breakIt;
        std::string category;
        std::string next;
    };
    // A cause is either a missing argument, handed over through the statics, or a damaged setting.
    // The size of 5000 would mean 25 million tiles, so the refusal must come before any tile is
    // created.
    const Case cases[] = {
        {"no next scene", [](CategoryData&) {}, "Savanna", ""},
        {"no enclosure", [](CategoryData&) {}, "Nowhere", "Tag"},
        {"no settings", [](CategoryData& c) { c.m_findData.reset(); }, "Savanna", "Tag"},
        {"board size 0", [](CategoryData& c) { c.m_findData->m_size = 0; }, "Savanna", "Tag"},
        {"a board of millions", [](CategoryData& c) { c.m_findData->m_size = 5000; }, "Savanna", "Tag"},
        {"an entry of no tiles", [](CategoryData& c) { c.m_findData->m_tilesTable["Giraffe"].m_tiles = 0; }, "Savanna", "Tag"},
    };
    for (const Case& c : cases)
    {
        auto category = Category("Savanna");
        const CategoryData kept = *category;
        c.breakIt(*category);
        // The second run shows that a refusal leaves nothing behind that would keep the next board
        // from leaving as well.
        for (int run = 0; run < 2; ++run)
        {
            // Otherwise messages from an earlier run could satisfy or spoil the log checks below.
            m_log.Clear();
            FindLocalDirector::s_categoryID = c.category;
            FindLocalDirector::s_nextSceneID = c.next;
            FindLocalDirector::s_exitSceneID = "Exit";
            Leave();
            m_scenes->SwitchToScene("Find");
            // Find has to be seen first: the active scene may already be Exit from the run before,
            // and a wait for Exit alone would then pass at once.
            EXPECT_TRUE(StepUntil([this] { return Active() == "Find"; })) << c.name;
            EXPECT_TRUE(StepUntil([this] { return Active() == "Exit"; })) << c.name << " run " << run;
            EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "Track board refused")) << c.name;
            EXPECT_FALSE(m_log.Contains("Track board of")) << "nothing was built: " << c.name;
        }
        *category = kept;
    }
}

TEST_F(FindBoardTest, ExtraLivesPaidAfterTheBoardWasLoadedAnewChangeNothing)
{
    m_progress->SetTutorialCompleted();
    m_bank->SetBalance("premium", 100);
    Table({{"Giraffe", 3}});
    Board* board = Open();
    ASSERT_NE(board, nullptr);
    // Taken from the first board; the second is built from the same settings and must still have
    // this number after the late answer.
    const int lives = board->LivesLeft();
    View()->OnExtraPressed();
    ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == CoreFramework::PopupIdentifiers::k_gameQuestionProminent; }));
    // The same board again while the question is open: the old board's payment must not reach it.
    Board* again = Open();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, board);
    // Answers the question that the first board asked, although that board is gone by now.
    EXPECT_TRUE(m_answers->Confirm());
    Step(3);
    EXPECT_EQ(again->LivesLeft(), lives);
    EXPECT_EQ(again->MaxAttempts(), Data().m_attempts);

    // Paid on its own board, the lives come.
    View()->OnExtraPressed();
    EXPECT_TRUE(m_answers->Confirm());
    Step(3);
    // One purchase adds the board's full number of attempts on top of the lives still left.
    EXPECT_EQ(again->LivesLeft(), lives + Data().m_attempts);
}

// A tile is tapped where it shows: the board lays its tiles out as a grid
// over its area, no tile over another.
TEST_F(FindBoardTest, TilesLieInAGridOverTheBoardNoneOverAnother)
{
    m_progress->SetTutorialCompleted();
    Table({{"Giraffe", 3}}, 5);
    ASSERT_NE(Open(), nullptr);
    // The grid needs a few frames to place its tiles; sizes and bounds read earlier would not be
    // the final ones.
    Step(3);
    auto* area = View()->m_tilesHolder.Get()->GetParent()->GetComponent<Platform::UI::RectTransform>();
    const Platform::Rect board = area->WorldBounds();
    std::vector<Platform::Rect> placed;
    for (const auto& handle : Controller()->Tiles())
    {
        auto* rect = handle->GetGameObject().GetComponent<Platform::UI::RectTransform>();
        SCOPED_TRACE(handle->GetGameObject().GetName());
        // A full fifth cannot be reached because of the spacing, so a sixth is the lower limit;
        // tiles that were never stretched to the grid would fall below it.
        EXPECT_GT(rect->Size().x, board.width / 6) << "a fifth of the board, less the spacing";
        const Platform::Vector2 centre = rect->WorldBounds().Center();
        EXPECT_TRUE(centre.x > board.XMin() && centre.x < board.XMax() && centre.y > board.YMin() && centre.y < board.YMax());
        // Compares each tile with those before it, so every pair is checked once. Two centres must
        // lie more than half a tile apart on at least one axis, which holds for neighbours in a
        // row or column and fails for stacked tiles.
        for (const Platform::Rect& other : placed)
            EXPECT_GT(std::max(std::abs(other.Center().x - centre.x), std::abs(other.Center().y - centre.y)), rect->Size().x / 2);
        placed.push_back(rect->WorldBounds());
    }
    EXPECT_EQ(placed.size(), 25u);
}

// Each species print uncovered counts once towards a running "Prints"
// challenge; an empty tile, a mine or a coin counts nothing.
TEST_F(FindBoardTest, EachUncoveredPrintCountsTowardsAPrintsChallenge)
{
    m_progress->SetTutorialCompleted();
    auto* challenges = CoreFramework::GlobalDirector::Service<ChallengeService>();
    // Ends three days from now, so the challenge is running whenever the test is run.
    const std::string end = CoreFramework::Json::JsonWrapper::DateToString(Platform::Time::Now() + Platform::TimeSpan(3, 0, 0, 0));
    const CoreFramework::Json::JsonValue definitions = CoreFramework::Json::JsonWrapper::Deserialize(
        R"({"Tracker":{"Type":"Prints","End":")" + end + R"(","Obj":[{"Target":50,"Reward":{"CurrencyID":"credits","Value":10}}]}})");
    challenges->ReadChallenges(definitions.TryObject());
    ASSERT_NE(challenges->GetChallengeModel("Tracker"), nullptr);
    Table({{"Giraffe", 3}, {"Elephant", 2}, {"Mine", 1}, {"credits", 1}});
    ASSERT_NE(Open(), nullptr);
    // Covered() is asked again for each tap, so the second Giraffe is another tile. The two
    // Giraffe prints and the Elephant print make 3, far below the target of 50, so the challenge
    // cannot complete and change its progress.
    for (const char* type : {"Giraffe", "", "Elephant", "Mine", "credits", "Giraffe"}) Uncover(Covered(type));
    EXPECT_EQ(challenges->GetChallengeModel("Tracker")->m_progress, 3);
}

namespace
{
    // The board with a video to watch: the device's ads stand-in, online,
    // the personalised-ads question answered.
    class FindBoardVideoTest : public FindBoardTest
    {
    protected:
        void StartPark() override
        {
            auto installed = std::make_unique<Platform::LocalAds>();
            // Kept before the move hands ownership to Platform::Ads; the fixture only borrows the
            // object to wait for it.
            m_ads = installed.get();
            Platform::Ads::Install(std::move(installed));
            // Provider and ad settings are in place before the park creates its AdService. The
            // settings are a process-wide instance, so they start from a fresh one.
            DazudodarUvevoro::GameSettings::ResetInstance();
            DazudodarUvevoro::GameSettings::Instance()->m_adsEnabled = true;
            DazudodarUvevoro::GameSettings::Instance()->m_adsDataAndroid.m_rewardedUnitID = "video-unit";
            NewUnlockPark<DazudodarUvevoro::LocalisationService, DazudodarUvevoro::ConnectionService, DazudodarUvevoro::AdService>();
            Platform::DeviceStore::SetInt(DazudodarUvevoro::LegalService::k_keyAdOptIn, 1);
            auto* connection = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::ConnectionService>();
            // Takes the connection by hand through the stages of a completed login, as there is no
            // server to answer in the test.
            connection->MarkInitialised();
            connection->MarkLoggedIn();
            connection->OnServerTimeConnectionChanged(true);
            connection->EnterDone();
        }

        void TearDown() override
        {
            FindBoardTest::TearDown();
            // Drops the enabled ads and the unit id again, after the park that used them is gone,
            // so that later tests do not see them.
            DazudodarUvevoro::GameSettings::ResetInstance();
        }

        // Lets the stand-in answer and the updates that follow run.
        void Settle()
        {
            // One round may not be enough: a step can act on an answer and send the next request,
            // which then needs a wait and a step of its own.
            for (int i = 0; i < 3; ++i)
            {
                m_ads->WaitIdle();
                Step();
            }
        }

        Platform::LocalAds* m_ads = nullptr;
    };
}

// Out of lives with prints left, a watched video gives one and a half
// boards' rows of lives (8 on a 5 x 5 board, 6 on 4 x 4, 9 on 6 x 6) and the
// board plays on.
TEST_F(FindBoardVideoTest, AWatchedVideoGivesOneAndAHalfBoardsOfLivesAndPlaysOn)
{
    m_progress->SetTutorialCompleted();
    for (const auto& [size, lives] : std::vector<std::pair<int, int>>{{5, 8}, {4, 6}, {6, 9}})
    {
        SCOPED_TRACE(size);
        Table({{"Giraffe", 3}}, size);
        Data().m_attempts = 1;
        Board* board = Open();
        ASSERT_NE(board, nullptr);
        // The video has to be loaded before the lives run out, or the watch button would have
        // nothing to play.
        Settle();
        ASSERT_TRUE(CoreFramework::GlobalDirector::Service<DazudodarUvevoro::AdService>()->AreRewardedAdsReady());
        Uncover(Covered(""));
        ASSERT_EQ(board->State(), Board::k_stateFinished);
        View()->OnWatchAdPressed();
        // Waits for the provider inside the predicate, so that its answer can be taken up by the
        // next step; the board is idle again once the reward has arrived.
        ASSERT_TRUE(StepUntil([&] {
            m_ads->WaitIdle();
            return board->State() == Board::k_stateIdle;
        }, 10.0));
        // The single life was used up, so the count is the reward alone: 0 + 8 on a board of 5.
        EXPECT_EQ(Lives(), lives);
        EXPECT_EQ(board->LivesLeft(), lives);
        Uncover(Covered("Giraffe"));
        EXPECT_EQ(Lives(), lives - 1) << "a tile after the video costs a life as before";
    }
}
