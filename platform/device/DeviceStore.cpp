/*
 * Serves the static device settings from one key-value store that is opened on demand. Each key
 * operation goes through Store, which works out the wanted folder, opens or reopens the file there
 * when needed and hands back the store for the operation to run on. The store, the folder override
 * and the folder last opened sit in one shared state guarded by a mutex.
 */
#include "platform/device/DeviceStore.h"

#include "platform/core/Application.h"
#include "platform/device/KeyValueStore.h"

#include <filesystem>
#include <mutex>

namespace Platform
{
    namespace
    {
        struct State
        {
            std::recursive_mutex mutex;
            KeyValueStore store;
            std::string folderOverride;
            std::string openFolder;
        };

        State& S()
        {
            static State state;
            return state;
        }

        // Reads the shared override, so callers take the mutex first.
        std::string WantedFolder()
        {
            State& s = S();
            return s.folderOverride.empty() ? Application::DataFolder() : s.folderOverride;
        }
    }

    KeyValueStore& DeviceStore::Store()
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        std::string folder = WantedFolder();
        // A changed data folder is noticed here, by comparing names, not when it is set. A failed
        // open leaves the store closed, so the next call tries again.
        if (!s.store.IsOpen() || folder != s.openFolder)
        {
            s.openFolder = folder;
            s.store.Open((std::filesystem::path(folder) / k_fileName).string());
        }
        return s.store;
    }

    bool DeviceStore::HasKey(const std::string& key) { return Store().HasKey(key); }
    int DeviceStore::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
    std::string DeviceStore::GetString(const std::string& key, const std::string& defaultValue)
    {
        return Store().GetString(key, defaultValue);
    }
    void DeviceStore::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    void DeviceStore::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
    void DeviceStore::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    void DeviceStore::DeleteAll() { Store().DeleteAll(); }
    void DeviceStore::Save() { Store().Save(); }

    void DeviceStore::SetFolder(const std::string& folder)
    {
        std::lock_guard lock(S().mutex);
        // Only records the choice; the file open now stays open until the next Store call.
        S().folderOverride = folder;
    }

    std::string DeviceStore::Folder()
    {
        std::lock_guard lock(S().mutex);
        return WantedFolder();
    }

    void DeviceStore::Close()
    {
        std::lock_guard lock(S().mutex);
        S().store.Close();
        S().openFolder.clear();
    }
}
