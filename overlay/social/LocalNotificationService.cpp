/*
 * Keeps one list of notification ids and fire times per type, matching what was handed to the
 * device, and writes it to the save file. Scheduling runs through CreateNotification, which makes
 * the type's channel, sends the notification, records it and saves. Cancelling acts on the device
 * first and then removes the record. Deserialize merges the saved lists into those in memory,
 * drops what has already fired and sets m_loaded; until then Save does nothing, so notifications
 * scheduled earlier reach the file with the save that ends the load.
 */
#include "overlay/social/LocalNotificationService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/notifications/Notifications.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    JsonValue LocalNotificationService::NotificationModel::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyID, m_id);
        data.Set(k_keyDate, JsonWrapper::DateToString(m_fireDate));
        return data;
    }

    // An entry without a date gets the smallest date, so the load that reads it treats it as fired
    // and cancels it. A value of the wrong kind throws, and the service's Deserialize catches that
    // for each entry.
    void LocalNotificationService::NotificationModel::Deserialize(const JsonValue& data)
    {
        m_id = JsonWrapper::AsInt(JsonWrapper::GetValueOrDefault(data, k_keyID, int64_t{0}));
        m_fireDate = JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, k_keyDate));
    }

    // The localisation service is optional: without it the pointer stays null and RetentionText
    // answers the bare keys.
    void LocalNotificationService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<LocalisationService>()) m_localisationService = services->GetService<LocalisationService>();
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void LocalNotificationService::OnUnregister() { m_localisationService = nullptr; }

    void LocalNotificationService::Save()
    {
        // Before the file has been read, a save would replace the notifications
        // it records, which could then never be cancelled.
        if (m_loaded) CoreFramework::SavableExtension::Save(this);
    }

    void LocalNotificationService::RegisterNotificationType(const std::string& type)
    {
        if (m_notifications.contains(type)) return;
        Platform::Notifications::Instance().RegisterChannel({type, type, k_notificationDescription, k_channelImportance});
        // Creates the empty list that marks the channel as made. Cancelling empties a list but
        // keeps its key, so the channel is registered again only after Clear.
        m_notifications[type];
    }

    int LocalNotificationService::ScheduleNotification(const LocalNotificationData& notificationData) { return CreateNotification(notificationData); }

    int LocalNotificationService::ScheduleNotification(const std::string& type, Platform::TimeSpan delay, const std::string& title,
                                                        const std::string& message, const std::string& icon)
    {
        LocalNotificationData data;
        data.m_type = type;
        data.m_delay = delay;
        data.m_title = title;
        data.m_message = message;
        data.m_icon = icon;
        return CreateNotification(data);
    }

    void LocalNotificationService::ScheduleAppNotification(Platform::TimeSpan delay, const std::string& title, const std::string& message,
                                                           const std::string& icon)
    {
        ScheduleNotification(NotificationCategories::k_app, delay, title, message, icon);
    }

    void LocalNotificationService::ScheduleOfferNotification(Platform::TimeSpan delay, const std::string& title, const std::string& message,
                                                             const std::string& icon)
    {
        ScheduleNotification(NotificationCategories::k_offer, delay, title, message, icon);
    }

    int LocalNotificationService::CreateNotification(const LocalNotificationData& notificationData)
    {
        const Platform::DateTime fireTime = Platform::Time::Now() + notificationData.m_delay;
        // Checked before anything is cancelled, so a refused request leaves the pending
        // notifications alone. The comparison is strict: with the last one at 18:00, a request for
        // 17:00 returns 0, while one for 18:00 goes ahead. A type with nothing recorded answers
        // the smallest date and lets any request through.
        if (notificationData.m_onlyIfLater && GetLastDate(notificationData.m_type) > fireTime) return 0;
        if (notificationData.m_cancelPrevious) Cancel(notificationData.m_type);
        // The channel comes first: the platform refuses a notification for a channel it does not know.
        RegisterNotificationType(notificationData.m_type);
        const int id = Platform::Notifications::Instance().SendNotification(
            {notificationData.m_title, notificationData.m_message, notificationData.m_icon, NotificationIcons::k_gameLarge, fireTime},
            notificationData.m_type);
        NotificationModel model;
        model.m_id = id;
        model.m_fireDate = fireTime;
        // Keeps the same absolute time that the device received, not the delay, so that a later
        // run can compare it with its own clock.
        m_notifications[notificationData.m_type].push_back(model);
        Save();
        return id;
    }

    // The type stays in the map with an empty list, and the save runs even when the list was empty
    // already. Only a type that was never registered returns early.
    void LocalNotificationService::Cancel(const std::string& type)
    {
        auto found = m_notifications.find(type);
        if (found == m_notifications.end()) return;
        for (const NotificationModel& notification : found->second) CancelOnDevice(notification.m_id);
        found->second.clear();
        Save();
    }

    void LocalNotificationService::Cancel(int notificationID)
    {
        CancelOnDevice(notificationID);
        bool listed = false;
        // The id does not tell its type, so every list is searched.
        for (auto& [type, notifications] : m_notifications)
        {
            // The erase stands left of the || so that it still runs for the remaining lists once
            // one has matched; the other way round, the first match would skip them.
            listed = std::erase_if(notifications, [notificationID](const NotificationModel& n) { return n.m_id == notificationID; }) > 0 || listed;
        }
        // An id found in no list is still cancelled on the device, but the file stays as it is.
        if (listed) Save();
    }

    void LocalNotificationService::CancelOnDevice(int notificationID)
    {
        Platform::Notifications& device = Platform::Notifications::Instance();
        // The platform has separate calls for a notification already in the tray and one still
        // waiting, so the status picks the call; when the status is unknown, the general cancel is
        // used.
        switch (device.CheckStatus(notificationID))
        {
        case Platform::NotificationStatus::Delivered: device.CancelDisplayed(notificationID); break;
        case Platform::NotificationStatus::Scheduled: device.CancelScheduled(notificationID); break;
        case Platform::NotificationStatus::Unknown: device.Cancel(notificationID); break;
        }
    }

    void LocalNotificationService::CancelAll()
    {
        Platform::Notifications::Instance().CancelAll();
        // Empties the lists but keeps the types, whose channels still exist on the device.
        for (auto& [type, notifications] : m_notifications) notifications.clear();
        Save();
    }

    Platform::DateTime LocalNotificationService::GetFirstDate(const std::string& type) const
    {
        // Starting from the largest date lets the first entry always win the minimum, and it
        // doubles as the answer for an empty list.
        Platform::DateTime first = Platform::DateTime::MaxValue();
        auto found = m_notifications.find(type);
        if (found == m_notifications.end()) return first;
        for (const NotificationModel& notification : found->second) first = std::min(first, notification.m_fireDate);
        return first;
    }

    // Mirrors GetFirstDate, starting from the smallest date. CreateNotification relies on that
    // answer for its only-if-later check.
    Platform::DateTime LocalNotificationService::GetLastDate(const std::string& type) const
    {
        Platform::DateTime last = Platform::DateTime::MinValue();
        auto found = m_notifications.find(type);
        if (found == m_notifications.end()) return last;
        for (const NotificationModel& notification : found->second) last = std::max(last, notification.m_fireDate);
        return last;
    }

    // The game's own text wins over the framework's, so a game can replace the reminder by
    // defining the same key in its category.
    std::string LocalNotificationService::RetentionText(const char* key) const
    {
        if (!m_localisationService) return key;
        if (m_localisationService->HasText(LocalisedTextIdentifiers::k_categoryGame, key)) return m_localisationService->GetGameText(key);
        return m_localisationService->GetFrameworkText(key);
    }

    void LocalNotificationService::ScheduleAppRetention()
    {
        // Removes every notification of the app type, including those made through
        // ScheduleAppNotification, not just earlier reminders. Called on day 0, it leaves
        // reminders for days 1, 3 and 5; called again on day 2, it leaves days 3, 5 and 7.
        Cancel(NotificationCategories::k_app);
        // The texts are resolved now and handed over as finished strings, so a later change of
        // language does not reach reminders already scheduled.
        const std::string title = RetentionText(LocalisedTextIdentifiers::k_retentionTitle);
        const std::string body = RetentionText(LocalisedTextIdentifiers::k_retentionBody);
        for (const Platform::TimeSpan& delay : m_retentionDates) ScheduleAppNotification(delay, title, body, NotificationIcons::k_game);
        Save();
    }

    JsonValue LocalNotificationService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // Types with an empty list are written too, so the next load registers their channels
        // again.
        for (const auto& [type, notifications] : m_notifications) data.Set(type, JsonWrapper::SerializeListOfSerializables(notifications));
        return data;
    }

    void LocalNotificationService::Deserialize(const JsonValue& data)
    {
        if (const JsonDictionary* types = data.TryObject())
        {
            for (const auto& [type, notifications] : *types)
            {
                const JsonArray* list = notifications.TryArray();
                if (!list) continue;
                // Comes before the entries are read, so the channel exists even when the list is
                // empty or none of its entries can be read.
                RegisterNotificationType(type);
                for (const JsonValue& entry : *list)
                {
                    // Caught per entry, so one damaged record costs only itself. The model is
                    // added only after it has been read completely.
                    try
                    {
                        NotificationModel model;
                        model.Deserialize(entry);
                        m_notifications[type].push_back(model);
                    }
                    catch (const JsonException& e)
                    {
                        Platform::Log::Error("A saved notification of type " + type + " cannot be read: " + e.what());
                    }
                }
            }
        }
        // What fired while the game was closed leaves the tray and the record.
        const Platform::DateTime now = Platform::Time::Now();
        for (auto& [type, notifications] : m_notifications)
        {
            // Iterates over a copy because Cancel erases from this same list, which would
            // invalidate the loop's iterators.
            const std::vector<NotificationModel> pending = notifications;
            for (const NotificationModel& notification : pending)
            {
                if (notification.m_fireDate > now) continue;
                Cancel(notification.m_id);
                std::erase_if(notifications, [&](const NotificationModel& kept) { return kept.m_id == notification.m_id; });
            }
        }
        // Set only after the clean-up, so on a first load the saves inside Cancel do nothing and
        // the file is written once, below, with the final lists.
        m_loaded = true;
        Save();
    }

    // Forgets the records in memory only: the device keeps its notifications, and the file is not
    // written until Deserialize has run again.
    void LocalNotificationService::Clear()
    {
        m_notifications.clear();
        m_loaded = false;
    }
}
