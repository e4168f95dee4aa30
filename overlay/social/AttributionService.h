#pragma once

#include "framework/core/Service.h"

#include <string>

namespace DazudodarUvevoro
{
    // The deep-link and attribution platform, as far as the online core uses
    // it: the player's identity and the tutorial-completed event. The social
    // layer's referral links and share links extend this class.
    class AttributionService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AttributionService, "DazudodarUvevoro.AttributionService")

        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<AttributionService>(); }

        // Starts the deep-link session when deep linking is enabled.
        virtual void Initialise();
        // The attribution platform's user identity.
        virtual void SetID(const std::string& userID);
        // The platform's standard tutorial-completed event.
        virtual void LogCompleteTutorialEvent();

        const std::string& GetUserID() const { return m_userID; }
        int TutorialEventCount() const { return m_tutorialEvents; }

    protected:
        std::string m_userID;
        int m_tutorialEvents = 0;
    };
}
