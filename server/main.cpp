// murro-server: the back-end that many devices share. `murro-server --help` lists the flags.
#include "platform/backend/BackendServer.h"
#include "platform/backend/BackendStore.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <pthread.h>

namespace
{
    // The exit status tells a bad command line (2) from a server that could not start (1).
    constexpr int k_exitUsage = 2;
    constexpr int k_exitFailed = 1;
    // Shown in the help only. The values in effect are the defaults of address and port in
    // Options, so change them together.
    constexpr const char* k_defaultListen = "127.0.0.1:8080";
    constexpr const char* k_defaultStore = "sqlite:murro-server.sqlite";

    // The command line after parsing. An empty content or publicUrl means the flag was not given;
    // main then picks the default content folder, and passes the empty public URL on to the
    // server.
    struct Options
    {
        std::string address = "127.0.0.1";
        int port = 8080;
        std::string store = k_defaultStore;
        std::string content;
        std::string publicUrl;
        bool help = false;
    };

    void PrintHelp()
    {
        // The two %s take the default address and the default store in that order, and a literal
        // percent sign in this text would have to be doubled.
        std::printf("usage: murro-server [--listen ADDR:PORT] [--store URL] [--content DIR] [--public-url URL]\n"
                    "\n"
                    "  --listen ADDR:PORT  where to take connections (default %s; 0.0.0.0 for every\n"
                    "                      interface, [::] for IPv6; port 0 takes a free one)\n"
                    "  --store URL         where the data lives: sqlite:PATH (the default is %s,\n"
                    "                      in the current folder) or postgresql://USER@HOST:PORT/DATABASE;\n"
                    "                      a password goes in ~/.pgpass or PGPASSWORD, not on the command line\n"
                    "  --content DIR       the downloadable content served under /Content/ (default\n"
                    "                      $MURRO_CONTENT, else the repository's content folder)\n"
                    "  --public-url URL    the address the game reaches the server at, which the file and\n"
                    "                      content addresses it hands out start with (behind a proxy that\n"
                    "                      ends TLS: https://HOST); default http://ADDR:PORT of --listen\n"
                    "  -h, --help          print this help and exit\n"
                    "\n"
                    "Once listening it prints \"murro-server: listening on URL\" on its standard output.\n"
                    "SIGTERM or SIGINT stops it cleanly: requests being answered finish first.\n",
                    k_defaultListen, k_defaultStore);
    }

    // Words for an error message: a value in quotes, or "nothing" when the command line ended
    // before it.
    std::string Shown(const char* value) { return value ? "'" + std::string(value) + "'" : std::string("nothing"); }

    // "ADDR:PORT", "[V6]:PORT".
    bool ParseListen(std::string_view text, Options& options)
    {
        // The last colon separates the port, as an IPv6 host has colons of its own: "[::1]:8080"
        // gives "[::1]" and "8080". "[::]" without a port splits inside the brackets and fails the
        // bracket check.
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
        std::string_view host = text.substr(0, colon);
        if (host.front() == '[')
        {
            // Fewer than three characters would be an empty pair of brackets.
            if (host.size() < 3 || host.back() != ']') return false;
            host = host.substr(1, host.size() - 2);
        }
        std::string_view digits = text.substr(colon + 1);
        int port = 0;
        auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // from_chars stops at the first character that is no digit, so the end must be reached as
        // well: "80x" parses as 80 but is refused. A number too large for int comes back as an
        // error, and a minus sign is accepted by the parser, hence the lower bound.
        if (error != std::errc() || at != digits.data() + digits.size() || port < 0 || port > 65535) return false;
        // Written only after every check has passed, so a refused address leaves the options as
        // they were.
        options.address = std::string(host);
        options.port = port;
        return true;
    }

    bool IsHttpUrl(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }

    // Returns nothing after printing the reason to standard error, so the caller only has to exit.
    // Help ends the parsing at once, leaving later arguments unchecked. When a flag is given
    // twice, the later value replaces the earlier.
    std::optional<Options> Parse(int argc, char** argv)
    {
        Options options;
        for (int i = 1; i < argc; ++i)
        {
            std::string_view arg = argv[i];
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (arg == "--help" || arg == "-h")
            {
                options.help = true;
                return options;
            }
            // A new flag with a value needs an entry here and a branch below; without the branch
            // it would fall into the last else and be read as the public URL.
            const bool takesValue = arg == "--listen" || arg == "--store" || arg == "--content" || arg == "--public-url";
            if (!takesValue)
            {
                std::fprintf(stderr, "murro-server: unknown flag '%s' (murro-server --help lists them)\n", argv[i]);
                return std::nullopt;
            }
            // A value that starts with a dash is taken for the next flag, so "--store --content x"
            // reports the missing store address. A folder whose name starts with a dash can be
            // given as "./-name".
            if (!value || !*value || *value == '-')
            {
                std::fprintf(stderr, "murro-server: %s needs a value, got %s\n", argv[i], Shown(value).c_str());
                return std::nullopt;
            }
            // Steps over the value, so the loop does not read it as a flag.
            ++i;
            if (arg == "--listen")
            {
                if (!ParseListen(value, options))
                {
                    std::fprintf(stderr, "murro-server: --listen needs ADDR:PORT (a port from 0 to 65535), got '%s'\n", value);
                    return std::nullopt;
                }
            }
            else if (arg == "--store")
            {
                if (!Platform::BackendStore::IsStoreUrl(value))
                {
                    // The address may hold a password: it is not repeated.
                    std::fprintf(stderr, "murro-server: --store needs sqlite:PATH or postgresql://..., got another kind of address\n");
                    return std::nullopt;
                }
                options.store = value;
            }
            else if (arg == "--content") options.content = value;
            else
            {
                if (!IsHttpUrl(value))
                {
                    std::fprintf(stderr, "murro-server: --public-url needs an http:// or https:// address, got '%s'\n", value);
                    return std::nullopt;
                }
                options.publicUrl = value;
            }
        }
        return options;
    }

    // What the log may say of a store address: a PostgreSQL one only by its kind.
    std::string StoreShown(const std::string& url) { return url.starts_with("sqlite:") ? url : "PostgreSQL"; }
}

int main(int argc, char** argv)
{
    std::optional<Options> parsed = Parse(argc, argv);
    if (!parsed) return k_exitUsage;
    const Options& options = *parsed;
    if (options.help)
    {
        PrintHelp();
        return 0;
    }

    // The signals wait for the main thread alone: every thread started from
    // here on inherits them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // sigwait needs the signals blocked: otherwise their default action would end the process
    // without Stop. One that arrives during start-up stays pending and is picked up by sigwait as
    // soon as it is reached.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that goes away in the middle of an answer is no reason to stop.
    std::signal(SIGPIPE, SIG_IGN);

    Platform::Time::Reset(false);
    Platform::BackendServer::Options serverOptions;
    serverOptions.storeUrl = options.store;
    serverOptions.contentFolder = options.content.empty() ? Platform::LocalBackend::DefaultContentFolder() : options.content;
    serverOptions.publicUrl = options.publicUrl;
    serverOptions.titleDataResource = Platform::LocalBackend::k_titleDataResource;
    serverOptions.publisherDataResource = Platform::LocalBackend::k_publisherDataResource;
    Platform::BackendServer server(serverOptions);
    std::string error;
    // On failure the program leaves before the listening line is printed, so whoever waits for
    // that line sees the exit status instead.
    if (!server.Start(options.address, options.port, error))
    {
        std::fprintf(stderr, "murro-server: %s\n", error.c_str());
        return k_exitFailed;
    }
    Platform::Log::Info("murro-server: listening on " + server.Url() + " (handing out " + server.PublicUrl() + "), store " +
                        StoreShown(options.store) + ", content " + serverOptions.contentFolder);
    // The address is asked of the server after Start and not taken from the options, since with
    // port 0 the real port is not known earlier.
    std::printf("murro-server: listening on %s\n", server.Url().c_str());
    // Standard output is buffered in blocks when it goes to a pipe or file, so without the flush a
    // waiting script would not see the line while the program sits in sigwait.
    std::fflush(stdout);

    int signal = 0;
    // Sleeps until one of the two signals arrives and takes it as an ordinary return value. No
    // signal handler runs, so the code below may log, lock and join threads freely.
    sigwait(&stopSignals, &signal);
    Platform::Log::Info(std::string("murro-server: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ", stopping");
    server.Stop();
    Platform::Log::Info("murro-server: stopped");
    return 0;
}
