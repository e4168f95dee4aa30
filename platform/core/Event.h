#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Platform
{
    namespace Detail
    {
        // One counter for every delegate made from a callable, whatever its type.
        inline unsigned long long NextDelegateId()
        {
            static std::atomic<unsigned long long> s_nextId{1};
            return s_nextId++;
        }
    }

    // A callable with an identity. A delegate bound to an object and one of its
    // member functions compares equal to any other delegate made from the same
    // pair, so unsubscribing with a delegate made anew removes the earlier
    // subscription. A delegate made from a lambda compares equal to its copies.
    template <class... Args>
    class Delegate
    {
    public:
        Delegate() = default;
        Delegate(std::nullptr_t) {}

        template <class F>
            requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                     std::is_invocable_v<F&, Args...>)
        Delegate(F&& function) : m_function(std::forward<F>(function)), m_methodType(typeid(void))
        {
            unsigned long long id = Detail::NextDelegateId();
            std::memcpy(m_method.data(), &id, sizeof(id));
        }

        template <class T, class R>
        static Delegate Bind(T* target, R (T::*method)(Args...))
        {
            Delegate d;
            d.m_function = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
            d.SetIdentity(target, method);
            return d;
        }

        template <class T, class R>
        static Delegate Bind(const T* target, R (T::*method)(Args...) const)
        {
            Delegate d;
            d.m_function = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
            d.SetIdentity(target, method);
            return d;
        }

        explicit operator bool() const { return static_cast<bool>(m_function); }

        void operator()(Args... args) const
        {
            if (m_function) m_function(std::forward<Args>(args)...);
        }

        bool operator==(const Delegate& other) const
        {
            if (!m_function || !other.m_function) return !m_function && !other.m_function;
            return m_target == other.m_target && m_methodType == other.m_methodType && m_method == other.m_method;
        }

        const void* Target() const { return m_target; }

    private:
        template <class T, class M>
        void SetIdentity(const T* target, M method)
        {
            static_assert(sizeof(M) <= sizeof(m_method), "member pointer too large");
            m_target = target;
            m_methodType = typeid(M);
            m_method.fill(0);
            std::memcpy(m_method.data(), &method, sizeof(M));
        }

        std::function<void(Args...)> m_function;
        const void* m_target = nullptr;
        std::type_index m_methodType = typeid(void);
        std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    };

    // A multicast event called in subscription order over a snapshot of its
    // subscribers: one removed during the call is skipped, one added waits for
    // the next raise.
    template <class... Args>
    class Event
    {
    public:
        using Handler = Delegate<Args...>;

        Event() = default;
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;
        Event(Event&&) = default;
        Event& operator=(Event&&) = default;

        void Add(Handler handler)
        {
            if (!handler) return;
            m_entries.push_back(std::make_shared<Entry>(Entry{std::move(handler), false}));
        }

        template <class T, class R>
        void Add(T* target, R (T::*method)(Args...)) { Add(Handler::Bind(target, method)); }

        // Removes the last subscription equal to the handler.
        void Remove(const Handler& handler)
        {
            for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            {
                if ((*it)->handler == handler)
                {
                    (*it)->removed = true;
                    m_entries.erase(std::next(it).base());
                    return;
                }
            }
        }

        template <class T, class R>
        void Remove(T* target, R (T::*method)(Args...)) { Remove(Handler::Bind(target, method)); }

        // Removes every subscription bound to the object.
        void RemoveTarget(const void* target)
        {
            for (auto& entry : m_entries)
                if (entry->handler.Target() == target) entry->removed = true;
            std::erase_if(m_entries, [](const auto& e) { return e->removed; });
        }

        Event& operator+=(Handler handler) { Add(std::move(handler)); return *this; }
        Event& operator-=(const Handler& handler) { Remove(handler); return *this; }

        void Invoke(Args... args) const
        {
            if (m_entries.empty()) return;
            auto snapshot = m_entries;
            for (auto& entry : snapshot)
            {
                if (!entry->removed) entry->handler(args...);
            }
        }

        void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

        // Detaches every subscriber and returns them, for one-shot events that
        // detach their listeners before calling them.
        std::vector<Handler> TakeAll()
        {
            std::vector<Handler> taken;
            for (auto& entry : m_entries)
            {
                entry->removed = true;
                taken.push_back(std::move(entry->handler));
            }
            m_entries.clear();
            return taken;
        }

        void Clear()
        {
            for (auto& entry : m_entries) entry->removed = true;
            m_entries.clear();
        }

        bool Empty() const { return m_entries.empty(); }
        explicit operator bool() const { return !m_entries.empty(); }
        size_t Count() const { return m_entries.size(); }
        bool Contains(const Handler& handler) const
        {
            return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->handler == handler; });
        }

    private:
        struct Entry
        {
            Handler handler;
            bool removed;
        };
        std::vector<std::shared_ptr<Entry>> m_entries;
    };

    using Action = Delegate<>;
}
