#pragma once

#include "overlay/social/NotificationCategories.h"
#include "platform/core/DateTime.h"

#include <string>

namespace DazudodarUvevoro
{
    // One request for a device notification.
    class LocalNotificationData
    {
    public:
        std::string m_type = NotificationCategories::k_app;
        // From now to the fire time.
        Platform::TimeSpan m_delay;
        std::string m_title;
        std::string m_message;
        // The small icon's name.
        std::string m_icon = NotificationIcons::k_game;
        // Schedule only when no pending notification of the type fires later.
        bool m_onlyIfLater = false;
        // Cancel every pending notification of the type first.
        bool m_cancelPrevious = false;
    };
}
