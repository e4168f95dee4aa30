#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    // Application and device information. Everything here is settable so that
    // tests and the program's flags decide it.
    class Application
    {
    public:
        // The one data folder of the run; persistent and cache folders live in it.
        static void SetDataFolder(const std::string& path);
        static const std::string& DataFolder();
        static std::string PersistentDataPath(); // <data>/persistent
        static std::string TemporaryCachePath(); // <data>/cache
        // The default data folder: $XDG_DATA_HOME/murro or ~/.local/share/murro.
        static std::string DefaultDataFolder();
        // The packaged resources folder.
        static void SetResourcesFolder(const std::string& path);
        static const std::string& ResourcesFolder();

        static const std::string& Version();
        static void SetVersion(const std::string& version);
        // The platform's name as the system knows it ("Android", "IPhonePlayer"; "Linux" on this build's desktop).
        static const std::string& PlatformName();
        static void SetPlatformName(const std::string& name);
        // The system language as an English language name ("English", "French", ...),
        // read from the locale at start.
        static const std::string& SystemLanguage();
        static void SetSystemLanguage(const std::string& language);
        static const std::string& DeviceModel();
        static void SetDeviceModel(const std::string& model);
        // A stable identifier of this installation, kept in the data folder;
        // a file that holds no identifier is replaced by a new one.
        static const std::string& DeviceUniqueIdentifier();
        // Letters, digits and "-_.", 1 to k_maxDeviceIdentifierLength of them.
        static constexpr size_t k_maxDeviceIdentifierLength = 64;
        static bool IsDeviceIdentifier(std::string_view id);
        static void SetDeviceUniqueIdentifier(const std::string& id);
        // The advertising identifier the device gives out; empty when the device
        // cannot be asked for one.
        static const std::string& AdvertisingIdentifier();
        static void SetAdvertisingIdentifier(const std::string& id);

        static int TargetFrameRate();
        static void SetTargetFrameRate(int fps);

        // Opening a URL is recorded (and logged); nothing is launched.
        static void OpenURL(const std::string& url);
        static const std::vector<std::string>& OpenedURLs();

        // Asks the engine to quit at the end of the current frame.
        static void Quit();
        static bool IsQuitRequested();

        // Restores the defaults (tests).
        static void Reset();
    };
}
