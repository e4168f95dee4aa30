#pragma once

#include "framework/data/CurrencyItem.h"
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
}

namespace Murro
{
    class CategoryData;

    // The park's shared toolbox: packaged pictures by id, an enclosure's
    // mood light, the free-cost test, and the zoo's rating and ranking by
    // its score. No state beyond its tables.
    class GameUtils
    {
    public:
        GameUtils() = delete;

        static constexpr const char* k_animalPath = "Images/Animals/{0}";
        static constexpr const char* k_babyPath = "Images/Babies/{0}";
        static constexpr const char* k_pettingPath = "Images/Petting/{0}";
        static constexpr const char* k_printPath = "Images/Prints/{0}";
        static constexpr const char* k_badgePath = "Images/Badges/{0}";
        static constexpr const char* k_bannerPath = "Images/Banners/{0}";
        static constexpr const char* k_challengePath = "Images/Events/{0}";
        static constexpr const char* k_backgroundPath = "Images/Backgrounds/{0}";
        static constexpr const char* k_speakerPath = "Images/Speakers/PopUp{0}";
        static constexpr const char* k_iconPath = "Images/Icons/{0}";
        static constexpr const char* k_moodlightPath = "Prefabs/Moodlight/{0}";
        static constexpr const char* k_vehicleFormat = "{0}{1}";
        static constexpr const char* k_vehiclePath = "Images/Vehicles/{0}";

        // Every third visitor of a scene starts standing still.
        static constexpr int32_t k_stillCharacter = 3;
        // White with no alpha: what fade-outs fade to.
        static constexpr Platform::Color k_transparent{1.0f, 1.0f, 1.0f, 0.0f};
        // The lowest score of each rating, from rating 0 to 5.
        static constexpr std::array<int32_t, 6> k_ratingThresholds = {0, 4000, 10000, 20000, 40000, 100000};
        // The score that stands for the top of the last rating.
        static constexpr int32_t k_maximumScore = 250000;
        // Ranking places within each rating.
        static constexpr std::array<int32_t, 6> k_rankingPlaces = {500, 500, 500, 500, 200, 100};

        // The packaged picture at the path filled with the id; none when
        // there is none, or when the id could leave the picture's folder (it
        // holds "/", "\\" or "..", or is empty): ids come from downloads and
        // device files.
        static std::shared_ptr<Platform::Sprite> GetSprite(const std::string& pathFormat, const std::string& spriteID);
        // Whether an id may become part of a picture path.
        static bool IsSafeID(std::string_view spriteID);

        // The id unchanged: mythical forms have pictures of their own.
        static std::shared_ptr<Platform::Sprite> GetAnimalSprite(const std::string& animalID);
        static std::shared_ptr<Platform::Sprite> GetRegularSprite(const std::string& animalID);
        static std::shared_ptr<Platform::Sprite> GetMythicalSprite(const std::string& animalID);
        // By the regular id.
        static std::shared_ptr<Platform::Sprite> GetBabySprite(const std::string& animalID);
        static std::shared_ptr<Platform::Sprite> GetPettingSprite(const std::string& animalID);
        // By the regular id.
        static std::shared_ptr<Platform::Sprite> GetPrintSprite(const std::string& animalID);
        // Currency pictures live beside the prints.
        static std::shared_ptr<Platform::Sprite> GetCurrencySprite(const std::string& currencyID);
        // The badge of a conservation status.
        static std::shared_ptr<Platform::Sprite> GetEndangeredSprite(const std::string& endangeredType);
        // By the regular id of a banner or species.
        static std::shared_ptr<Platform::Sprite> GetBannerSprite(const std::string& animalID);
        // The vehicle id followed by the level: "Sea" at level 2 is "Images/Vehicles/Sea2".
        static std::shared_ptr<Platform::Sprite> GetVehicleSprite(const std::string& vehicleID, int32_t level);
        static std::shared_ptr<Platform::Sprite> GetBackgroundSprite(const std::string& theme);
        static std::shared_ptr<Platform::Sprite> GetChallengeSprite(const std::string& challengeType);
        static std::shared_ptr<Platform::Sprite> GetSpeakerSprite(const std::string& speakerID);
        // The interface's small pictures ("Padlock").
        static std::shared_ptr<Platform::Sprite> GetIconSprite(const std::string& iconID);

        // The enclosure's mood light under the parent; none when it has none.
        static Platform::GameObject* CreateMoodlight(const CategoryData& categoryData, Platform::GameObject* parent);
        static Platform::GameObject* CreateMoodlight(const std::string& moodID, Platform::GameObject* parent);

        // Every cost is free (no currency or an amount of 0); so is no cost at all.
        static bool IsFree(const std::vector<CoreFramework::CurrencyItem>& costs);

        // The rating (0 to 5) of a score; -1 for a negative score.
        static int32_t GetZooRatingIndex(int32_t score);
        // The place within the rating, counted from the top: the last place
        // on entering the rating, 1 at the next threshold. A rating outside
        // 0 to 5 has no places and answers 0.
        static int32_t GetZooRanking(int32_t ratingIndex, int32_t score);
    };
}
