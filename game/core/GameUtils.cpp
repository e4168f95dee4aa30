/*
 * Turns ids into loaded pictures and mood lights, and a score into a rating and a place within it.
 * The picture getters choose a path format and, where needed, the regular or mythical form of the
 * id, then go through GetSprite, which refuses an unsafe id before it formats and loads. Mood
 * lights make the same check on their own. The two score functions share the header's tables,
 * which are indexed by the same rating number, so GetZooRanking expects the index that
 * GetZooRatingIndex gave for the same score.
 */
#include "game/core/GameUtils.h"

#include "framework/remote/ResourceUtils.h"
#include "framework/util/StringFormat.h"
#include "game/model/AnimalData.h"
#include "game/model/CategoryData.h"
#include "platform/core/Log.h"
#include "platform/image/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    using CoreFramework::ResourceUtils;
    using CoreFramework::StringFormat;

    // Two dots in a row are refused anywhere in the id, so "a..b" fails as well; a single dot
    // passes.
    bool GameUtils::IsSafeID(std::string_view spriteID)
    {
        return !spriteID.empty() && spriteID.find('/') == std::string_view::npos && spriteID.find('\\') == std::string_view::npos &&
               spriteID.find("..") == std::string_view::npos;
    }

    std::shared_ptr<Platform::Sprite> GameUtils::GetSprite(const std::string& pathFormat, const std::string& spriteID)
    {
        if (!IsSafeID(spriteID))
        {
            Platform::Log::Warning("No picture for the id '" + spriteID + "': an id names a picture, not a path");
            return nullptr;
        }
        return ResourceUtils::Load<Platform::Sprite>(StringFormat::Format(pathFormat, spriteID));
    }

    std::shared_ptr<Platform::Sprite> GameUtils::GetAnimalSprite(const std::string& animalID) { return GetSprite(k_animalPath, animalID); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetRegularSprite(const std::string& animalID)
    {
        return GetAnimalSprite(AnimalData::GetRegularID(animalID));
    }

    std::shared_ptr<Platform::Sprite> GameUtils::GetMythicalSprite(const std::string& animalID)
    {
        return GetAnimalSprite(AnimalData::GetMythicalID(animalID));
    }

    std::shared_ptr<Platform::Sprite> GameUtils::GetBabySprite(const std::string& animalID) { return GetSprite(k_babyPath, AnimalData::GetRegularID(animalID)); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetPettingSprite(const std::string& animalID) { return GetSprite(k_pettingPath, animalID); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetPrintSprite(const std::string& animalID) { return GetSprite(k_printPath, AnimalData::GetRegularID(animalID)); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetCurrencySprite(const std::string& currencyID) { return GetSprite(k_printPath, currencyID); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetEndangeredSprite(const std::string& endangeredType) { return GetSprite(k_badgePath, endangeredType); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetBannerSprite(const std::string& animalID) { return GetSprite(k_bannerPath, AnimalData::GetRegularID(animalID)); }

    // An empty id shows why the check comes before formatting: with level 2 it would become "2",
    // which GetSprite would accept. The refused id still goes to GetSprite, which logs it and
    // returns null.
    std::shared_ptr<Platform::Sprite> GameUtils::GetVehicleSprite(const std::string& vehicleID, int32_t level)
    {
        // The vehicle id is checked on its own: the level is a number the game made.
        if (!IsSafeID(vehicleID)) return GetSprite(k_vehiclePath, vehicleID);
        return GetSprite(k_vehiclePath, StringFormat::Format(k_vehicleFormat, vehicleID, level));
    }

    std::shared_ptr<Platform::Sprite> GameUtils::GetBackgroundSprite(const std::string& theme) { return GetSprite(k_backgroundPath, theme); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetChallengeSprite(const std::string& challengeType) { return GetSprite(k_challengePath, challengeType); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetSpeakerSprite(const std::string& speakerID) { return GetSprite(k_speakerPath, speakerID); }

    std::shared_ptr<Platform::Sprite> GameUtils::GetIconSprite(const std::string& iconID) { return GetSprite(k_iconPath, iconID); }

    Platform::GameObject* GameUtils::CreateMoodlight(const CategoryData& categoryData, Platform::GameObject* parent)
    {
        if (categoryData.m_moodlight.empty()) return nullptr;
        return CreateMoodlight(categoryData.m_moodlight, parent);
    }

    Platform::GameObject* GameUtils::CreateMoodlight(const std::string& moodID, Platform::GameObject* parent)
    {
        if (!IsSafeID(moodID))
        {
            Platform::Log::Warning("No mood light for the id '" + moodID + "': an id names a template, not a path");
            return nullptr;
        }
        return ResourceUtils::LoadAndInstantiate(StringFormat::Format(k_moodlightPath, moodID), parent);
    }

    bool GameUtils::IsFree(const std::vector<CoreFramework::CurrencyItem>& costs)
    {
        return std::all_of(costs.begin(), costs.end(), [](const CoreFramework::CurrencyItem& cost) { return cost.IsFree(); });
    }

    int32_t GameUtils::GetZooRatingIndex(int32_t score)
    {
        // The search runs from the highest threshold down, so the first one met is the right one:
        // 12000 misses 100000, 40000 and 20000, meets 10000 and gives rating 2. The index is
        // signed so that the loop can end below 0.
        for (int32_t rating = static_cast<int32_t>(k_ratingThresholds.size()) - 1; rating >= 0; --rating)
            if (score >= k_ratingThresholds[static_cast<size_t>(rating)]) return rating;
        return -1;
    }

    int32_t GameUtils::GetZooRanking(int32_t ratingIndex, int32_t score)
    {
        if (ratingIndex < 0 || ratingIndex >= static_cast<int32_t>(k_rankingPlaces.size())) return 0;
        const size_t rating = static_cast<size_t>(ratingIndex);
        const int32_t places = k_rankingPlaces[rating];
        const int32_t low = k_ratingThresholds[rating];
        // The last rating has no next threshold, so k_maximumScore closes it: at rating 5 a score
        // of 175000 is halfway from 100000 to 250000, which gives place 50 of 100.
        const int32_t high = rating + 1 < k_ratingThresholds.size() ? k_ratingThresholds[rating + 1] : k_maximumScore;
        // The subtraction is done in 64 bits, so a very low score cannot overflow it.
        const float progress = static_cast<float>(score - static_cast<int64_t>(low)) / static_cast<float>(high - low);
        const float ranking = std::floor(static_cast<float>(places) - progress * static_cast<float>(places));
        // Just under the next threshold the floor reaches 0, as for 19999 in rating 2 (500 -
        // 499.95), and a score beyond the rating's range would give a place outside the table. The
        // clamp keeps both between 1 and the last place.
        return static_cast<int32_t>(std::clamp(ranking, 1.0f, static_cast<float>(places)));
    }
}
