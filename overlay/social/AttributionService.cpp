#include "overlay/social/AttributionService.h"

#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    void AttributionService::Initialise() {}

    void AttributionService::SetID(const std::string& userID)
    {
        m_userID = userID;
        Platform::Log::Info("Attribution: user " + userID);
    }

    void AttributionService::LogCompleteTutorialEvent()
    {
        ++m_tutorialEvents;
        Platform::Log::Info("Attribution: tutorial completed");
    }
}
