// How the track board is laid out: which entries of the enclosure's tile
// table lie on this board, and the tiles with their prints, shown one after
// another within half a second.

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/StringFormat.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/FindSceneController.h"
#include "game/activities/trip/FindSceneView.h"
#include "game/activities/trip/TileComponent.h"
#include "game/activities/trip/TileComponentExtension.h"
#include "game/activities/trip/TileSelector.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameUtils.h"
#include "game/model/CategoryData.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        // An id missing from the table gives a default entry and no error. The tutorial and the
        // species fallback rely on this, as they name ids without checking the table.
        FindData::TileData EntryOf(const FindData& data, const std::string& id)
        {
            auto found = data.m_tilesTable.find(id);
            return found == data.m_tilesTable.end() ? FindData::TileData{} : found->second;
        }

        // The print of an entry, named as the entry: a missing picture still marks its tiles.
        std::shared_ptr<Platform::Sprite> PrintOf(const std::string& id, bool species)
        {
            // Species and other entries have their pictures in different places, so the caller
            // must say which kind the id is.
            std::shared_ptr<Platform::Sprite> sprite = species ? GameUtils::GetPrintSprite(id) : GameUtils::GetCurrencySprite(id);
            if (sprite && sprite->Name() == id) return sprite;
            if (!sprite) Platform::Log::Warning("Track board: no print picture for " + id);
            // The copy is renamed, not the loaded sprite, which others may share under its own
            // name. With no picture at all, an empty sprite still carries the id.
            auto named = sprite ? std::make_shared<Platform::Sprite>(*sprite) : std::make_shared<Platform::Sprite>();
            named->SetName(id);
            return named;
        }

        // Picks a tile from among and takes it out of free. Each tile in among must also be in
        // free, because the erase needs a real position. The two may be the same list, since the
        // pointer is copied out before the erase.
        TileComponent* TakeRandom(std::vector<TileComponent*>& free, const std::vector<TileComponent*>& among)
        {
            if (among.empty()) return nullptr;
            TileComponent* tile = among[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(among.size())))];
            free.erase(std::find(free.begin(), free.end(), tile));
            return tile;
        }
    }

    // Chooses the entries in steps: a fixed pair for the tutorial, otherwise a roll for each table
    // entry, then a species if none came up, then perhaps a vehicle part and energy. Without
    // category data, find data or regular species the result is empty.
    CoreFramework::OrderedDictionary<std::string, FindData::TileData> FindSceneController::ChoosePossibleTracks()
    {
        CoreFramework::OrderedDictionary<std::string, FindData::TileData> chosen;
        if (!m_categoryData || !m_categoryData->m_findData || m_categoryData->m_regulars.empty()) return chosen;
        const FindData& data = *m_categoryData->m_findData;
        const std::vector<std::string>& regulars = m_categoryData->m_regulars;

        if (IsTrackingTutorial())
        {
            // Nothing is rolled here: the tutorial board holds the first regular species and the
            // premium entry, and nothing else.
            chosen[regulars.front()] = EntryOf(data, regulars.front());
            chosen[k_premium] = EntryOf(data, k_premium);
            return chosen;
        }

        // Each entry is rolled on its own, so all of them may pass, or none.
        for (const auto& [id, tile] : data.m_tilesTable)
            if (CoreFramework::RandomUtils::IsRandomSuccess(static_cast<int>(tile.m_chance))) chosen[id] = tile;

        const bool hasSpecies = std::any_of(chosen.begin(), chosen.end(), [this](const auto& entry) { return IsRegular(entry.first); });
        // A roll without any species would leave no animal to track, so one regular is added
        // whatever its chance.
        if (!hasSpecies)
        {
            const std::string& species = regulars[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(regulars.size())))];
            chosen[species] = EntryOf(data, species);
        }

        // Parts turn up only as long as the vehicle they are for is still locked.
        if (m_vehicleService && m_transactionService && !m_vehicleService->IsUnlocked(k_partsVehicle))
        {
            std::vector<CoreFramework::CurrencyItem> missing;
            // Costs already covered are left out, so the part drawn below is one the player still
            // lacks.
            for (const CoreFramework::CurrencyItem& cost : m_vehicleService->GetVehicleCosts(k_partsVehicle))
                if (CoreFramework::CurrencyItem needed = m_transactionService->GetNeededCurrency(cost); needed.m_value > 0) missing.push_back(needed);
            const float chance = m_gameSettingsService ? m_gameSettingsService->FindPartsChance() : 0.0f;
            if (!missing.empty() && CoreFramework::RandomUtils::IsRandomSuccess(chance))
            {
                const CoreFramework::CurrencyItem& part = missing[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(missing.size())))];
                // At most 2 tiles and no more than are still needed: lacking 5 gives 2, lacking 1
                // gives 1. Writing by id replaces an entry the table roll may have put there.
                chosen[part.m_currencyID] = FindData::TileData{100, std::min<int32_t>(2, part.m_value), 1};
            }
        }

        if (m_vehicleService && (m_vehicleService->IsUnlocked("Stargate") || m_vehicleService->IsUnlocked("Tiny")))
        {
            const float chance = m_gameSettingsService ? m_gameSettingsService->EnergyChance() : 0.0f;
            // The upper bound is excluded, as in the index draws above, so a success gives 2 to 4
            // tiles. A failure still gives 1: with either vehicle unlocked, energy is on every
            // board outside the tutorial.
            const int tiles = CoreFramework::RandomUtils::IsRandomSuccess(chance) ? Platform::Random::Range(2, 5) : 1;
            chosen[k_energy] = FindData::TileData{100, tiles, 3};
        }
        return chosen;
    }

    // Loads the tile set, waits, builds the board in one go and then shows its tiles one by one.
    // The callback runs only if the controller is still alive at the end.
    Platform::Routine FindSceneController::StaggerCreateTiles(std::function<void()> callback)
    {
        // The board may be left while it is being built: look the controller up again after every wait.
        std::weak_ptr<Controller> weak = weak_from_this();
        // The strong reference ends with this call, so the routine does not keep the controller
        // alive. The pointer returned holds good only up to the next wait, and a disposed
        // controller counts as gone.
        auto alive = [weak]() -> FindSceneController* {
            auto self = std::static_pointer_cast<FindSceneController>(weak.lock());
            return self && !self->IsDisposed() ? self.get() : nullptr;
        };

        FindSceneController* self = alive();
        if (!self || !self->m_categoryData) co_return;
        FindSceneView* view = self->m_view.Get();
        const std::string tileSetPath = CoreFramework::StringFormat::Format(k_tilePathFormat, self->m_categoryData->m_type);
        Platform::GameObject* tileSet = CoreFramework::ResourceUtils::LoadAndInstantiate(
            tileSetPath, view ? &view->GetGameObject() : nullptr, self->m_categoryData->m_type);
        TileSelector* selector = tileSet ? tileSet->GetComponent<TileSelector>() : nullptr;
        if (!selector) Platform::Log::Error("Track board: no tile set with its pictures at " + tileSetPath);
        // The set serves only as a source of sprites, so it is hidden; its selector is still read
        // after the wait.
        if (tileSet) tileSet->SetActive(false);
        self->m_tileSet = tileSet;
        if (view && selector) view->SetBackgroundSprite(selector->GetBackgroundSprite());
        co_await Platform::WaitForSeconds(k_tileSetWait);

        self = alive();
        if (!self) co_return;
        // Fetched again, since the view or the tile set may have gone during the wait. Without a
        // selector the board is built all the same, but its tiles get no cover or ground pictures.
        view = self->m_view.Get();
        selector = self->m_tileSet ? self->m_tileSet->GetComponent<TileSelector>() : nullptr;
        self->BuildBoard(selector);

        // Tile i shows at i × 0.5 / (n × n) s, on the frame that reaches its time: the
        // whole board within half a second whatever the frame rate.
        const int count = static_cast<int>(self->m_tiles.size());
        // A board of 5 by 5 gives 0.5 / 25 = 0.02 s per tile. With frames of 0.05 s, tile 0 shows
        // at once and tiles 1 and 2, due at 0.02 and 0.04, together on the next frame. The test
        // avoids a division by zero when no tile was made.
        const double delay = count > 0 ? k_appearTime / static_cast<double>(count) : 0.0;
        double elapsed = 0;
        for (int shown = 0; shown < count;)
        {
            self = alive();
            if (!self) co_return;
            // The small margin keeps a rounding error in the summed frame times from holding a
            // tile back for a frame. A tile that has gone is skipped but still counted, so the
            // loop ends.
            for (; shown < count && shown * delay <= elapsed + 1e-6; ++shown)
                if (TileComponent* tile = self->Tile(shown)) tile->Appear();
            co_await Platform::WaitForNextFrame{};
            elapsed += Platform::Time::DeltaTime();
        }
        // The loop also waits after its last tile, so the callback comes a frame later and the
        // controller has to be checked once more.
        if (alive() && callback) callback();
    }

    // Works in a fixed order: create the tiles, choose the entries, place them, then count what
    // was placed. The category data and its find data must be set, and the selector may be null.
    void FindSceneController::BuildBoard(TileSelector* selector)
    {
        FindSceneView* view = m_view.Get();
        const int size = m_categoryData->m_findData->m_size;
        m_tiles.clear();
        m_tiles.reserve(static_cast<size_t>(size * size));
        for (int i = 0; i < size * size; ++i)
        {
            Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(k_tileTemplate, "Tile_" + std::to_string(i));
            TileComponent* tile = object ? object->GetComponent<TileComponent>() : nullptr;
            if (!tile)
            {
                Platform::Log::Error(std::string("Track board: no tile template with its tile at ") + k_tileTemplate);
                if (object) Platform::Object::Destroy(object);
                // A missing template would fail for every tile, so the loop stops; placement then
                // works with the tiles made so far.
                break;
            }
            if (selector)
            {
                tile->SetCoverImage(selector->GetCoverSprite());
                tile->SetUncoveredImage(selector->GetUncoveredSprite());
            }
            // The neighbour search takes this index together with the board size, so it must
            // follow the order of creation.
            tile->SetIndex(i);
            if (view) view->AddTile(tile);
            m_tiles.emplace_back(tile);
        }

        m_selectedTiles = ChoosePossibleTracks();
        std::vector<std::string> placement;
        std::map<std::string, std::shared_ptr<Platform::Sprite>> prints;
        for (const auto& [id, entry] : m_selectedTiles)
        {
            prints[id] = PrintOf(id, IsRegular(id));
            // Writes each id once per tile, repeats side by side: entries of 3 and 1 tiles give A
            // A A B. The trail test below compares only with the previous id and depends on this.
            for (int n = 0; n < entry.m_tiles; ++n) placement.push_back(id);
        }

        // Placement: other entries at random, each species as a trail of neighbouring tiles.
        std::vector<TileComponent*> free;
        for (const auto& handle : m_tiles)
            if (TileComponent* tile = handle.Get()) free.push_back(tile);
        std::vector<TileComponent*> trail;
        std::string previous;
        TileComponent* last = nullptr;
        std::map<std::string, int> placed;
        for (const std::string& id : placement)
        {
            if (free.empty())
            {
                Platform::Log::Error("Track board of " + m_categoryData->m_id + ": no free tile left for " + id +
                                     "; its entries need more than " + std::to_string(size * size) + " tiles");
                break;
            }
            TileComponent* tile = nullptr;
            // The first tile of a species falls through to the random branch; only its repeats
            // look for a neighbour.
            if (IsRegular(id) && id == previous)
            {
                if (last) trail.push_back(last);
                // Searched from the newest tile backwards, so the trail grows at its end and
                // branches off an older tile only when the newer ones have no free neighbour.
                for (auto it = trail.rbegin(); it != trail.rend() && !tile; ++it)
                    tile = TakeRandom(free, TileComponentExtension::GetCrossSurroundings(free, size, (*it)->Index()));
                // The whole trail is boxed in, so the species goes on from any free tile, which
                // joins the trail on the next round.
                if (!tile) tile = TakeRandom(free, free);
            }
            else
            {
                // A new species must not grow out of the trail of the one before.
                if (IsRegular(id)) trail.clear();
                tile = TakeRandom(free, free);
            }
            // The tile cannot be null here: free was not empty, and the last resort in both
            // branches draws from all of it.
            tile->SetRevealImage(prints[id]);
            // The id is appended to the name, so Tile_7 becomes Tile_7 followed by the id; the
            // layout logged at the end reads it from there.
            tile->GetGameObject().SetName(tile->GetGameObject().GetName() + id);
            if (id == k_premium) m_premiumTile = tile;
            previous = id;
            last = tile;
            ++placed[id];
        }

        // Only what was placed counts, so that the board can still end.
        m_hidden = 0;
        const std::shared_ptr<Platform::Sprite> backing = selector ? selector->GetPrintSprite() : nullptr;
        for (auto& [id, entry] : m_selectedTiles)
        {
            // An id that never got a tile reads as 0 here, because the map creates the missing
            // count.
            entry.m_tiles = placed[id];
            // Mines keep their tiles but are left out of the hidden count and the track list, so
            // the player need not find them.
            if (id == k_mineTile) continue;
            m_hidden += entry.m_tiles;
            if (view) view->AddTrackItem(prints[id], backing, id, entry.m_tiles);
            m_foundAll[id] = false;
            m_uncovered[id] = 0;
        }
        if (view) view->SetTrackFeatured(FindLocalDirector::s_animalOfTheDay);

        // Where the prints lie, by tile name, for whoever plays the board from a script.
        std::string layout;
        for (const auto& handle : m_tiles)
            if (TileComponent* tile = handle.Get(); tile && !tile->Type().empty()) layout += " " + tile->GetGameObject().GetName();
        Platform::Log::Info("Track board of " + m_categoryData->m_id + ":" + layout);
    }
}
