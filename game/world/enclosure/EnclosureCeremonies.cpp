/*
 * Turns a ceremony for a birth, hatching, mythical form or release into a visit to the animal's
 * enclosure. For an arrival, the animal's id and whether it is a baby are left in static fields of
 * EnclosureLocalDirector, then the category service is asked to visit the category. A release
 * makes the visit alone and leaves those fields as they are.
 */
#include "game/world/enclosure/EnclosureCeremonies.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/AnimalData.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/EnclosureLocalDirector.h"
#include "platform/core/Log.h"

namespace Murro
{
    namespace
    {
        // Until the ceremony scenes can play these, the arrival is handed
        // straight to the enclosure, which celebrates it itself.
        void Arrive(const CategoryData& category, const std::string& animalID, bool baby)
        {
            auto* categories = CoreFramework::GlobalDirector::HasInstance()
                                   ? CoreFramework::FindService<CategoryService>(CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier())
                                   : nullptr;
            if (!categories)
            {
                Platform::Log::Warning("Enclosure ceremony: no enclosure rules for '" + category.m_id + "'");
                // Leaves before the static fields are touched, so no arrival is left waiting for a
                // visit that did not start.
                return;
            }
            // Both fields are written before the visit is requested, so they are in place whenever
            // the enclosure comes to read them. They hold one arrival; a second one overwrites the
            // first.
            EnclosureLocalDirector::s_newAnimalID = animalID;
            EnclosureLocalDirector::s_newBaby = baby;
            categories->VisitCategory(category.m_id);
        }
    }

    void EnclosureCeremonies::StartBirth(const CategoryData& category, const AnimalData& animal) { Arrive(category, animal.m_id, true); }
    void EnclosureCeremonies::StartIncubate(const CategoryData& category, const AnimalData& animal) { Arrive(category, animal.m_id, true); }
    void EnclosureCeremonies::StartMythical(const CategoryData& category, const AnimalData& animal)
    {
        // The mythical form has an id of its own, derived from the base animal's, and arrives as
        // an adult.
        Arrive(category, AnimalData::GetMythicalID(animal.m_id), false);
    }
    void EnclosureCeremonies::StartRelease(const CategoryData& category, const AnimalData& /*animal*/)
    {
        auto* categories = CoreFramework::GlobalDirector::HasInstance()
                               ? CoreFramework::FindService<CategoryService>(CoreFramework::GlobalDirector::GetInstance()->GetServiceSupplier())
                               : nullptr;
        // Nobody arrives, so there is nothing to announce; without the service the player simply
        // stays.
        if (categories) categories->VisitCategory(category.m_id);
    }
}
