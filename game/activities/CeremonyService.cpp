#include "game/activities/CeremonyService.h"

#include "framework/core/Director.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/RescueLocalDirector.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/VehicleService.h"
#include "overlay/core/SceneIdentifiers.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::StringFormat;
    using DazudodarUvevoro::SceneIdentifiers;


    void CeremonyService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_vehicleService = CoreFramework::FindService<VehicleService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
    }

    void CeremonyService::OnUnregister()
    {
        m_sceneService = nullptr;
        m_vehicleService = nullptr;
        m_categoryService = nullptr;
    }

    void CeremonyService::StartRescueTrip(const CategoryData& category) { StartFieldTrip(category, GetRescueScene(category)); }

    void CeremonyService::StartEstimateTrip(const CategoryData& category) { StartFieldTrip(category, SceneIdentifiers::k_murro); }

    void CeremonyService::StartRescueTripImmediate(const CategoryData& category) { StartTripImmediate(category, GetRescueScene(category)); }

    void CeremonyService::StartEstimateTripImmediate(const CategoryData& category) { StartTripImmediate(category, SceneIdentifiers::k_murro); }

    void CeremonyService::StartFieldTrip(const CategoryData& category, const std::string& nextScene)
    {
        FindLocalDirector::s_categoryID = category.m_id;
        FindLocalDirector::s_nextSceneID = nextScene;
        // A trip started again from the track board keeps the first trip's way back.
        const std::string active = m_sceneService ? m_sceneService->GetActiveScene() : std::string();
        if (active != SceneIdentifiers::k_find)
        {
            const std::string exit = active == SceneIdentifiers::k_enclosure ? SceneIdentifiers::k_enclosure : "";
            FindLocalDirector::s_exitSceneID = exit;
            RescueLocalDirector::s_exitSceneID = exit;
        }
        SetBackground(category.m_type);
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_find;
        // An estimate may set out before its vehicle is owned: that plays level 0.
        const int32_t level = m_vehicleService ? std::max(0, m_vehicleService->GetVehicleLevel(category.m_vehicle)) : 0;
        CeremonyLocalDirector::s_ceremonyID = StringFormat::Format(k_fieldTripFormat, category.m_vehicle, level);
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_ceremony);
    }

    void CeremonyService::StartTripImmediate(const CategoryData& category, const std::string& nextScene)
    {
        FindLocalDirector::s_categoryID = category.m_id;
        FindLocalDirector::s_nextSceneID = nextScene;
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_find);
    }

    std::string CeremonyService::GetRescueScene(const CategoryData& category) const
    {
        return m_categoryService ? m_categoryService->GetRescueGameID(category) : std::string(SceneIdentifiers::k_tag);
    }

    void CeremonyService::SetBackground(const std::string& type)
    {
        // A later start before the ceremony scene has read the hand-over replaces the entry.
        CeremonyLocalDirector::s_entityPaths[k_keyBackground] = StringFormat::Format(k_backgroundFormat, type);
    }
}
