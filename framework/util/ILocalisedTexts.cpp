/*
 * Resolves a text by walking the global director's services in index order until one implements
 * this interface. Each lookup walks again and keeps no pointer, so a service that has gone cannot
 * be used later.
 */
#include "framework/util/ILocalisedTexts.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/ServiceSupplier.h"

namespace CoreFramework
{
    ILocalisedTexts* ILocalisedTexts::Find()
    {
        // Never creates a director, nor complains of a missing one: texts answer their keys then.
        if (!GlobalDirector::HasInstance()) return nullptr;
        GlobalDirector* director = GlobalDirector::GetInstance();
        ServiceSupplier* services = director ? director->GetServiceSupplier() : nullptr;
        if (!services) return nullptr;
        // A service of another type, or a null entry, casts to null and is passed over.
        for (size_t i = 0; i < services->Count(); ++i)
            if (auto* texts = dynamic_cast<ILocalisedTexts*>(services->At(i))) return texts;
        return nullptr;
    }

    std::string ILocalisedTexts::Lookup(const std::string& category, const std::string& key)
    {
        ILocalisedTexts* texts = Find();
        return texts ? texts->GetText(category, key) : key;
    }
}
