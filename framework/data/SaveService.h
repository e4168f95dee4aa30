#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "framework/data/JsonValue.h"
#include "platform/core/Event.h"
#include "platform/engine/Routine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CoreFramework
{
    // Writes the savables' files on a thread of its own ("SaveThread"), saves
    // every registered savable on request and when the application is paused,
    // loads them one per frame at start-up, and can wipe all stored data.
    //
    // Threads: every public operation, the backup copies and all serialising
    // run on the main thread; the writer thread only takes jobs from the queue
    // (under m_jobQueueMutex) and writes them. It never touches a savable.
    class SaveService : public Service
    {
    public:
        PLATFORM_TYPE(SaveService, "CoreFramework.SaveService")

        static constexpr const char* k_saveThreadName = "SaveThread";
        static constexpr int32_t k_noJobSleepTimeMS = 2000;

        // One queued write: a value and its file under the persistent root.
        class SaveData
        {
        public:
            SaveData() = default;
            SaveData(std::string fileName, Json::JsonValue data) : m_fileName(std::move(fileName)), m_data(std::move(data)) {}

            // Replaces the file with the value's JSON text; false (logged by
            // the file system) when it could not be written.
            bool ExecuteSave() const;

            std::string m_fileName;
            Json::JsonValue m_data;
        };

        SaveService();
        ~SaveService() override;
        SaveService(const SaveService&) = delete;
        SaveService& operator=(const SaveService&) = delete;

        void OnCompleteInitialisation() override;
        // Stops the load routine, ends the writer and writes what is still queued.
        void OnUnregister() override;
        void ServiceUpdate() override;
        // The immediate save, before the pause handling goes on.
        void OnServicePause() override;

        template <class T>
        void RegisterCaching(T* savable)
        {
            static_assert(Platform::DeclaresOwnTypeName<T>,
                          "every savable declares its own PLATFORM_TYPE(Class, \"Namespace.Class\"): it names its save file");
            RegisterCaching(static_cast<ISavable*>(savable));
        }
        void RegisterCaching(ISavable* savable);
        void UnregisterCaching(ISavable* savable);

        // Queues a write, replacing a queued (not yet taken) job of the same
        // file. Ignored after Clear.
        void AddSaveJob(std::string fileName, Json::JsonValue data);

        // Every registered savable is saved at the next update, once however
        // often this is called.
        void RequestSaveData();

        // Saves every registered savable and writes the whole queue on this
        // thread before calling back; the writer then starts again.
        void RequestSaveImmediate(Platform::Action callback = {});

        // Loads the registered savables, one per frame, on the global director;
        // `callback(loaded)` tells whether every one of them loaded.
        void LoadCachedData(Platform::Delegate<bool> callback = {});

        // Ends the writer and writes the queue on this thread, then calls back.
        void StopSaving(Platform::Action callback = {});

        // Disables saving for the rest of the run and deletes all stored data
        // (both storage roots), then calls back.
        void Clear(Platform::Action callback = {});

        bool AreSaveJobsWaiting() const;
        size_t SaveJobCount() const;
        bool IsSaveThreadRunning() const { return m_saveThread.joinable(); }
        const std::vector<ISavable*>& GetSavables() const { return m_savables; }

        // How long the idle writer waits before it looks at the queue again
        // (k_noJobSleepTimeMS). Tests change it; a waiting writer takes the
        // new value at once.
        void SetNoJobSleepTime(std::chrono::milliseconds interval);

    private:
        void StartSaveThread();
        // Ends the writer; true when there was one.
        bool EndSaveThread();
        void SaveThreadLoop();
        void WriteQueue();
        Platform::Routine LoadRoutine(Platform::Delegate<bool> callback);

        bool m_saveEnabled = true;
        bool m_saveRequested = false;
        std::vector<ISavable*> m_savables;
        std::deque<SaveData> m_saveQueue;
        std::thread m_saveThread;
        std::atomic<bool> m_saveThreadActive{true};
        mutable std::mutex m_jobQueueMutex;
        // Cuts the idle writer's wait short: a stop, or a new cadence.
        std::condition_variable m_saveThreadWake;
        std::atomic<int32_t> m_noJobSleepTimeMS{k_noJobSleepTimeMS};
        // Load routines still running (normally one).
        std::vector<Platform::RoutineHandle> m_routines;
    };
}
