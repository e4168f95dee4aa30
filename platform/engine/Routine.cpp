/*
 * Runs coroutines spread over frames. Start wraps a routine in an entry and runs its first step;
 * each await then leaves a wait in the entry, and Tick resumes the entry once that wait is
 * satisfied. Nested routines share the entry of the outermost one, whose leaf handle marks the
 * frame to resume. Finishing and stopping only set flags, and Collect frees the frames later,
 * outside any resumption. All state sits in one runner without a lock, so calls must come from a
 * single thread.
 */
#include "platform/engine/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform
{
    struct RoutineEntry
    {
        uint64_t id = 0;
        // Tells a routine without an owner from one whose owner's token has expired; the weak
        // pointer is empty in both cases.
        bool hasOwner = false;
        std::weak_ptr<Object::Token> owner;
        // Serves only as a key and for comparison. It is never dereferenced, as the object may be
        // gone.
        const Object* ownerAddress = nullptr;
        // The outermost frame, owned by this entry since Start released it from its Routine.
        Routine::Handle root;
        // The innermost nested frame, the one to resume. It equals root when nothing is nested.
        Routine::Handle leaf;
        RoutineWait wait;
        bool finished = false;
        // Set while the coroutine is executing, so that Collect does not destroy a frame in use.
        bool running = false;
        bool stopRequested = false;
    };

    namespace
    {
        struct Runner
        {
            // Held by pointer because promises and byId keep raw entry addresses, which must
            // survive growth of the vector.
            std::vector<std::unique_ptr<RoutineEntry>> entries;
            std::unordered_map<uint64_t, RoutineEntry*> byId;
            // How many entries each owner has: an object destroyed without
            // routines (nearly all of them) costs no search of the list.
            std::unordered_map<const Object*, size_t> owned;
            // Entries finished or stopped and not yet collected: a collection
            // with none to free is no walk of the list.
            size_t ended = 0;
            // Starts at 1 because 0 is the null handle. Ids only count up, so an old handle does
            // not come to name a newer routine.
            uint64_t nextId = 1;
            int depth = 0; // nesting of resumptions, to free finished entries only at the outermost level
        };

        Runner& R()
        {
            static Runner runner;
            return runner;
        }

        void MarkFinished(RoutineEntry& entry)
        {
            // Counts an entry once even if it is both finished and stopped, matching the single
            // decrement in Collect.
            if (!entry.finished && !entry.stopRequested) ++R().ended;
            entry.finished = true;
        }

        void MarkStopped(RoutineEntry& entry)
        {
            if (!entry.finished && !entry.stopRequested) ++R().ended;
            entry.stopRequested = true;
        }

        bool OwnerGone(const RoutineEntry& entry)
        {
            if (!entry.hasOwner) return false;
            auto token = entry.owner.lock();
            return !token || token->destroyed;
        }

        void DestroyEntryFrames(RoutineEntry& entry)
        {
            if (entry.root)
            {
                // Destroying the root frame destroys the awaiters in scope, and
                // with them the nested routines they hold.
                entry.root.destroy();
                entry.root = nullptr;
                entry.leaf = nullptr;
            }
        }

        void Resume(RoutineEntry& entry)
        {
            Runner& r = R();
            ++r.depth;
            entry.running = true;
            // Cleared before resuming, not after: the next await stores its new wait during
            // resume(), and a later reset would wipe it.
            entry.wait = RoutineWait();
            entry.leaf.resume();
            entry.running = false;
            --r.depth;
        }

        void Collect()
        {
            Runner& r = R();
            // Within a resumption nothing is freed, since callers further up the stack still use
            // their entries. The outermost call collects instead.
            if (r.depth > 0 || r.ended == 0) return;
            for (size_t i = 0; i < r.entries.size();)
            {
                RoutineEntry& entry = *r.entries[i];
                if ((entry.finished || entry.stopRequested) && !entry.running)
                {
                    DestroyEntryFrames(entry);
                    r.byId.erase(entry.id);
                    --r.ended;
                    if (entry.hasOwner)
                    {
                        auto count = r.owned.find(entry.ownerAddress);
                        // Dropped at zero, so StopAllOwnedBy can trust a missing key to mean that
                        // the owner has no entries.
                        if (count != r.owned.end() && --count->second == 0) r.owned.erase(count);
                    }
                    // The next entry moves into slot i, so i advances only when nothing was
                    // erased.
                    r.entries.erase(r.entries.begin() + static_cast<long>(i));
                }
                else
                {
                    ++i;
                }
            }
        }

        bool Satisfied(const RoutineWait& wait)
        {
            // A wait begun in frame 10 can pass in frame 11 at the earliest, even a wait of zero
            // seconds.
            if (Time::FrameCount() <= wait.frame) return false;
            switch (wait.kind)
            {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame: return true;
            // The tolerance absorbs rounding: a wait of 0.2 begun at 0.1 ends at
            // 0.30000000000000004, and a clock reading 0.3 would otherwise miss it and cost
            // another frame.
            case RoutineWait::Kind::ScaledUntil: return Time::TimeSinceStart() >= wait.until - 1e-9;
            case RoutineWait::Kind::RealUntil: return Time::RealtimeSinceStartup() >= wait.until - 1e-9;
            // An empty predicate counts as satisfied; calling an empty std::function would throw.
            case RoutineWait::Kind::Predicate: return !wait.predicate || wait.predicate();
            // An unknown or null handle is not running, so waiting on it lasts only until the next
            // frame.
            case RoutineWait::Kind::Routine: return !Routines::IsRunning(wait.routine);
            }
            return true;
        }

        RoutineWait Base(RoutineWait::Kind kind)
        {
            RoutineWait wait;
            wait.kind = kind;
            wait.frame = Time::FrameCount();
            return wait;
        }
    }

    std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> handle) noexcept
    {
        promise_type& promise = handle.promise();
        RoutineEntry* entry = promise.entry;
        // When a nested step ends, control passes straight to the routine awaiting it, which
        // becomes the leaf again. After a failure the entry is already finished, so the parent is
        // not resumed.
        if (promise.continuation && entry && !entry->finished)
        {
            entry->leaf = promise.continuation;
            return promise.continuation;
        }
        if (entry) MarkFinished(*entry);
        // Nothing is left to run, so control returns to the resume() call in Resume. The frame
        // stays suspended until its owner destroys it.
        return std::noop_coroutine();
    }

    void Routine::promise_type::unhandled_exception()
    {
        try
        {
            // Rethrows the exception in flight, to sort it by type and get at its message.
            throw;
        }
        catch (const std::exception& e)
        {
            Log::Error(std::string("Routine failed: ") + e.what());
        }
        catch (...)
        {
            Log::Error("Routine failed with an unknown error");
        }
        // A failure ends the whole routine, not only the nested step.
        if (entry) MarkFinished(*entry);
    }

    Routine& Routine::operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            // The frame held so far is destroyed first or it would leak; the self-assignment test
            // keeps that from destroying the frame being moved.
            if (m_handle) m_handle.destroy();
            m_handle = other.m_handle;
            other.m_handle = nullptr;
        }
        return *this;
    }

    Routine::~Routine()
    {
        // Null once Start has released the handle, so a started routine outlives this object. A
        // routine that was never started is freed here without having run.
        if (m_handle) m_handle.destroy();
    }

    std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
    {
        RoutineEntry* entry = parent.promise().entry;
        // Sharing the entry lets a wait inside the nested routine reach the runner. If A awaits B
        // and B awaits C, the leaf goes from A to B to C, then back as each one ends.
        m_handle.promise().entry = entry;
        m_handle.promise().continuation = parent;
        if (entry) entry->leaf = m_handle;
        return m_handle;
    }

    void Detail::SetWait(RoutineEntry* entry, RoutineWait wait)
    {
        if (entry) entry->wait = std::move(wait);
    }

    RoutineWait WaitForNextFrame::MakeWait() const { return Base(RoutineWait::Kind::Frame); }

    RoutineWait WaitForSeconds::MakeWait() const
    {
        RoutineWait wait = Base(RoutineWait::Kind::ScaledUntil);
        // The deadline is fixed when the wait begins: 0.5 seconds awaited at 2.0 gives 2.5, and
        // the first later frame at or past that resumes the routine.
        wait.until = Time::TimeSinceStart() + seconds;
        return wait;
    }

    RoutineWait WaitForSecondsRealtime::MakeWait() const
    {
        RoutineWait wait = Base(RoutineWait::Kind::RealUntil);
        wait.until = Time::RealtimeSinceStartup() + seconds;
        return wait;
    }

    RoutineWait WaitUntil::MakeWait() const
    {
        RoutineWait wait = Base(RoutineWait::Kind::Predicate);
        wait.predicate = predicate;
        return wait;
    }

    RoutineWait WaitWhile::MakeWait() const
    {
        RoutineWait wait = Base(RoutineWait::Kind::Predicate);
        auto p = predicate;
        // Waits for the opposite of the predicate, with an empty one ending the wait. The lambda
        // holds its own copy, so it does not depend on the awaiter.
        wait.predicate = [p] { return !p || !p(); };
        return wait;
    }

    RoutineWait WaitForRoutine::MakeWait() const
    {
        RoutineWait wait = Base(RoutineWait::Kind::Routine);
        wait.routine = handle;
        return wait;
    }

    RoutineWait WaitForOperation::MakeWait() const
    {
        RoutineWait wait = Base(RoutineWait::Kind::Predicate);
        auto op = operation;
        // A null operation counts as done. The captured pointer keeps the operation alive for as
        // long as the wait does.
        wait.predicate = [op] { return !op || op->IsDone(); };
        return wait;
    }

    RoutineHandle Routines::Start(Routine routine, Object* owner)
    {
        if (!routine) return {};
        // With a dead owner the routine never runs: its frame is destroyed with the parameter, and
        // the caller gets the null handle.
        if (owner && !owner->IsAlive()) return {};
        Runner& r = R();
        auto entry = std::make_unique<RoutineEntry>();
        entry->id = r.nextId++;
        if (owner)
        {
            entry->hasOwner = true;
            entry->owner = owner->GetToken();
            entry->ownerAddress = owner;
            ++r.owned[owner];
        }
        entry->root = entry->leaf = routine.Release();
        entry->root.promise().entry = entry.get();
        RoutineEntry* raw = entry.get();
        // Registered before the first step, so that code in that step can already find, stop or
        // wait for the routine by id.
        r.byId[raw->id] = raw;
        r.entries.push_back(std::move(entry));
        // Taken now because Collect below may free the entry.
        RoutineHandle handle{raw->id};
        Resume(*raw);
        bool ended = raw->finished || raw->stopRequested;
        Collect();
        // A routine that ended within its first step still answers its handle,
        // which then reports it as not running.
        (void)ended;
        return handle;
    }

    void Routines::Stop(RoutineHandle handle)
    {
        Runner& r = R();
        auto it = r.byId.find(handle.id);
        if (it == r.byId.end()) return;
        // A routine that stops itself is only marked here. It runs on to its next suspension, and
        // its frame is freed after that.
        MarkStopped(*it->second);
        Collect();
    }

    void Routines::StopAllOwnedBy(const Object* owner)
    {
        Runner& r = R();
        if (!r.owned.count(owner))
        {
            // What ended since the last collection goes, as it always has here.
            Collect();
            return;
        }
        for (auto& entry : r.entries)
            if (entry->hasOwner && entry->ownerAddress == owner) MarkStopped(*entry);
        Collect();
    }

    bool Routines::IsRunning(RoutineHandle handle)
    {
        Runner& r = R();
        auto it = r.byId.find(handle.id);
        if (it == r.byId.end()) return false;
        const RoutineEntry& entry = *it->second;
        // A gone owner counts as ended at once, although the entry is not marked until the next
        // Tick.
        return !entry.finished && !entry.stopRequested && !OwnerGone(entry);
    }

    // Includes entries that have ended but are not yet collected.
    size_t Routines::Count() { return R().entries.size(); }

    void Routines::Tick()
    {
        Runner& r = R();
        std::vector<uint64_t> snapshot;
        snapshot.reserve(r.entries.size());
        // Ids are copied because resumed code may start routines, which grows the list, and each
        // id is looked up afresh below. Routines started during this tick are not in the copy;
        // Start has already run their first step.
        for (auto& entry : r.entries) snapshot.push_back(entry->id);
        for (uint64_t id : snapshot)
        {
            auto it = r.byId.find(id);
            if (it == r.byId.end()) continue;
            RoutineEntry& entry = *it->second;
            if (entry.finished || entry.stopRequested || entry.running) continue;
            if (OwnerGone(entry))
            {
                MarkStopped(entry);
                continue;
            }
            if (!Satisfied(entry.wait)) continue;
            Resume(entry);
        }
        Collect();
    }

    void Routines::Clear()
    {
        Runner& r = R();
        for (auto& entry : r.entries) MarkStopped(*entry);
        int depth = r.depth;
        // Lets Collect work even when Clear is called from inside a routine. The entry being
        // executed is still skipped through its running flag and freed by a later collection. The
        // depth is then restored so that the decrement in Resume stays balanced.
        r.depth = 0;
        Collect();
        r.depth = depth;
    }
}
