/*
 * Holds the run's settings and device facts in one static struct that the setters write and the
 * getters read. The data folder, resources folder, language and device identifier start out empty;
 * their getters work them out on first use, from the environment or, for the identifier, from a
 * file in the data folder, and keep the result. Nothing here locks, so use from several threads
 * has to be ordered by the callers.
 */
#include "platform/core/Application.h"

#include "platform/core/KillSwitch.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace Platform
{
    namespace
    {
        struct AppState
        {
            std::string dataFolder;
            std::string resourcesFolder;
            std::string version = "1.0.0";
            std::string platform = "Linux";
            std::string language;
            std::string model = "Desktop";
            std::string deviceId;
            std::string advertisingId;
            int targetFrameRate = 60;
            std::vector<std::string> urls;
            bool quit = false;
        };

        // A function-local static is built on the first call, so other static initialisers can use
        // it too. Getters return references into it: a caller that keeps one sees later changes.
        AppState& S()
        {
            static AppState state;
            return state;
        }

        // The first variable that is set and names a language decides, in the order the system
        // itself gives them: LC_ALL over LC_MESSAGES over LANG. "fr_FR.UTF-8" is cut to "fr" and
        // gives "French".
        std::string LanguageFromLocale()
        {
            static const std::map<std::string, std::string> k_languages = {
                {"en", "English"}, {"fr", "French"},   {"de", "German"},     {"es", "Spanish"}, {"it", "Italian"},
                {"pt", "Portuguese"}, {"nl", "Dutch"}, {"ru", "Russian"},    {"ja", "Japanese"}, {"ko", "Korean"},
                {"zh", "Chinese"}, {"pl", "Polish"},   {"sv", "Swedish"},    {"tr", "Turkish"}, {"da", "Danish"},
                {"fi", "Finnish"}, {"nb", "Norwegian"}, {"no", "Norwegian"}, {"cs", "Czech"},   {"ar", "Arabic"},
            };
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            {
                const char* value = std::getenv(name);
                if (!value || !*value) continue;
                std::string code(value, 2);
                auto it = k_languages.find(code);
                if (it != k_languages.end()) return it->second;
                // "C.UTF-8" and "POSIX" name no language, so the next variable gets its turn:
                // LC_ALL=C.UTF-8 with LANG=de_DE gives "German". Another code that the table lacks
                // ends the search.
                if (code != "C." && code != "PO") return "Unknown";
            }
            return "English";
        }
    }

    void Application::SetDataFolder(const std::string& path)
    {
        S().dataFolder = path;
        // The identifier belongs to the folder, so the next request reads it from the new one.
        // This also drops an identifier set by hand: call SetDeviceUniqueIdentifier after this,
        // not before.
        S().deviceId.clear();
    }

    const std::string& Application::DataFolder()
    {
        if (S().dataFolder.empty()) S().dataFolder = DefaultDataFolder();
        return S().dataFolder;
    }

    std::string Application::PersistentDataPath() { return DataFolder() + "/persistent"; }
    std::string Application::TemporaryCachePath() { return DataFolder() + "/cache"; }

    std::string Application::DefaultDataFolder()
    {
        // A variable that is set but empty counts as unset; otherwise the path would start at the
        // root. With neither variable, the folder is relative to the working directory.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/murro";
        if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/murro";
        return "murro-data";
    }

    void Application::SetResourcesFolder(const std::string& path) { S().resourcesFolder = path; }

    const std::string& Application::ResourcesFolder()
    {
        if (S().resourcesFolder.empty())
        {
            const char* env = std::getenv("MURRO_RESOURCES");
            // The environment wins over the path compiled in through the MURRO_RESOURCES_DIR
            // macro.
            S().resourcesFolder = env && *env ? env : MURRO_RESOURCES_DIR;
        }
        return S().resourcesFolder;
    }

    const std::string& Application::Version() { return S().version; }
    void Application::SetVersion(const std::string& version) { S().version = version; }
    const std::string& Application::PlatformName() { return S().platform; }
    void Application::SetPlatformName(const std::string& name) { S().platform = name; }

    const std::string& Application::SystemLanguage()
    {
        if (S().language.empty()) S().language = LanguageFromLocale();
        return S().language;
    }

    void Application::SetSystemLanguage(const std::string& language) { S().language = language; }
    const std::string& Application::DeviceModel() { return S().model; }
    void Application::SetDeviceModel(const std::string& model) { S().model = model; }

    // Three sources in turn: the value already in memory, the first line of "device-id" in the
    // data folder, and a newly made identifier that is then written there.
    const std::string& Application::DeviceUniqueIdentifier()
    {
        AppState& s = S();
        if (!s.deviceId.empty()) return s.deviceId;
        const std::filesystem::path file = std::filesystem::path(DataFolder()) / "device-id";
        std::error_code ec;
        // Noted before the read, so that the warning below can tell a damaged file from a first
        // run. The error_code overload reports trouble as false instead of throwing.
        const bool exists = std::filesystem::exists(file, ec);
        {
            std::ifstream in(file, std::ios::binary);
            std::string line;
            if (in && std::getline(in, line) && IsDeviceIdentifier(line))
            {
                s.deviceId = line;
                return s.deviceId;
            }
        }
        // Damaged (cut, emptied, garbage) like missing: an id nobody can log in with helps nobody.
        if (exists) Log::Warning("The device's identifier file " + file.string() + " is damaged: a new identifier is made");
        RandomGenerator generator;
        static const char k_hex[] = "0123456789abcdef";
        s.deviceId.clear();
        // 32 characters from 0-9 and a-f pass IsDeviceIdentifier and stay under its limit of 64,
        // so the next run accepts what is written here.
        for (int i = 0; i < 32; ++i) s.deviceId += k_hex[generator.Next(16)];
        std::filesystem::create_directories(DataFolder(), ec);
        // Next to it and renamed over it: a kill mid-write leaves the old file or the new one, never half of one.
        const std::filesystem::path temporary = file.string() + ".new";
        {
            KillSwitch::FileOperation("create", temporary.string());
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << s.deviceId << '\n';
            // Buffered output may fail only when it is flushed, so the stream's state means
            // something only after this. The closing brace then closes the file before the rename.
            out.flush();
            if (!out) Log::Warning("Cannot write " + temporary.string());
        }
        KillSwitch::FileOperation("rename", file.string());
        std::filesystem::rename(temporary, file, ec);
        // A failed rename is no failure for the caller: the identifier holds for this run, but the
        // next run may have to make a different one.
        if (ec) Log::Warning("Cannot write " + file.string() + ": " + ec.message());
        return s.deviceId;
    }

    bool Application::IsDeviceIdentifier(std::string_view id)
    {
        if (id.empty() || id.size() > k_maxDeviceIdentifierLength) return false;
        // Explicit ranges keep the answer independent of the C locale, which isalnum would follow.
        return std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
        });
    }

    // Stays in memory: neither checked by IsDeviceIdentifier nor written to the file. An empty id
    // makes the next request go back to the file.
    void Application::SetDeviceUniqueIdentifier(const std::string& id) { S().deviceId = id; }
    const std::string& Application::AdvertisingIdentifier() { return S().advertisingId; }
    void Application::SetAdvertisingIdentifier(const std::string& id) { S().advertisingId = id; }

    int Application::TargetFrameRate() { return S().targetFrameRate; }
    void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

    void Application::OpenURL(const std::string& url)
    {
        Log::Info("Application.OpenURL " + url);
        S().urls.push_back(url);
    }

    const std::vector<std::string>& Application::OpenedURLs() { return S().urls; }

    void Application::Quit() { S().quit = true; }
    bool Application::IsQuitRequested() { return S().quit; }

    void Application::Reset()
    {
        // The resources folder outlives a reset, while the data folder is worked out again on the
        // next request.
        std::string resources = S().resourcesFolder;
        S() = AppState();
        S().resourcesFolder = resources;
    }
}
