#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace CoreFramework
{
    // The device's app store and its advertising identifier.
    class DeviceUtils
    {
    public:
        // Store names, used as the device's store key ("Amazon" on a Kindle, else
        // "Google"). "Amazon" in the device model is also what marks a Kindle.
        static constexpr std::string_view k_keyStoreAmazon = "Amazon";
        static constexpr std::string_view k_keyStoreGoogle = "Google";
        static constexpr std::string_view k_keyStoreiOS = "iOS";
        // What a device that withholds its advertising identifier answers.
        static constexpr std::string_view k_emptyIDFA = "00000000-0000-0000-0000-000000000000";

        static bool IsKindle();

        // Calls back once with the advertising identifier, or with the device's
        // unique identifier when the device gives none (cannot be asked, answers
        // nothing, or withholds it). The callback may be empty.
        static void RetrieveAdvertisingID(const std::function<void(const std::string&)>& callback);
    };
}
