#pragma once

#include "framework/core/Service.h"

#include <string>

namespace CoreFramework
{
    class SceneService;
}

namespace Murro
{
    class AnimalData;
    class AnimalService;
    class CategoryData;
    class CategoryService;
    class GameSettingsService;
    class VehicleService;

    // The one way into the game's celebration cut-scenes. Each start writes
    // the hand-over fields of the scene after the ceremony and of the
    // ceremony scene, then switches to "Ceremony"; the immediate trip starts
    // skip the ceremony and open the track board at once. The service keeps
    // nothing itself: the hand-over lives in the scene directors' statics.
    //
    // A start made before an earlier one's ceremony scene has read the
    // hand-over replaces the earlier entries of the tables.
    //
    // Main thread only.
    class CeremonyService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(CeremonyService, "Murro.CeremonyService")

        // Slot keys of the hand-over tables; the ceremony templates name their holders by them.
        static constexpr const char* k_keyAnimal = "Animal";
        static constexpr const char* k_keyBaby = "Baby";
        static constexpr const char* k_keyBackground = "Background";
        static constexpr const char* k_keyAnimal1 = "Animal1";
        static constexpr const char* k_keyAnimal2 = "Animal2";
        static constexpr const char* k_keyAnimal3 = "Animal3";
        static constexpr const char* k_keyAnimal4 = "Animal4";

        static constexpr const char* k_backgroundFormat = "Prefabs/Backgrounds/{0}";
        static constexpr const char* k_animalFormat = "Prefabs/Animals/{0}";
        static constexpr const char* k_babyFormat = "Prefabs/Babies/{0}";

        // Ceremony ids.
        static constexpr const char* k_opening = "Opening";
        static constexpr const char* k_openingUnderwater = "OpeningUnderwater";
        static constexpr const char* k_fieldTripFormat = "FieldTrip{0}{1}";
        static constexpr const char* k_rescueFormat = "Rescue{0}";
        static constexpr const char* k_birthFormat = "Birth{0}{1}";
        static constexpr const char* k_incubate = "Incubate";
        static constexpr const char* k_mythical = "Mythical";
        static constexpr const char* k_releaseFormat = "Release{0}";
        static constexpr const char* k_releaseExtinct = "ReleaseExtinct";
        static constexpr const char* k_zanyFormat = "Zany{0}";

        // Variants of each ceremony, drawn uniformly from 1.
        static constexpr int k_rescueCount = 3;
        static constexpr int k_birthCount = 3;
        static constexpr int k_releaseCount = 3;
        static constexpr int k_zanyCount = 4;

        static constexpr float k_zanyPitch = 2.0f;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The opening of a newly built enclosure, then the enclosure.
        void StartNewEnclosure(const CategoryData& category);
        // A paid rescue trip: the trip ceremony, then the track board, then
        // the rescue activity the enclosure service picks.
        void StartRescueTrip(const CategoryData& category);
        // A paid estimate trip: as the rescue trip, with the count ("Murro") after the track board.
        void StartEstimateTrip(const CategoryData& category);
        // A paid retry: straight to the track board, the exit left as it was.
        void StartRescueTripImmediate(const CategoryData& category);
        void StartEstimateTripImmediate(const CategoryData& category);
        // A rescued animal (already granted) arrives in its enclosure.
        void StartRescue(const CategoryData& category, const std::string& animalID);
        // A baby delivered from the breeding hut.
        void StartBirth(const CategoryData& category, const AnimalData& animal);
        // A baby hatched in the incubator: the birth's hand-over with the "Incubate" ceremony.
        void StartIncubate(const CategoryData& category, const AnimalData& animal);
        // An enclosed animal turned mythical; the definition is the form before the upgrade.
        void StartMythical(const CategoryData& category, const AnimalData& animal);
        // A raised baby released into the wild (the release already counted).
        void StartRelease(const CategoryData& category, const AnimalData& animal);
        // The animal of the day, then the park map.
        void StartZany(const AnimalData& animal);

        // Fill the hand-over tables of one slot.
        static void SetAnimal(const AnimalData& animal);
        static void SetBaby(const AnimalData& animal);
        static void SetBackground(const std::string& type);

    private:
        enum class ShareKind { Rescue, Baby, Special, Release };

        void StartFieldTrip(const CategoryData& category, const std::string& nextScene);
        void StartTripImmediate(const CategoryData& category, const std::string& nextScene);
        std::string GetRescueScene(const CategoryData& category) const;
        // The share content of the kind when the species is in the remote share list; none otherwise.
        void SetShareData(ShareKind kind, const std::string& animalID) const;
        void SwitchToCeremony();

        CoreFramework::SceneService* m_sceneService = nullptr;
        AnimalService* m_animalService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
    };
}
