// A device killed at random moments while it writes the player's data,
// queues server calls and converts points, restarted on the same folders
// round after round, against one back-end database.
//
// Each round is a child process of this binary (the test "DurabilityChild"
// below, run only when the parent asks for it): it starts the overlay's
// services as the game does, with the program's own save writer, catches up
// with what the previous round left, tells the parent what it found, and then
// plays until the parent kills it with SIGKILL after a random time. Between
// rounds the parent reads the back-end's database and checks that
//  - no write the back-end confirmed is missing from the device or the server,
//  - the server's copy never goes back,
//  - every call that reached the queue file has run,
//  - every conversion the back-end made was granted exactly once.
// Every ninth round starts on a wiped device: its storage is gone (the saved
// files, the cache, the device store) but not the platform's identifier,
// as when a phone's app data is cleared; what the back-end holds must give
// it back, conversions included.
//
// MURRO_DURABILITY_ROUNDS sets the number of rounds (default 30; a few
// hundred for a long run), MURRO_DURABILITY_SEED the random seed.
#include "framework/data/JsonWrapper.h"
#include "overlay/core/ConnectionFlowFixture.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "platform/backend/LocalBackend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;
    using Json::JsonDictionary;
    using Json::JsonValue;

    constexpr const char* k_childFolderVariable = "MURRO_DURABILITY_CHILD";
    constexpr const char* k_childSeedVariable = "MURRO_DURABILITY_CHILD_SEED";
    constexpr const char* k_key = "Durability";
    constexpr int k_convertPoints = 10;
    // The packaged title data's rate: 2.5 credits a point.
    constexpr int k_convertCredits = 25;
    constexpr int k_startCredits = 250;
    constexpr int k_wipeEvery = 9;

    std::string JournalPath(const std::string& folder) { return folder + "/journal.txt"; }
    // Made by the parent once it has checked a round's start: the round plays on.
    std::string GoPath(const std::string& folder) { return folder + "/go"; }

    int64_t IntegerOf(const JsonValue& value)
    {
        if (const int64_t* number = value.TryLong()) return *number;
        if (const int32_t* number = value.TryInt()) return *number;
        return 0;
    }

    // --- the child: one round of the device ---

    class DurabilityChild : public Testing::ConnectionFlowFixture
    {
    protected:
        // Lines survive the kill: a write() reaches the kernel at once.
        void Journal(const std::string& line)
        {
            const std::string text = line + "\n";
            if (::write(m_journal, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "journal";
        }

        int64_t Counter() const
        {
            const JsonDictionary* cache = m_data->UserContainer().CachedData();
            const JsonValue* record = cache ? cache->Find(k_key) : nullptr;
            return record ? IntegerOf((*record)["Counter"]) : 0;
        }

        // Calls whose queue file is on disk, once each.
        void JournalSavedCalls()
        {
            for (const auto& call : m_scripts->QueuedScripts())
            {
                const JsonValue* id = call->m_parameter ? call->m_parameter->Find(CloudScriptService::k_keyCallID) : nullptr;
                if (!id || !id->TryString() || m_journaled.count(*id->TryString()) || !m_scripts->IsSaved(*call)) continue;
                m_journaled.insert(*id->TryString());
                Journal("queued " + *id->TryString() + " " + call->m_name);
            }
        }

        int m_journal = -1;
        std::set<std::string> m_journaled;
    };

    TEST_F(DurabilityChild, Plays)
    {
        const char* folder = std::getenv(k_childFolderVariable);
        if (!folder) GTEST_SKIP() << "a round of the random-kill test; its parent starts it";
        m_root = folder;
        m_database = m_root + "/backend/backend.sqlite";
        UseDevice("device");
        m_journal = ::open(JournalPath(m_root).c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        ASSERT_GE(m_journal, 0);

        StartFlowDevice();
        StartFlow();
        ASSERT_TRUE(StepUntilDone(60.0));
        // What the disk gave the device, before anything of this round.
        const int64_t found = Counter();
        ASSERT_TRUE(StepUntil(
            [&] {
                return m_progress->IsLoaded() && m_userBank->IsRecordRead() && m_scripts->QueuedScripts().empty() &&
                       !m_data->UserContainer().IsUploadPending() && !m_data->UserUploader().IsBusy() &&
                       m_globalBank->IsUpdateServer();
            },
            60.0, 0.25f))
            << "progress loaded " << m_progress->IsLoaded() << ", bank record read " << m_userBank->IsRecordRead() << ", queued calls "
            << m_scripts->QueuedScripts().size() << ", upload pending " << m_data->UserContainer().IsUploadPending() << ", uploader busy "
            << m_data->UserUploader().IsBusy() << ", global bank updated from the server " << m_globalBank->IsUpdateServer();
        Journal("ready player=" + m_login->GetPlayFabID() + " title=" + m_login->GetTitleAccountID() + " device=" + std::to_string(found) +
                " credits=" + std::to_string(m_bank->GetBalance(OverlayBankIdentifiers::k_currencyCredits)));
        // Idle while the parent reads the back-end as this round found it.
        while (!std::filesystem::exists(GoPath(m_root))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::filesystem::remove(GoPath(m_root));

        std::mt19937 random(static_cast<unsigned>(std::strtoul(std::getenv(k_childSeedVariable), nullptr, 10)));
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        int64_t counter = found;
        // Until the parent kills the process; a second of game time every four frames.
        for (int frame = 0; frame < 1'000'000; ++frame)
        {
            const double roll = chance(random);
            if (roll < 0.10)
            {
                const int64_t value = ++counter;
                m_data->UpdateUserData(k_key, JsonDictionary{{"Counter", value}}, [this, value](bool success) {
                    if (success) Journal("confirmed " + std::to_string(value));
                });
            }
            else if (roll < 0.13)
                m_bank->Deposit(OverlayBankIdentifiers::k_currencyAP, 1);
            else if (roll < 0.15 && m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP) >= k_convertPoints)
                m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, k_convertPoints, k_convertCredits, {});
            Step(1, 0.25f);
            JournalSavedCalls();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // --- the parent ---

    int Rounds()
    {
        const char* rounds = std::getenv("MURRO_DURABILITY_ROUNDS");
        return rounds && *rounds ? std::max(1, std::atoi(rounds)) : 30;
    }

    unsigned Seed()
    {
        const char* seed = std::getenv("MURRO_DURABILITY_SEED");
        return seed && *seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : std::random_device{}();
    }

    // What the journal says so far.
    struct Journal
    {
        int ready = 0;
        std::map<std::string, std::string> last;
        int64_t maxConfirmed = 0;
        std::set<std::string> queued;

        static Journal Read(const std::string& folder)
        {
            Journal journal;
            std::ifstream in(JournalPath(folder));
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
            std::string line;
            while (std::getline(lines, line))
            {
                std::istringstream words(line);
                std::string kind;
                words >> kind;
                if (kind == "confirmed")
                {
                    int64_t value = 0;
                    words >> value;
                    journal.maxConfirmed = std::max(journal.maxConfirmed, value);
                }
                else if (kind == "queued")
                {
                    std::string id;
                    words >> id;
                    journal.queued.insert(id);
                }
                else if (kind == "wiped")
                {
                    // The calls the device had queued went with its storage.
                    journal.queued.clear();
                }
                else if (kind == "ready")
                {
                    ++journal.ready;
                    journal.last.clear();
                    for (std::string pair; words >> pair;)
                    {
                        const size_t equals = pair.find('=');
                        if (equals != std::string::npos) journal.last[pair.substr(0, equals)] = pair.substr(equals + 1);
                    }
                }
            }
            return journal;
        }
    };

    // The back-end as the operators see it between rounds.
    struct ServerState
    {
        int64_t counter = 0;
        int64_t points = 0;
        std::set<std::string> calls;
        int succeededAlters = 0;
        int succeededConversions = 0;
    };

    std::unique_ptr<Platform::LocalBackend> OpenBackend(const std::string& folder)
    {
        Platform::LocalBackend::Options options;
        options.folder = folder + "/backend";
        options.databaseFile = folder + "/backend/backend.sqlite";
        options.titleDataResource.clear();
        options.publisherDataResource.clear();
        options.startEndpoint = false;
        auto backend = std::make_unique<Platform::LocalBackend>(options);
        EXPECT_TRUE(backend->Open());
        return backend;
    }

    ServerState ReadServer(Platform::LocalBackend& backend, const std::string& player, const std::string& title)
    {
        ServerState state;
        if (auto file = backend.FileOf({title, "title_player_account"}))
            state.counter = IntegerOf(Json::JsonWrapper::Deserialize(file->content)[k_key]["Counter"]);
        state.points = backend.GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP);
        for (const auto& call : backend.RecordedCalls(player))
        {
            state.calls.insert(call.callId);
            if (!call.succeeded) continue;
            if (call.functionName == "alterGlobalCurrency") ++state.succeededAlters;
            if (call.functionName == "convertGlobalToLocalCurrency") ++state.succeededConversions;
        }
        return state;
    }

    std::string Tail(const std::string& path, size_t bytes = 4000)
    {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > bytes ? text.substr(text.size() - bytes) : text;
    }

    // Starts a round: this binary again, running only the child.
    pid_t StartChild(const std::string& folder, unsigned seed, int round)
    {
        const std::string log = folder + "/round-" + std::to_string(round) + ".log";
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        // A round outlives no parent: a run stopped half-way would otherwise
        // leave it playing on the folder the next run starts afresh.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1) ::_exit(127);
        ::setenv(k_childFolderVariable, folder.c_str(), 1);
        ::setenv(k_childSeedVariable, std::to_string(seed).c_str(), 1);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0)
        {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl("/proc/self/exe", "durability_tests", "--gtest_filter=DurabilityChild.Plays", static_cast<char*>(nullptr));
        ::_exit(127);
    }

    TEST(RandomKillTest, NothingTheBackEndSawIsLostAndNothingIsGrantedTwiceOrNever)
    {
        const std::string folder = Testing::TestFolder();
        const unsigned seed = Seed();
        const int rounds = Rounds();
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> killAfterMs(0, 600);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (MURRO_DURABILITY_SEED repeats the run)");

        std::string player, title;
        ServerState afterKill;
        int64_t grantedPoints = 0;
        for (int round = 1; round <= rounds; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            // Points to convert: the operators top the balance up between rounds.
            if (!player.empty())
            {
                auto backend = OpenBackend(folder);
                if (backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP) < 50)
                {
                    backend->SetGlobalBalance(player, OverlayBankIdentifiers::k_currencyAP, backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP) + 100);
                    grantedPoints += 100;
                }
            }
            if (round % k_wipeEvery == 0)
            {
                for (const char* stored : {"persistent", "cache", "device.sqlite", "device.sqlite-wal", "device.sqlite-shm"})
                    std::filesystem::remove_all(folder + "/device/" + stored);
                std::ofstream(JournalPath(folder), std::ios::app) << "wiped\n";
            }
            std::filesystem::remove(GoPath(folder));
            const pid_t child = StartChild(folder, random(), round);
            ASSERT_GT(child, 0);
            const std::string log = folder + "/round-" + std::to_string(round) + ".log";
            Journal journal;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
            int status = 0;
            bool exited = false;
            while ((journal = Journal::Read(folder)).ready < round)
            {
                if (::waitpid(child, &status, WNOHANG) == child) exited = true;
                if (exited || std::chrono::steady_clock::now() > deadline) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (journal.ready < round)
            {
                if (!exited) ::kill(child, SIGKILL), ::waitpid(child, &status, 0);
                FAIL() << "the round never caught up; its log ends:\n" << Tail(log);
            }
            player = journal.last["player"];
            title = journal.last["title"];
            const int64_t device = std::stoll(journal.last["device"]);
            const int64_t credits = std::stoll(journal.last["credits"]);
            {
                auto backend = OpenBackend(folder);
                const ServerState caughtUp = ReadServer(*backend, player, title);
                EXPECT_GE(device, journal.maxConfirmed) << "a write the back-end confirmed is missing from the device";
                EXPECT_GE(device, afterKill.counter) << "the device restarted behind the server";
                EXPECT_EQ(caughtUp.counter, device) << "the device's copy reached the server";
                EXPECT_GE(caughtUp.counter, afterKill.counter) << "the server's copy went back";
                for (const std::string& id : journal.queued) EXPECT_TRUE(caughtUp.calls.count(id)) << "the queued call " << id << " never ran";
                EXPECT_EQ(credits, k_startCredits + k_convertCredits * caughtUp.succeededConversions)
                    << caughtUp.succeededConversions << " conversions";
                EXPECT_EQ(caughtUp.points, grantedPoints + caughtUp.succeededAlters - k_convertPoints * caughtUp.succeededConversions);
            }
            if (HasFailure())
            {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                FAIL() << "the round's log ends:\n" << Tail(log);
            }

            std::ofstream(GoPath(folder)).close();
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            auto backend = OpenBackend(folder);
            const ServerState killed = ReadServer(*backend, player, title);
            EXPECT_GE(killed.counter, afterKill.counter) << "the server's copy went back during the round";
            afterKill = killed;
        }
    }
}
