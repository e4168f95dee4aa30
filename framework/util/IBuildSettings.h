#pragma once

#include <string>

namespace CoreFramework
{
    // The build settings as the framework reads them. The online layer's
    // settings record stands above the framework; it publishes itself here
    // once it is loaded.
    class IBuildSettings
    {
    public:
        virtual ~IBuildSettings() = default;

        // The address of the terms and privacy page.
        virtual const std::string& PrivacyURL() const = 0;

        // The loaded record, or null before any is loaded.
        static const IBuildSettings* Current() { return s_current; }
        static void SetCurrent(const IBuildSettings* settings) { s_current = settings; }

    private:
        static inline const IBuildSettings* s_current = nullptr;
    };
}
