#pragma once

#include <string>

namespace Platform
{
    class KeyValueStore;

    // The device key-value store: small device facts kept across runs (the
    // language, the login type, sound settings). A KeyValueStore in the file
    // "device.sqlite" of the application's data folder; the file follows the
    // data folder, so a test or a flag that sets another data folder gets
    // another store at its next call.
    class DeviceStore
    {
    public:
        static constexpr const char* k_fileName = "device.sqlite";

        DeviceStore() = delete;

        static bool HasKey(const std::string& key);
        static int GetInt(const std::string& key, int defaultValue = 0);
        static std::string GetString(const std::string& key, const std::string& defaultValue = "");
        static void SetInt(const std::string& key, int value);
        static void SetString(const std::string& key, const std::string& value);
        static void DeleteKey(const std::string& key);
        static void DeleteAll();
        // Every write is committed when made (a crash of the program keeps
        // it); this also syncs the store to the disk.
        static void Save();

        // Keeps the store in this folder in place of the data folder (tests);
        // an empty folder follows the data folder again.
        static void SetFolder(const std::string& folder);
        // The folder of the store file in use.
        static std::string Folder();
        // Closes the file; the next call opens it again (tests of reopening).
        static void Close();

        // The store itself, opened where it belongs.
        static KeyValueStore& Store();
    };
}
