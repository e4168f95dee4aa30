/*
 * Keeps resources in the cache folder and answers requests for them by id: from the cached file
 * while its download record still matches the listed entry, otherwise through a download queue.
 * One table holds what the manifests list, the other what was downloaded, and only the second is
 * saved. Each update starts at most the head of each of three queues (manifests, text, binary),
 * and the head blocks its queue until it is answered. JSON, texture and sprite requests are built
 * on the text and binary ones. Initialise turns downloading off and back on when its chain of
 * manifests has ended.
 */
#include "framework/remote/ResourceDownloaderService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/remote/WebRequestService.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace CoreFramework
{
    using Json::JsonArray;
    using Json::JsonDictionary;
    using Json::JsonValue;
    using Json::JsonWrapper;
    using Location = FileSystem::Location;

    namespace
    {
        // A value that is no string gives the empty text instead of an error. For an id this means
        // that IsCachePath then drops the entry.
        std::string TextOrEmpty(const JsonValue& value)
        {
            const std::string* text = value.TryString();
            return text ? *text : std::string();
        }

        bool BoolOrFalse(const JsonValue& value)
        {
            const bool* flag = value.TryBool();
            return flag && *flag;
        }

        // An id names the file under the cache root, so one that FileSystem
        // refuses (absolute, climbing out) can never be cached and is dropped
        // where it enters: manifests, tables and packaged lists.
        // The cache folder also holds the downloader's own tables and the
        // server clock's offset, and a savable without a save file reads a
        // file of its name there; a downloaded id naming one of them would
        // replace it with whatever the server sends (a save file: the
        // player's data, or the queue of server calls).
        bool IsReservedCacheFile(const std::string& resourceID)
        {
            // Normalising catches other spellings of a reserved name: "Folder/../File.json"
            // becomes "File.json" before it is compared. It works on the text alone and does not
            // touch the disk.
            const std::string normal = std::filesystem::path(resourceID).lexically_normal().generic_string();
            return normal == ResourceDownloaderService::k_downloadedManifestPath
                || normal == ResourceDownloaderService::k_gameDownloadedManifestPath
                || normal == ServerTimeService::k_timeFilename
                || SavableExtension::IsSavableFileName(normal);
        }

        bool IsCachePath(const std::string& resourceID)
        {
            // An empty id is refused without a log line, since it is also what a missing or
            // mistyped ID field turns into.
            if (resourceID.empty()) return false;
            if (!FileSystem::IsConfinedPath(resourceID))
            {
                Platform::Log::Warning("Ignored the resource id '" + resourceID + "': it is no path inside the cache folder");
                return false;
            }
            if (IsReservedCacheFile(resourceID))
            {
                Platform::Log::Warning("Ignored the resource id '" + resourceID + "': it names a file the game keeps itself");
                return false;
            }
            return true;
        }

        // Bad entries are dropped one by one and the others keep their order; a value that is no
        // array gives an empty list. LoadManifests numbers its batch from this result, so dropped
        // entries leave no gaps in the numbering.
        std::vector<ResourceDownloaderService::ResourceDataPtr> ReadEntries(const JsonValue& list)
        {
            std::vector<ResourceDownloaderService::ResourceDataPtr> entries;
            const JsonArray* array = list.TryArray();
            if (!array) return entries;
            entries.reserve(array->size());
            for (const JsonValue& element : *array)
            {
                auto entry = std::make_shared<ResourceDownloaderService::ResourceData>();
                entry->Deserialize(element);
                if (IsCachePath(entry->m_id)) entries.push_back(std::move(entry));
            }
            return entries;
        }

        // Writes on the thread pool and tells the main thread whether the file
        // was written: a failed write must not be recorded as a download, or
        // the older file left in its place would be served as the new one.
        template <class Data>
        void WriteInBackground(std::shared_ptr<const Data> data, std::string resourceID, std::function<void(bool)> done)
        {
            TaskSchedulerService* scheduler = GlobalDirector::HasInstance() ? GlobalDirector::Service<TaskSchedulerService>() : nullptr;
            auto write = [](const Data& bytes, const std::string& path) {
                if constexpr (std::is_same_v<Data, std::string>) return FileSystem::WriteTextFile(bytes, path, Location::Cache);
                else return FileSystem::WriteBinaryFile(bytes, path, Location::Cache);
            };
            if (!scheduler)
            {
                // Without a scheduler the write and the answer both happen inside this call, so
                // callers must have their state ready before they call.
                done(write(*data, resourceID));
                return;
            }
            scheduler->ScheduleBackgroundTask([scheduler, data = std::move(data), resourceID = std::move(resourceID),
                                               done = std::move(done), write]() mutable {
                // Stays false when the write throws, so the answer is still sent. The head of a
                // download queue waits for it, and without an answer its queue would stand still.
                bool written = false;
                try
                {
                    written = write(*data, resourceID);
                }
                catch (const std::exception& e)
                {
                    Platform::Log::Error("Cannot write " + resourceID + ": " + e.what());
                }
                // The answer changes the queues and the download table, which have no lock, so it
                // has to run on the main thread.
                scheduler->ScheduleMainThreadTask([done = std::move(done), written] { done(written); });
            });
        }
    }

    // ------------------------------------------------------------------
    // ResourceData

    JsonValue ResourceDownloaderService::ResourceData::Serialize() const
    {
        // The type and the two flags are not written: an entry read back from the saved table has
        // an empty type and both flags false.
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set("ID", m_id);
        data.Set("URL", m_url);
        data.Set("Checksum", m_checksum);
        data.Set("Date", m_date.ToString(k_dateFormat));
        return data;
    }

    void ResourceDownloaderService::ResourceData::Deserialize(const JsonValue& data)
    {
        m_id = TextOrEmpty(data["ID"]);
        m_url = TextOrEmpty(data["URL"]);
        m_type = TextOrEmpty(data["Type"]);
        m_checksum = TextOrEmpty(data["Checksum"]);
        std::string date = TextOrEmpty(data["Date"]);
        // A missing or unreadable date becomes the earliest one, so the entry counts as older than
        // any entry with a later date.
        m_date = Platform::DateTime::ParseExact(date, k_dateFormat).value_or(Platform::DateTime::MinValue());
        m_autoDownload = BoolOrFalse(data["AutoDownload"]);
        m_masterManifest = BoolOrFalse(data["MasterManifest"]);
    }

    // ------------------------------------------------------------------
    // Service

    ResourceDownloaderService::ResourceDownloaderService() = default;

    ResourceDownloaderService::~ResourceDownloaderService() { *m_alive = false; }

    void ResourceDownloaderService::OnCompleteInitialisation()
    {
        if (!m_ownerDirector) return;
        m_serverTimeService = m_ownerDirector->GetService<ServerTimeService>();
        m_webRequestService = m_ownerDirector->GetService<WebRequestService>();
    }

    // A paused application may be ended without another update, so the table is written before
    // this returns instead of being left to the thread pool.
    void ResourceDownloaderService::OnServicePause() { FlushTable(); }

    // The flag is cleared here as well as in the destructor: until the object is destroyed a weak
    // pointer to it can still be locked, and only the value tells late answers that the service
    // has been taken out of use.
    void ResourceDownloaderService::OnUnregister()
    {
        FlushTable();
        *m_alive = false;
        m_serverTimeService = nullptr;
        m_webRequestService = nullptr;
    }

    void ResourceDownloaderService::ServiceUpdate()
    {
        // Downloads only raise this flag, so ten files recorded between two updates cause one
        // save. It is lowered before the save, and a change made later raises it again for the
        // next update.
        if (m_saveManifest)
        {
            m_saveManifest = false;
            SaveDownloadedManifest();
        }
        UpdateManifestDownloads();
        UpdateTextDownloads();
        UpdateDataDownloads();
    }

    // A started item stays in its list until it is answered, so running downloads count as well. A
    // manifest coming from the network counts twice: once in its own queue and once as the text
    // download it asked for.
    size_t ResourceDownloaderService::PendingDownloads() const
    {
        return m_manifestsToDownload.m_downloadList.size() + m_textToDownload.m_downloadList.size() +
               m_dataToDownload.m_downloadList.size();
    }

    // Falls back to the device clock when there is no server time service.
    Platform::DateTime ResourceDownloaderService::ServerNow() const
    {
        return m_serverTimeService ? m_serverTimeService->GetCurrentTime() : Platform::Time::Now();
    }

    // ------------------------------------------------------------------
    // Tables

    std::string ResourceDownloaderService::GetCachedPathFromID(std::string_view resourceID)
    {
        std::string_view extension = FileSystem::GetExtension(resourceID);
        // Only a dot in the file name counts: "Folder.v2/File" has no extension.
        if (!extension.empty() && extension.find('/') != std::string_view::npos) extension = {};
        // Ids that differ only in their extension share one packaged path: "Images/A.png" and
        // "Images/A.jpg" both look for "Images/A".
        std::string withoutExtension(resourceID.substr(0, resourceID.size() - extension.size()));
        return StringFormat::Format(k_cachedDataPath, withoutExtension);
    }

    bool ResourceDownloaderService::HasResourceID(const std::string& resourceID) const
    {
        return m_resourcesManifest.contains(resourceID);
    }

    // Tells only that some downloaded copy is there. Whether that copy is still the listed one is
    // answered by HasResourceChanged.
    bool ResourceDownloaderService::IsResourceAvailable(const std::string& resourceID) const
    {
        return m_downloadedResources.contains(resourceID) && FileSystem::DoesFileExist(resourceID, Location::Cache);
    }

    std::vector<std::string> ResourceDownloaderService::GetResourceIDs(std::string_view pattern, StringComparator comparator) const
    {
        std::vector<std::string> ids;
        // An empty pattern selects every listed id.
        for (const auto& [id, entry] : m_resourcesManifest)
            if (pattern.empty() || StringExtension::Matches(id, pattern, comparator)) ids.push_back(id);
        return ids;
    }

    bool ResourceDownloaderService::HasResourceChanged(const std::string& resourceID) const
    {
        auto listed = m_resourcesManifest.find(resourceID);
        auto downloaded = m_downloadedResources.find(resourceID);
        // An id missing from either table counts as changed, which sends the request to the
        // download queue; there an unlisted id is refused.
        if (listed == m_resourcesManifest.end() || downloaded == m_downloadedResources.end()) return true;
        const ResourceData& current = *listed->second;
        const ResourceData& fetched = *downloaded->second;
        // The dates are compared in one direction only. A file recorded on 12 May still fits an
        // entry listed for 10 May with the same URL and checksum, but an entry dated 14 May makes
        // it outdated.
        return current.m_url != fetched.m_url || fetched.m_date < current.m_date || current.m_checksum != fetched.m_checksum;
    }

    void ResourceDownloaderService::AddResourceURL(const std::string& resourceID, const std::string& url)
    {
        AddResourceURL(resourceID, url, k_defaultExpirationTime);
    }

    void ResourceDownloaderService::AddResourceURL(const std::string& resourceID, const std::string& url, Platform::TimeSpan lifetime)
    {
        auto listed = m_resourcesManifest.find(resourceID);
        // The same URL keeps the existing entry along with its date, so calling this again does
        // not extend the lifetime.
        if (listed != m_resourcesManifest.end() && listed->second->m_url == url) return;
        if (!IsCachePath(resourceID)) return;
        auto entry = std::make_shared<ResourceData>();
        entry->m_id = resourceID;
        entry->m_url = url;
        // The date of such an entry lies in the future: added at 12:00 with a lifetime of one
        // hour, it reads 13:00. AddDownloadedResource leaves it so, because it only raises dates
        // that have passed.
        entry->m_date = ServerNow() + lifetime;
        m_resourcesManifest.insert_or_assign(resourceID, entry);
        m_saveManifest = true;
    }

    void ResourceDownloaderService::RequestSave() { m_saveManifest = true; }

    void ResourceDownloaderService::AddManifestListener(const std::string& manifestID, Platform::Action callback)
    {
        // Creates the event on first use, so a listener may register before its manifest has been
        // listed or downloaded.
        m_manifestChangeDelegates[manifestID].Add(std::move(callback));
    }

    void ResourceDownloaderService::RemoveManifestListener(const std::string& manifestID, const Platform::Action& callback)
    {
        auto found = m_manifestChangeDelegates.find(manifestID);
        if (found != m_manifestChangeDelegates.end()) found->second.Remove(callback);
    }

    void ResourceDownloaderService::AddDownloadedResource(const ResourceDataPtr& entry)
    {
        m_downloadedResources.insert_or_assign(entry->m_id, entry);
        Platform::DateTime now = ServerNow();
        // The entry is shared with the manifest table while that still lists it, so both see the
        // new date. A manifest read later brings an entry of its own, which is then compared with
        // this download time.
        if (entry->m_date < now) entry->m_date = now;
        m_saveManifest = true;
    }

    // The table is saved after every recorded download, and an atomic write
    // with its flush to disk takes milliseconds: too long for the main thread
    // while a content set comes in. Saves go to the thread pool instead, where
    // one task at a time writes the newest table handed over; a table older
    // than the one already written is dropped, so the file never goes back.
    struct ResourceDownloaderService::TableWriter
    {
        // A copy of the table's entries; writing it as JSON is left to the writer too.
        using Snapshot = std::vector<ResourceData>;

        // Guards pending, pendingVersion and scheduled. It is held only to hand a table over,
        // never during a file write, so the main thread does not wait for the disk when it queues
        // a save.
        std::mutex mutex;
        std::optional<Snapshot> pending;
        uint64_t pendingVersion = 0;
        // True from the moment a task is scheduled until Drain finds nothing pending; while it is
        // true, no second task is started.
        bool scheduled = false;
        // Held for the whole of a file write and guards writtenVersion, so that a flush on the
        // main thread and the background task cannot write the file at the same time.
        std::mutex fileMutex;
        uint64_t writtenVersion = 0;
        // Counted up by SaveDownloadedManifest before the table is handed over, so the first table
        // has version 1 and passes the check against a writtenVersion of 0.
        uint64_t nextVersion = 0;

        // An empty table deletes the file.
        void Write(const Snapshot& table, uint64_t version)
        {
            std::lock_guard lock(fileMutex);
            // If the background task has taken version 4 and a flush writes version 5 first,
            // version 4 arrives here late and is dropped.
            if (version <= writtenVersion) return;
            writtenVersion = version;
            if (table.empty())
            {
                FileSystem::DeleteFile(k_downloadedManifestPath, Location::Cache);
                return;
            }
            JsonArray entries;
            entries.reserve(table.size());
            for (const ResourceData& entry : table) entries.push_back(entry.Serialize());
            FileSystem::WriteTextFile(JsonWrapper::Serialize(entries), k_downloadedManifestPath, Location::Cache);
        }

        // Takes the writer by shared pointer, not the service, so a task still running keeps what
        // it needs even when the service is gone.
        static void Drain(const std::shared_ptr<TableWriter>& writer)
        {
            for (;;)
            {
                Snapshot table;
                uint64_t version = 0;
                {
                    std::lock_guard lock(writer->mutex);
                    if (!writer->pending)
                    {
                        // Lowered under the same lock that found nothing pending. Between two
                        // separate locks a new table could be handed over, see the flag still up
                        // and be left without a task to write it.
                        writer->scheduled = false;
                        return;
                    }
                    // Taken out under the lock but written after it is released, so a newer table
                    // can be handed over during the write; the next round of the loop picks it up.
                    table = std::move(*writer->pending);
                    writer->pending.reset();
                    version = writer->pendingVersion;
                }
                writer->Write(table, version);
            }
        }
    };

    void ResourceDownloaderService::FlushTable()
    {
        if (m_saveManifest)
        {
            m_saveManifest = false;
            // Written on this thread with a newer version than any pending table, so a pending one
            // taken below is dropped by the version check in Write.
            SaveDownloadedManifest(true);
        }
        // The writer is created by the first save; without one there is nothing to flush.
        if (!m_tableWriter) return;
        std::optional<TableWriter::Snapshot> text;
        uint64_t version = 0;
        {
            std::lock_guard lock(m_tableWriter->mutex);
            // Takes the waiting table away from the background task, which then finds nothing
            // pending and ends.
            text.swap(m_tableWriter->pending);
            version = m_tableWriter->pendingVersion;
        }
        // Also waits for a write in progress, so that nothing is written after this.
        if (text)
        {
            m_tableWriter->Write(*text, version);
            return;
        }
        std::lock_guard waitForWrite(m_tableWriter->fileMutex);
    }

    bool ResourceDownloaderService::IsSavingTable() const
    {
        // A raised flag counts as saving too, although no table has been handed over yet: the next
        // update will do that.
        if (m_saveManifest) return true;
        if (!m_tableWriter) return false;
        std::lock_guard lock(m_tableWriter->mutex);
        return m_tableWriter->scheduled;
    }

    void ResourceDownloaderService::SaveDownloadedManifest(bool immediately)
    {
        TableWriter::Snapshot table;
        table.reserve(m_downloadedResources.size());
        // Copies the entries themselves and not their pointers, because the main thread may still
        // change a date while the background task turns the table into JSON.
        for (const auto& [id, entry] : m_downloadedResources) table.push_back(*entry);
        if (!m_tableWriter) m_tableWriter = std::make_shared<TableWriter>();
        // Immediate saves are numbered as well; this is how Write can tell that a table queued
        // before them is out of date.
        const uint64_t version = ++m_tableWriter->nextVersion;
        TaskSchedulerService* scheduler = immediately || !GlobalDirector::HasInstance() ? nullptr : GlobalDirector::Service<TaskSchedulerService>();
        if (!scheduler)
        {
            m_tableWriter->Write(table, version);
            return;
        }
        std::lock_guard lock(m_tableWriter->mutex);
        // Replaces a table that is still waiting. Each one is a complete copy, so skipping the
        // older one loses nothing.
        m_tableWriter->pending = std::move(table);
        m_tableWriter->pendingVersion = version;
        // The task already scheduled looks for a pending table again before it ends, so it will
        // write this one.
        if (m_tableWriter->scheduled) return;
        m_tableWriter->scheduled = true;
        scheduler->ScheduleBackgroundTask([writer = m_tableWriter] { TableWriter::Drain(writer); });
    }

    void ResourceDownloaderService::ReadDownloadedTable(const std::string& path)
    {
        if (!FileSystem::DoesFileExist(path, Location::Cache)) return;
        JsonValue table = JsonWrapper::Deserialize(FileSystem::ReadTextFile(path, Location::Cache));
        // Entries from a table read later replace those with the same id read before.
        for (auto& entry : ReadEntries(table)) m_downloadedResources.insert_or_assign(entry->m_id, entry);
    }

    // A stored entry gives way to the packaged one when it is older, for instance 1 March against
    // 1 June, or when its file has gone from the cache.
    bool ResourceDownloaderService::IsResourceExpired(const ResourceData& stored, const ResourceData& packaged) const
    {
        return stored.m_date < packaged.m_date || !FileSystem::DoesFileExist(stored.m_id, Location::Cache);
    }

    // Copies packaged resources into the cache where the stored ones are missing or older. True
    // means that no write is running and the caller must go on by itself; false means that the
    // callback takes over once the last write has ended. A caller that ignored the answer would
    // either stall or go on too early.
    bool ResourceDownloaderService::LoadCachedManifest(const std::string& packagedListPath, LoadedCallback callback)
    {
        std::optional<std::string> text = Platform::Resources::LoadText(packagedListPath);
        if (!text) return true;
        JsonValue list = JsonWrapper::Deserialize(*text);

        // Counts the writes still running; the extra one is released after
        // the loop so that the callback cannot run before every write started.
        auto pending = std::make_shared<int>(1);
        std::weak_ptr<bool> alive = m_alive;
        // Run once for each finished write and once after the loop. With two writes the counter
        // goes from 1 to 3, and the release that brings it to 0 calls back.
        auto release = [pending, callback, alive] {
            if (--*pending > 0) return;
            auto living = alive.lock();
            if (living && *living && callback) callback();
        };
        bool wrote = false;
        for (auto& entry : ReadEntries(list))
        {
            auto stored = m_downloadedResources.find(entry->m_id);
            if (stored != m_downloadedResources.end() && !IsResourceExpired(*stored->second, *entry)) continue;
            m_downloadedResources.insert_or_assign(entry->m_id, entry);
            std::optional<std::string> copy = Platform::Resources::LoadText(GetCachedPathFromID(entry->m_id));
            // An entry without packaged text stays recorded although it has no cached file.
            // RequestTexture2D looks for a packaged texture in just this case.
            if (!copy) continue;
            ++*pending;
            wrote = true;
            // A write that could not be started will not call release, so its count is taken back
            // here.
            if (!FileSystem::WriteTextFileAsync(std::move(*copy), entry->m_id, Location::Cache, release)) --*pending;
        }
        if (!wrote) return true;
        if (*pending == 1)
        {
            // No write could be scheduled: nothing will call back.
            *pending = 0;
            return true;
        }
        // Gives back the extra count. If the writes have all ended by now, the callback runs
        // inside this call, and the answer is still false so that the caller does not continue a
        // second time.
        release();
        return false;
    }

    // ------------------------------------------------------------------
    // Start-up and manifests

    void ResourceDownloaderService::Initialise(Platform::Action callback)
    {
        // While this is off, a request that the cache cannot serve is answered with nothing at
        // once instead of being queued, so the start does not wait for the network.
        m_tryToDownload = false;
        ReadDownloadedTable(k_downloadedManifestPath);
        // Read second, so its entries win where both tables hold the same id.
        ReadDownloadedTable(k_gameDownloadedManifestPath);

        std::weak_ptr<bool> alive = m_alive;
        // Wraps a step so that it does nothing once the service has been unregistered or
        // destroyed; the file writes between the steps may finish later than that.
        auto guarded = [alive](auto step) {
            return [alive, step] {
                auto living = alive.lock();
                if (living && *living) step();
            };
        };
        // The steps are built from last to first: the game's packaged list is handled first, then
        // the other one, then FinishInitialise. Each step is either called by the last file write
        // or, when nothing had to be written, directly.
        LoadedCallback afterBoth = guarded([this, callback] { FinishInitialise(callback); });
        LoadedCallback afterGame = guarded([this, afterBoth] {
            bool immediate = LoadCachedManifest(GetCachedPathFromID(k_downloadedManifestPath), afterBoth);
            // The second list's entries are in the table as soon as LoadCachedManifest returns,
            // even if their files are still being written, so the saved table covers both lists.
            SaveDownloadedManifest();
            if (immediate) afterBoth();
        });
        if (LoadCachedManifest(GetCachedPathFromID(k_gameDownloadedManifestPath), afterGame)) afterGame();
    }

    void ResourceDownloaderService::FinishInitialise(Platform::Action callback)
    {
        // Copies the pointers, so each known download is listed by the very entry it was recorded
        // with and counts as unchanged. This is what lets cached files, the manifests among them,
        // be served before any manifest has been read.
        m_resourcesManifest = m_downloadedResources;
        std::weak_ptr<bool> alive = m_alive;
        auto living = [alive] {
            auto flag = alive.lock();
            return flag && *flag;
        };
        // The game manifest is loaded completely, including the manifests it lists, before the
        // master manifest is asked for. Entries of the master manifest therefore replace those
        // with the same id. A missing game manifest is passed on as null and only skips its part.
        RequestJsonDictionary(k_gameManifestKey, [this, living, callback](const JsonDictionary* gameManifest) {
            if (!living()) return;
            LoadManifest(gameManifest, [this, living, callback] {
                RequestJsonDictionary(k_masterManifestKey, [this, living, callback](const JsonDictionary* masterManifest) {
                    if (!living()) return;
                    // Without a cached master manifest the start still completes, but
                    // OnMasterManifestUpdated is not raised; its listeners hear of the first one
                    // that is downloaded later.
                    if (!masterManifest)
                    {
                        m_tryToDownload = true;
                        OnStarted.Invoke();
                        if (callback) callback();
                        return;
                    }
                    LoadManifest(masterManifest, [this, callback] {
                        // Switched on before the events are raised, because listeners request
                        // files from inside them (ProfanityCheckerService asks for its word list)
                        // and would otherwise be answered with nothing.
                        m_tryToDownload = true;
                        m_manifestDownloaded = true;
                        OnMasterManifestUpdated.Invoke();
                        OnStarted.Invoke();
                        if (callback) callback();
                    });
                });
            });
        });
    }

    void ResourceDownloaderService::LoadLocalManifest(const std::string& resourcePath, Platform::Action callback)
    {
        std::optional<std::string> text = Platform::Resources::LoadText(resourcePath);
        if (!text)
        {
            // A missing packaged manifest still calls back, so a caller waiting for the end of
            // loading is not held up.
            if (callback) callback();
            return;
        }
        JsonValue manifest = JsonWrapper::Deserialize(*text);
        // The dictionary belongs to the local value, which ends with this method; LoadManifest
        // copies the part it needs after that.
        LoadManifest(JsonWrapper::AsDictionary(manifest), std::move(callback));
    }

    // Lists the manifest's resources, waits for its automatic downloads, and then queues the
    // manifests it names. Null is treated as a manifest without content: the callback runs at
    // once.
    void ResourceDownloaderService::LoadManifest(const JsonDictionary* manifest, Platform::Action callback)
    {
        if (!manifest)
        {
            if (callback) callback();
            return;
        }
        // The resources may take frames to report; keep what the next step reads.
        auto subManifests = std::make_shared<JsonDictionary>();
        if (const JsonValue* list = manifest->Find(k_keyManifests)) subManifests->Set(k_keyManifests, *list);
        std::weak_ptr<bool> alive = m_alive;
        LoadResources(*manifest, [this, alive, subManifests, callback] {
            auto living = alive.lock();
            if (living && *living) LoadManifests(*subManifests, callback);
        });
    }

    // Calls `then` once each automatic download has reported, whether it succeeded or not. With
    // none to wait for, it runs before this method returns.
    void ResourceDownloaderService::LoadResources(const JsonDictionary& manifest, LoadedCallback then)
    {
        std::vector<ResourceDataPtr> automatic;
        if (const JsonValue* list = manifest.Find(k_keyResources))
        {
            for (auto& entry : ReadEntries(*list))
            {
                // A download is stored only once its bytes match the manifest.
                if (entry->m_checksum.empty())
                {
                    Platform::Log::Warning("Ignored the resource '" + entry->m_id + "': its manifest entry has no checksum");
                    continue;
                }
                // Replaces the listed entry but leaves the download record alone. The difference
                // between the two is what HasResourceChanged later detects.
                m_resourcesManifest.insert_or_assign(entry->m_id, entry);
                if (entry->m_autoDownload) automatic.push_back(entry);
            }
        }
        if (automatic.empty())
        {
            then();
            return;
        }
        // Set to the full number before the first download starts, since AutoDownload may report
        // at once. With three entries counted one by one, the first quick report would reach zero
        // and run `then` too early.
        auto pending = std::make_shared<size_t>(automatic.size());
        auto report = [pending, then] {
            if (--*pending == 0) then();
        };
        for (auto& entry : automatic) AutoDownload(entry, report);
    }

    void ResourceDownloaderService::AutoDownload(const ResourceDataPtr& entry, LoadedCallback report)
    {
        const std::string& id = entry->m_id;
        // A file already in the cache is not fetched here, even if the manifest lists a newer one;
        // the next request for it notices the change and queues the download.
        if (FileSystem::DoesFileExist(id, Location::Cache))
        {
            report();
            return;
        }
        // The type decides first and the extension serves as a fallback. An entry that fits
        // neither still reports, since otherwise the count in LoadResources would not reach zero.
        if (entry->m_type == k_resourceTypeText || id.ends_with(k_extensionJson))
            RequestTextFile(id, [report](std::optional<std::string>) { report(); });
        else if (entry->m_type == k_resourceTypeBinary || id.ends_with(k_extensionPng) || id.ends_with(k_extensionJpg))
            RequestBinaryData(id, [report](std::optional<Bytes>) { report(); });
        else
            report();
    }

    void ResourceDownloaderService::LoadManifests(const JsonDictionary& manifest, Platform::Action callback)
    {
        std::vector<ResourceDataPtr> entries = ReadEntries(manifest.Get(k_keyManifests));
        if (entries.empty())
        {
            if (callback) callback();
            return;
        }
        const auto batchAmount = static_cast<int32_t>(entries.size());
        for (int32_t i = 0; i < batchAmount; ++i)
        {
            auto item = std::make_shared<QueuedDownloadResource>();
            item->m_resourceData = entries[i];
            // Three entries are numbered 1 of 3, 2 of 3 and 3 of 3. All of them carry the
            // callback, but OnManifestAnswer calls it only for the one whose index equals the
            // batch amount.
            item->m_index = i + 1;
            item->m_batchAmount = batchAmount;
            item->m_retryAmount = k_retryAmount;
            item->m_callback = callback;
            // Queuing a new master manifest withdraws the earlier state until that manifest has
            // been answered and loaded.
            if (entries[i]->m_masterManifest) m_manifestDownloaded = false;
            m_manifestsToDownload.m_downloadList.push_back(std::move(item));
        }
    }

    void ResourceDownloaderService::UpdateManifestDownloads()
    {
        DownloadQueue& queue = m_manifestsToDownload;
        if (queue.m_downloadList.empty() || queue.m_downloading) return;
        // Set before the request, because a request that cannot be queued is answered inside the
        // call and OnManifestAnswer lowers the flag again.
        queue.m_downloading = true;
        std::shared_ptr<QueuedDownloadResource> head = queue.m_downloadList.front();
        // The manifest has to be listed under its own id first: QueueDownload refuses ids that are
        // not in the table.
        m_resourcesManifest.insert_or_assign(head->m_resourceData->m_id, head->m_resourceData);
        std::weak_ptr<bool> alive = m_alive;
        RequestJsonDictionary(head->m_resourceData->m_id, [this, alive, head](const JsonDictionary* manifest) {
            auto living = alive.lock();
            if (living && *living) OnManifestAnswer(head, manifest);
        });
    }

    void ResourceDownloaderService::OnManifestAnswer(const std::shared_ptr<QueuedDownloadResource>& head, const JsonDictionary* manifest)
    {
        DownloadQueue& queue = m_manifestsToDownload;
        queue.m_downloading = false;
        const bool master = head->m_resourceData->m_masterManifest;
        // Only master manifests are retried at this level. The head stays at the front of the list
        // with the queue released, so the next update asks again; a retry amount of 2 allows three
        // requests in all.
        if (master && !manifest && head->m_retryAmount > 0)
        {
            --head->m_retryAmount;
            return;
        }
        // Removed before its content is loaded, because loading may append the manifests it lists
        // to this same queue.
        FinishHead(queue, head);
        const bool answered = manifest != nullptr;
        std::weak_ptr<bool> alive = m_alive;
        // A null manifest passes through here as well and calls back at once, so a failed last
        // entry still completes its batch.
        LoadManifest(manifest, [this, alive, head, master, answered] {
            auto living = alive.lock();
            if (!living || !*living) return;
            const bool last = head->m_index == head->m_batchAmount;
            if (last && head->m_callback) head->m_callback();
            // A master manifest counts wherever it stands in its batch; only
            // the batch callback and the manifest's listeners wait for the
            // batch's last entry.
            if (master && answered)
            {
                m_manifestDownloaded = true;
                OnMasterManifestUpdated.Invoke();
            }
            if (!last) return;
            // Only listeners of the batch's last manifest are called, by its id; for the other
            // entries of a batch the method has returned above.
            auto listeners = m_manifestChangeDelegates.find(head->m_resourceData->m_id);
            if (listeners != m_manifestChangeDelegates.end()) listeners->second.Invoke();
        });
    }

    // ------------------------------------------------------------------
    // Requests

    bool ResourceDownloaderService::TryLoadTextFile(const std::string& resourceID, TextCallback callback)
    {
        // False means that the callback has not been used and the caller may still queue the
        // request with it.
        if (HasResourceChanged(resourceID) || !FileSystem::DoesFileExist(resourceID, Location::Cache)) return false;
        // If the read cannot be started, the request is answered with nothing but still counts as
        // handled, so it is not downloaded in addition.
        if (!FileSystem::ReadTextFileAsync(resourceID, Location::Cache, callback)) callback(std::nullopt);
        return true;
    }

    bool ResourceDownloaderService::TryLoadBinaryFile(const std::string& resourceID, DataCallback callback)
    {
        if (HasResourceChanged(resourceID) || !FileSystem::DoesFileExist(resourceID, Location::Cache)) return false;
        if (!FileSystem::ReadBinaryFileAsync(resourceID, Location::Cache, callback)) callback(std::nullopt);
        return true;
    }

    void ResourceDownloaderService::RequestTextFile(const std::string& resourceID, TextCallback callback)
    {
        // The answering code calls the stored callback without testing it, so an empty one is
        // replaced by one that does nothing.
        if (!callback) callback = [](std::optional<std::string>) {};
        if (TryLoadTextFile(resourceID, callback)) return;
        QueueDownload(m_textToDownload, resourceID, std::move(callback), nullptr);
    }

    void ResourceDownloaderService::RequestBinaryData(const std::string& resourceID, DataCallback callback)
    {
        if (!callback) callback = [](std::optional<Bytes>) {};
        if (TryLoadBinaryFile(resourceID, callback)) return;
        QueueDownload(m_dataToDownload, resourceID, nullptr, std::move(callback));
    }

    void ResourceDownloaderService::QueueDownload(DownloadQueue& queue, const std::string& resourceID, TextCallback text,
                                                  DataCallback data)
    {
        // Refused requests are answered before this method returns. Text requests set the first
        // callback and binary ones the second; the other is empty and skipped.
        auto answerNothing = [&] {
            if (text) text(std::nullopt);
            if (data) data(std::nullopt);
        };
        if (!m_tryToDownload)
        {
            answerNothing();
            return;
        }
        auto listed = m_resourcesManifest.find(resourceID);
        if (listed == m_resourcesManifest.end())
        {
            Platform::Log::Error(StringFormat::Format("Couldn't find resource {0} in manifest. Please add using AddResource()", resourceID));
            answerNothing();
            return;
        }
        auto item = std::make_shared<QueuedDownloadResource>();
        // Holds the entry as it is listed now. A manifest that replaces the listing while the item
        // waits does not change the URL or checksum this download uses.
        item->m_resourceData = listed->second;
        item->m_callbackText = std::move(text);
        item->m_callbackData = std::move(data);
        queue.m_downloadList.push_back(std::move(item));
    }

    void ResourceDownloaderService::RequestJsonFile(const std::string& resourceID, JsonCallback callback)
    {
        RequestTextFile(resourceID, [callback](std::optional<std::string> text) {
            if (!callback) return;
            // A failed request and an empty file both arrive as a null value, so the caller cannot
            // tell them apart.
            if (!text || text->empty())
            {
                callback(JsonValue::Null());
                return;
            }
            callback(JsonWrapper::Deserialize(*text));
        });
    }

    void ResourceDownloaderService::RequestJsonDictionary(const std::string& resourceID, JsonDictionaryCallback callback)
    {
        RequestJsonFile(resourceID, [callback](const JsonValue& value) {
            // The dictionary belongs to the value parsed for this answer, so a callback that needs
            // it later has to copy it, as LoadManifest does with its list of manifests.
            if (callback) callback(JsonWrapper::AsDictionary(value));
        });
    }

    void ResourceDownloaderService::RequestTexture2D(const std::string& resourceID, TextureCallback callback)
    {
        // No cached file together with an unchanged entry means that the resource was recorded
        // from a packaged list without being copied, so the package is tried before the network.
        if (!FileSystem::DoesFileExist(resourceID, Location::Cache) && !HasResourceChanged(resourceID))
        {
            if (auto packaged = Platform::Resources::LoadTexture(GetCachedPathFromID(resourceID)))
            {
                if (callback) callback(std::move(packaged));
                return;
            }
        }
        RequestBinaryData(resourceID, [callback](std::optional<Bytes> bytes) {
            std::shared_ptr<Platform::Texture> texture;
            if (bytes)
            {
                texture = std::make_shared<Platform::Texture>(k_defaultTextureSize, k_defaultTextureSize);
                // Bytes that cannot be decoded as an image give a null texture, like a failed
                // download; the callback is told either way.
                if (!texture->LoadImage(*bytes)) texture.reset();
            }
            if (!texture) Platform::Log::Error("Could not create texture");
            if (callback) callback(std::move(texture));
        });
    }

    void ResourceDownloaderService::RequestNewSprite(const std::string& resourceID, SpriteCallback callback)
    {
        RequestTexture2D(resourceID, [callback](std::shared_ptr<Platform::Texture> texture) {
            if (!callback) return;
            callback(texture ? Platform::Sprite::Create(std::move(texture), Platform::Sprite::k_pivotBottomLeft) : nullptr);
        });
    }

    void ResourceDownloaderService::SetBlockingRequest(const std::string& resourceID)
    {
        // Only a request that has been handed to the web service is on record; for an item still
        // waiting in its queue this does nothing.
        auto found = m_resourcesRequested.find(resourceID);
        if (found != m_resourcesRequested.end() && m_webRequestService) m_webRequestService->SetBlockingRequest(found->second);
    }

    void ResourceDownloaderService::CancelResourceRequest(const std::string& resourceID)
    {
        auto found = m_resourcesRequested.find(resourceID);
        // An item still waiting, or one whose bytes have arrived and are being written, has no
        // request on record and is left to finish.
        if (found == m_resourcesRequested.end()) return;
        if (m_webRequestService) m_webRequestService->CancelRequest(found->second);
        // Erasing the record also makes a late answer harmless: isCurrent in ProcessDownload no
        // longer finds the number and the closure returns.
        m_resourcesRequested.erase(found);
        // The web layer calls nothing back for a cancelled request, so the
        // queue's head would wait for ever: drop it and answer its requester.
        for (DownloadQueue* queue : {&m_textToDownload, &m_dataToDownload})
        {
            if (queue->m_downloadList.empty() || !queue->m_downloading) continue;
            std::shared_ptr<QueuedDownloadResource> head = queue->m_downloadList.front();
            if (head->m_resourceData->m_id != resourceID) continue;
            // The queue is released and the head removed before the callbacks run, so a callback
            // may request the same resource again.
            queue->m_downloading = false;
            FinishHead(*queue, head);
            if (head->m_callbackText) head->m_callbackText(std::nullopt);
            if (head->m_callbackData) head->m_callbackData(std::nullopt);
            return;
        }
    }

    // ------------------------------------------------------------------
    // Download queues

    void ResourceDownloaderService::UpdateTextDownloads() { ProcessDownload(m_textToDownload, true); }

    void ResourceDownloaderService::UpdateDataDownloads() { ProcessDownload(m_dataToDownload, false); }

    void ResourceDownloaderService::FinishHead(DownloadQueue& queue, const std::shared_ptr<QueuedDownloadResource>& head)
    {
        // Looks for the item itself and not just the front, so a second call for an item already
        // removed changes nothing.
        auto found = std::find(queue.m_downloadList.begin(), queue.m_downloadList.end(), head);
        if (found != queue.m_downloadList.end()) queue.m_downloadList.erase(found);
    }

    // Starts the head of a queue if nothing is running there. The head is answered from the cache,
    // by the web service or by an error, and each way removes it and releases the queue for a
    // later update.
    void ResourceDownloaderService::ProcessDownload(DownloadQueue& queue, bool text)
    {
        if (queue.m_downloadList.empty() || queue.m_downloading) return;
        // Stays set while the received file is written too, so the next item starts only after
        // this one has been stored and recorded.
        queue.m_downloading = true;
        std::shared_ptr<QueuedDownloadResource> head = queue.m_downloadList.front();
        const std::string id = head->m_resourceData->m_id;
        std::weak_ptr<bool> alive = m_alive;
        auto living = [alive] {
            auto flag = alive.lock();
            return flag && *flag;
        };

        // An earlier item for the same id may have fetched it meanwhile.
        bool cached = false;
        if (text)
        {
            cached = TryLoadTextFile(id, [this, living, &queue, head](std::optional<std::string> result) {
                if (!living()) return;
                queue.m_downloading = false;
                FinishHead(queue, head);
                head->m_callbackText(std::move(result));
            });
        }
        else
        {
            cached = TryLoadBinaryFile(id, [this, living, &queue, head](std::optional<Bytes> result) {
                if (!living()) return;
                queue.m_downloading = false;
                FinishHead(queue, head);
                head->m_callbackData(std::move(result));
            });
        }
        // The cache has taken over the answer, and its callback releases the queue.
        if (cached) return;

        // Each closure first checks that its request is still the one on
        // record: a cancelled download has already been answered.
        auto requestID = std::make_shared<int32_t>(-1);
        // The number is shared because it is known only after the request has been made, while the
        // closures are built before. Comparing it also tells this request from a later one for the
        // same id.
        auto isCurrent = [this, living, id, requestID] {
            if (!living()) return false;
            auto found = m_resourcesRequested.find(id);
            return found != m_resourcesRequested.end() && found->second == *requestID;
        };
        // Answers the head once its download is stored (or could not be).
        auto onStored = [this, living, &queue, head](bool written) {
            if (!living()) return false;
            queue.m_downloading = false;
            FinishHead(queue, head);
            // Recorded before the requester is called, so asking for the same id again from the
            // callback finds the cached file. After a failed write nothing is recorded: the
            // requester still gets the received content, but a later request downloads it again.
            if (written) AddDownloadedResource(head->m_resourceData);
            return true;
        };
        auto onError = [this, isCurrent, &queue, head, id] {
            if (!isCurrent()) return;
            m_resourcesRequested.erase(id);
            queue.m_downloading = false;
            // With retries left the head keeps its place at the front, and the next update makes a
            // new request under a new number.
            if (head->m_retryAmount > 0)
            {
                --head->m_retryAmount;
                return;
            }
            FinishHead(queue, head);
            if (head->m_callbackText) head->m_callbackText(std::nullopt);
            if (head->m_callbackData) head->m_callbackData(std::nullopt);
        };

        if (!m_webRequestService)
        {
            // Counts as final: the requester is answered with nothing and no retry is made.
            Platform::Log::Error("No WebRequestService to download " + id);
            queue.m_downloading = false;
            FinishHead(queue, head);
            if (head->m_callbackText) head->m_callbackText(std::nullopt);
            if (head->m_callbackData) head->m_callbackData(std::nullopt);
            return;
        }
        const ResourceData& entry = *head->m_resourceData;
        if (text)
        {
            *requestID = m_webRequestService->RequestText(
                entry.m_url, entry.m_checksum,
                [this, isCurrent, onStored, head, id](const std::string& received) {
                    if (!isCurrent()) return;
                    // From here on the download can no longer be cancelled; only the file write is
                    // outstanding.
                    m_resourcesRequested.erase(id);
                    // The received text is only a reference for the length of this call, so it is
                    // copied once and shared by the background write and the requester's answer.
                    auto shared = std::make_shared<const std::string>(received);
                    WriteInBackground(shared, id, [onStored, head, shared](bool written) {
                        if (onStored(written)) head->m_callbackText(*shared);
                    });
                },
                onError);
        }
        else
        {
            *requestID = m_webRequestService->RequestData(
                entry.m_url, entry.m_checksum,
                [this, isCurrent, onStored, head, id](const Bytes& received) {
                    if (!isCurrent()) return;
                    m_resourcesRequested.erase(id);
                    auto shared = std::make_shared<const Bytes>(received);
                    // The requester gets its bytes only after the write has ended, and gets none
                    // if the service was unregistered in the meantime.
                    WriteInBackground(shared, id, [onStored, head, shared](bool written) {
                        if (onStored(written)) head->m_callbackData(*shared);
                    });
                },
                onError);
        }
        // The closures compare with this record, so they count on the web service answering only
        // after the request call has returned.
        m_resourcesRequested[id] = *requestID;
    }
}
