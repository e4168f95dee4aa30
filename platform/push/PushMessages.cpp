/*
 * Keeps the installed push platform in a function-local static, which is constructed on first use.
 */
#include "platform/push/PushMessages.h"

#include "platform/push/LocalPushMessages.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<PushMessages>& Installed()
        {
            static std::unique_ptr<PushMessages> pushMessages;
            return pushMessages;
        }
    }

    PushMessages& PushMessages::Instance()
    {
        std::unique_ptr<PushMessages>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalPushMessages>();
        return *installed;
    }

    // Destroys the previous platform, so references from Instance end here.
    void PushMessages::Install(std::unique_ptr<PushMessages> pushMessages) { Installed() = std::move(pushMessages); }
}
