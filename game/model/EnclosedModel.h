#pragma once

#include "platform/core/DateTime.h"

#include <cstdint>
#include <map>
#include <string>

namespace Murro
{
    // One adult in its enclosure, at run time only: enclosed models are made
    // anew from the species' count after every start, each with a running
    // index that is unique within the run. Main thread only.
    class EnclosedModel
    {
    public:
        explicit EnclosedModel(std::string animalID);
        EnclosedModel(const EnclosedModel&) = delete;
        EnclosedModel& operator=(const EnclosedModel&) = delete;

        // When each adult last bred, by running index; only this run's dates.
        static std::map<int32_t, Platform::DateTime> s_lastBred;
        // The next running index.
        static int32_t s_currentIndex;

        std::string m_animalID;
        int32_t m_index = 0;
        bool m_tired = false;
    };
}
