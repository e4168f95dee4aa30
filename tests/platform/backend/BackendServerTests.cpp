// The back-end server with the game's own client of it: devices that meet
// through one server, on SQLite and on PostgreSQL, with the embedded
// back-end's rules holding between them as they do in one process.
#include "TestStores.h"

#include "platform/backend/BackendServer.h"
#include "platform/backend/BackendWire.h"
#include "platform/backend/HttpBackend.h"
#include "platform/core/Time.h"
#include "platform/net/HttpRequest.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

using namespace Platform;
using Testing::StoreKind;

namespace
{
    constexpr const char* k_titleId = "TestGame";

    // Each test runs once per store kind, against a server started on a free local port. Players
    // are separate HttpBackend clients of that server, while Post and TokenOf speak plain HTTP to
    // it where a test needs to see the status code or hold the token itself.
    class BackendServerTest : public Testing::EngineFixture, public ::testing::WithParamInterface<StoreKind>
    {
    protected:
        struct Player
        {
            // Each player owns a client with its own session, so several stay logged in side by
            // side and no call depends on who logged in last.
            std::unique_ptr<HttpBackend> device;
            std::string id;
            // Both entities belong to the same player: the master one is built from the player id
            // in LogIn, the title one is taken from the login's answer.
            BackendEntityKey master;
            BackendEntityKey title;
        };

        void SetUp() override
        {
            EngineFixture::SetUp();
            // The store has to exist before Options() is called, which reads its address.
            m_store = std::make_unique<Testing::TestStore>(GetParam(), DataFolder());
            // The skip returns from SetUp at once and the test body is not run, but TearDown still
            // is, with m_server still null.
            if (!m_store->SkipReason().empty()) GTEST_SKIP() << m_store->SkipReason();
            std::filesystem::create_directories(DataFolder() + "/content/Manifests");
            // The placeholder is filled in when the manifest is served; the first test compares
            // the served text.
            std::ofstream(DataFolder() + "/content/Manifests/Game.json") << R"({"URL": "{ContentURL}/Files/a.json"})";
            m_server = StartServer(Options());
            ASSERT_TRUE(m_server);
        }

        void TearDown() override
        {
            // The server goes first because its clock reads m_clockAhead through this fixture.
            // Left to the destructor, that member, declared last, would be gone before the server.
            m_server.reset();
            EngineFixture::TearDown();
        }

        BackendServer::Options Options()
        {
            BackendServer::Options options;
            options.storeUrl = m_store->Url();
            options.contentFolder = DataFolder() + "/content";
            // The offset is read anew at each call, so a test moves a running server's time by
            // raising m_clockAhead, without a restart.
            options.clock = [this] { return Time::SystemUtcNow() + TimeSpan(m_clockAhead.load()); };
            options.threads = 8;
            return options;
        }

        static std::unique_ptr<BackendServer> StartServer(BackendServer::Options options)
        {
            auto server = std::make_unique<BackendServer>(std::move(options));
            std::string error;
            // Port 0 lets the system choose a free port, so two servers can run at once; Url()
            // then tells which one it was. A failed start is recorded here and gives null, which
            // callers assert on, as an ASSERT cannot be used in a function that returns a value.
            if (!server->Start("127.0.0.1", 0, error))
            {
                ADD_FAILURE() << error;
                return nullptr;
            }
            return server;
        }

        // Steps frames until the call is done (its transfer runs in real time).
        template <class Reply>
        const Reply& Await(const Reply& reply)
        {
            // Returns the very reference it was given. A reply passed as a temporary lives only to
            // the end of the full expression, so callers copy the result with auto instead of
            // binding a reference to it. After a timeout the failure is recorded and the
            // unfinished reply is still returned.
            EXPECT_TRUE(StepUntil([&] { return reply->IsDone(); }, 30)) << reply->Name() << " never finished";
            return reply;
        }

        template <class Reply>
        int ErrorOf(const Reply& reply)
        {
            return Await(reply)->Error().code;
        }

        Player LogIn(const std::string& customId, const std::string& url = "")
        {
            Player player;
            // An empty address means the fixture's current server. Its port is fixed into the
            // client here, so a player must log in again after a test replaces m_server.
            player.device = std::make_unique<HttpBackend>(url.empty() ? m_server->Url() : url);
            BackendLoginRequest request;
            request.id = customId;
            request.titleId = k_titleId;
            request.createAccount = true;
            auto login = Await(player.device->Login(request));
            EXPECT_FALSE(login->IsError()) << login->Error().message;
            player.id = login->Result().playerId;
            player.master = {player.id, BackendEntityType::k_masterPlayerAccount};
            player.title = login->Result().entity;
            return player;
        }

        BackendFunctionResult Run(Player& player, const std::string& name, const std::string& argumentJson = "")
        {
            auto reply = Await(player.device->ExecuteFunction(name, argumentJson));
            // Two kinds of failure are kept apart: an error of the reply means the call itself
            // failed, which is unexpected here, while a function that ran and refused says so in
            // the result's own error.
            EXPECT_FALSE(reply->IsError()) << name << ": " << reply->Error().message;
            return reply->Result();
        }

        std::string RefusalOf(Player& player, const std::string& name, const std::string& argumentJson)
        {
            BackendFunctionResult result = Run(player, name, argumentJson);
            // An empty string means that the function accepted the arguments.
            return result.error ? result.error->error : "";
        }

        static std::shared_ptr<HttpRequest> Send(std::shared_ptr<HttpRequest> request)
        {
            request->Send();
            // Blocks this thread until the transfer ends, without stepping frames as Await does.
            EXPECT_TRUE(request->Wait(20));
            return request;
        }

        // A call as any HTTP client could make it.
        std::shared_ptr<HttpRequest> Post(const std::string& call, const std::string& body, const std::string& token = "", const std::string& url = "")
        {
            auto request = HttpRequest::Post((url.empty() ? m_server->Url() : url) + BackendWire::k_callPath + call, body);
            // Without a token the header is left out altogether, so that a call with no
            // credentials can be told from one with an unknown token.
            if (!token.empty()) request->SetHeader("Authorization", "Bearer " + token);
            return Send(request);
        }

        // A raw login: its bearer token.
        std::string TokenOf(const std::string& customId, const std::string& url = "")
        {
            // The body does not ask for an account to be created; the tests call this for a device
            // that LogIn has already registered.
            auto login = Post(BackendWire::k_login, R"({"request": {"credential": "CustomID", "id": ")" + customId + R"(", "titleId": "TestGame"}})", "", url);
            BackendWire::Reader answer(login->Text());
            // A refused login gives an empty token instead of failing here.
            return answer.Text("session").value_or("");
        }

        std::unique_ptr<Testing::TestStore> m_store;
        std::unique_ptr<BackendServer> m_server;
        // Ticks added to the server's time. Atomic, because a test changes it while the server may
        // be reading it.
        std::atomic<int64_t> m_clockAhead{0};
    };
}

TEST_P(BackendServerTest, EveryCallChecksItsSessionAndActsOnlyAsThatPlayer)
{
    // A client that never logged in gets the same error code as the raw calls with a bad token or
    // none below.
    HttpBackend stranger(m_server->Url());
    EXPECT_EQ(ErrorOf(stranger.GetFriendsList()), BackendErrorCode::k_notAuthenticated);
    EXPECT_FALSE(stranger.IsLoggedIn());
    Player ann = LogIn("ann-device");
    Player bob = LogIn("bob-device");
    EXPECT_TRUE(ann.device->IsLoggedIn());
    EXPECT_NE(ann.id, bob.id);

    // A token nobody was given, and none at all.
    auto forged = Post(BackendWire::k_getFriendsList, "{}", std::string(64, 'A'));
    EXPECT_EQ(forged->ResponseCode(), 401);
    EXPECT_EQ(BackendWire::Reader(forged->Text()).Error("error")->code, BackendErrorCode::k_notAuthenticated);
    EXPECT_EQ(Post(BackendWire::k_getFriendsList, "{}")->ResponseCode(), 401);

    // Writes only to one's own entities and policies.
    EXPECT_EQ(ErrorOf(ann.device->InitiateFileUpload(bob.title, "UserData.json")), BackendErrorCode::k_notAuthorized);
    EXPECT_EQ(ErrorOf(ann.device->SetProfilePolicy(bob.master, {})), BackendErrorCode::k_notAuthorized);
    EXPECT_EQ(ErrorOf(ann.device->UpdateAvatarUrl("ForceServerFile")), BackendErrorCode::k_notAuthorized);

    // The name one sets is what the other sees beside one's score.
    ASSERT_FALSE(Await(ann.device->UpdateTitleDisplayName("Ann" + ann.id))->IsError());
    ASSERT_FALSE(Await(ann.device->UpdatePlayerStatistics({{"ZooScore", 40}}))->IsError());
    ASSERT_FALSE(Await(bob.device->UpdatePlayerStatistics({{"ZooScore", 30}}))->IsError());
    BackendLeaderboardRequest top;
    top.statisticName = "ZooScore";
    auto board = Await(bob.device->GetLeaderboard(top));
    ASSERT_FALSE(board->IsError()) << board->Error().message;
    ASSERT_EQ(board->Result().size(), 2u);
    EXPECT_EQ(board->Result()[0].playerId, ann.id);
    EXPECT_EQ(board->Result()[0].displayName, "Ann" + ann.id);
    EXPECT_EQ(board->Result()[1].value, 30);

    // A second server on the same store knows the first one's sessions: the
    // servers keep nothing of their own.
    std::unique_ptr<BackendServer> second = StartServer(Options());
    ASSERT_TRUE(second);
    const std::string token = TokenOf("ann-device");
    ASSERT_FALSE(token.empty());
    // The token came from the first server and is shown to the second. It is fetched by a raw
    // login because this call is built by hand and needs the bearer text.
    auto onSecond = Post(BackendWire::k_getLeaderboard, R"({"request": {"statisticName": "ZooScore"}})", token, second->Url());
    ASSERT_EQ(onSecond->ResponseCode(), 200) << onSecond->Text();
    EXPECT_EQ(BackendWire::Reader(onSecond->Text()).LeaderboardEntries("result")->size(), 2u);

    // The content's manifests name the server's own address.
    auto manifest = Send(HttpRequest::Get(m_server->Url() + "/Content/Manifests/Game.json"));
    // The placeholder becomes the server's address plus /Content, so {ContentURL}/Files/a.json
    // ends in /Content/Files/a.json. Comparing the whole text also shows that the rest is left as
    // it was.
    EXPECT_EQ(manifest->Text(), R"({"URL": ")" + m_server->Url() + R"(/Content/Files/a.json"})");
}

TEST_P(BackendServerTest, FriendshipsMessagesAndPushesKeepTheirRulesBetweenDevices)
{
    Player ann = LogIn("ann-device");
    Player bob = LogIn("bob-device");
    const std::string toBob = R"({"friendID": ")" + bob.id + R"("})";
    const std::string toAnn = R"({"friendID": ")" + ann.id + R"("})";

    EXPECT_EQ(RefusalOf(ann, "makeFriendRequest", toBob), "");
    // Only the one asked may accept.
    EXPECT_EQ(RefusalOf(ann, "acceptFriendRequest", toBob), "NoFriendRequest");
    // The request is still open at this point, and an open request does not yet allow messages.
    EXPECT_EQ(RefusalOf(ann, "sendMessage", R"({"friendID": ")" + bob.id + R"(", "message": {"Type": "Invite", "Friend": ")" + ann.id + R"(", "Game": "G"}})"),
              "NotAFriend");
    auto bobsList = Await(bob.device->GetFriendsList());
    ASSERT_EQ(bobsList->Result().size(), 1u);
    // The asked player sees the open request as a list entry with this tag; once accepted, the
    // entry stays and its tags are empty.
    EXPECT_EQ(bobsList->Result()[0].tags, std::vector<std::string>{"request"});
    EXPECT_EQ(RefusalOf(bob, "acceptFriendRequest", toAnn), "");
    for (Player* player : {&ann, &bob})
    {
        auto list = Await(player->device->GetFriendsList());
        ASSERT_EQ(list->Result().size(), 1u);
        EXPECT_EQ(list->Result()[0].playerId, player == &ann ? bob.id : ann.id);
        EXPECT_TRUE(list->Result()[0].tags.empty());
    }

    // An invite names its real sender; the operators' kinds are not the players'.
    auto message = [&](const std::string& type, const std::string& friendField) {
        return R"({"friendID": ")" + bob.id + R"(", "message": {"Type": ")" + type + R"(", "Friend": ")" + friendField + R"(", "Game": "TestGame"}})";
    };
    EXPECT_EQ(RefusalOf(ann, "sendMessage", message("Reward", ann.id)), "MessageTypeNotAllowed");
    EXPECT_EQ(RefusalOf(ann, "sendMessage", message("Invite", bob.id)), "InvalidArguments");
    EXPECT_EQ(RefusalOf(ann, "sendMessage", message("Invite", ann.id)), "");
    BackendFunctionResult inbox = Run(bob, "getMessages");
    // The search text pins the order of the fields too: Friend has to follow Type directly. The
    // refused messages above do not reach the inbox under ann's name as anything but this invite's
    // form.
    EXPECT_NE(inbox.resultJson.find(R"("Type":"Invite","Friend":")" + ann.id + "\""), std::string::npos) << inbox.resultJson;
    EXPECT_EQ(Run(ann, "getMessages").resultJson, "{}");

    // A push reaches the device that registered its token, and only that player may take it.
    EXPECT_EQ(RefusalOf(bob, "registerDevicePushToken", R"({"token": "bob-phone"})"), "");
    ASSERT_FALSE(Await(ann.device->UpdateTitleDisplayName("Ann"))->IsError());
    // Ann claims to be Bob in the data. What arrives must carry her display name instead, which is
    // why that was set just before, while Type passes through unchanged.
    EXPECT_EQ(RefusalOf(ann, "messagePlayer", R"({"targetId": ")" + bob.id + R"(", "messageTitle": "Hi", "messageData": {"Type": "Challenge", "Sender": "Bob"}})"),
              "");
    // The first ask starts a fetch; what it brought comes with the next.
    auto fetched = [&](HttpBackend& device) {
        // Whatever either call returns is gathered, so it does not matter which one delivers a
        // push. The last wait lets the device go idle again before the list is handed back.
        std::vector<PushMessage> pushes = device.TakePushes("bob-phone");
        EXPECT_TRUE(StepUntil([&] { return !device.IsBusy(); }, 20));
        for (PushMessage& push : device.TakePushes("bob-phone")) pushes.push_back(std::move(push));
        EXPECT_TRUE(StepUntil([&] { return !device.IsBusy(); }, 20));
        return pushes;
    };
    // Ann tries bob's token first on purpose: she must get nothing, and her attempt must not use
    // up the push that bob collects next.
    EXPECT_TRUE(fetched(*ann.device).empty());
    std::vector<PushMessage> bobs = fetched(*bob.device);
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0].title, "Hi");
    EXPECT_EQ(bobs[0].data.at("Sender"), "Ann");
    EXPECT_EQ(bobs[0].data.at("Type"), "Challenge");
}

TEST_P(BackendServerTest, FilesTravelByTheirOneUseAddressesAndThePolicyDecidesWhoReads)
{
    BackendServer::Options options = Options();
    options.maxFileBytes = 4096;
    options.publicUrl = "";
    // The new server is up before the assignment destroys the one from SetUp. The players log in
    // afterwards, so their clients take the new address.
    m_server = StartServer(options);
    ASSERT_TRUE(m_server);
    Player ann = LogIn("ann-device");
    Player bob = LogIn("bob-device");

    // The zero byte and 0xFF would be lost or altered by code that treats a file as text. The
    // literal is split because a hex escape takes every hex digit after it, so the e of end would
    // join \xFF.
    static constexpr char k_bytes[] = "{\"Progression\": 6}\n\0\xFF" "end";
    // The explicit length keeps the embedded zero and drops only the literal's terminator: 25
    // array bytes give 24 of content. Built from the pointer alone, the string would stop after
    // 19.
    const std::string content(k_bytes, sizeof(k_bytes) - 1);
    auto ticket = Await(ann.device->InitiateFileUpload(ann.title, "UserData.json"));
    ASSERT_FALSE(ticket->IsError()) << ticket->Error().message;
    const std::string uploadUrl = ticket->Result().uploadUrl;
    // With rfind and position 0, only a match at the very start counts, so this is a prefix check.
    // An empty publicUrl makes the server use its own address.
    EXPECT_EQ(uploadUrl.rfind(m_server->Url() + "/Files/Upload/", 0), 0u) << uploadUrl;
    // A second upload of the same file is refused while the first one is open.
    EXPECT_EQ(ErrorOf(ann.device->InitiateFileUpload(ann.title, "UserData.json")), BackendErrorCode::k_filePending);
    // Too large: refused from its length, before it is read.
    EXPECT_EQ(Send(HttpRequest::Put(uploadUrl, HttpRequest::Bytes(5000, 'x')))->ResponseCode(), 413);
    EXPECT_EQ(Send(HttpRequest::Put(uploadUrl, HttpRequest::Bytes(content.begin(), content.end())))->ResponseCode(), 200);
    auto finalised = Await(ann.device->FinalizeFileUpload(ann.title, "UserData.json"));
    ASSERT_FALSE(finalised->IsError()) << finalised->Error().message;
    // The address was good for that one upload.
    EXPECT_EQ(Send(HttpRequest::Put(uploadUrl, HttpRequest::Bytes(3, 'y')))->ResponseCode(), 404);

    ASSERT_EQ(finalised->Result().files.size(), 1u);
    auto download = Send(HttpRequest::Get(finalised->Result().files[0].downloadUrl));
    EXPECT_EQ(std::string(download->Body().begin(), download->Body().end()), content);

    // Another player reads the file once the owner's policy lets every player read it.
    EXPECT_EQ(ErrorOf(bob.device->GetFiles(ann.title)), BackendErrorCode::k_notAuthorized);
    const std::string resource = "pfrn:data--title_player_account!" + ann.title.id + "/Profile/Files/UserData.json";
    // The third field is the resource, which is read back below; it names this one file of ann's,
    // not the whole profile.
    ASSERT_FALSE(Await(ann.device->SetProfilePolicy(ann.title, {{"Read", "Allow", resource, "*", "", ""}}))->IsError());
    auto policy = Await(ann.device->GetProfilePolicy(ann.title));
    ASSERT_EQ(policy->Result().size(), 1u);
    EXPECT_EQ(policy->Result()[0].resource, resource);
    auto bobsView = Await(bob.device->GetFiles(ann.title));
    ASSERT_FALSE(bobsView->IsError()) << bobsView->Error().message;
    ASSERT_EQ(bobsView->Result().files.size(), 1u);
    // All 24 bytes count, those after the embedded zero included.
    EXPECT_EQ(bobsView->Result().files[0].size, static_cast<int64_t>(content.size()));

    // Behind a proxy the addresses it hands out start with the public address.
    options.publicUrl = "https://zoo.example.org/";
    m_server = StartServer(options);
    ASSERT_TRUE(m_server);
    Player cat = LogIn("cat-device");
    auto proxied = Await(cat.device->InitiateFileUpload(cat.title, "UserData.json"));
    EXPECT_EQ(proxied->Result().uploadUrl.rfind("https://zoo.example.org/Files/Upload/", 0), 0u) << proxied->Result().uploadUrl;
}

TEST_P(BackendServerTest, ACallIdRunsOnceAndAnExpiredSessionIsRenewedForTheSamePlayer)
{
    Player ann = LogIn("ann-device");
    const std::string change = R"({"currencyID": "AP", "amount": 7, "callID": "retried"})";
    // The same arguments with the same callID are sent twice. The repeat must return the first
    // answer, and the bank must hold 7, not 14.
    const BackendFunctionResult first = Run(ann, "alterGlobalCurrency", change);
    EXPECT_EQ(Run(ann, "alterGlobalCurrency", change).resultJson, first.resultJson);
    EXPECT_EQ(Run(ann, "getGlobalBank", R"({"playerID": ")" + ann.id + R"("})").resultJson, R"({"AP":7})");

    // Taken before the clock moves, so that the raw call below shows the session really is
    // refused. Nothing renews a raw token, whereas the client recovers by itself.
    const std::string oldToken = TokenOf("ann-device");
    // A week and a day later every session has expired; the client logs in
    // again with its device's credential and the call goes through.
    m_clockAhead = TimeSpan(8, 0, 0, 0).Ticks();
    EXPECT_EQ(Post(BackendWire::k_getFriendsList, "{}", oldToken)->ResponseCode(), 401);
    auto friends = Await(ann.device->GetFriendsList());
    EXPECT_FALSE(friends->IsError()) << friends->Error().message;
    EXPECT_TRUE(ann.device->IsLoggedIn());
    EXPECT_TRUE(m_log.Contains("the session had expired"));
    // The balance is still there, so the renewed login led to the same player and not to a new
    // account.
    EXPECT_EQ(Run(ann, "getGlobalBank", R"({"playerID": ")" + ann.id + R"("})").resultJson, R"({"AP":7})");
}

TEST_P(BackendServerTest, ABodyPastItsLimitIsRefusedFromItsHeadersAndOnlyUtf8JsonObjectsAreCalls)
{
    // Headers that announce a body of 10 MB, and no body: the answer comes at once.
    const int port = m_server->Port();
    // A bare socket is used because the request has to promise a body that is never sent.
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string head = "POST /Backend/Login HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\nContent-Length: 10000000\r\n\r\n";
    ASSERT_EQ(::send(sock, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    // Were the server to wait for the body, recv would give up after five seconds and the check on
    // got would fail instead of the test hanging.
    timeval wait{5, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    char buffer[256] = {};
    // One byte less than the buffer is read, so its zeroed last byte always ends the string
    // compared below.
    const ssize_t got = ::recv(sock, buffer, sizeof(buffer) - 1, 0);
    ::close(sock);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer).rfind("HTTP/1.1 413", 0), 0u) << buffer;

    struct Case
    {
        const char* name;
        std::string body;
    };
    // In the third body, 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is an opening parenthesis
    // and no continuation byte. The last one is well-formed JSON whose id is a number where a
    // string belongs.
    const Case cases[] = {
        {"not JSON", "login please"},
        {"a list", "[]"},
        {"not UTF-8", "{\"request\": {\"credential\": \"CustomID\", \"id\": \"\xC3\x28\", \"titleId\": \"TestGame\", \"createAccount\": true}}"},
        {"arguments of the wrong kind", R"({"request": {"credential": "CustomID", "id": 5, "titleId": "TestGame"}})"},
    };
    for (const Case& c : cases)
    {
        auto answer = Post(BackendWire::k_login, c.body);
        EXPECT_EQ(answer->ResponseCode(), 400) << c.name;
        std::optional<BackendError> error = BackendWire::Reader(answer->Text()).Error("error");
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code, BackendErrorCode::k_invalidParams) << c.name;
    }
    // An unknown call name is answered 404 even though its body is a valid object, which sets it
    // apart from the 400 of a bad body.
    EXPECT_EQ(Post("NoSuchCall", "{}")->ResponseCode(), 404);
}

// The generator puts the store kind's name into each test's name, so a failure tells which store
// it happened on.
INSTANTIATE_TEST_SUITE_P(Stores, BackendServerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return Testing::StoreKindName(info.param); });
