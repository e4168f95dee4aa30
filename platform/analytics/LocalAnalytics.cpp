/*
 * Keeps analytics calls in memory and writes them out twice: as readable text to the log and as
 * one JSON object per line to the record file. LogEvent and the setters update the members first,
 * then hand Record both forms. ReadRecord turns such a file back into calls without touching the
 * members, so it and JsonLine must agree on the keys and on how a value's type is marked.
 */
#include "platform/analytics/LocalAnalytics.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

namespace Platform
{
    namespace
    {
        // Meant for reading, not for parsing. Strings get quotes, so the text "5" and the integer
        // 5 look different. Doubles use the stream's default six digits, so 1234567.0 becomes
        // 1.23457e+06; the JSON record does not go through this text.
        std::string ValueText(const AnalyticsParameter& parameter)
        {
            if (const auto* text = std::get_if<std::string>(&parameter.value)) return "\"" + *text + "\"";
            if (const auto* integer = std::get_if<int64_t>(&parameter.value)) return std::to_string(*integer);
            std::ostringstream stream;
            stream << std::get<double>(parameter.value);
            return stream.str();
        }

        // These keys are the file format: after renaming one, lines already written lose that
        // field when read.
        constexpr const char* k_keyCall = "Call";
        constexpr const char* k_keyName = "Name";
        constexpr const char* k_keyValue = "Value";
        constexpr const char* k_keyParameters = "Parameters";
        constexpr const char* k_keyKey = "Key";
        constexpr const char* k_keyText = "Text";
        constexpr const char* k_keyInteger = "Integer";
        constexpr const char* k_keyDouble = "Double";

        // An event carries Call, Name and Parameters; the other calls carry a Value in place of
        // Parameters.
        std::string JsonLine(const LocalAnalytics::RecordedCall& call)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key(k_keyCall);
            writer.String(call.call.c_str(), static_cast<rapidjson::SizeType>(call.call.size()));
            // SetUserId has no name and leaves the key out, while an event keeps it even when
            // empty. ReadRecord takes a missing name as empty.
            if (!call.name.empty() || call.call == "LogEvent")
            {
                writer.Key(k_keyName);
                writer.String(call.name.c_str(), static_cast<rapidjson::SizeType>(call.name.size()));
            }
            if (call.call != "LogEvent")
            {
                writer.Key(k_keyValue);
                writer.String(call.value.c_str(), static_cast<rapidjson::SizeType>(call.value.size()));
            }
            else
            {
                writer.Key(k_keyParameters);
                writer.StartArray();
                for (const AnalyticsParameter& parameter : call.parameters)
                {
                    writer.StartObject();
                    writer.Key(k_keyKey);
                    writer.String(parameter.key.c_str(), static_cast<rapidjson::SizeType>(parameter.key.size()));
                    // The key chosen marks the type, so an integer 3 and a double 3.0 come back as
                    // different alternatives of the variant.
                    if (const auto* text = std::get_if<std::string>(&parameter.value))
                    {
                        writer.Key(k_keyText);
                        writer.String(text->c_str(), static_cast<rapidjson::SizeType>(text->size()));
                    }
                    else if (const auto* integer = std::get_if<int64_t>(&parameter.value))
                    {
                        writer.Key(k_keyInteger);
                        writer.Int64(*integer);
                    }
                    else
                    {
                        writer.Key(k_keyDouble);
                        writer.Double(std::get<double>(parameter.value));
                    }
                    writer.EndObject();
                }
                writer.EndArray();
            }
            writer.EndObject();
            return buffer.GetString();
        }

        // A missing or non-string member reads as empty. HasMember is asked first because
        // operator[] requires the member to exist.
        std::string Member(const rapidjson::Value& object, const char* key)
        {
            return object.HasMember(key) && object[key].IsString() ? object[key].GetString() : std::string();
        }
    }

    // Parameters keep the order given, as in: start level=3 mode="easy".
    std::string LocalAnalytics::Describe(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
    {
        std::string line = name;
        for (const AnalyticsParameter& parameter : parameters) line += " " + parameter.key + "=" + ValueText(parameter);
        return line;
    }

    // An empty path means there is no data folder, and Record then writes no file.
    std::string LocalAnalytics::RecordPath()
    {
        return Application::DataFolder().empty() ? std::string() : Application::DataFolder() + "/" + k_recordFileName;
    }

    std::vector<LocalAnalytics::RecordedCall> LocalAnalytics::ReadRecord(const std::string& path)
    {
        std::vector<RecordedCall> calls;
        // A file that cannot be opened yields no lines and so an empty result.
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
        {
            rapidjson::Document document;
            document.Parse(line.c_str());
            // A damaged line costs only itself; the lines after it are still read.
            if (document.HasParseError() || !document.IsObject()) continue;
            RecordedCall call{Member(document, k_keyCall), Member(document, k_keyName), Member(document, k_keyValue), {}};
            // Call is the one member a line must have, as the others fall back to empty.
            if (call.call.empty()) continue;
            if (document.HasMember(k_keyParameters) && document[k_keyParameters].IsArray())
            {
                for (const rapidjson::Value& parameter : document[k_keyParameters].GetArray())
                {
                    if (!parameter.IsObject()) continue;
                    AnalyticsParameter read{Member(parameter, k_keyKey), std::string()};
                    // The integer key is tried first, then the double, and what is left counts as
                    // text, empty if that is missing too.
                    if (parameter.HasMember(k_keyInteger) && parameter[k_keyInteger].IsInt64()) read.value = parameter[k_keyInteger].GetInt64();
                    else if (parameter.HasMember(k_keyDouble) && parameter[k_keyDouble].IsNumber()) read.value = parameter[k_keyDouble].GetDouble();
                    else read.value = Member(parameter, k_keyText);
                    call.parameters.push_back(std::move(read));
                }
            }
            calls.push_back(std::move(call));
        }
        return calls;
    }

    void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
    {
        m_events.push_back({name, parameters});
        // The braces fill call, name, value and parameters in that order; an event leaves the
        // value empty.
        Record("LogEvent " + Describe(name, parameters), {"LogEvent", name, {}, parameters});
    }

    void LocalAnalytics::SetCurrentScreen(const std::string& screenName, const std::string& screenClass)
    {
        m_screenName = screenName;
        m_screenClass = screenClass;
        // The record has no field of its own for the class, so it travels as the value.
        Record("SetCurrentScreen " + screenName + " " + screenClass, {"SetCurrentScreen", screenName, screenClass, {}});
    }

    void LocalAnalytics::SetUserId(const std::string& userId)
    {
        m_userId = userId;
        Record("SetUserId " + userId, {"SetUserId", {}, userId, {}});
    }

    void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value)
    {
        // A later value replaces the earlier one here, while the record file gains a line for each
        // call.
        m_userProperties[name] = value;
        Record("SetUserProperty " + name + "=" + value, {"SetUserProperty", name, value, {}});
    }

    // Returns copies of the events whose name matches exactly, in the order they were logged.
    std::vector<LocalAnalytics::LoggedEvent> LocalAnalytics::EventsNamed(const std::string& name) const
    {
        std::vector<LoggedEvent> named;
        for (const LoggedEvent& event : m_events)
            if (event.name == name) named.push_back(event);
        return named;
    }

    void LocalAnalytics::Record(const std::string& logLine, const RecordedCall& call)
    {
        Log::Info("Analytics: " + logLine);
        const std::string path = RecordPath();
        if (path.empty()) return;
        // The temporary stream closes at the end of this statement, so the line is handed over
        // before the call returns and earlier lines are kept.
        std::ofstream(path, std::ios::app) << JsonLine(call) << '\n';
    }
}
