/*
 * Keeps callbacks until something has happened and runs later ones straight away, with or without
 * a value. CallWhenTriggered queues them in OnTriggered until SafeInvoke sets the flag, empties
 * the queue and runs it. Nothing here clears the flag again.
 */
#pragma once

#include "platform/core/Event.h"

namespace CoreFramework
{
    // A one-shot latch: callbacks given before the trigger wait for it, those
    // given afterwards run at once.
    class Callback
    {
    public:
        void SafeInvoke()
        {
            // Set before the callbacks run, so that one calling CallWhenTriggered gets its own
            // callback run at once instead of queued.
            m_triggered = true;
            if (OnTriggered.Empty()) return;
            auto waiting = OnTriggered.TakeAll();
            for (auto& callback : waiting) callback();
        }

        void CallWhenTriggered(Platform::Action callback)
        {
            if (m_triggered)
            {
                if (callback) callback();
                return;
            }
            OnTriggered.Add(std::move(callback));
        }

        // Reaches only callbacks still queued; those SafeInvoke has already taken out run
        // regardless.
        void CancelCallback(const Platform::Action& callback)
        {
            if (!OnTriggered.Empty()) OnTriggered.Remove(callback);
        }

        bool IsTriggered() const { return m_triggered; }

        Platform::Event<> OnTriggered;

    private:
        bool m_triggered = false;
    };

    // A one-shot latch that hands its triggering value to every callback, also
    // to those given after the trigger (the latest value).
    template <class T>
    class CallbackOf
    {
    public:
        using Handler = Platform::Delegate<T>;

        void SafeInvoke(T param)
        {
            m_triggered = true;
            // After SafeInvoke(3) and then SafeInvoke(5), callbacks that waited for the first got
            // 3, and one given later gets 5.
            m_triggeredParam = param;
            if (OnTriggered.Empty()) return;
            auto waiting = OnTriggered.TakeAll();
            for (auto& callback : waiting) callback(param);
        }

        void CallWhenTriggered(Handler callback)
        {
            if (m_triggered)
            {
                if (callback) callback(m_triggeredParam);
                return;
            }
            OnTriggered.Add(std::move(callback));
        }

        void CancelCallback(const Handler& callback)
        {
            if (!OnTriggered.Empty()) OnTriggered.Remove(callback);
        }

        bool IsTriggered() const { return m_triggered; }
        // Before the trigger this is a value-initialised T, such as 0 for an int.
        const T& TriggeredParam() const { return m_triggeredParam; }

        Platform::Event<T> OnTriggered;

    private:
        bool m_triggered = false;
        T m_triggeredParam{};
    };
}
