#include "framework/data/SaveService.h"

#include "framework/core/ActionExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/FileSystem.h"
#include "framework/data/JsonFileUtils.h"
#include "framework/data/SavableExtension.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <pthread.h>

namespace CoreFramework
{
    namespace
    {
        // A job's failure loses that job only; whoever writes goes on with the next.
        bool RunJob(const SaveService::SaveData& job, const char* prefix)
        {
            try
            {
                if (job.ExecuteSave()) return true;
                Platform::Log::Error(std::string(prefix) + "could not write " + job.m_fileName);
            }
            catch (const std::exception& e)
            {
                Platform::Log::Error(std::string(prefix) + e.what());
            }
            catch (...)
            {
                Platform::Log::Error(std::string(prefix) + "unknown error writing " + job.m_fileName);
            }
            return false;
        }
    }

    bool SaveService::SaveData::ExecuteSave() const
    {
        // The file is written by jobs only, one at a time: the copy is the last whole file.
        if (!m_backupFileName.empty() && FileSystem::DoesFileExist(m_fileName, FileSystem::Location::Persistent))
            FileSystem::CopyFile(m_fileName, m_backupFileName, FileSystem::Location::Persistent);
        // No overwrite check: a save always replaces its file.
        return Json::JsonFileUtils::SaveDataToJsonFile(m_fileName, m_data, FileSystem::Location::Persistent);
    }

    SaveService::SaveService() = default;

    SaveService::~SaveService()
    {
        // A service destroyed without being unregistered must not leave its
        // writer running, nor drop what was queued, with or without a writer
        // (jobs are accepted before initialisation and after a flush).
        EndSaveThread();
        WriteQueue();
    }

    void SaveService::OnCompleteInitialisation()
    {
        StartSaveThread();
        // Both roots are made here, on the main thread, before any writer needs them.
        FileSystem::GetAbsolutePath(FileSystem::Location::Cache);
        FileSystem::GetAbsolutePath(FileSystem::Location::Persistent);
    }

    void SaveService::OnUnregister()
    {
        for (Platform::RoutineHandle handle : m_routines) Platform::Routines::Stop(handle);
        m_routines.clear();
        // The run is ending: what is still queued is written now rather than lost.
        StopSaving();
    }

    void SaveService::ServiceUpdate()
    {
        if (m_writeFailed && !m_writeFailureReported)
        {
            m_writeFailureReported = true;
            OnWriteFailed.Invoke();
        }
        if (!m_saveRequested) return;
        m_saveRequested = false;
        std::vector<ISavable*> savables = m_savables;
        for (ISavable* savable : savables) SavableExtension::Save(savable, *this);
    }

    void SaveService::OnServicePause() { RequestSaveImmediate(); }

    void SaveService::RegisterCaching(ISavable* savable)
    {
        if (savable) m_savables.push_back(savable);
    }

    void SaveService::UnregisterCaching(ISavable* savable)
    {
        auto it = std::find(m_savables.begin(), m_savables.end(), savable);
        if (it != m_savables.end()) m_savables.erase(it);
    }

    uint64_t SaveService::AddSaveJob(std::string fileName, Json::JsonValue data, std::string backupFileName)
    {
        if (!m_saveEnabled) return 0;
        uint64_t sequence = 0;
        {
            std::lock_guard lock(m_jobQueueMutex);
            sequence = ++m_lastSequence;
            m_queuedSequences[fileName] = sequence;
            // A job the writer has already taken is not in the queue: it is
            // written before this one.
            const auto replaced = std::erase_if(m_saveQueue, [&](const SaveData& queued) { return queued.m_fileName == fileName; });
            m_saveQueue.emplace_back(std::move(fileName), std::move(data), sequence, std::move(backupFileName));
            s_jobsInFlight += 1 - static_cast<int>(replaced);
        }
        m_saveThreadWake.notify_all();
        return sequence;
    }

    uint64_t SaveService::QueuedSequence(const std::string& fileName) const
    {
        std::lock_guard lock(m_jobQueueMutex);
        auto found = m_queuedSequences.find(fileName);
        return found == m_queuedSequences.end() ? 0 : found->second;
    }

    bool SaveService::IsWritten(const std::string& fileName, uint64_t sequence) const
    {
        if (sequence == 0) return true;
        std::lock_guard lock(m_jobQueueMutex);
        auto found = m_writtenSequences.find(fileName);
        return found != m_writtenSequences.end() && found->second >= sequence;
    }

    bool SaveService::IsDone(const std::string& fileName, uint64_t sequence) const
    {
        if (sequence == 0) return true;
        std::lock_guard lock(m_jobQueueMutex);
        auto found = m_doneSequences.find(fileName);
        return found != m_doneSequences.end() && found->second >= sequence;
    }

    void SaveService::Execute(const SaveData& job, const char* errorPrefix)
    {
        const bool written = RunJob(job, errorPrefix);
        std::lock_guard lock(m_jobQueueMutex);
        --s_jobsInFlight;
        uint64_t& done = m_doneSequences[job.m_fileName];
        if (job.m_sequence > done) done = job.m_sequence;
        if (!written)
        {
            m_writeFailed = true;
            return;
        }
        uint64_t& sequence = m_writtenSequences[job.m_fileName];
        if (job.m_sequence > sequence) sequence = job.m_sequence;
    }

    void SaveService::RequestSaveData() { m_saveRequested = true; }

    void SaveService::RequestSaveImmediate(Platform::Action callback)
    {
        std::vector<ISavable*> savables = m_savables;
        for (ISavable* savable : savables) SavableExtension::Save(savable, *this);
        bool hadWriter = EndSaveThread();
        WriteQueue();
        if (hadWriter) StartSaveThread();
        ActionExtension::SafeInvoke(callback);
    }

    void SaveService::LoadCachedData(Platform::Delegate<bool> callback)
    {
        std::erase_if(m_routines, [](Platform::RoutineHandle handle) { return !Platform::Routines::IsRunning(handle); });
        Platform::RoutineHandle handle = GlobalDirector::ExecuteRoutine(LoadRoutine(std::move(callback)));
        if (handle && Platform::Routines::IsRunning(handle)) m_routines.push_back(handle);
    }

    void SaveService::StopSaving(Platform::Action callback)
    {
        EndSaveThread();
        WriteQueue();
        ActionExtension::SafeInvoke(callback);
    }

    void SaveService::Clear(Platform::Action callback)
    {
        m_saveEnabled = false;
        {
            std::lock_guard lock(m_jobQueueMutex);
            s_jobsInFlight -= static_cast<int>(m_saveQueue.size());
            m_saveQueue.clear();
        }
        m_savables.clear();
        // The writer finishes a job it has already taken before the folders go,
        // so nothing is written into the wiped roots afterwards. No writer is
        // started again in this run.
        StopSaving();
        FileSystem::DeleteDirectory("", FileSystem::Location::Persistent);
        FileSystem::DeleteDirectory("", FileSystem::Location::Cache);
        ActionExtension::SafeInvoke(callback);
    }

    bool SaveService::AreSaveJobsWaiting() const
    {
        std::lock_guard lock(m_jobQueueMutex);
        return !m_saveQueue.empty();
    }

    size_t SaveService::SaveJobCount() const
    {
        std::lock_guard lock(m_jobQueueMutex);
        return m_saveQueue.size();
    }

    void SaveService::StartSaveThread()
    {
        if (m_saveThread.joinable()) return;
        m_saveThreadActive = true;
        m_saveThread = std::thread([this]() { SaveThreadLoop(); });
        pthread_setname_np(m_saveThread.native_handle(), k_saveThreadName);
    }

    bool SaveService::EndSaveThread()
    {
        if (!m_saveThread.joinable()) return false;
        {
            // Under the mutex, so the writer cannot miss the signal between its
            // check of the flag and its wait.
            std::lock_guard lock(m_jobQueueMutex);
            m_saveThreadActive = false;
        }
        m_saveThreadWake.notify_all();
        m_saveThread.join();
        return true;
    }

    void SaveService::SaveThreadLoop()
    {
        while (true)
        {
            std::optional<SaveData> job;
            {
                std::unique_lock lock(m_jobQueueMutex);
                // Checked under the mutex, where the stop is signalled, so the
                // writer cannot start a wait just after the stop went out.
                if (!m_saveThreadActive) return;
                if (m_writerHeld || m_saveQueue.empty())
                {
                    // A new job wakes the writer: what the back-end is about
                    // to act on waits for this file. Jobs that come while a
                    // write runs still coalesce per file. Without a wake-up the
                    // writer looks again after the idle wait; a new cadence
                    // starts the wait again with the new length.
                    const int32_t interval = m_noJobSleepTimeMS;
                    m_saveThreadWake.wait_for(lock, std::chrono::milliseconds(interval), [&]() {
                        return !m_saveThreadActive || m_noJobSleepTimeMS != interval || (!m_writerHeld && !m_saveQueue.empty());
                    });
                    continue;
                }
                job = std::move(m_saveQueue.front());
                m_saveQueue.pop_front();
            }
            Execute(*job, "Exception in save thread - ");
        }
    }

    void SaveService::SetNoJobSleepTime(std::chrono::milliseconds interval)
    {
        {
            std::lock_guard lock(m_jobQueueMutex);
            m_noJobSleepTimeMS = static_cast<int32_t>(interval.count());
        }
        m_saveThreadWake.notify_all();
    }

    void SaveService::Abandon()
    {
        m_saveEnabled = false;
        {
            std::lock_guard lock(m_jobQueueMutex);
            s_jobsInFlight -= static_cast<int>(m_saveQueue.size());
            m_saveQueue.clear();
        }
        EndSaveThread();
    }

    void SaveService::HoldWriter(bool held)
    {
        {
            std::lock_guard lock(m_jobQueueMutex);
            m_writerHeld = held;
        }
        m_saveThreadWake.notify_all();
    }

    void SaveService::WriteQueue()
    {
        // Only called while no writer runs, so the jobs are taken one at a time
        // and written in queue order on the calling thread.
        while (true)
        {
            std::optional<SaveData> job;
            {
                std::lock_guard lock(m_jobQueueMutex);
                if (m_saveQueue.empty()) return;
                job = std::move(m_saveQueue.front());
                m_saveQueue.pop_front();
            }
            Execute(*job, "Failed to write a save file - ");
        }
    }

    Platform::Routine SaveService::LoadRoutine(Platform::Delegate<bool> callback)
    {
        bool loaded = true;
        std::vector<ISavable*> savables = m_savables;
        for (ISavable* savable : savables)
        {
            // A savable unregistered while the routine waited is not touched.
            if (std::find(m_savables.begin(), m_savables.end(), savable) == m_savables.end()) continue;
            if (!SavableExtension::Load(savable))
            {
                loaded = false;
                break;
            }
            co_await Platform::WaitForNextFrame{};
        }
        if (callback) callback(loaded);
    }
}
