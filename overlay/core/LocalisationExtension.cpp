/*
 * Forwards each lookup to the LocalisationService found at that moment, choosing between its
 * one-category, all-categories and random forms.
 */
#include "overlay/core/LocalisationExtension.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/LocalisationService.h"

namespace DazudodarUvevoro
{
    LocalisationService* LocalisationExtension::Service()
    {
        return CoreFramework::GlobalDirector::FindService<LocalisationService>();
    }

    std::string LocalisationExtension::LookUp(std::string_view category, std::string_view key, bool inCategory)
    {
        LocalisationService* service = Service();
        if (!service) return std::string(key);
        // An empty category falls through to the search of all categories, so Localise(key, "")
        // asks the same as Localise(key).
        if (inCategory && !category.empty()) return service->GetText(std::string(category), std::string(key));
        return service->GetText(std::string(key));
    }

    std::string LocalisationExtension::LookUpRandom(std::string_view category, std::string_view baseKey)
    {
        LocalisationService* service = Service();
        if (!service) return std::string(baseKey);
        return service->GetRandomText(std::string(category), std::string(baseKey));
    }
}
