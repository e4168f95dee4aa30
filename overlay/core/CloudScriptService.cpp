#include "overlay/core/CloudScriptService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonReader.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/PlayFabExtension.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <random>

namespace DazudodarUvevoro
{
    using CoreFramework::CloudScriptData;
    namespace Json = CoreFramework::Json;

    const std::vector<std::string>& CloudScriptService::QueuedFunctions()
    {
        static const std::vector<std::string> names{"alterGlobalCurrency", "convertGlobalToLocalCurrency", "sendMessage", "removeMessage"};
        return names;
    }

    CloudScriptService::CloudScriptService() = default;
    CloudScriptService::~CloudScriptService() = default;

    void CloudScriptService::OnCompleteInitialisation()
    {
        if (m_ownerDirector && m_ownerDirector->GetServiceSupplier()->HasService<ConnectionService>())
            m_connectionService = m_ownerDirector->GetService<ConnectionService>();
        if (m_ownerDirector && m_ownerDirector->GetServiceSupplier()->HasService<CoreFramework::SaveService>())
            m_saveService = m_ownerDirector->GetService<CoreFramework::SaveService>();
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Add(this, &CloudScriptService::OnConnectionEstablished);
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void CloudScriptService::OnUnregister()
    {
        if (m_connectionService) m_connectionService->OnConnectionEstablished.Remove(this, &CloudScriptService::OnConnectionEstablished);
        m_connectionService = nullptr;
        m_alive.reset();
    }

    void CloudScriptService::OnConnectionEstablished() { m_canExecuteScript = m_connectionService && m_connectionService->IsOnline(); }

    void CloudScriptService::ServiceUpdate()
    {
        if (m_queuedScripts.empty()) return;
        const std::shared_ptr<CloudScriptData>& head = m_queuedScripts.front();
        if (head->m_answered)
        {
            if (IsResultOnDisk(*head)) EndQueuedCall(head);
            return;
        }
        if (!m_canExecuteScript || m_executingScript) return;
        // Never before the file that holds the call is on disk: a call the
        // back-end ran must be one the next start still knows.
        if (!IsSaved(*head) || !IsReadyToSend(*head)) return;
        // A head that did not reach the back-end waits out its back-off, and
        // goes again only while the back-end answers.
        if (m_retryDelay > 0)
        {
            if (Platform::Time::RealtimeSinceStartup() < m_nextAttemptTime) return;
            if (!m_connectionService || !m_connectionService->IsOnline()) return;
        }
        ExecuteNextCloudScript();
    }

    void CloudScriptService::QueueCloudScript(const std::string& functionName, std::optional<Json::JsonDictionary> functionParameter,
                                              ResultCallback callback, ErrorCallback callbackError)
    {
        // The id goes into the stored parameters, so that a call sent again
        // after a lost answer, in this run or a later one, runs only once.
        if (!functionParameter) functionParameter.emplace();
        if (!functionParameter->ContainsKey(k_keyCallID)) functionParameter->Set(k_keyCallID, NewCallID());
        m_queuedScripts.push_back(
            std::make_shared<CloudScriptData>(functionName, std::move(functionParameter), std::move(callback), std::move(callbackError), true));
        SaveQueue();
    }

    void CloudScriptService::ImmediateCloudScript(const std::string& functionName, std::optional<Json::JsonDictionary> functionParameter,
                                                  ResultCallback callback, ErrorCallback callbackError)
    {
        if (!Platform::Backend::Instance().IsLoggedIn())
        {
            if (callbackError) callbackError();
            return;
        }
        ExecuteCloudScript(
            std::make_shared<CloudScriptData>(functionName, std::move(functionParameter), std::move(callback), std::move(callbackError), false));
    }

    void CloudScriptService::ExecuteCloudScript(const std::shared_ptr<CloudScriptData>& call)
    {
        if (!call) return;
        const std::string argument = call->m_parameter ? Json::JsonWrapper::Serialize(*call->m_parameter) : std::string();
        auto reply = Platform::Backend::Instance().ExecuteFunction(call->m_name, argument, true);
        std::function<void(const Platform::BackendReply<Platform::BackendFunctionResult>&)> then =
            [this, call](const Platform::BackendReply<Platform::BackendFunctionResult>& done) {
                if (done.IsError()) return OnCallFailed(call, done.Error().message, PlayFabExtension::IsUnreached(done.Error()));
                const Platform::BackendFunctionResult& result = done.Result();
                if (!PlayFabExtension::IsSuccess(result))
                {
                    // Refused by the function itself: it did reach the back-end.
                    std::string message = result.error ? result.error->error + " " + result.error->message : result.resultJson;
                    return OnCallFailed(call, message, false);
                }
                OnCallSucceeded(call, result);
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then)) OnCallFailed(call, "no global director", true);
    }

    void CloudScriptService::ExecuteNextCloudScript()
    {
        if (m_queuedScripts.empty()) return;
        m_executingScript = true;
        ExecuteCloudScript(m_queuedScripts.front());
    }

    void CloudScriptService::MarkAsExecuted()
    {
        if (m_queuedScripts.empty()) return;
        std::shared_ptr<CloudScriptData> removed = m_queuedScripts.front();
        m_queuedScripts.pop_front();
        m_executingScript = false;
        const uint64_t job = SaveQueue();
        const Json::JsonValue* id = removed->m_parameter ? removed->m_parameter->Find(k_keyCallID) : nullptr;
        // Until the file without it is written, a restart sends it again.
        if (id && id->TryString()) m_removedCalls.emplace_back(*id->TryString(), job == 0 ? CloudScriptData::k_unsaved : job);
    }

    void CloudScriptService::RegisterReplayHandler(const std::string& functionName, ReplayHandler handler)
    {
        m_replayHandlers[functionName] = std::move(handler);
    }

    void CloudScriptService::OnCallSucceeded(const std::shared_ptr<CloudScriptData>& call, const Platform::BackendFunctionResult& result)
    {
        std::optional<Json::JsonValue> value;
        if (!result.resultJson.empty()) value = Json::JsonReader::Read(result.resultJson);
        const Json::JsonDictionary* object = value ? value->TryObject() : nullptr;
        if (call->m_callback) call->m_callback(object);
        else if (call->m_replayed)
        {
            auto handler = m_replayHandlers.find(call->m_name);
            if (handler != m_replayHandlers.end() && handler->second) handler->second(call->Parameter(), object);
        }
        if (!call->m_queued) return;
        call->m_answered = true;
        // Held at the head until its change is on disk (ServiceUpdate).
        if (IsResultOnDisk(*call)) EndQueuedCall(call);
    }

    bool CloudScriptService::IsResultOnDisk(const CloudScriptData& call) const
    {
        auto durability = m_resultDurability.find(call.m_name);
        return durability == m_resultDurability.end() || !durability->second || durability->second(call.Parameter());
    }

    bool CloudScriptService::IsReadyToSend(const CloudScriptData& call) const
    {
        auto ready = m_sendConditions.find(call.m_name);
        return ready == m_sendConditions.end() || !ready->second || ready->second();
    }

    void CloudScriptService::RegisterSendCondition(const std::string& functionName, std::function<bool()> ready)
    {
        m_sendConditions[functionName] = std::move(ready);
    }

    void CloudScriptService::RegisterResultDurability(const std::string& functionName, ResultDurability durability)
    {
        m_resultDurability[functionName] = std::move(durability);
    }

    std::string CloudScriptService::QueueFile() const { return CoreFramework::SavableExtension::GetFilePath(*this); }

    bool CloudScriptService::IsSaved(const CloudScriptData& call) const
    {
        // Without a save writer there is no file to wait for.
        if (!m_saveService) return true;
        return call.m_savedJob != CloudScriptData::k_unsaved && m_saveService->IsWritten(QueueFile(), call.m_savedJob);
    }

    bool CloudScriptService::MayBeReplayed(const std::string& callID)
    {
        for (const auto& call : m_queuedScripts)
        {
            const Json::JsonValue* id = call->m_parameter ? call->m_parameter->Find(k_keyCallID) : nullptr;
            if (id && id->TryString() && *id->TryString() == callID) return true;
        }
        const std::string file = QueueFile();
        std::erase_if(m_removedCalls, [&](const std::pair<std::string, uint64_t>& removed) {
            return !m_saveService || m_saveService->IsWritten(file, removed.second);
        });
        for (const auto& removed : m_removedCalls)
            if (removed.first == callID) return true;
        return false;
    }

    void CloudScriptService::OnCallFailed(const std::shared_ptr<CloudScriptData>& call, const std::string& message, bool unreached)
    {
        Platform::Log::Warning("Error while executing " + call->m_name + ": " + message);
        if (call->m_queued && unreached)
        {
            // Still owed to the server: it stays at the head and goes again later.
            m_retryDelay = m_retryDelay <= 0 ? k_retryDelayMin : std::min(m_retryDelay * 2, k_retryDelayMax);
            m_nextAttemptTime = Platform::Time::RealtimeSinceStartup() + m_retryDelay;
            if (IsHead(call)) m_executingScript = false;
            return;
        }
        if (call->m_callbackError) call->m_callbackError();
        if (call->m_queued) EndQueuedCall(call);
    }

    bool CloudScriptService::IsHead(const std::shared_ptr<CloudScriptData>& call) const
    {
        return !m_queuedScripts.empty() && m_queuedScripts.front() == call;
    }

    void CloudScriptService::EndQueuedCall(const std::shared_ptr<CloudScriptData>& call)
    {
        m_retryDelay = 0;
        // The queue may have been cleared or read again while the call ran.
        if (IsHead(call)) MarkAsExecuted();
        else m_executingScript = false;
    }

    uint64_t CloudScriptService::SaveQueue()
    {
        // Before the file has been read, a save would replace the calls it holds.
        if (!m_loaded || !CoreFramework::SavableExtension::Save(this)) return 0;
        CoreFramework::SaveService* saveService = m_saveService ? m_saveService : CoreFramework::GlobalDirector::Service<CoreFramework::SaveService>();
        const uint64_t job = saveService ? saveService->QueuedSequence(QueueFile()) : 0;
        // The job holds every call queued now.
        for (const auto& call : m_queuedScripts)
            if (call->m_savedJob == CloudScriptData::k_unsaved) call->m_savedJob = job;
        // A removal whose file failed to save waits for this one.
        for (auto& removed : m_removedCalls)
            if (removed.second == CloudScriptData::k_unsaved) removed.second = job;
        return job;
    }

    std::string CloudScriptService::NewCallID()
    {
        static std::mt19937_64 generator{std::random_device{}()};
        static constexpr char k_digits[] = "0123456789abcdef";
        std::string id;
        for (int part = 0; part < 2; ++part)
        {
            uint64_t bits = generator();
            for (int i = 0; i < 16; ++i, bits >>= 4) id += k_digits[bits & 0xF];
        }
        return id;
    }

    Json::JsonValue CloudScriptService::Serialize() const
    {
        Json::JsonArray scripts;
        scripts.reserve(m_queuedScripts.size());
        for (const auto& call : m_queuedScripts) scripts.push_back(call->Serialize());
        Json::JsonDictionary data = Json::JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyScripts, std::move(scripts));
        return data;
    }

    void CloudScriptService::Deserialize(const Json::JsonValue& data)
    {
        // The file is written again when reading it changed the queue: calls
        // refused or given an id, or calls queued in this run before it was read.
        bool changed = !m_loaded && !m_queuedScripts.empty();
        if (const Json::JsonArray* scripts = data[k_keyScripts].TryArray())
        {
            const std::vector<std::string>& known = QueuedFunctions();
            std::deque<std::shared_ptr<CloudScriptData>> loaded;
            for (const Json::JsonValue& record : *scripts)
            {
                auto call = std::make_shared<CloudScriptData>();
                call->Deserialize(record);
                // The file is plain text on the device: only calls that the
                // game queues itself are sent.
                if (std::find(known.begin(), known.end(), call->m_name) == known.end())
                {
                    Platform::Log::Error("Refused the saved server function call \"" + call->m_name + "\": not a queued function");
                    changed = true;
                    continue;
                }
                call->m_replayed = true;
                // It comes from the file: on disk already.
                call->m_savedJob = 0;
                // A call saved before calls carried ids gets one now, before it is first sent again.
                if (!call->m_parameter) call->m_parameter.emplace();
                if (!call->m_parameter->ContainsKey(k_keyCallID))
                {
                    call->m_parameter->Set(k_keyCallID, NewCallID());
                    changed = true;
                }
                loaded.push_back(std::move(call));
            }
            // Calls queued in this run before the file was read follow the saved ones.
            for (auto& call : m_queuedScripts) loaded.push_back(std::move(call));
            m_queuedScripts = std::move(loaded);
        }
        m_loaded = true;
        if (changed) SaveQueue();
    }

    void CloudScriptService::Clear()
    {
        m_queuedScripts.clear();
        m_removedCalls.clear();
        m_executingScript = false;
        m_retryDelay = 0;
    }
}
