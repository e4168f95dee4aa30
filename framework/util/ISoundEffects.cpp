/*
 * Plays an effect through the first of the global director's services, in index order, that
 * implements this interface, and drops the request when no such service can be reached.
 */
#include "framework/util/ISoundEffects.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"

namespace CoreFramework
{
    ISoundEffects* ISoundEffects::Find()
    {
        if (!GlobalDirector::HasInstance()) return nullptr;
        GlobalDirector* director = GlobalDirector::GetInstance();
        ServiceSupplier* services = director ? director->GetServiceSupplier() : nullptr;
        if (!services) return nullptr;
        for (size_t i = 0; i < services->Count(); ++i)
            if (auto* effects = dynamic_cast<ISoundEffects*>(services->At(i))) return effects;
        return nullptr;
    }

    void ISoundEffects::Play(const std::string& effectID)
    {
        // An empty id ends here, before the services are walked.
        if (effectID.empty()) return;
        if (ISoundEffects* effects = Find()) effects->PlaySFX(effectID);
    }
}
