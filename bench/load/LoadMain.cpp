// murro-load: simulated players against back-end servers, each through the
// game's own client of the server (HttpBackend) without the game around it.
// `murro-load --help` lists the flags; scripts/load starts the servers.
//
// Each player logs in, names itself, then goes round its calls for the
// time given, one call at a time as a device does, as fast as the answers
// come: a save of its file (initiate, the PUT of the content, finalise), a
// server function ("alterGlobalCurrency" with a call id), a friend request
// to another player (or the acceptance of one waiting for it) and a score
// post. At the end every player reads back what it was told was stored:
// its file, its balance, its best score and its confirmed friends. It
// prints the calls a second, the latencies, the errors and the writes lost,
// and exits with 1 when there was any error or any write was lost.
#include "platform/backend/HttpBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;
    using Platform::BackendCall;
    using Platform::HttpBackend;
    using Platform::HttpRequest;

    constexpr const char* k_titleId = "Murro";
    // PostScore writes under this name and Verify asks the leaderboard for it, so both must keep
    // using the same constant.
    constexpr const char* k_statistic = "LoadScore";
    constexpr const char* k_fileName = "UserData.json";
    // Refusals that are answers, not failures: a request to someone already
    // listed, an acceptance of a request the other side had already confirmed.
    const std::set<std::string> k_expectedRefusals = {"AlreadyListed", "NoFriendRequest", "FriendsListFull"};

    // The defaults hold for flags that are not given; servers has none, so Parse refuses a command
    // line without one.
    struct Options
    {
        std::vector<std::string> servers;
        int players = 200;
        double seconds = 60;
        size_t saveBytes = 10 * 1024;
    };

    void PrintHelp()
    {
        std::printf("usage: murro-load --server URL [--server URL ...] [--players N] [--seconds S] [--save-bytes B]\n"
                    "\n"
                    "  --server URL      a back-end server (murro-server); the players are spread over them\n"
                    "  --players N       simulated players, each one device (default 200)\n"
                    "  --seconds S       how long they play (default 60)\n"
                    "  --save-bytes B    the size of each save (default 10240)\n");
    }

    // Gives nullopt after telling stderr why, which main turns into exit code 2, while --help ends
    // the process here with 0. A repeated --server adds to the list; for the other flags the last
    // value wins.
    std::optional<Options> Parse(int argc, char** argv)
    {
        Options options;
        for (int i = 1; i < argc; ++i)
        {
            std::string_view arg = argv[i];
            if (arg == "--help" || arg == "-h")
            {
                PrintHelp();
                std::exit(0);
            }
            // The flags handled below all take a value, so this is checked before the name is
            // looked at.
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "murro-load: %s needs a value\n", argv[i]);
                return std::nullopt;
            }
            std::string_view value = argv[++i];
            // The number must use up the whole value and be above zero: "10x" stops at the x and
            // is refused, as are "0" and "-5". The type of out decides whether a fraction is
            // allowed, so --seconds takes 0.5 and --players does not.
            auto number = [&](auto& out) {
                auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), out);
                return error == std::errc() && at == value.data() + value.size() && out > 0;
            };
            bool ok = true;
            if (arg == "--server")
            {
                // A refused URL still lands in the list, but ok is then false and the options are
                // dropped below.
                ok = HttpRequest::IsAllowedUrl(std::string(value));
                options.servers.emplace_back(value);
            }
            else if (arg == "--players") ok = number(options.players);
            else if (arg == "--seconds") ok = number(options.seconds);
            else if (arg == "--save-bytes") ok = number(options.saveBytes);
            else
            {
                // The index already moved on to the value, so the flag itself is one back.
                std::fprintf(stderr, "murro-load: unknown flag '%s' (murro-load --help lists them)\n", argv[i - 1]);
                return std::nullopt;
            }
            if (!ok)
            {
                std::fprintf(stderr, "murro-load: %s: bad value '%.*s'\n", argv[i - 1], static_cast<int>(value.size()), value.data());
                return std::nullopt;
            }
        }
        if (options.servers.empty())
        {
            std::fprintf(stderr, "murro-load: at least one --server is needed\n");
            return std::nullopt;
        }
        return options;
    }

    // What one kind of call did.
    struct Tally
    {
        // One entry for each recorded call, failed ones included, so its size is also the count
        // that main prints.
        std::vector<double> millis;
        int errors = 0;
    };

    // Takes a copy, so sorting leaves the caller's list in its own order. The index is the
    // fraction of the count, rounded down: 4 values at 0.5 give index 2, the third smallest, and
    // 10 values at 0.99 give index 9, the largest. The min keeps a fraction of 1 within the list.
    double Percentile(std::vector<double> values, double fraction)
    {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        const size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
        return values[at];
    }

    // Player refers to Run and Run owns the players, so the Player methods that use Run are
    // defined after both types.
    struct Run;

    // One device: a client of its own, one call at a time.
    class Player
    {
    public:
        // The run id makes the custom id new for each run, so the expected balance and file can
        // start from nothing. The seed depends on the index alone (player 0 gets 1, player 1 gets
        // 7920), so a player draws the same random numbers in every run.
        Player(Run& run, int index, const std::string& server, const std::string& runId)
            : m_run(run), m_index(index), m_server(server), m_device(std::make_unique<HttpBackend>(server)),
              m_customId("load-" + runId + "-" + std::to_string(index)), m_random(static_cast<unsigned>(index) * 7919u + 1u)
        {
        }

        // A call and an upload are never in flight together. Poll starts the follow-on step before
        // it returns, so a save looks busy from its first step to its last.
        bool IsIdle() const { return !m_call && !m_put; }
        // Becomes true with the login's answer, before the display name is settled; it stays false
        // when the login failed.
        bool IsReady() const { return !m_playerId.empty(); }
        const std::string& Id() const { return m_playerId; }

        // Checks what is in flight; true when it ended this turn.
        void Poll();
        void Start();
        void Next(bool playing);
        void Verify();

        // Counted by Verify alone: writes the server had confirmed but did not give back. A read
        // that fails goes to verifyErrors instead, as it says nothing about the write.
        int lost = 0;
        int verifyErrors = 0;
        // A set, so a friendship confirmed more than once is checked, and can be lost, only once.
        std::set<std::string> confirmedFriends;

    private:
        template <class Reply>
        void Send(std::shared_ptr<Reply> reply, std::function<void(const Reply&)> then);
        void Save();
        void ChangeBalance();
        void Befriend();
        void PostScore();
        std::string Content(int version) const;
        bool Counts(const BackendCall& call, const std::string& kind);

        Run& m_run;
        int m_index;
        std::string m_server;
        std::unique_ptr<HttpBackend> m_device;
        std::string m_customId;
        std::mt19937 m_random;
        std::string m_playerId;
        Platform::BackendEntityKey m_entity;

        // The base type is enough to ask whether the call is done; m_onCall holds the same reply
        // under its full type.
        std::shared_ptr<BackendCall> m_call;
        std::function<void()> m_onCall;
        std::shared_ptr<HttpRequest> m_put;
        std::function<void()> m_onPut;
        // Shared by calls and uploads, which works because only one of them is in flight at a
        // time.
        Clock::time_point m_sent;

        int m_step = 0;
        // Counts the saves begun, while m_storedVersion is the last one whose finalise was
        // confirmed. A save that fails leaves a gap between them.
        int m_version = 0;
        int m_storedVersion = 0;
        int m_score = 0;
        int m_bestScore = 0;
        // What the bank should hold: each confirmed call adds 1, the amount that ChangeBalance
        // asks for.
        int64_t m_balance = 0;
        int m_callIds = 0;
    };

    // The players keep a reference to this object, so it must stay where it is for as long as they
    // live.
    struct Run
    {
        Options options;
        std::vector<std::unique_ptr<Player>> players;
        std::map<std::string, Tally> tallies;
        Clock::time_point end;

        // The kind is both the key and the row's label in the table; a new kind gets its tally on
        // first use.
        void Record(const std::string& kind, double millis, bool error)
        {
            Tally& tally = tallies[kind];
            tally.millis.push_back(millis);
            if (error) ++tally.errors;
        }

        // A player who draws itself takes the next one, wrapping at the end: of 5 players, number
        // 4 drawing 4 gets (4 + 1) % 5 = 0.
        const std::string& RandomOther(int me, std::mt19937& random) const
        {
            std::uniform_int_distribution<int> pick(0, static_cast<int>(players.size()) - 1);
            int other = pick(random);
            if (other == me) other = (other + 1) % static_cast<int>(players.size());
            return players[static_cast<size_t>(other)]->Id();
        }

        // Steps frames until every player is idle again.
        void Settle()
        {
            // Only Poll is called here, not Next, so chains under way run to their end but no new
            // round begins. There is no time limit: it relies on every call becoming done at some
            // point.
            for (;;)
            {
                Platform::Time::BeginFrame(0);
                bool busy = false;
                for (auto& player : players)
                {
                    player->Poll();
                    // Asked after Poll, so a player whose answer just started a further call still
                    // counts as busy.
                    busy = busy || !player->IsIdle();
                }
                if (!busy) return;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
    };

    template <class Reply>
    void Player::Send(std::shared_ptr<Reply> reply, std::function<void(const Reply&)> then)
    {
        // The caller has already made the request when this runs, so the latency starts just after
        // it was handed over.
        m_sent = Clock::now();
        m_call = reply;
        // The callback owns the reply too, which keeps it alive when Poll lets go of m_call before
        // running it.
        m_onCall = [reply, then] { then(*reply); };
    }

    // Must come before the next Send, which overwrites m_sent. The time ends when Poll notices the
    // answer, so it includes the wait for that turn. False tells the caller to drop the rest of
    // its chain.
    bool Player::Counts(const BackendCall& call, const std::string& kind)
    {
        const double millis = std::chrono::duration<double, std::milli>(Clock::now() - m_sent).count();
        m_run.Record(kind, millis, call.IsError());
        if (call.IsError())
            Platform::Log::Warning("murro-load: " + kind + " of player " + std::to_string(m_index) + " failed: " + call.Error().message);
        return !call.IsError();
    }

    void Player::Poll()
    {
        if (m_call && m_call->IsDone())
        {
            // The callback is taken out and m_call cleared before it runs, because it may call
            // Send, which fills both again. Clearing afterwards would throw the new call away, and
            // running it in place would replace the function while it executes.
            std::function<void()> then = std::move(m_onCall);
            m_call.reset();
            then();
        }
        else if (m_put && m_put->IsDone())
        {
            const double millis = std::chrono::duration<double, std::milli>(Clock::now() - m_sent).count();
            const bool failed = m_put->IsNetworkError() || m_put->IsHttpError();
            m_run.Record("FileUpload (PUT)", millis, failed);
            if (failed) Platform::Log::Warning("murro-load: an upload failed: " + m_put->Error());
            // Moved out first for the same reason as above. After a failed upload the callback is
            // not run, so the save ends without a finalise and the player is free for its next
            // call.
            std::function<void()> then = std::move(m_onPut);
            m_put.reset();
            if (!failed) then();
        }
    }

    // Logs in, then sends the display name from the login's answer. A player whose login fails
    // keeps an empty id, so Next never gives it work and main ends with 1.
    void Player::Start()
    {
        Platform::BackendLoginRequest request;
        request.id = m_customId;
        request.titleId = k_titleId;
        request.createAccount = true;
        Send<Platform::BackendReply<Platform::BackendLoginResult>>(m_device->Login(request), [this](const auto& reply) {
            if (!Counts(reply, "Login")) return;
            m_playerId = reply.Result().playerId;
            m_entity = reply.Result().entity;
            Send<Platform::BackendReply<std::string>>(m_device->UpdateTitleDisplayName("Player" + std::to_string(m_index)),
                                                      [this](const auto& named) { Counts(named, "UpdateTitleDisplayName"); });
        });
    }

    // Depends only on the index, the version and the size asked for, so Verify can build the
    // expected text again instead of keeping every save.
    std::string Player::Content(int version) const
    {
        std::string content = "{\"Player\": " + std::to_string(m_index) + ", \"Version\": " + std::to_string(version) + ", \"Park\": \"";
        const size_t size = m_run.options.saveBytes;
        // The 2 is the closing quote and brace. Player 0 at version 1 has 37 bytes before the
        // padding, so 10240 asks for 10201 letters and the total is exact. The test stops the
        // unsigned subtraction from wrapping when the size asked for is smaller than the frame;
        // the content is then just the frame, 39 bytes here.
        content.append(size > content.size() + 2 ? size - content.size() - 2 : 0, 'p');
        return content + "\"}";
    }

    // Three steps, each started by the answer to the one before; a failure at any of them ends the
    // save there.
    void Player::Save()
    {
        // Raised even if the save fails later, so no two attempts carry the same content. The
        // callbacks capture this number rather than read m_version.
        const int version = ++m_version;
        Send<Platform::BackendReply<Platform::BackendUploadTicket>>(m_device->InitiateFileUpload(m_entity, k_fileName), [this, version](const auto& ticket) {
                if (!Counts(ticket, "InitiateFileUpload")) return;
                const std::string content = Content(version);
                m_put = HttpRequest::Put(ticket.Result().uploadUrl, HttpRequest::Bytes(content.begin(), content.end()));
                // Restarted here so that the upload's latency leaves out the initiate call and the
                // building of the content.
                m_sent = Clock::now();
                m_onPut = [this, version] {
                    Send<Platform::BackendReply<Platform::BackendFileList>>(m_device->FinalizeFileUpload(m_entity, k_fileName),
                                                                           [this, version](const auto& stored) {
                                                                               if (Counts(stored, "FinalizeFileUpload")) m_storedVersion = version;
                                                                           });
                };
                m_put->Send();
            });
    }

    void Player::ChangeBalance()
    {
        // The counter makes each call id new within the player, and the custom id makes it new
        // across players: the first call of player 0 in run 123 is "load-123-0-1".
        const std::string argument = R"({"currencyID": "AP", "amount": 1, "callID": ")" + m_customId + "-" + std::to_string(++m_callIds) + "\"}";
        Send<Platform::BackendReply<Platform::BackendFunctionResult>>(m_device->ExecuteFunction("alterGlobalCurrency", argument), [this](const auto& reply) {
                                                                          if (!Counts(reply, "ExecuteFunction alterGlobalCurrency")) return;
                                                                          // A call can succeed while the function itself
                                                                          // refuses. Counts sees only the first kind of
                                                                          // failure, so the second goes under "refusals" with
                                                                          // no latency, and the balance expected stays as it
                                                                          // was.
                                                                          if (reply.Result().error)
                                                                          {
                                                                              m_run.Record("refusals", 0, true);
                                                                              return;
                                                                          }
                                                                          ++m_balance;
                                                                      });
    }

    void Player::Befriend()
    {
        // A request waiting for this player is accepted; else it asks another.
        Send<Platform::BackendReply<std::vector<Platform::BackendFriend>>>(m_device->GetFriendsList(), [this](const auto& list) {
            if (!Counts(list, "GetFriendsList")) return;
            std::string waiting;
            // Only an entry whose tags are exactly "request" is waiting for an answer from this
            // player; when there are several, the last one in the list is taken.
            for (const Platform::BackendFriend& entry : list.Result())
                if (entry.tags == std::vector<std::string>{"request"}) waiting = entry.playerId;
            const bool accept = !waiting.empty();
            const std::string other = accept ? waiting : m_run.RandomOther(m_index, m_random);
            const char* function = accept ? "acceptFriendRequest" : "makeFriendRequest";
            const std::string name = std::string("ExecuteFunction ") + function;
            Send<Platform::BackendReply<Platform::BackendFunctionResult>>(
                m_device->ExecuteFunction(function, R"({"friendID": ")" + other + "\"}"), [this, name, other](const auto& reply) {
                    if (!Counts(reply, name)) return;
                    // An expected refusal passes on without being recorded, and the error test
                    // below keeps it from counting as a friendship.
                    if (reply.Result().error && !k_expectedRefusals.count(reply.Result().error->error))
                    {
                        Platform::Log::Warning("murro-load: " + name + " refused: " + reply.Result().error->error);
                        m_run.Record("refusals", 0, true);
                        return;
                    }
                    const std::string& json = reply.Result().resultJson;
                    // An answer without the "confirmed" key counts as confirmed, one with false
                    // does not. The search is on plain text, so it depends on the JSON having no
                    // space after the colon.
                    if (!reply.Result().error && (json.find("\"confirmed\":true") != std::string::npos || json.find("\"confirmed\"") == std::string::npos))
                        confirmedFriends.insert(other);
                });
        });
    }

    void Player::PostScore()
    {
        // Each post is 1 to 10 above the one before, so the newest is also the highest: a draw of
        // 27 adds 1 + 7 = 8. The total rises even when the post fails; m_bestScore follows only on
        // success.
        const int score = m_score += 1 + static_cast<int>(m_random() % 10);
        Send<Platform::BackendReply<Platform::BackendEmpty>>(m_device->UpdatePlayerStatistics({{k_statistic, score}}),
                                                             [this, score](const auto& reply) {
                                                                 if (Counts(reply, "UpdatePlayerStatistics")) m_bestScore = std::max(m_bestScore, score);
                                                             });
    }

    void Player::Next(bool playing)
    {
        // Leaving here before the switch keeps m_step still, so a busy player does not skip a call
        // in its round.
        if (!IsIdle() || !IsReady() || !playing) return;
        switch (m_step++ % 4)
        {
        case 0: Save(); break;
        case 1: ChangeBalance(); break;
        case 2: Befriend(); break;
        default: PostScore(); break;
        }
    }

    // Reads back what the player was told was stored (blocking: the run is over).
    void Player::Verify()
    {
        // Waits without a time limit. The results go to verifyErrors and not to the tallies, so
        // these reads stay out of the latencies.
        auto wait = [](const auto& reply) {
            while (!reply->IsDone())
            {
                Platform::Time::BeginFrame(0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return !reply->IsError();
        };
        auto files = m_device->GetFiles(m_entity);
        // With no save confirmed there is nothing to compare, though a failed listing still counts
        // as an error.
        if (!wait(files)) ++verifyErrors;
        else if (m_storedVersion > 0)
        {
            std::string content;
            // Any other number of files leaves the content empty, which can't match a save and so
            // counts as lost.
            if (files->Result().files.size() == 1)
            {
                auto get = HttpRequest::Get(files->Result().files[0].downloadUrl);
                get->Send();
                get->Wait(60);
                content.assign(get->Body().begin(), get->Body().end());
            }
            // The last save the server confirmed, or one after it whose answer was lost.
            if (content != Content(m_storedVersion) && content != Content(m_storedVersion + 1)) ++lost;
        }
        auto bank = m_device->ExecuteFunction("getGlobalBank", R"({"playerID": ")" + m_playerId + "\"}");
        // Compares the exact text, so a surplus counts as much as a shortfall: 3 confirmed calls
        // expect {"AP":3}, and none expects {}.
        if (!wait(bank)) ++verifyErrors;
        else if (bank->Result().resultJson != (m_balance ? R"({"AP":)" + std::to_string(m_balance) + "}" : std::string("{}"))) ++lost;
        Platform::BackendLeaderboardRequest board;
        board.statisticName = k_statistic;
        // Centred on the player with room for one row, so the answer should be the player's own
        // entry.
        board.aroundPlayer = true;
        board.maxResults = 1;
        auto scores = m_device->GetLeaderboard(board);
        // A value above the best confirmed one is accepted, since a post whose answer was lost may
        // still have been stored.
        if (!wait(scores)) ++verifyErrors;
        else if (m_bestScore > 0 && (scores->Result().size() != 1 || scores->Result()[0].playerId != m_playerId || scores->Result()[0].value < m_bestScore))
            ++lost;
        auto friends = m_device->GetFriendsList();
        if (!wait(friends)) ++verifyErrors;
        else
            for (const std::string& other : confirmedFriends)
            {
                // A confirmed friend has no tags; an entry that still carries one is treated as
                // missing. Each missing friend adds one to the lost writes.
                auto listed = std::find_if(friends->Result().begin(), friends->Result().end(),
                                           [&](const Platform::BackendFriend& entry) { return entry.playerId == other && entry.tags.empty(); });
                if (listed == friends->Result().end()) ++lost;
            }
    }

    double LoadAverage()
    {
        // One sample is the average over the last minute; -1 stands for a system that can't tell.
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : -1;
    }
}

int main(int argc, char** argv)
{
    std::optional<Options> parsed = Parse(argc, argv);
    if (!parsed) return 2;
    // Keeps the failures that Counts and Poll log, and silences the lower levels.
    Platform::Log::SetMinimumConsoleLevel(Platform::LogLevel::Warning);
    Platform::Time::Reset(false);
    // Every simulated device holds its own connection, as devices do.
    HttpRequest::SetMaxConnectionsPerServer(parsed->players + 8);

    Run run;
    run.options = *parsed;
    // The remainder keeps the id to nine digits at most.
    const std::string runId = std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1'000'000'000);
    // Players go round the servers in turn: with 3 servers, players 0, 3 and 6 share the first.
    for (int i = 0; i < run.options.players; ++i)
        run.players.push_back(std::make_unique<Player>(run, i, run.options.servers[static_cast<size_t>(i) % run.options.servers.size()], runId));
    const double loadBefore = LoadAverage();

    for (auto& player : run.players) player->Start();
    // The logins all go out at once and must be over before the clock starts, so they don't weigh
    // on the calls a second.
    run.Settle();
    const size_t ready = static_cast<size_t>(std::count_if(run.players.begin(), run.players.end(), [](const auto& p) { return p->IsReady(); }));
    if (ready != run.players.size()) std::fprintf(stderr, "murro-load: only %zu of %zu players logged in\n", ready, run.players.size());
    // Leaves only the play itself in the table; a failed login still fails the run through the
    // count of ready players.
    run.tallies.erase("Login");
    run.tallies.erase("UpdateTitleDisplayName");

    const Clock::time_point start = Clock::now();
    run.end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(run.options.seconds));
    while (Clock::now() < run.end)
    {
        Platform::Time::BeginFrame(0);
        for (auto& player : run.players)
        {
            // Poll goes first, so a player whose answer has arrived can send its next call in the
            // same turn.
            player->Poll();
            player->Next(true);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Calls still in flight at the end are waited for and tallied, so the elapsed time is taken
    // after them and can exceed the seconds asked for.
    run.Settle();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double loadAfter = LoadAverage();

    int lost = 0, verifyErrors = 0;
    for (auto& player : run.players)
    {
        // Needs every player idle, because the wait inside doesn't poll anyone's calls.
        player->Verify();
        lost += player->lost;
        verifyErrors += player->verifyErrors;
    }

    std::vector<double> all;
    // Starts from the failed reads, which have no row of their own, so the total can exceed the
    // sum of the column.
    int errors = verifyErrors;
    size_t calls = 0;
    std::printf("%-40s %9s %9s %9s %7s\n", "call", "count", "p50 ms", "p99 ms", "errors");
    for (auto& [kind, tally] : run.tallies)
    {
        errors += tally.errors;
        // Each refusal belongs to a call already counted in its function's row, so only its error
        // is added; its zero latency would pull the percentiles down.
        if (kind == "refusals") continue;
        calls += tally.millis.size();
        // The overall percentiles come from the pooled latencies, as those of the rows can't be
        // combined into one.
        all.insert(all.end(), tally.millis.begin(), tally.millis.end());
        std::printf("%-40s %9zu %9.2f %9.2f %7d\n", kind.c_str(), tally.millis.size(), Percentile(tally.millis, 0.5), Percentile(tally.millis, 0.99),
                    tally.errors);
    }
    std::printf("%-40s %9zu %9.2f %9.2f %7d\n", "all", calls, Percentile(all, 0.5), Percentile(all, 0.99), errors);
    std::printf("\nplayers %d, servers %zu, %.1f s: %.0f calls/s, p50 %.2f ms, p99 %.2f ms, errors %d, writes lost %d, load %.1f before, %.1f after\n",
                run.options.players, run.options.servers.size(), elapsed, static_cast<double>(calls) / elapsed, Percentile(all, 0.5), Percentile(all, 0.99),
                errors, lost, loadBefore, loadAfter);
    // A player who never logged in fails the run too, even with no error or lost write among the
    // rest.
    return errors == 0 && lost == 0 && ready == run.players.size() ? 0 : 1;
}
