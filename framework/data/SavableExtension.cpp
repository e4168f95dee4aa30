#include "framework/data/SavableExtension.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SaveService.h"
#include "platform/core/Log.h"

#include <exception>
#include <filesystem>

namespace CoreFramework
{
    namespace
    {
        std::string FormatName(std::string_view format, std::string_view name)
        {
            std::string text(format);
            size_t at = text.find("{0}");
            if (at != std::string::npos) text.replace(at, 3, name);
            return text;
        }

        std::string NameOf(const ISavable& savable) { return std::string(savable.GetType().name); }

        // A record that throws while it reads is treated like an unreadable
        // file: the caller falls back to the next source, and the start-up that
        // waits for the load still gets its answer.
        bool TryDeserialize(ISavable& savable, const Json::JsonValue& data, std::string_view source)
        {
            try
            {
                savable.Deserialize(data);
                return true;
            }
            catch (const std::exception& e)
            {
                Platform::Log::Error("Cannot load " + NameOf(savable) + " from " + std::string(source) + ": " + e.what());
            }
            catch (...)
            {
                Platform::Log::Error("Cannot load " + NameOf(savable) + " from " + std::string(source));
            }
            return false;
        }
    }

    std::string SavableExtension::GetFilePath(const ISavable& savable) { return FormatName(k_filePathFormat, NameOf(savable)); }

    std::string SavableExtension::GetBackupFilePath(const ISavable& savable)
    {
        return FormatName(k_filePathBackupFormat, NameOf(savable));
    }

    bool SavableExtension::IsSavableFileName(std::string_view path)
    {
        std::string name = std::filesystem::path(std::string(path)).lexically_normal().generic_string();
        if (name.find('/') != std::string::npos) return false;
        constexpr std::string_view k_extension = ".json";
        if (!name.ends_with(k_extension)) return false;
        if (std::string_view(name).substr(0, name.size() - k_extension.size()).find('.') != std::string_view::npos) return true;
        SaveService* service = GlobalDirector::HasInstance() ? GlobalDirector::Service<SaveService>() : nullptr;
        if (!service) return false;
        for (const ISavable* savable : service->GetSavables())
            if (savable && GetFilePath(*savable) == name) return true;
        return false;
    }

    void SavableExtension::RegisterCaching(ISavable* savable)
    {
        if (!savable) return;
        if (SaveService* service = GlobalDirector::Service<SaveService>()) service->RegisterCaching(savable);
    }

    void SavableExtension::UnregisterCaching(ISavable* savable)
    {
        if (!savable) return;
        if (SaveService* service = GlobalDirector::Service<SaveService>()) service->UnregisterCaching(savable);
    }

    bool SavableExtension::Save(ISavable* savable)
    {
        if (!savable) return false;
        SaveService* service = GlobalDirector::Service<SaveService>();
        return service && Save(savable, *service);
    }

    bool SavableExtension::Save(ISavable* savable, SaveService& service)
    {
        if (!savable) return false;
        // A savable whose file has not been read yet holds only its defaults:
        // written now (a pause during start-up), they would replace the
        // player's file and its backup.
        if (!savable->IsLoaded())
        {
            Platform::Log::Info("Not saving " + NameOf(*savable) + ": its file has not been read yet");
            return false;
        }
        const std::string file = GetFilePath(*savable);
        Json::JsonValue data;
        try
        {
            data = savable->Serialize();
        }
        catch (const std::exception& e)
        {
            Platform::Log::Error("Cannot save " + NameOf(*savable) + ": " + e.what());
            return false;
        }
        catch (...)
        {
            Platform::Log::Error("Cannot save " + NameOf(*savable));
            return false;
        }
        if (!data.IsObject() && !data.IsNull())
        {
            Platform::Log::Error("Cannot save " + NameOf(*savable) + ": it serialises to a " + std::string(data.TypeName()) +
                                 ", not an object");
            return false;
        }
        // The writer copies the file to the backup right before it writes the
        // job: the backup is the last file completely written before this
        // save. Nothing is queued once saving is off (after a wipe).
        return service.AddSaveJob(file, std::move(data), GetBackupFilePath(*savable)) != 0;
    }

    bool SavableExtension::Load(ISavable* savable)
    {
        if (!savable) return false;
        if (savable->IsLoaded()) return true;
        using Location = FileSystem::Location;
        const std::string file = GetFilePath(*savable);

        const std::string backup = GetBackupFilePath(*savable);
        const bool hasFile = FileSystem::DoesFileExist(file, Location::Persistent);
        // A save file that went missing (deleted by hand, a cleaner, a sync
        // tool) while its backup stayed is the player's data all the same:
        // the backup is read, as for a save file that does not read.
        if (hasFile || FileSystem::DoesFileExist(backup, Location::Persistent))
        {
            if (hasFile)
            {
                Json::JsonValue data = Json::JsonWrapper::ParseJsonFile(file, Location::Persistent);
                if (!data.IsNull() && TryDeserialize(*savable, data, file)) return savable->IsLoaded();
                // The backup is not copied back: the next save finds no save
                // file, makes no backup, and writes a new save file, so the
                // backup keeps the last good state until then.
                FileSystem::DeleteFile(file, Location::Persistent);
            }
            else
            {
                Platform::Log::Warning(file + " is missing: reading its backup");
            }
            Json::JsonValue backupData = Json::JsonWrapper::ParseJsonFile(backup, Location::Persistent);
            if (!backupData.IsNull() && TryDeserialize(*savable, backupData, backup)) return savable->IsLoaded();
        }
        else if (FileSystem::DoesFileExist(file, Location::Cache))
        {
            Json::JsonValue data = Json::JsonWrapper::ParseJsonFile(file, Location::Cache);
            if (!data.IsNull() && TryDeserialize(*savable, data, file)) return savable->IsLoaded();
        }

        // Nothing usable: as on a first run.
        TryDeserialize(*savable, Json::JsonValue(Json::JsonWrapper::CreateJsonDictionary()), "an empty record");
        return savable->IsLoaded();
    }
}
