// murro-server as its own process: its flags and clean stop, two games on
// two data folders that meet through it, and a server killed in the middle
// of a client's saves.
#include "../platform/backend/TestStores.h"
#include "ProgramRunner.h"
#include "ServerProcess.h"

#include "platform/backend/HttpBackend.h"
#include "platform/backend/SqliteBackendStore.h"
#include "platform/net/HttpRequest.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using Testing::ProgramRun;
using Testing::ReadAll;
using Testing::RunProgram;
using Testing::ServerProcess;
using Testing::StoreKind;

namespace
{
    std::string Source() { return MURRO_SOURCE_DIR; }

    TEST(ServerProgramTest, ABadFlagStopsWithCode2AndSigtermStopsItCleanly)
    {
        const std::string folder = Testing::TestFolder();
        struct Case
        {
            // The arguments after the program's name, at least one per case since front() is used
            // below; says is the part of the message expected on standard error.
            std::vector<std::string> args;
            const char* says;
        } cases[] = {
            {{"--bogus"}, "unknown flag '--bogus'"},
            {{"--listen"}, "--listen needs a value"},
            {{"--listen", "localhost"}, "--listen needs ADDR:PORT"},
            {{"--listen", "127.0.0.1:70000"}, "--listen needs ADDR:PORT"},
            {{"--store", "mysql://root:secret@db/zoo"}, "--store needs sqlite:PATH or postgresql://"},
            {{"--public-url", "ftp://zoo.example.org"}, "--public-url needs an http:// or https:// address"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.args.front());
            ProgramRun run = Testing::RunExecutable(MURRO_SERVER_PROGRAM, folder, c.args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            // A store address may hold a password: it is never repeated.
            EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
        }
        // Asking for help is no error: the run ends with 0 and the text goes to standard output,
        // where the refusals above use standard error.
        ProgramRun help = Testing::RunExecutable(MURRO_SERVER_PROGRAM, folder, {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("--store URL"), std::string::npos) << help.out;

        ServerProcess server(folder);
        // Port 0 lets the system pick a free port, so the test can't collide with another server;
        // Start reads the real one from the line the server prints.
        ASSERT_TRUE(server.Start({"--listen", "127.0.0.1:0", "--store", "sqlite:" + folder + "/server.sqlite", "--content", Source() + "/content"}));
        // rfind from position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(server.Url().rfind("http://127.0.0.1:", 0), 0u) << server.Url();
        // An exit code of 0 shows that the server handled SIGTERM and ended by itself; a process
        // ended by the signal would give 128 + 15 = 143.
        EXPECT_EQ(server.Stop(), 0);
        EXPECT_NE(server.Log().find("murro-server: stopped"), std::string::npos) << server.Log();

        // A store it cannot open is said at once.
        ProgramRun broken =
            Testing::RunExecutable(MURRO_SERVER_PROGRAM, folder, {"--listen", "127.0.0.1:0", "--store", "sqlite:" + folder + "/no/such/folder/server.sqlite"});
        // A store that fails to open gives 1, which sets it apart from the 2 of a bad command
        // line.
        EXPECT_EQ(broken.exitCode, 1);
        EXPECT_NE(broken.err.find("cannot open the SQLite file"), std::string::npos) << broken.err;
    }

    // The path of a returning player into the park, as scripts/play/social-pages takes it.
    constexpr const char* k_intoThePark = R"(wait-for GamePrivacyNotice|PopupPrivacyNotice|ParkMapTitle 4000
tap-if AgreeToggle
tap-if ConfirmButton
wait-for ParkMapTitle 4000
wait 200
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 10
tap-if DialogueTap
wait 60
tap-if ConfirmButton
wait 90
tap-if CancelButton
wait 90
)";

    // Names the player on the profile page, then opens the friends page.
    std::string NamedOnTheFriendsPage(const std::string& name)
    {
        // Each page is waited for by one of its buttons before the next step touches it. The name
        // goes into the script as it stands, so it must not contain a line break.
        return "tap OverlayButton\nwait-for ChangePictureButton\nwait 60\ntype InputName " + name +
               "\nwait-for ConfirmButton\ntap ConfirmButton\nwait 30\ntap FriendsTab\nwait-for ShareCodeButton\nwait 30\n";
    }

    // Plays each device as a series of separate program runs. Nothing stays in memory between
    // them, so what a later run knows comes from the device's folder or from the server. A test
    // must create and start m_server before its first Play, which passes the server's address on.
    class TwoGamesTest : public Testing::EngineFixture
    {
    protected:
        // One run of the game on a device's data folder against the server; its log.
        std::string Play(const std::string& device, const std::string& steps)
        {
            const std::string folder = DataFolder() + "/" + device;
            std::filesystem::create_directories(folder);
            // m_runs counts over all devices, so no run overwrites the script of an earlier one.
            const std::string script = folder + "/play-" + std::to_string(++m_runs) + ".txt";
            // The unnamed stream is closed at the end of this statement, so the script is complete
            // on disk before the program reads it.
            std::ofstream(script) << steps;
            ProgramRun run = RunProgram(folder, {"--data", folder + "/data", "--headless", "--fast", "--seed", "1", "--server", m_server->Url(), "--script", script});
            // A failed run is recorded without ending the test; the log is still returned, and the
            // caller's own checks show how far the run came.
            EXPECT_EQ(run.exitCode, 0) << device << " run " << m_runs << ":\n" << run.err;
            return ReadAll(folder + "/data/murro.log");
        }

        // The 16 characters after the last connection line in the log, so the latest login counts
        // when there are several. Empty when the game never connected, which the tests catch by
        // checking the size.
        static std::string PlayerOf(const std::string& log)
        {
            const std::string marker = "Connected online as player ";
            const size_t at = log.rfind(marker);
            return at == std::string::npos ? std::string() : log.substr(at + marker.size(), 16);
        }

        std::unique_ptr<ServerProcess> m_server;
        int m_runs = 0;
    };
}

TEST_F(TwoGamesTest, FriendsFoundByCodeOnOneServerListEachOtherAndAnInviteReachesTheInbox)
{
    m_server = std::make_unique<ServerProcess>(DataFolder());
    const std::string store = DataFolder() + "/server.sqlite";
    ASSERT_TRUE(m_server->Start({"--listen", "127.0.0.1:0", "--store", "sqlite:" + store, "--content", Source() + "/content"}));
    // Each device plays this script in a run of its own first, because k_intoThePark is the path
    // of a player who has started before.
    const std::string firstStart = ReadAll(Source() + "/scripts/play/first-start");

    // Ann starts, names herself and shares her friend code.
    Play("ann", firstStart);
    const std::string ann = PlayerOf(Play("ann", std::string(k_intoThePark) + NamedOnTheFriendsPage("Ann") + "tap ShareCodeButton\nwait 30\nquit\n"));
    const std::string shared = ReadAll(DataFolder() + "/ann/data/share-sheet.log");
    const std::string marker = "my friend code ";
    const size_t at = shared.find(marker);
    ASSERT_NE(at, std::string::npos) << shared;
    // 19 characters are the 16 of the player's id and the 3 spaces between its groups of four.
    const std::string code = shared.substr(at + marker.size(), 19);
    // Checked with ASSERT before the id is cut up: substr throws when its start lies past the end.
    ASSERT_EQ(ann.size(), 16u);
    // The friend code is the player's id in groups: an id 0123456789ABCDEF would be shared as
    // "0123 4567 89AB CDEF".
    EXPECT_EQ(code, ann.substr(0, 4) + " " + ann.substr(4, 4) + " " + ann.substr(8, 4) + " " + ann.substr(12, 4));

    // Bob, on his own device, types it on his friends page.
    Play("bob", firstStart);
    // The code is typed with its spaces, just as the share sheet gave it, so this also covers the
    // way back from code to id.
    const std::string bobLog = Play("bob", std::string(k_intoThePark) + NamedOnTheFriendsPage("Bob") +
                                               "tap OpenFriendCodeButton\nwait-for InputField\ntype InputField " + code +
                                               "\ntap AddFriendButton\nwait-for ConfirmButton\ntap ConfirmButton\nwait 30\nquit\n");
    const std::string bob = PlayerOf(bobLog);
    ASSERT_EQ(bob.size(), 16u);
    EXPECT_NE(bobLog.find("Popup GameInfo shown: \"Request sent\""), std::string::npos);

    // Ann's overlay opens on the request; she accepts, and her friends page
    // lists Bob's card (named by his id).
    const std::string annLog = Play("ann", std::string(k_intoThePark) +
                                               "tap OverlayButton\nwait-for RequestsButton\nwait 30\ntap RequestsButton\nwait-for ConfirmButton\ntap ConfirmButton\n"
                                               "wait 60\ntap-if ConfirmButton\nwait 30\ntap ProfileTab\nwait-for ChangePictureButton\nwait 30\ntap FriendsTab\n"
                                               "wait-for " + bob + "\nwait 30\nquit\n");
    EXPECT_NE(annLog.find("Popup GameQuestion shown: \"Friend request\""), std::string::npos);

    // Ann invites Bob, as herself: the game offers its invite only for a
    // friend who does not play it yet, so her device's own client sends it.
    {
        // Opens the running server's own store file beside it, to read how Ann's game logged in.
        // The block ends this connection and the extra client before Bob's game runs.
        Platform::SqliteBackendStore server;
        ASSERT_TRUE(server.Open(store));
        Platform::BackendStore::Statement credential(server, "SELECT kind, credential FROM credentials WHERE player_id = ?1;");
        ASSERT_TRUE(credential.Text(1, ann).Next());
        Platform::BackendStore::Statement game(server, "SELECT title_id FROM title_players WHERE player_id = ?1;");
        ASSERT_TRUE(game.Text(1, ann).Next());
        Platform::HttpBackend annsDevice(m_server->Url());
        Platform::BackendLoginRequest login;
        login.credential = Platform::BackendCredential::CustomId;
        // The id read from the store is useful only if it is of the kind this login names, so the
        // stored kind is compared first.
        ASSERT_EQ(credential.TextAt(0), Platform::BackendCredentialName(login.credential));
        login.id = credential.TextAt(1);
        login.titleId = game.TextAt(0);
        auto loggedIn = annsDevice.Login(login);
        // The order of these checks matters: the reply must be done before its error is asked for,
        // and free of error before its result is read.
        ASSERT_TRUE(StepUntil([&] { return loggedIn->IsDone(); }, 30));
        ASSERT_FALSE(loggedIn->IsError()) << loggedIn->Error().message;
        // The login must reach the existing player and not a new one, or the invite would come
        // from a stranger.
        EXPECT_EQ(loggedIn->Result().playerId, ann);
        auto sent = annsDevice.ExecuteFunction("sendMessage", R"({"friendID": ")" + bob + R"(", "message": {"Type": "Invite", "Friend": ")" + ann +
                                                                  R"(", "Game": ")" + login.titleId + R"("}})");
        ASSERT_TRUE(StepUntil([&] { return sent->IsDone(); }, 30));
        ASSERT_FALSE(sent->IsError()) << sent->Error().message;
        // The call can succeed while the function it ran reports an error of its own, so both are
        // checked.
        EXPECT_FALSE(sent->Result().error) << sent->Result().resultJson;
    }

    // Bob's next start shows Ann's invite from his inbox, and his friends page lists Ann.
    const std::string readLog = Play("bob", "wait-for ParkMapTitle 4000\nwait-for PopupGameInvite 1200\nwait 30\ntap CancelButton\nwait 60\n"
                                            "tap-if DialogueTap\nwait 10\ntap-if CancelButton\nwait 90\ntap OverlayButton\n"
                                            "wait-for ChangePictureButton|ShareCodeButton\nwait 30\ntap FriendsTab\nwait-for " +
                                                ann + "\nwait 30\nquit\n");
    EXPECT_NE(readLog.find("Popup PopupGameInvite shown"), std::string::npos);
    EXPECT_EQ(m_server->Stop(), 0);

    // Both devices keep the other in their friends file.
    for (const auto& [device, other] : {std::pair{"ann", bob}, std::pair{"bob", ann}})
    {
        // The server has stopped by now, so this looks at what each game wrote to its own folder.
        const std::string friends = ReadAll(DataFolder() + "/" + device + "/data/persistent/SaveData/DazudodarUvevoro.FriendsService.json");
        EXPECT_NE(friends.find(other), std::string::npos) << device << ": " << friends;
    }
}

namespace
{
    // Runs its tests once for each store kind. Every save carries a higher version than the one
    // before, so comparing two numbers is enough to tell whether a confirmed save was lost.
    class ServerKillTest : public Testing::EngineFixture, public ::testing::WithParamInterface<StoreKind>
    {
    protected:
        void SetUp() override
        {
            // The base's set-up comes first, before DataFolder() is used for the store.
            EngineFixture::SetUp();
            m_store = std::make_unique<Testing::TestStore>(GetParam(), DataFolder());
            // GTEST_SKIP leaves SetUp and keeps the test's body from running, so a kind of store
            // that can't be used here is reported as skipped and not as failed.
            if (!m_store->SkipReason().empty()) GTEST_SKIP() << m_store->SkipReason();
        }

        // False for a timeout as well as for an error. The order of the two conditions matters:
        // IsError is asked only of a reply that is done.
        template <class Reply>
        bool Await(const Reply& reply)
        {
            return StepUntil([&] { return reply->IsDone(); }, 60) && !reply->IsError();
        }

        // The version determines the whole text, so a reader can rebuild it and compare every
        // character. Version 7 gives {"Version": 7, "Park": "ppp..."} with ten thousand letters p.
        static std::string Content(int version) { return "{\"Version\": " + std::to_string(version) + ", \"Park\": \"" + std::string(10'000, 'p') + "\"}"; }

        // One save of the player's file; true once the server said it is stored.
        bool Save(Platform::HttpBackend& device, const Platform::BackendEntityKey& entity, int version)
        {
            // A save takes three requests: get an upload address, put the bytes there, then
            // finalize. The first failure ends it. False doesn't prove that nothing was stored:
            // the server may have finalized the file and died before its answer arrived.
            auto ticket = device.InitiateFileUpload(entity, "UserData.json");
            if (!Await(ticket)) return false;
            const std::string content = Content(version);
            auto put = Platform::HttpRequest::Put(ticket->Result().uploadUrl, Platform::HttpRequest::Bytes(content.begin(), content.end()));
            put->Send();
            if (!put->Wait(30) || put->IsNetworkError() || put->IsHttpError()) return false;
            return Await(device.FinalizeFileUpload(entity, "UserData.json"));
        }

        // The version the server holds; 0 for none or a file that is no version written.
        int StoredVersion(Platform::HttpBackend& device, const Platform::BackendEntityKey& entity)
        {
            auto files = device.GetFiles(entity);
            // The player has one file at most in this test, so any other count is taken as nothing
            // stored.
            if (!Await(files) || files->Result().files.size() != 1) return 0;
            auto get = Platform::HttpRequest::Get(files->Result().files[0].downloadUrl);
            get->Send();
            if (!get->Wait(30)) return 0;
            const std::string text(get->Body().begin(), get->Body().end());
            // The number starts after the 12 characters of {"Version": and its space. The minimum
            // keeps the pointer inside a shorter text, where atoi then finds an empty string and
            // gives 0.
            const int version = std::atoi(text.c_str() + std::min(text.size(), std::string("{\"Version\": ").size()));
            // Comparing the full text means that a file cut short or mixed from two saves counts
            // as 0, even when its version number can be read.
            return text == Content(version) ? version : 0;
        }

        std::unique_ptr<Testing::TestStore> m_store;
    };
}

TEST_P(ServerKillTest, AServerKilledInTheMiddleOfSavesLosesNothingItSaidWasStored)
{
    ServerProcess server(DataFolder());
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--store", m_store->Url(), "--content", Source() + "/content"};
    ASSERT_TRUE(server.Start(args));
    // The first start took any free port; later starts must listen on that same one, because the
    // device keeps the address it was created with.
    args[1] = "127.0.0.1:" + std::to_string(server.Port());
    Platform::HttpBackend device(server.Url());
    Platform::BackendLoginRequest login;
    login.id = "saving-device";
    login.titleId = "Murro";
    login.createAccount = true;
    auto loggedIn = device.Login(login);
    ASSERT_TRUE(Await(loggedIn)) << loggedIn->Error().message;
    const Platform::BackendEntityKey entity = loggedIn->Result().entity;

    // The fixed seed repeats the same delays with the same standard library, though the point
    // within a save where the kill lands still varies with the machine's speed.
    std::mt19937 random(7);
    // confirmed is the last version the server said it stored, version the last one tried;
    // confirmed never exceeds version.
    int confirmed = 0;
    int version = 0;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        // Saves follow each other until the server dies under one of them.
        std::thread killer([&, delay = std::uniform_int_distribution<int>(20, 150)(random)] {
            // The delay of 20 to 150 ms was drawn in the capture list, on the test's own thread,
            // so the generator isn't shared between threads.
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            server.Kill();
        });
        int saves = 0;
        // A failed save uses up its number too: when version 5 is interrupted, confirmed stays at
        // 4 while version is 5.
        while (Save(device, entity, ++version))
        {
            confirmed = version;
            ++saves;
        }
        // Joined before the restart, because Kill and Start both change the server's process id,
        // and the old process must be gone before its port is used again.
        killer.join();
        ASSERT_TRUE(server.Start(args));
        // The interrupted save may have left its upload pending, or even stored.
        auto aborted = device.AbortFileUploads(entity, "UserData.json");
        // The outcome of the abort isn't checked, since there may be no pending upload to abort;
        // the test only waits for it to finish.
        StepUntil([&] { return aborted->IsDone(); }, 30);
        const int stored = StoredVersion(device, entity);
        // With 4 confirmed and 5 interrupted, 4 and 5 are both right. A 3 would mean that a
        // confirmed save was lost, a 0 that the file is missing or damaged.
        EXPECT_GE(stored, confirmed) << saves << " saves before the kill";
        EXPECT_LE(stored, version);
        // The restarted server must also accept a new save, which then has to be the one it holds,
        // whatever the interrupted one left behind.
        ASSERT_TRUE(Save(device, entity, ++version));
        confirmed = version;
        EXPECT_EQ(StoredVersion(device, entity), version);
    }
    // The session outlived every restart: it lives in the store.
    EXPECT_FALSE(m_log.Contains("the session had expired"));
    // After three kills a normal stop must still end with 0.
    EXPECT_EQ(server.Stop(), 0);
}

// The store's name becomes the end of each test's name, so a failure shows which kind it belongs
// to.
INSTANTIATE_TEST_SUITE_P(Stores, ServerKillTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return Testing::StoreKindName(info.param); });
