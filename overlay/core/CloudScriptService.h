#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "overlay/core/CloudScriptData.h"
#include "platform/backend/Backend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CoreFramework
{
    class SaveService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;

    // Calls named server functions on the back-end with one parameter object.
    //
    // Queued calls are changes that must reach the server: the queue is saved
    // on the device at every change and runs one call at a time, in order,
    // once the connection flow has ended online. Each queued call carries an
    // id ("callID") in its parameters, by which the back-end runs it once
    // however often it is sent. A call that did not reach the back-end (no
    // connection, no session) stays at the head and is sent again after a
    // wait that grows from k_retryDelayMin to k_retryDelayMax seconds, while
    // online; a call the back-end refused, or whose function reported an
    // error, leaves the queue after its error callback.
    //
    // Calls read back from the saved queue have lost their callbacks; what
    // their result must still do is registered per function name
    // (RegisterReplayHandler) by the service that queues them. Only the known
    // queued functions (k_queuedFunctions) are read back: the file is plain
    // text on the device.
    //
    // What the back-end is to act on is on the device's disk first: a queued
    // call is sent only once the queue file that holds it has been written.
    // A call whose successful answer changes what another file keeps (a
    // conversion's credits) leaves the queue only once that change is on disk
    // (RegisterResultDurability); until then the queue waits, and a process
    // killed meanwhile sends the call again, whose answer the back-end gives
    // again and whose handler knows by the call id that it applied it.
    //
    // Immediate calls run at once, outside the queue and unsaved, only while
    // the back-end client is logged in.
    //
    // Main thread only.
    class CloudScriptService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(CloudScriptService, "DazudodarUvevoro.CloudScriptService")

        using ResultCallback = CoreFramework::CloudScriptData::ResultCallback;
        using ErrorCallback = CoreFramework::CloudScriptData::ErrorCallback;
        // What the successful result of a replayed call must still do, with
        // the call's stored parameters (null when none) and its result (null
        // when it returned no object).
        using ReplayHandler = std::function<void(const CoreFramework::Json::JsonDictionary* parameter,
                                                 const CoreFramework::Json::JsonDictionary* result)>;
        // Whether what the successful answer of the call with these stored
        // parameters changed is on disk.
        using ResultDurability = std::function<bool(const CoreFramework::Json::JsonDictionary* parameter)>;

        static constexpr const char* k_keyScripts = "CloudScripts";
        // The member of a queued call's parameters that names the call once.
        static constexpr const char* k_keyCallID = "callID";
        static constexpr double k_retryDelayMin = 1.0;
        static constexpr double k_retryDelayMax = 30.0;
        // The functions whose calls may be queued (and so read back from the file).
        static const std::vector<std::string>& QueuedFunctions();

        CloudScriptService();
        ~CloudScriptService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        // Appends a queued call and saves the queue file at once.
        void QueueCloudScript(const std::string& functionName, std::optional<CoreFramework::Json::JsonDictionary> functionParameter,
                              ResultCallback callback = {}, ErrorCallback callbackError = {});
        // Runs the call now; `callbackError` at once when the client is not logged in.
        void ImmediateCloudScript(const std::string& functionName, std::optional<CoreFramework::Json::JsonDictionary> functionParameter,
                                  ResultCallback callback = {}, ErrorCallback callbackError = {});
        // Runs one call (both ways end here).
        void ExecuteCloudScript(const std::shared_ptr<CoreFramework::CloudScriptData>& cloudScriptData);
        // Starts the first queued call, if any.
        void ExecuteNextCloudScript();
        // Removes the first queued call, frees the queue and saves the file.
        void MarkAsExecuted();

        // Replaces the handler of that function's replayed calls.
        void RegisterReplayHandler(const std::string& functionName, ReplayHandler handler);
        // Replaces the test that holds that function's answered calls in the
        // queue until what their answer changed is on disk.
        void RegisterResultDurability(const std::string& functionName, ResultDurability durability);
        // Replaces the test that holds that function's calls at the head of
        // the queue until their answer can be applied.
        void RegisterSendCondition(const std::string& functionName, std::function<bool()> ready);

        // A new id for a queued call ("callID" of its parameters).
        static std::string NewCallID();

        // Whether the queue file holding the call has been written.
        bool IsSaved(const CoreFramework::CloudScriptData& call) const;
        // Whether a call of that id may still be sent again by this or a
        // later run: it is queued, or its removal has not reached the disk.
        bool MayBeReplayed(const std::string& callID);

        // --- ISavable ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // Empties the queue in memory, without saving.
        void Clear() override;

        // --- state ---
        const std::deque<std::shared_ptr<CoreFramework::CloudScriptData>>& QueuedScripts() const { return m_queuedScripts; }
        bool IsExecutingScript() const { return m_executingScript; }
        bool CanExecuteScript() const { return m_canExecuteScript; }
        // Seconds of unscaled time before the head is sent again; 0 when it is not waiting.
        double RetryDelay() const { return m_retryDelay; }

    private:
        void OnConnectionEstablished();
        void OnCallSucceeded(const std::shared_ptr<CoreFramework::CloudScriptData>& call, const Platform::BackendFunctionResult& result);
        void OnCallFailed(const std::shared_ptr<CoreFramework::CloudScriptData>& call, const std::string& message, bool unreached);
        bool IsHead(const std::shared_ptr<CoreFramework::CloudScriptData>& call) const;
        // A queued call has ended for good (succeeded or refused).
        void EndQueuedCall(const std::shared_ptr<CoreFramework::CloudScriptData>& call);
        // Queues a save of the queue file; the job's number, 0 when none was queued.
        uint64_t SaveQueue();
        std::string QueueFile() const;
        bool IsResultOnDisk(const CoreFramework::CloudScriptData& call) const;
        bool IsReadyToSend(const CoreFramework::CloudScriptData& call) const;

        CoreFramework::SaveService* m_saveService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        std::deque<std::shared_ptr<CoreFramework::CloudScriptData>> m_queuedScripts;
        bool m_executingScript = false;
        bool m_canExecuteScript = false;
        std::map<std::string, ReplayHandler> m_replayHandlers;
        std::map<std::string, ResultDurability> m_resultDurability;
        std::map<std::string, std::function<bool()>> m_sendConditions;
        // Ids of calls removed from the queue, with the save job of the queue
        // file without them, until that file is written.
        std::vector<std::pair<std::string, uint64_t>> m_removedCalls;
        // Back-off of the head call that did not reach the back-end.
        double m_retryDelay = 0;
        double m_nextAttemptTime = 0;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
