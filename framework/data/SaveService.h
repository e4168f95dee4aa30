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
#include <unordered_map>
#include <vector>

namespace CoreFramework
{
    // Writes the savables' files on a thread of its own ("SaveThread"), saves
    // every registered savable on request and when the application is paused,
    // loads them one per frame at start-up, and can wipe all stored data.
    //
    // The writer wakes when a job arrives, so what is saved reaches the disk
    // within the time of the writes ahead of it; k_noJobSleepTimeMS is only
    // its longest idle wait. Jobs queued for one file while the writer is busy
    // still coalesce into one write. Every job is numbered: a caller that must
    // not act before its state is on disk (an upload, a server call) asks
    // whether the file has been written up to the number of its job
    // (IsWritten), since a later job of a file holds the earlier state too.
    //
    // A job may name a backup: the file as it stands is copied there right
    // before the job writes it, by whoever writes the job, so the backup is
    // the last file completely written and no copy waits on the main thread.
    //
    // Threads: every public operation and all serialising run on the main
    // thread; the writer thread only takes jobs from the queue (under
    // m_jobQueueMutex), copies their backups and writes them. It never
    // touches a savable.
    class SaveService : public Service
    {
    public:
        PLATFORM_TYPE(SaveService, "CoreFramework.SaveService")

        static constexpr const char* k_saveThreadName = "SaveThread";
        static constexpr int32_t k_noJobSleepTimeMS = 2000;

        // One queued write: a value and its file under the persistent root,
        // and the backup the file is copied to first (none when empty).
        class SaveData
        {
        public:
            SaveData() = default;
            SaveData(std::string fileName, Json::JsonValue data, uint64_t sequence = 0, std::string backupFileName = {})
                : m_fileName(std::move(fileName)), m_data(std::move(data)), m_sequence(sequence), m_backupFileName(std::move(backupFileName))
            {
            }

            // Copies the file as it stands to the backup, then replaces it
            // with the value's JSON text; false (logged by the file system)
            // when it could not be written.
            bool ExecuteSave() const;

            std::string m_fileName;
            Json::JsonValue m_data;
            uint64_t m_sequence = 0;
            std::string m_backupFileName;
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
        // file, and wakes the writer. Answers the job's number; 0 after Clear,
        // when nothing is queued.
        uint64_t AddSaveJob(std::string fileName, Json::JsonValue data, std::string backupFileName = {});

        // The number of the newest job queued for the file; 0 when none was.
        uint64_t QueuedSequence(const std::string& fileName) const;
        // Whether the file has been written by its job of that number or a
        // later one (a job that failed writes nothing). True for 0.
        bool IsWritten(const std::string& fileName, uint64_t sequence) const;
        // Whether its job of that number or a later one has been run, written
        // or failed: a caller that would wait for a file that cannot be
        // written (a full disk, a folder in its place) goes on without it.
        bool IsDone(const std::string& fileName, uint64_t sequence) const;

        // Raised once a run, on the main thread at the update after the
        // first job that could not be written: the player is to be told
        // that the device is not keeping the game.
        Platform::Event<> OnWriteFailed;
        bool HasWriteFailed() const { return m_writeFailed.load(); }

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
        // Whether any save service of the process has a job queued or being
        // written: real-time work that a loop stepping frames faster than
        // real time waits for, as it waits for transfers.
        static bool IsAnyJobInFlight() { return s_jobsInFlight.load() > 0; }
        size_t SaveJobCount() const;
        bool IsSaveThreadRunning() const { return m_saveThread.joinable(); }
        const std::vector<ISavable*>& GetSavables() const { return m_savables; }

        // How long the idle writer waits before it looks at the queue again
        // when no job wakes it (k_noJobSleepTimeMS). Tests change it; a
        // waiting writer takes the new value at once.
        void SetNoJobSleepTime(std::chrono::milliseconds interval);
        // While held, the writer takes no job, so that tests can look at the
        // queue; a flush still writes everything.
        void HoldWriter(bool held);
        // What a process killed now leaves: the job being written ends, every
        // other job is dropped and nothing more is written in this run.
        // Tests of what the next start finds.
        void Abandon();

    private:
        void StartSaveThread();
        // Ends the writer; true when there was one.
        bool EndSaveThread();
        void SaveThreadLoop();
        void WriteQueue();
        // Runs a job taken from the queue and records what it wrote.
        void Execute(const SaveData& job, const char* errorPrefix);
        Platform::Routine LoadRoutine(Platform::Delegate<bool> callback);

        bool m_saveEnabled = true;
        bool m_saveRequested = false;
        std::vector<ISavable*> m_savables;
        std::deque<SaveData> m_saveQueue;
        std::thread m_saveThread;
        std::atomic<bool> m_saveThreadActive{true};
        mutable std::mutex m_jobQueueMutex;
        // Cuts the idle writer's wait short: a job, a stop, a new cadence, a release.
        std::condition_variable m_saveThreadWake;
        std::atomic<int32_t> m_noJobSleepTimeMS{k_noJobSleepTimeMS};
        bool m_writerHeld = false;
        // Jobs queued or being written, over every save service.
        static inline std::atomic<int> s_jobsInFlight{0};
        // Under m_jobQueueMutex: the last job number given, and per file the
        // newest queued and the newest written.
        uint64_t m_lastSequence = 0;
        std::unordered_map<std::string, uint64_t> m_queuedSequences;
        std::unordered_map<std::string, uint64_t> m_writtenSequences;
        std::unordered_map<std::string, uint64_t> m_doneSequences;
        // Set by whoever writes; reported by the main thread, once.
        std::atomic<bool> m_writeFailed{false};
        bool m_writeFailureReported = false;
        // Load routines still running (normally one).
        std::vector<Platform::RoutineHandle> m_routines;
    };
}
