#include "framework/util/DeviceUtils.h"

#include "platform/core/Application.h"

namespace CoreFramework
{
    bool DeviceUtils::IsKindle()
    {
        return Platform::Application::DeviceModel().find(k_keyStoreAmazon) != std::string::npos;
    }

    void DeviceUtils::RetrieveAdvertisingID(const std::function<void(const std::string&)>& callback)
    {
        std::string fallback = Platform::Application::DeviceUniqueIdentifier();
        // The platform knows its answer at once; an empty one means it cannot be asked.
        const std::string& advertisingId = Platform::Application::AdvertisingIdentifier();
        const std::string& answer =
            advertisingId.empty() || advertisingId == k_emptyIDFA ? fallback : advertisingId;
        if (callback) callback(answer);
    }
}
