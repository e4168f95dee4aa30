/*
 * Reads back-end replies for the online services: one check decides whether a function result
 * counts as success, the other whether a failed call is worth trying again later.
 */
#include "overlay/core/PlayFabExtension.h"

#include "framework/data/JsonWrapper.h"

namespace DazudodarUvevoro
{
    bool PlayFabExtension::IsSuccess(const Platform::BackendFunctionResult& result)
    {
        if (result.error) return false;
        if (result.resultJson.empty()) return true;
        // The functions also answer their refusals as {"success": false, ...}.
        const CoreFramework::Json::JsonValue value = CoreFramework::Json::JsonWrapper::Deserialize(result.resultJson);
        const bool* success = value["success"].TryBool();
        // Only an explicit false counts as refusal: {"success": false} answers false, while
        // {"coins": 5} has no such boolean and answers true.
        return !success || *success;
    }

    bool PlayFabExtension::IsUnreached(const Platform::BackendError& error)
    {
        switch (error.code)
        {
        case Platform::BackendErrorCode::k_connectionError:
        case Platform::BackendErrorCode::k_serviceUnavailable:
        case Platform::BackendErrorCode::k_notAuthenticated: return true;
        default: return false;
        }
    }
}
