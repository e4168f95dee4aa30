#pragma once

#include "platform/core/DateTime.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // Why a back-end call failed: a code and a message for the log.
    struct BackendError
    {
        int code = 0;
        std::string message;
    };

    // The error codes the back-end gives. Beyond these, a call answers the
    // hosted service's own codes as they come.
    namespace BackendErrorCode
    {
        constexpr int k_unknown = 1;
        // The device has no connection to the back-end.
        constexpr int k_connectionError = 2;
        constexpr int k_invalidParams = 1000;
        constexpr int k_serviceUnavailable = 1123;
        // A file operation of the entity is still pending.
        constexpr int k_filePending = 1350;
    }

    // One back-end call in flight. Like an HTTP request it shows when it has
    // finished through IsDone(), which the main thread polls (a routine waits
    // for it with `WaitUntil`); nothing calls back. A call never finishes in
    // the frame in which it was made. Once done, IsError() tells whether
    // Error() or the reply's result holds the answer.
    class BackendCall
    {
    public:
        virtual ~BackendCall() = default;

        bool IsDone() const;
        bool IsError() const;
        // The error of a failed call; code 0 while not done or on success.
        BackendError Error() const;
        // The call's name as the switches of the local back-end name it ("GetServerTime").
        const std::string& Name() const { return m_name; }

        // --- for back-end implementations ---
        explicit BackendCall(std::string name);
        // Settles the call with an error (once; later settlements are ignored).
        // It shows as done from the next frame on, and not before `notBefore`
        // seconds of unscaled time since start (the back-end's latency).
        void Fail(BackendError error, double notBefore = 0);

    protected:
        // Marks the call settled; the derived reply has stored its result first.
        void Settle(double notBefore);
        mutable std::mutex m_mutex;
        bool m_claimed = false; // a result or an error has been given (under m_mutex)

    private:
        std::string m_name;
        long m_frame;
        std::atomic<bool> m_settled{false};
        double m_notBefore = 0;
        bool m_error = false;
        BackendError m_errorValue;
    };

    // A call with a result of type T.
    template <class T>
    class BackendReply : public BackendCall
    {
    public:
        using BackendCall::BackendCall;

        // The result; meaningful once done without an error.
        const T& Result() const { return m_result; }

        // --- for back-end implementations ---
        void Succeed(T result, double notBefore = 0)
        {
            {
                std::lock_guard lock(m_mutex);
                if (m_claimed) return;
                m_claimed = true;
                m_result = std::move(result);
            }
            Settle(notBefore);
        }

    private:
        T m_result{};
    };

    // Key → value tables of the back-end's data. Values are texts (often JSON text).
    using BackendData = std::map<std::string, std::string>;

    // The hosted game back-end, as the game reaches it. One interface with the
    // calls the game makes; every call answers a BackendReply at once, which
    // finishes in a later frame. Implementations: `LocalBackend`, the embedded
    // default. Later calls (logins, entity files, functions, statistics,
    // friends) join this class as further virtual operations.
    class Backend
    {
    public:
        virtual ~Backend() = default;

        // The back-end's current time, in UTC.
        virtual std::shared_ptr<BackendReply<DateTime>> GetServerTime() = 0;
        // The title data under the keys; every key when the list is empty.
        // Keys without data are left out of the answer.
        virtual std::shared_ptr<BackendReply<BackendData>> GetTitleData(const std::vector<std::string>& keys) = 0;
        // The publisher data (shared by the publisher's games) under the keys;
        // every key when the list is empty.
        virtual std::shared_ptr<BackendReply<BackendData>> GetPublisherData(const std::vector<std::string>& keys) = 0;

        // The back-end the program talks to. When none was installed, the
        // embedded LocalBackend is created in the data folder and opened.
        static Backend& Instance();
        // Installs the back-end (tests, the program's start); null removes it.
        static void Install(std::unique_ptr<Backend> backend);
        static bool IsInstalled();
    };
}
