#pragma once

#include "platform/notifications/Notifications.h"

#include <map>
#include <string>
#include <vector>

namespace Platform
{
    // The notification stand-in: it keeps channels and notifications in the
    // file k_stateFileName of the data folder (read at first use, written
    // after every change), so that what is pending survives a restart as on
    // a phone; a notification counts as delivered once the device clock has
    // reached its time. Every request is logged and appended to the file
    // k_recordFileName.
    class LocalNotifications : public Notifications
    {
    public:
        static constexpr const char* k_stateFileName = "notifications.json";
        static constexpr const char* k_recordFileName = "notifications.log";

        struct Entry
        {
            int id = 0;
            std::string channelId;
            DeviceNotification notification;
        };

        void RegisterChannel(const NotificationChannel& channel) override;
        int SendNotification(const DeviceNotification& notification, const std::string& channelId) override;
        NotificationStatus CheckStatus(int id) override;
        void CancelScheduled(int id) override;
        void CancelDisplayed(int id) override;
        void Cancel(int id) override;
        void CancelAll() override;

        // --- what the device holds, for tests ---
        // Scheduled and delivered ones, in the order they were sent.
        std::vector<Entry> All();
        // Those not yet fired.
        std::vector<Entry> Scheduled();
        std::vector<Entry> Delivered();
        const std::map<std::string, NotificationChannel>& Channels();
        // What was asked, oldest first ("Send 3 Breed 2024/01/01-10:00:00", "CancelScheduled 3", ...).
        const std::vector<std::string>& Requests() const { return m_requests; }

    private:
        void EnsureLoaded();
        void SaveState() const;
        void Record(const std::string& request);
        bool Remove(int id, NotificationStatus status);

        bool m_loaded = false;
        int m_nextId = 1;
        std::map<std::string, NotificationChannel> m_channels;
        std::vector<Entry> m_entries;
        std::vector<std::string> m_requests;
    };
}
