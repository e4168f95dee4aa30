#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace Platform
{
    // A persistent table of keys to integers or texts in one SQLite file.
    // Every write is committed before the call returns, so a crash of the
    // program loses nothing that was written; Save also puts everything on
    // the disk itself, so that a power cut keeps it. A key holds one value of
    // one kind: setting it replaces whatever it held. Keys and values are
    // bound as SQL parameters, never spliced into statements.
    //
    // A file that is not a readable store is moved aside (".corrupt") and an
    // empty store begins in its place; every other failure is logged and the
    // call answers its default or false.
    class KeyValueStore
    {
    public:
        KeyValueStore();
        ~KeyValueStore();
        KeyValueStore(const KeyValueStore&) = delete;
        KeyValueStore& operator=(const KeyValueStore&) = delete;

        // Opens (creating when missing) the store file, and its folder; closes
        // any file open before. False, logged, when it cannot.
        bool Open(const std::string& filePath);
        void Close();
        bool IsOpen() const;
        const std::string& FilePath() const { return m_filePath; }

        bool HasKey(const std::string& key) const;
        // The integer under the key; the default when the key is missing or holds a text.
        int GetInt(const std::string& key, int defaultValue = 0) const;
        // The text under the key; the default when the key is missing or holds an integer.
        std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
        bool SetInt(const std::string& key, int value);
        bool SetString(const std::string& key, const std::string& value);
        bool DeleteKey(const std::string& key);
        bool DeleteAll();
        // Writes are already committed; this syncs them to the disk (a few
        // milliseconds), for the writes that must survive even a power cut.
        void Save();

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
        std::string m_filePath;
        mutable std::recursive_mutex m_mutex;
    };
}
