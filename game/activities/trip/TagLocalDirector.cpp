/*
 * Connects the tag scene to its controller: it hands the stored view to a new TagController and
 * rejects categories whose tag data cannot give a valid number of animals.
 */
#include "game/activities/trip/TagLocalDirector.h"

#include "game/activities/trip/TagController.h"
#include "game/activities/trip/TagView.h"
#include "game/activities/trip/TripScenery.h"
#include "game/model/CategoryData.h"

namespace Murro
{
    void TagLocalDirector::RegisterScene() { TripScenery::RegisterTagScene(); }

    void TagLocalDirector::SetView(TagView* view) { m_view = view; }

    std::shared_ptr<RescueController> TagLocalDirector::CreateController(std::shared_ptr<CameraController> cameraController)
    {
        TagView* view = m_view.Get();
        // SetView has to come first; without a live view no controller is made.
        if (!view) return nullptr;
        return CoreFramework::Controller::Create<TagController>(this, view, std::move(cameraController));
    }

    std::string TagLocalDirector::CheckCategory(const CategoryData& categoryData) const
    {
        // Returns the reason for a rejection, or an empty string when the category is usable. A
        // range of 1 to 201 passes, since at most 200 can be drawn; 1 to 202 is refused, and so is
        // 5 to 5, which holds no value.
        if (!categoryData.m_tagData) return "no TagData";
        if (!categoryData.m_tagData->m_hasTargets) return "TagData without Targets";
        const CoreFramework::RangeInteger& targets = categoryData.m_tagData->TargetRange();
        // Drawn with the upper bound excluded: at least one animal, at most the limit.
        if (targets.Upper() <= targets.Lower() || targets.Lower() < 1 || targets.Upper() - 1 > k_maxAnimals)
            return "TagData targets " + targets.ToString() + " out of bounds";
        return {};
    }
}
