#pragma once

#include <string>
#include <vector>

namespace Testing
{
    // murro-server as a child process of the test: started with its flags,
    // ready once it has printed where it listens, stopped by SIGTERM or
    // killed. Its output goes to files in the folder.
    class ServerProcess
    {
    public:
        explicit ServerProcess(std::string folder);
        ~ServerProcess();
        ServerProcess(const ServerProcess&) = delete;
        ServerProcess& operator=(const ServerProcess&) = delete;

        // Starts it and waits until it listens; false (with the reason added
        // to the test's failures) when it does not within the seconds.
        bool Start(const std::vector<std::string>& args, double seconds = 30);
        // SIGTERM, then its exit code (-1 when it had to be killed after the seconds).
        int Stop(double seconds = 30);
        // SIGKILL: it dies wherever it is.
        void Kill();
        bool IsRunning() const { return m_pid > 0; }

        // "http://127.0.0.1:PORT" of the last start.
        const std::string& Url() const { return m_url; }
        int Port() const;
        // Its standard error (its log) so far.
        std::string Log() const;

    private:
        std::string m_folder;
        int m_pid = -1;
        int m_starts = 0;
        std::string m_url;
    };
}
