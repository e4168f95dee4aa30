/*
 * Holds the one notification platform the program uses. Install replaces or clears it and destroys
 * the previous one, so a reference from Instance must not be kept across it; Instance fills an
 * empty slot with a LocalNotifications.
 */
#include "platform/notifications/Notifications.h"

#include "platform/notifications/LocalNotifications.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<Notifications>& Installed()
        {
            static std::unique_ptr<Notifications> notifications;
            return notifications;
        }
    }

    Notifications& Notifications::Instance()
    {
        std::unique_ptr<Notifications>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalNotifications>();
        return *installed;
    }

    void Notifications::Install(std::unique_ptr<Notifications> notifications) { Installed() = std::move(notifications); }
}
