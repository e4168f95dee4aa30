#pragma once

#include "framework/core/Service.h"

#include <string>

namespace DazudodarUvevoro
{
    // The service of the achievements of the running game: definitions, progress
    // and the points they pay. For now it takes part in the service lifecycle
    // only, so that the global director can register it and callers can look it
    // up, and keeps the popup id of its unlock toast, which the game sets.
    class AchievementService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AchievementService, "DazudodarUvevoro.AchievementService")

        static constexpr const char* k_defaultToastID = "ToastAchievement";

        const std::string& GetToastID() const { return m_toastID; }
        void SetToastID(const std::string& toastID) { m_toastID = toastID; }

    private:
        std::string m_toastID = k_defaultToastID;
    };
}
