#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace Platform
{
    class AsyncOperation;
    struct RoutineEntry;

    // Note for routine code: GCC 12 destroys temporaries made inside a
    // co_await operand twice (a lambda or std::function built in the
    // expression, an argument passed by value). Build awaiters that hold a
    // callable as named locals first, and pass everything else by const
    // reference or as trivially copyable values.

    // The handle of a started routine; the null handle is 0.
    struct RoutineHandle
    {
        uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
        bool operator==(const RoutineHandle&) const = default;
    };

    // A routine spread over frames: a C++ coroutine that awaits the waits below
    // or another Routine. It does nothing until started (Component::StartRoutine
    // or Routines::Start); its first step runs inside the call that starts it.
    class Routine
    {
    public:
        struct promise_type
        {
            RoutineEntry* entry = nullptr;
            std::coroutine_handle<promise_type> continuation;

            Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
            std::suspend_always initial_suspend() noexcept { return {}; }
            struct FinalAwaiter
            {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> handle) noexcept;
                void await_resume() noexcept {}
            };
            FinalAwaiter final_suspend() noexcept { return {}; }
            void return_void() {}
            void unhandled_exception();
        };

        using Handle = std::coroutine_handle<promise_type>;

        Routine() = default;
        explicit Routine(Handle handle) : m_handle(handle) {}
        Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
        Routine& operator=(Routine&& other) noexcept;
        Routine(const Routine&) = delete;
        Routine& operator=(const Routine&) = delete;
        ~Routine();

        explicit operator bool() const { return static_cast<bool>(m_handle); }
        Handle Release()
        {
            Handle h = m_handle;
            m_handle = nullptr;
            return h;
        }

        // Awaiting a routine runs it as a nested step of the awaiting one: it
        // starts at once and the awaiting routine goes on when it has ended.
        bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}

    private:
        Handle m_handle;
    };

    // What a suspended routine waits for.
    struct RoutineWait
    {
        enum class Kind { None, Frame, ScaledUntil, RealUntil, Predicate, Routine };
        Kind kind = Kind::None;
        double until = 0;
        long frame = 0; // the frame in which the wait began; never resumed in it
        std::function<bool()> predicate;
        RoutineHandle routine;
    };

    namespace Detail
    {
        void SetWait(RoutineEntry* entry, RoutineWait wait);
    }

    template <class Derived>
    struct RoutineAwaiter
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle handle) { Detail::SetWait(handle.promise().entry, static_cast<Derived*>(this)->MakeWait()); }
        void await_resume() const noexcept {}
    };

    // Resumes in the next frame.
    struct WaitForNextFrame : RoutineAwaiter<WaitForNextFrame>
    {
        RoutineWait MakeWait() const;
    };

    // Waits the given seconds of scaled game time (always at least one frame).
    struct WaitForSeconds : RoutineAwaiter<WaitForSeconds>
    {
        explicit WaitForSeconds(double s) : seconds(s) {}
        double seconds;
        RoutineWait MakeWait() const;
    };

    // Waits the given seconds of unscaled time (always at least one frame).
    struct WaitForSecondsRealtime : RoutineAwaiter<WaitForSecondsRealtime>
    {
        explicit WaitForSecondsRealtime(double s) : seconds(s) {}
        double seconds;
        RoutineWait MakeWait() const;
    };

    // Checks the predicate each frame from the next one on and resumes once it holds.
    struct WaitUntil : RoutineAwaiter<WaitUntil>
    {
        explicit WaitUntil(const std::function<bool()>& p) : predicate(p) {}
        std::function<bool()> predicate;
        RoutineWait MakeWait() const;
    };

    struct WaitWhile : RoutineAwaiter<WaitWhile>
    {
        explicit WaitWhile(const std::function<bool()>& p) : predicate(p) {}
        std::function<bool()> predicate;
        RoutineWait MakeWait() const;
    };

    // Waits until a started routine has ended (or was stopped).
    struct WaitForRoutine : RoutineAwaiter<WaitForRoutine>
    {
        explicit WaitForRoutine(RoutineHandle h) : handle(h) {}
        RoutineHandle handle;
        RoutineWait MakeWait() const;
    };

    // Waits until an asynchronous operation is done.
    struct WaitForOperation : RoutineAwaiter<WaitForOperation>
    {
        explicit WaitForOperation(const std::shared_ptr<AsyncOperation>& op) : operation(op) {}
        std::shared_ptr<AsyncOperation> operation;
        RoutineWait MakeWait() const;
    };

    class Object;

    // The routine runner. The engine resumes routines once per frame, after the
    // component updates.
    class Routines
    {
    public:
        // Starts a routine owned by an object (null: owned by nothing, ends only
        // by its handle or when it finishes).
        static RoutineHandle Start(Routine routine, Object* owner);
        static void Stop(RoutineHandle handle);
        static void StopAllOwnedBy(const Object* owner);
        static bool IsRunning(RoutineHandle handle);
        static size_t Count();

        // --- engine ---
        static void Tick();
        static void Clear();
    };
}
