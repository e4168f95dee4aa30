#pragma once

#include "framework/data/ISavable.h"

#include <string>
#include <string_view>

namespace CoreFramework
{
    class SaveService;

    // What a savable does with the save service: register, save, load. Every
    // operation runs on the main thread and takes the savable by pointer
    // (null does nothing).
    class SavableExtension
    {
    public:
        SavableExtension() = delete;

        static constexpr std::string_view k_filePathFormat = "{0}.json";
        static constexpr std::string_view k_filePathBackupFormat = "{0}_Backup.json";

        // "{name}.json" and "{name}_Backup.json", relative to the persistent root.
        static std::string GetFilePath(const ISavable& savable);
        static std::string GetBackupFilePath(const ISavable& savable);

        // Whether a path of the cache root is one that Load reads as a
        // savable's file: directly in the root, named like a savable
        // ("Namespace.Class.json": every savable's name is namespace-qualified)
        // or like one registered with the save service. Nothing else may
        // write such a file there (downloads above all).
        static bool IsSavableFileName(std::string_view path);

        // Through the global director's save service. Called with the
        // savable's own class, the call insists that the class declares its
        // own name, which is its file's name; the ISavable overloads serve the
        // save service's loops over savables already registered.
        template <class T>
        static void RegisterCaching(T* savable)
        {
            RegisterCaching(Checked(savable));
        }
        static void RegisterCaching(ISavable* savable);
        static void UnregisterCaching(ISavable* savable);

        // Serialises the savable and queues the write, which first copies the
        // save file as it stands to the backup. False (logged) when the savable could not be
        // serialised, answered something but an object or null, or there is
        // no save service; false also once saving is off for the run.
        template <class T>
        static bool Save(T* savable)
        {
            return Save(Checked(savable));
        }
        template <class T>
        static bool Save(T* savable, SaveService& service)
        {
            return Save(Checked(savable), service);
        }
        static bool Save(ISavable* savable);
        static bool Save(ISavable* savable, SaveService& service);

        // Loads the savable unless it is loaded already, from its save file;
        // a save file that cannot be read (or whose record cannot be read) is
        // deleted and the backup read instead; with no save file, a file of
        // the same name in the cache root; with nothing usable, an empty
        // object. Answers the loaded flag.
        template <class T>
        static bool Load(T* savable)
        {
            return Load(Checked(savable));
        }
        static bool Load(ISavable* savable);

    private:
        template <class T>
        static ISavable* Checked(T* savable)
        {
            static_assert(Platform::DeclaresOwnTypeName<T>,
                          "every savable declares its own PLATFORM_TYPE(Class, \"Namespace.Class\"): it names its save file");
            return savable;
        }
    };
}
