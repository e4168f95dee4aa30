/*
 * Keeps notification channels and sent notifications in memory and mirrors them as JSON in the
 * data folder. Methods that read or change them call EnsureLoaded first; requests pass through
 * Record, and a change ends in SaveState, which rewrites the whole file. Whether a notification is
 * scheduled or delivered is not stored: it follows from comparing its fire time with Time::Now()
 * at the moment of asking. Without a data folder the same code runs from memory alone.
 */
#include "platform/notifications/LocalNotifications.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Platform
{
    namespace
    {
        // Empty while there is no data folder; EnsureLoaded and SaveState take that as "nothing to
        // read or write".
        std::string StatePath()
        {
            return Application::DataFolder().empty() ? std::string() : Application::DataFolder() + "/" + LocalNotifications::k_stateFileName;
        }

        // Null for a missing key or a value that is not an object, so a damaged file is read field
        // by field without failing. The pointer leads into the document and is good only as long
        // as that lives.
        const rapidjson::Value* Member(const rapidjson::Value& object, const char* key)
        {
            return object.IsObject() && object.HasMember(key) ? &object[key] : nullptr;
        }

        // A missing member or one of another type reads as an empty string.
        std::string Text(const rapidjson::Value& object, const char* key)
        {
            const rapidjson::Value* member = Member(object, key);
            return member && member->IsString() ? member->GetString() : std::string();
        }

        // A missing member, a fraction or a text reads as 0, which the callers treat as "not
        // given".
        int64_t Integer(const rapidjson::Value& object, const char* key)
        {
            const rapidjson::Value* member = Member(object, key);
            return member && member->IsInt64() ? member->GetInt64() : 0;
        }

        const char* StatusName(NotificationStatus status)
        {
            switch (status)
            {
            case NotificationStatus::Scheduled: return "Scheduled";
            case NotificationStatus::Delivered: return "Delivered";
            case NotificationStatus::Unknown: break;
            }
            return "Unknown";
        }
    }

    // The flag is set before the reading, so a missing or broken file is tried once and leaves the
    // state empty. Must run before any change to the members, or a later load would mix the file's
    // content into it.
    void LocalNotifications::EnsureLoaded()
    {
        if (m_loaded) return;
        m_loaded = true;
        const std::string path = StatePath();
        if (path.empty()) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document document;
        document.Parse(text.str().c_str());
        if (document.HasParseError() || !document.IsObject())
        {
            Log::Warning("Notifications: the device's notification file cannot be read; starting without pending notifications");
            return;
        }
        // Ids start at 1, as SendNotification answers 0 for a refusal: a file without "NextID"
        // reads 0 here and becomes 1.
        m_nextId = static_cast<int>(std::max<int64_t>(1, Integer(document, "NextID")));
        if (const rapidjson::Value* channels = Member(document, "Channels"); channels && channels->IsArray())
        {
            for (const rapidjson::Value& channel : channels->GetArray())
            {
                if (!channel.IsObject()) continue;
                NotificationChannel read{Text(channel, "ID"), Text(channel, "Name"), Text(channel, "Description"),
                                         static_cast<int>(Integer(channel, "Importance"))};
                // A channel without an id cannot be sent to and is dropped; of two with the same
                // id the later one stays.
                if (!read.id.empty()) m_channels[read.id] = read;
            }
        }
        if (const rapidjson::Value* entries = Member(document, "Notifications"); entries && entries->IsArray())
        {
            for (const rapidjson::Value& entry : entries->GetArray())
            {
                if (!entry.IsObject()) continue;
                Entry read;
                read.id = static_cast<int>(Integer(entry, "ID"));
                read.channelId = Text(entry, "Channel");
                read.notification = {Text(entry, "Title"), Text(entry, "Text"), Text(entry, "SmallIcon"), Text(entry, "LargeIcon"),
                                     DateTime(Integer(entry, "FireTicks"))};
                // Covers a missing id too, which reads as 0.
                if (read.id <= 0) continue;
                // The next id stays above every id kept: with "NextID" 2 and an entry of id 7 it
                // becomes 8, so no new notification takes the id of an old one.
                m_nextId = std::max(m_nextId, read.id + 1);
                m_entries.push_back(std::move(read));
            }
        }
    }

    // Writes all channels and notifications anew under the names EnsureLoaded reads; the two must
    // change together. A failure is logged and leaves the state in memory as it is, so the next
    // change tries to write it again.
    void LocalNotifications::SaveState() const
    {
        const std::string path = StatePath();
        if (path.empty()) return;
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        auto string = [&](const std::string& text) { writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size())); };
        writer.StartObject();
        writer.Key("NextID");
        writer.Int(m_nextId);
        writer.Key("Channels");
        writer.StartArray();
        for (const auto& [id, channel] : m_channels)
        {
            writer.StartObject();
            writer.Key("ID");
            string(channel.id);
            writer.Key("Name");
            string(channel.name);
            writer.Key("Description");
            string(channel.description);
            writer.Key("Importance");
            writer.Int(channel.importance);
            writer.EndObject();
        }
        writer.EndArray();
        writer.Key("Notifications");
        writer.StartArray();
        for (const Entry& entry : m_entries)
        {
            writer.StartObject();
            writer.Key("ID");
            writer.Int(entry.id);
            writer.Key("Channel");
            string(entry.channelId);
            writer.Key("Title");
            string(entry.notification.title);
            writer.Key("Text");
            string(entry.notification.text);
            writer.Key("SmallIcon");
            string(entry.notification.smallIcon);
            writer.Key("LargeIcon");
            string(entry.notification.largeIcon);
            writer.Key("FireTicks");
            // Ticks rather than a formatted time, so that loading gets back exactly the same
            // moment.
            writer.Int64(entry.notification.fireTime.Ticks());
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
        // A program killed mid-write keeps the previous file.
        const std::string temporary = path + ".tmp";
        {
            // The inner block closes the stream, which writes out what it still buffers, before
            // the file is renamed.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << buffer.GetString();
            if (!out)
            {
                Log::Error("Notifications: the device's notification file cannot be written");
                return;
            }
        }
        // Takes the place of the previous file in one go; with the error code a failure is logged
        // here instead of thrown at the caller.
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        if (error) Log::Error("Notifications: the device's notification file cannot be replaced: " + error.message());
    }

    // Keeps the request in memory for Requests(), then logs it and, given a data folder, appends
    // it to the record file. The file is opened and closed for each line, so earlier lines are on
    // disk even if the program dies.
    void LocalNotifications::Record(const std::string& request)
    {
        m_requests.push_back(request);
        Log::Info("Notifications: " + request);
        if (Application::DataFolder().empty()) return;
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << request << '\n';
    }

    // Replaces only the settings; notifications already sent on the channel stay. Loading comes
    // first, since reading the file afterwards would put the old settings back.
    void LocalNotifications::RegisterChannel(const NotificationChannel& channel)
    {
        EnsureLoaded();
        m_channels[channel.id] = channel;
        Record("RegisterChannel " + channel.id + " importance " + std::to_string(channel.importance));
        SaveState();
    }

    int LocalNotifications::SendNotification(const DeviceNotification& notification, const std::string& channelId)
    {
        EnsureLoaded();
        if (!m_channels.contains(channelId))
        {
            // A refusal is recorded but uses up no id and changes nothing in the file.
            Record("Send refused: no channel " + channelId);
            return 0;
        }
        // A fire time that has already passed is accepted; such a notification counts as delivered
        // from the start.
        Entry entry{m_nextId++, channelId, notification};
        Record("Send " + std::to_string(entry.id) + " " + channelId + " " + notification.fireTime.ToString() + " \"" + notification.title + "\"");
        m_entries.push_back(std::move(entry));
        SaveState();
        // The local entry was moved from, so the id is read from the stored one.
        return m_entries.back().id;
    }

    // Unknown stands for an id never given out as well as for one since cancelled.
    NotificationStatus LocalNotifications::CheckStatus(int id)
    {
        EnsureLoaded();
        NotificationStatus status = NotificationStatus::Unknown;
        for (const Entry& entry : m_entries)
        {
            if (entry.id != id) continue;
            // The fire time itself counts as delivered: one set for 10:00:00 is Scheduled at
            // 09:59:59 and Delivered at 10:00:00.
            status = entry.notification.fireTime > Time::Now() ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
        }
        Record("CheckStatus " + std::to_string(id) + " -> " + StatusName(status));
        return status;
    }

    // The status is a condition: Scheduled or Delivered removes the notification only in that
    // state, Unknown removes it in either. False, with the file untouched, when the id is not
    // there or the state does not fit. The callers must have loaded the state.
    bool LocalNotifications::Remove(int id, NotificationStatus status)
    {
        const DateTime now = Time::Now();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        {
            if (it->id != id) continue;
            const bool scheduled = it->notification.fireTime > now;
            if (status == NotificationStatus::Scheduled && !scheduled) return false;
            if (status == NotificationStatus::Delivered && scheduled) return false;
            m_entries.erase(it);
            // The iterator is no longer valid after the erase, so the method returns without going
            // on.
            SaveState();
            return true;
        }
        return false;
    }

    // Has no effect on a notification that has already fired; the request is recorded all the
    // same.
    void LocalNotifications::CancelScheduled(int id)
    {
        EnsureLoaded();
        Record("CancelScheduled " + std::to_string(id));
        Remove(id, NotificationStatus::Scheduled);
    }

    // The counterpart of CancelScheduled: one still waiting for its time stays pending.
    void LocalNotifications::CancelDisplayed(int id)
    {
        EnsureLoaded();
        Record("CancelDisplayed " + std::to_string(id));
        Remove(id, NotificationStatus::Delivered);
    }

    void LocalNotifications::Cancel(int id)
    {
        EnsureLoaded();
        Record("Cancel " + std::to_string(id));
        Remove(id, NotificationStatus::Unknown);
    }

    // Channels stay registered and ids go on counting: after 1 to 3 are cancelled the next one
    // sent is 4.
    void LocalNotifications::CancelAll()
    {
        EnsureLoaded();
        Record("CancelAll");
        m_entries.clear();
        SaveState();
    }

    // A copy, so a list taken earlier does not follow later changes.
    std::vector<LocalNotifications::Entry> LocalNotifications::All()
    {
        EnsureLoaded();
        return m_entries;
    }

    std::vector<LocalNotifications::Entry> LocalNotifications::Scheduled()
    {
        EnsureLoaded();
        std::vector<Entry> scheduled;
        // Strictly later than now; Delivered() takes the equal case, so at a given moment each
        // entry belongs to one of the two.
        for (const Entry& entry : m_entries)
            if (entry.notification.fireTime > Time::Now()) scheduled.push_back(entry);
        return scheduled;
    }

    std::vector<LocalNotifications::Entry> LocalNotifications::Delivered()
    {
        EnsureLoaded();
        std::vector<Entry> delivered;
        for (const Entry& entry : m_entries)
            if (entry.notification.fireTime <= Time::Now()) delivered.push_back(entry);
        return delivered;
    }

    // The map itself rather than a copy: later registrations show through the reference.
    const std::map<std::string, NotificationChannel>& LocalNotifications::Channels()
    {
        EnsureLoaded();
        return m_channels;
    }
}
