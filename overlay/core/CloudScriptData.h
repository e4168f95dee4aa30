#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace CoreFramework
{
    // One call of a server function: its name, its parameter object, its
    // callbacks and whether it belongs to the saved queue. Its record keeps
    // only {"Name", "Parameter"}; a call read back has no callbacks and counts
    // as queued.
    class CloudScriptData : public Json::ISerializable
    {
    public:
        // The function's result read as an object; null when it returned
        // nothing or something that is not an object.
        using ResultCallback = std::function<void(const Json::JsonDictionary* result)>;
        using ErrorCallback = std::function<void()>;

        static constexpr const char* k_name = "Name";
        static constexpr const char* k_parameter = "Parameter";

        CloudScriptData() = default;
        CloudScriptData(std::string name, std::optional<Json::JsonDictionary> parameter, ResultCallback callback,
                        ErrorCallback callbackError, bool queued);

        Json::JsonValue Serialize() const override;
        void Deserialize(const Json::JsonValue& data) override;

        // The parameter object, null when there is none.
        const Json::JsonDictionary* Parameter() const { return m_parameter ? &*m_parameter : nullptr; }

        std::string m_name;
        std::optional<Json::JsonDictionary> m_parameter;
        ResultCallback m_callback;
        ErrorCallback m_callbackError;
        bool m_queued = true;
        // Read back from the saved queue: the callbacks of the run that queued
        // it are gone, so its result goes to the replay handler of its name.
        bool m_replayed = false;
        // The save job of the queue file that first held the call: it is sent
        // once that file is written. 0 for a call read back from the file;
        // k_unsaved until a save of the queue has been queued.
        static constexpr uint64_t k_unsaved = UINT64_MAX;
        uint64_t m_savedJob = k_unsaved;
        // Answered successfully; it leaves the queue once what its answer
        // changed is on disk.
        bool m_answered = false;
    };
}
