#pragma once

#include "platform/engine/Component.h"

namespace Murro
{
    // Removes its object once its seconds of scaled time are up (the
    // scene's small effects).
    class TimedLife : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TimedLife, "Murro.TimedLife")

        float m_seconds = 1;

    protected:
        void Update() override;

    private:
        float m_elapsed = 0;
    };
}
