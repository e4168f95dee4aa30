/*
 * Holds the program's single DeepLinks object in a function-local static: Instance fills an empty
 * slot with a LocalDeepLinks, and Install destroys the previous object, which ends references
 * taken from it earlier.
 */
#include "platform/attribution/DeepLinks.h"

#include "platform/attribution/LocalDeepLinks.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<DeepLinks>& Installed()
        {
            static std::unique_ptr<DeepLinks> deepLinks;
            return deepLinks;
        }
    }

    DeepLinks& DeepLinks::Instance()
    {
        std::unique_ptr<DeepLinks>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalDeepLinks>();
        return *installed;
    }

    void DeepLinks::Install(std::unique_ptr<DeepLinks> deepLinks) { Installed() = std::move(deepLinks); }
}
