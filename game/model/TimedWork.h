#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Murro
{
    // The clock arithmetic that the breeding hut, the incubator and the
    // drilling site share; each model says what "occupied" means for it.
    class TimedWork
    {
    public:
        TimedWork() = delete;

        static bool IsDone(bool occupied, Platform::DateTime endDate) { return occupied && endDate <= Platform::Time::Now(); }

        static Platform::TimeSpan GetTimeLeft(bool occupied, Platform::DateTime endDate)
        {
            if (!occupied || IsDone(occupied, endDate)) return Platform::TimeSpan::Zero();
            return endDate - Platform::Time::Now();
        }

        // 0 when free, 1 when done, else the share of the work's time that
        // has passed. Work whose start is not before its end (dates written
        // by hand, a clock set back) counts as not started rather than
        // dividing by nothing.
        static float GetProgress(bool occupied, Platform::DateTime startDate, Platform::DateTime endDate)
        {
            if (!occupied) return 0.0f;
            if (IsDone(occupied, endDate)) return 1.0f;
            const float total = static_cast<float>((endDate - startDate).TotalSeconds());
            if (!(total > 0.0f)) return 0.0f;
            const float left = static_cast<float>(GetTimeLeft(occupied, endDate).TotalSeconds());
            return std::clamp((total - left) / total, 0.0f, 1.0f);
        }
    };
}
