#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/social/LocalNotificationData.h"
#include "platform/core/DateTime.h"

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class LocalisationService;

    // Schedules device notifications, one device channel per type, and keeps
    // in its save file which notifications of each type are pending, so that
    // a type can be cancelled as a whole in a later run; notifications whose
    // time has passed are dropped when the file is read.
    //
    // Main thread only.
    class LocalNotificationService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(LocalNotificationService, "DazudodarUvevoro.LocalNotificationService")

        static constexpr const char* k_notificationDescription = "Game notifications";
        static constexpr int k_channelImportance = 4;

        // One pending notification: the platform's id and its fire time (local).
        class NotificationModel : public CoreFramework::Json::ISerializable
        {
        public:
            static constexpr const char* k_keyID = "ID";
            static constexpr const char* k_keyDate = "Date";

            // {"ID", "Date"}.
            CoreFramework::Json::JsonValue Serialize() const override;
            // "ID" 0 and the smallest date when absent; the wrong kind throws the JSON layer's error.
            void Deserialize(const CoreFramework::Json::JsonValue& data) override;

            int m_id = 0;
            Platform::DateTime m_fireDate = Platform::DateTime::MinValue();
        };

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // Each answers the id of the notification it scheduled, 0 when none
        // was (a later one of the type wanted, or a channel the device refused).
        int ScheduleNotification(const LocalNotificationData& notificationData);
        int ScheduleNotification(const std::string& type, Platform::TimeSpan delay, const std::string& title, const std::string& message,
                                  const std::string& icon = NotificationIcons::k_game);
        void ScheduleAppNotification(Platform::TimeSpan delay, const std::string& title, const std::string& message,
                                     const std::string& icon = NotificationIcons::k_game);
        void ScheduleOfferNotification(Platform::TimeSpan delay, const std::string& title, const std::string& message,
                                       const std::string& icon = NotificationIcons::k_game);
        // Every pending notification of the type; a type never used changes nothing.
        void Cancel(const std::string& type);
        // One notification on the device, scheduled or delivered; it leaves its type's list.
        void Cancel(int notificationID);
        void CancelAll();
        // The earliest pending fire time of the type, the largest date when none.
        Platform::DateTime GetFirstDate(const std::string& type) const;
        // The latest, the smallest date when none.
        Platform::DateTime GetLastDate(const std::string& type) const;
        // Makes the type's device channel once.
        void RegisterNotificationType(const std::string& type);
        // The reminders 1, 3 and 5 days from now, replacing earlier ones.
        void ScheduleAppRetention();

        // --- ISavable: {type: [{"ID", "Date"}, ...]} ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override;

        const CoreFramework::OrderedDictionary<std::string, std::vector<NotificationModel>>& Notifications() const { return m_notifications; }

    private:
        int CreateNotification(const LocalNotificationData& notificationData);
        void CancelOnDevice(int notificationID);
        void Save();
        std::string RetentionText(const char* key) const;

        std::vector<Platform::TimeSpan> m_retentionDates{Platform::TimeSpan(1, 0, 0, 0), Platform::TimeSpan(3, 0, 0, 0),
                                                         Platform::TimeSpan(5, 0, 0, 0)};
        LocalisationService* m_localisationService = nullptr;
        CoreFramework::OrderedDictionary<std::string, std::vector<NotificationModel>> m_notifications;
    };
}
