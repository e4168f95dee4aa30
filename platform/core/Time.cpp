/*
 * Keeps the game's clock in one static state that BeginFrame advances, either by a given delta or
 * by measuring the steady clock. That state has no lock and belongs to the thread running the
 * frames; Publish copies the part other threads may read into atomics. Date and time come from the
 * system clock in the real mode and from a fixed start plus elapsed time in the virtual one.
 */
#include "platform/core/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace Platform
{
    namespace
    {
        struct Clock
        {
            bool virtualClock = true;
            float timeScale = 1.0f;
            float delta = 0.0f;
            float unscaledDelta = 0.0f;
            double scaledTime = 0.0;
            // Unscaled seconds: the running sum in the virtual mode, the steady clock's reading at
            // the last frame in the real mode.
            double realtime = 0.0;
            long frameCount = 0;
            DateTime virtualLocalAtStart = DateTime(2026, 6, 1, 12, 0, 0);
            TimeSpan virtualUtcOffset;
            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        };

        Clock& C()
        {
            static Clock clock;
            return clock;
        }

        // What other threads read of the clock: the virtual mode's unscaled
        // time, and the steady clock's start of the real mode.
        std::atomic<bool> s_sharedVirtual{true};
        std::atomic<double> s_sharedRealtime{0.0};
        std::atomic<std::chrono::steady_clock::rep> s_sharedStart{std::chrono::steady_clock::now().time_since_epoch().count()};

        // Must follow each change of the mode, the unscaled time or the start, or other threads
        // keep reading old values.
        void Publish()
        {
            s_sharedVirtual = C().virtualClock;
            s_sharedRealtime = C().realtime;
            s_sharedStart = C().start.time_since_epoch().count();
        }

        double SteadySeconds()
        {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - C().start).count();
        }

        DateTime SystemUtc()
        {
            auto now = std::chrono::system_clock::now();
            // DateTime ticks are used here as units of 100 nanoseconds, hence the division.
            auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
            return DateTime(DateTime::FromUnixSeconds(0).Ticks() + ticks);
        }

        TimeSpan SystemUtcOffset()
        {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            return TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff));
        }
    }

    float Time::DeltaTime() { return C().delta; }
    float Time::UnscaledDeltaTime() { return C().unscaledDelta; }
    double Time::TimeSinceStart() { return C().scaledTime; }
    double Time::RealtimeSinceStartup() { return C().virtualClock ? C().realtime : SteadySeconds(); }

    double Time::RealtimeSinceStartupAnyThread()
    {
        if (s_sharedVirtual) return s_sharedRealtime;
        const auto start = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(s_sharedStart.load()));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    float Time::TimeScale() { return C().timeScale; }
    // Zero freezes scaled time while unscaled time runs on; negative scales become zero so that
    // scaled time is not driven backwards.
    void Time::SetTimeScale(float scale) { C().timeScale = scale < 0 ? 0 : scale; }
    long Time::FrameCount() { return C().frameCount; }

    DateTime Time::Now()
    {
        Clock& c = C();
        if (c.virtualClock) return c.virtualLocalAtStart.AddSeconds(c.realtime);
        return SystemUtc() + SystemUtcOffset();
    }

    DateTime Time::UtcNow()
    {
        Clock& c = C();
        // The offset is local minus UTC: 12:00 local with an offset of two hours gives 10:00.
        if (c.virtualClock) return Now() - c.virtualUtcOffset;
        return SystemUtc();
    }

    DateTime Time::SystemUtcNow() { return SystemUtc(); }

    void Time::Reset(bool virtualClock)
    {
        // A fresh Clock also takes a new steady start, so elapsed time begins at zero again, and
        // the time scale returns to 1.
        C() = Clock();
        C().virtualClock = virtualClock;
        Publish();
    }

    bool Time::IsVirtual() { return C().virtualClock; }

    void Time::BeginFrame(float virtualDelta)
    {
        Clock& c = C();
        float unscaled = virtualDelta;
        if (c.virtualClock)
        {
            c.realtime += virtualDelta;
        }
        else
        {
            double now = SteadySeconds();
            // Measured against the previous frame's reading, so this must come before that reading
            // is replaced.
            unscaled = static_cast<float>(now - c.realtime);
            c.realtime = now;
        }
        // A long stall (a debugger, a suspended process) counts as one ordinary long frame.
        if (!c.virtualClock && unscaled > 1.0f / 3.0f) unscaled = 1.0f / 3.0f;
        if (unscaled < 0) unscaled = 0;
        c.unscaledDelta = unscaled;
        c.delta = unscaled * c.timeScale;
        c.scaledTime += c.delta;
        ++c.frameCount;
        Publish();
    }

    void Time::AdvanceRealTime(double seconds)
    {
        // Moves the unscaled time only; the frame deltas, scaled time and frame count stay as they
        // were.
        if (C().virtualClock && seconds > 0) C().realtime += seconds;
        Publish();
    }

    void Time::SetNow(DateTime local)
    {
        Clock& c = C();
        if (!c.virtualClock) return;
        // Now() adds the elapsed time back, so it is taken off here: with 90 seconds elapsed,
        // setting 12:00:00 stores 11:58:30.
        c.virtualLocalAtStart = local.AddSeconds(-c.realtime);
    }

    void Time::SetUtcOffset(TimeSpan localMinusUtc) { C().virtualUtcOffset = localMinusUtc; }
}
