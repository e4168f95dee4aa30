#pragma once

#include "platform/core/DateTime.h"

#include <memory>
#include <string>

namespace Platform
{
    enum class NotificationStatus
    {
        // Neither scheduled nor shown: unknown, cancelled, or dismissed from the tray.
        Unknown,
        Scheduled,
        Delivered,
    };

    struct NotificationChannel
    {
        std::string id;
        std::string name;
        std::string description;
        // 0 (none) to 4 (high).
        int importance = 3;
    };

    struct DeviceNotification
    {
        std::string title;
        std::string text;
        std::string smallIcon;
        std::string largeIcon;
        // Device local time.
        DateTime fireTime;
    };

    // The device's notification platform: channels, notifications scheduled
    // for a local time, their status, and cancelling them. Pending
    // notifications outlive the program, as on a phone. Main thread only.
    class Notifications
    {
    public:
        virtual ~Notifications() = default;

        // Registering a channel id again replaces its settings.
        virtual void RegisterChannel(const NotificationChannel& channel) = 0;
        // Schedules the notification on a registered channel; the platform's
        // id of it (above 0), or 0 when the channel is not registered.
        virtual int SendNotification(const DeviceNotification& notification, const std::string& channelId) = 0;
        virtual NotificationStatus CheckStatus(int id) = 0;
        // A scheduled one that has not fired yet.
        virtual void CancelScheduled(int id) = 0;
        // A delivered one, from the notification tray.
        virtual void CancelDisplayed(int id) = 0;
        // Either.
        virtual void Cancel(int id) = 0;
        virtual void CancelAll() = 0;

        // The platform the program talks to; made on first use (LocalNotifications).
        static Notifications& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<Notifications> notifications);
    };
}
