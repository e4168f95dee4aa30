#pragma once

#include "framework/core/Service.h"

#include <string>

namespace CoreFramework
{
    class SceneService;
}

namespace Murro
{
    class CategoryData;
    class CategoryService;
    class VehicleService;

    // The one way into the game's celebration cut-scenes. Each start writes
    // the hand-over fields of the scene after the ceremony and of the
    // ceremony scene, then switches to "Ceremony"; the immediate trip starts
    // skip the ceremony and open the track board at once. The service keeps
    // nothing itself: the hand-over lives in the scene directors' statics.
    //
    // Built so far: the field-trip starts.
    //
    // Main thread only.
    class CeremonyService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(CeremonyService, "Murro.CeremonyService")

        static constexpr const char* k_keyBackground = "Background";
        static constexpr const char* k_backgroundFormat = "Templates/Backgrounds/{0}";
        static constexpr const char* k_fieldTripFormat = "FieldTrip{0}{1}";

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // A paid rescue trip: the trip ceremony, then the track board, then
        // the rescue activity the enclosure service picks.
        void StartRescueTrip(const CategoryData& category);
        // A paid estimate trip: as the rescue trip, with the count ("Murro") after the track board.
        void StartEstimateTrip(const CategoryData& category);
        // A paid retry: straight to the track board, the exit left as it was.
        void StartRescueTripImmediate(const CategoryData& category);
        void StartEstimateTripImmediate(const CategoryData& category);

    private:
        void StartFieldTrip(const CategoryData& category, const std::string& nextScene);
        void StartTripImmediate(const CategoryData& category, const std::string& nextScene);
        std::string GetRescueScene(const CategoryData& category) const;
        static void SetBackground(const std::string& type);

        CoreFramework::SceneService* m_sceneService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        CategoryService* m_categoryService = nullptr;
    };
}
