/*
 * Converts a server function call to a JSON record and back, putting empty values in place of
 * fields that cannot be read.
 */
#include "overlay/core/CloudScriptData.h"

#include "framework/data/JsonWrapper.h"

namespace CoreFramework
{
    CloudScriptData::CloudScriptData(std::string name, std::optional<Json::JsonDictionary> parameter, ResultCallback callback,
                                     ErrorCallback callbackError, bool queued)
        : m_name(std::move(name)), m_parameter(std::move(parameter)), m_callback(std::move(callback)),
          m_callbackError(std::move(callbackError)), m_queued(queued)
    {
    }

    Json::JsonValue CloudScriptData::Serialize() const
    {
        Json::JsonDictionary data = Json::JsonWrapper::CreateJsonDictionary();
        data.Set(k_name, m_name);
        // A call without a parameter is written as a null value, which reads back as no parameter
        // and stays distinct from an empty object.
        data.Set(k_parameter, m_parameter ? Json::JsonValue(*m_parameter) : Json::JsonValue());
        return data;
    }

    void CloudScriptData::Deserialize(const Json::JsonValue& data)
    {
        const std::string* name = data[k_name].TryString();
        m_name = name ? *name : "";
        const Json::JsonDictionary* parameter = data[k_parameter].TryObject();
        m_parameter = parameter ? std::optional<Json::JsonDictionary>(*parameter) : std::nullopt;
        // An object that is reused for reading may still hold callbacks of its earlier call, which
        // must not answer for this one.
        m_callback = nullptr;
        m_callbackError = nullptr;
        m_queued = true;
    }
}
