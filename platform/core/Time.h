#pragma once

#include "platform/core/DateTime.h"

namespace Platform
{
    // Every clock the game reads. The engine advances it once per frame. In the
    // virtual mode (tests, --fast) nothing follows the machine's clocks: time
    // moves only by frames and by explicit advances, so runs are repeatable.
    class Time
    {
    public:
        // Scaled seconds of the current frame, and the same unscaled.
        static float DeltaTime();
        static float UnscaledDeltaTime();
        // Scaled seconds since start (the sum of scaled frame deltas).
        static double TimeSinceStart();
        // Unscaled seconds since start; in the real mode it follows the machine's steady clock.
        static double RealtimeSinceStartup();
        // The same, readable from any thread (the platform's workers time
        // their answers by it); in the virtual mode as the last frame or
        // advance left it.
        static double RealtimeSinceStartupAnyThread();
        static float TimeScale();
        static void SetTimeScale(float scale);
        static long FrameCount();

        // The device's local time and UTC.
        static DateTime Now();
        static DateTime UtcNow();
        // The machine's UTC whatever the mode, from any thread: a server's
        // clock, which no frame moves.
        static DateTime SystemUtcNow();

        // --- engine and test controls ---
        static void Reset(bool virtualClock = true);
        static bool IsVirtual();
        // Starts a new frame: in the virtual mode the given unscaled delta passes;
        // in the real mode the delta is measured and the argument is ignored.
        static void BeginFrame(float virtualDelta);
        // Lets real time pass without a frame (virtual mode only; ignored otherwise).
        static void AdvanceRealTime(double seconds);
        // Sets the device clock (virtual mode only); the UTC clock keeps its offset.
        static void SetNow(DateTime local);
        static void SetUtcOffset(TimeSpan localMinusUtc);
    };
}
