#pragma once

#include "platform/push/PushMessages.h"

#include <string>
#include <vector>

namespace Platform
{
    // What the back-end does for the push stand-in: it keeps the pushes sent
    // to a device token until the device holding the token takes them. The
    // local back-end is one; the stand-in asks it unless told otherwise.
    class PushRelay
    {
    public:
        virtual ~PushRelay() = default;
        // The pushes waiting for the token, oldest first; taking them removes them.
        virtual std::vector<PushMessage> TakePushes(const std::string& token) = 0;
    };
}
