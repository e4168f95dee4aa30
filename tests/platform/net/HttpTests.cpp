/*
 * Runs the HTTP client against a real server on the loopback address and checks what each side
 * reports. The fixture registers routes for a quick answer, a slow one and uploads, then starts
 * the server. A test builds a request, sends it, waits for it and reads its outcome. Handlers run
 * apart from the test's thread, so what they share with it is guarded by one mutex. Tear-down
 * frees a waiting handler before it stops the server.
 */
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpServer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Platform;

namespace
{
    // The longest a test waits for a request, in seconds. It exceeds the slow route's own limit of
    // 5, so a request to that route can end before the wait gives up.
    constexpr double k_wait = 10.0;

    class HttpTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_server.Get("/hello", [](const HttpServer::Request&) { return HttpServer::Response::Text("héllo"); });
            m_server.Get("/slow", [this](const HttpServer::Request&) {
                std::unique_lock lock(m_mutex);
                // The predicate covers a release that came before the wait began as well as
                // spurious wake-ups. The five second limit lets the handler end even if nobody
                // releases it.
                m_release.wait_for(lock, std::chrono::seconds(5), [this] { return m_released; });
                return HttpServer::Response::Text("late");
            });
            // The route ends in a slash and matches by prefix; what follows the prefix arrives as
            // request.relative, such as "Save.json".
            m_server.Put("/upload/", [this](const HttpServer::Request& request) {
                std::lock_guard lock(m_mutex);
                m_uploaded = request.body;
                m_uploadedName = request.relative;
                auto type = request.headers.find("Content-Type");
                m_uploadedType = type == request.headers.end() ? "" : type->second;
                return HttpServer::Response::Text("stored", 201);
            });
            ASSERT_TRUE(m_server.Start());
        }

        void TearDown() override
        {
            // Comes before Stop so that a handler still waiting in /slow returns now instead of
            // sitting out its five seconds.
            Release();
            m_server.Stop();
            // The override is static, so without this reset a test's 0.2 s limit would carry over
            // to the tests after it.
            HttpRequest::SetTimeOutOverride(0);
        }

        void Release()
        {
            {
                // The flag is set under the lock so a waiting handler cannot miss it. The lock
                // ends before the notify, so a woken handler can take the mutex at once.
                std::lock_guard lock(m_mutex);
                m_released = true;
            }
            m_release.notify_all();
        }

        std::string Url(const std::string& path) const { return m_server.BaseUrl() + path; }

        static std::shared_ptr<HttpRequest> Fetch(const std::string& url)
        {
            auto request = HttpRequest::Get(url);
            request->Send();
            // EXPECT rather than ASSERT, because the fatal form needs a function returning void.
            // After a failed wait the caller still gets the request.
            EXPECT_TRUE(request->Wait(k_wait)) << url;
            return request;
        }

        HttpServer m_server;
        std::mutex m_mutex;
        std::condition_variable m_release;
        bool m_released = false;
        std::string m_uploaded, m_uploadedName, m_uploadedType;
    };
}

TEST_F(HttpTest, GetDeliversTheBodyAsBytesAndText)
{
    auto request = HttpRequest::Get(Url("/hello"));
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(request->Body().empty());
    request->Send();
    ASSERT_TRUE(request->Wait(k_wait));
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Text(), "héllo");
    // The body counts bytes, not characters: é takes two bytes in UTF-8, so five letters make six
    // bytes.
    EXPECT_EQ(request->Body().size(), std::string("héllo").size());
    EXPECT_EQ(HttpRequest::InFlightCount(), 0u);
}

TEST_F(HttpTest, LocalhostNameIsLoopback)
{
    auto request = Fetch("http://localhost:" + std::to_string(m_server.Port()) + "/hello");
    EXPECT_FALSE(request->IsNetworkError()) << request->Error();
    EXPECT_EQ(request->Text(), "héllo");
}

TEST_F(HttpTest, MissingPathIsAnHttpErrorWithItsStatusLine)
{
    auto request = Fetch(Url("/nothing-here"));
    EXPECT_TRUE(request->IsHttpError());
    // An answer with an error status still means that the network worked, so the two error kinds
    // exclude each other here. The status line serves as the error text.
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_EQ(request->ResponseCode(), 404);
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
}

TEST_F(HttpTest, SlowAnswerTimesOutAsANetworkError)
{
    auto request = HttpRequest::Get(Url("/slow"));
    // Far below the five seconds the handler may wait, so the client gives up first.
    request->SetTimeOut(0.2);
    request->Send();
    ASSERT_TRUE(request->Wait(k_wait));
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_TRUE(request->IsTimedOut());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Error(), "Request timeout");
}

TEST_F(HttpTest, TestTimeOutOverridesTheRequestsOwn)
{
    HttpRequest::SetTimeOutOverride(0.2);
    auto request = HttpRequest::Get(Url("/slow"));
    // The override applies when the request runs and does not change the limit that the request
    // reports as its own.
    EXPECT_EQ(request->TimeOut(), HttpRequest::k_defaultTimeOutSeconds);
    request->Send();
    ASSERT_TRUE(request->Wait(k_wait));
    EXPECT_TRUE(request->IsTimedOut());
}

TEST_F(HttpTest, AbortEndsAtOnceAndKeepsItsOutcome)
{
    auto request = HttpRequest::Get(Url("/slow"));
    request->Send();
    request->Abort();
    // Checked without a wait: Abort settles the outcome before it returns, even though the
    // transfer may still be winding down.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsAborted());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "Request aborted");
    // Lets the handler send its late answer, so there is something to drop. The loop below then
    // polls for at most 50 * 10 ms, half a second.
    Release();
    // Whatever the worker still receives is dropped.
    for (int i = 0; i < 50 && HttpRequest::InFlightCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(HttpRequest::InFlightCount(), 0u);
    EXPECT_TRUE(request->Body().empty());
    EXPECT_EQ(request->ResponseCode(), 0);

    auto done = Fetch(Url("/hello"));
    // Aborting a finished request changes nothing; the first outcome stands.
    done->Abort();
    EXPECT_FALSE(done->IsAborted());
    EXPECT_EQ(done->Text(), "héllo");
}

TEST_F(HttpTest, OnlyHttpsOrLoopbackHttpIsFetched)
{
    const std::string port = std::to_string(m_server.Port());
    struct Case
    {
        std::string url;
        bool refused;
    };
    const Case cases[] = {
        {"http://example.com/file.json", true},
        {"http://10.0.0.1:" + port + "/hello", true},
        {"http://128.0.0.1:" + port + "/hello", true},
        {"http://localhost.example.com/hello", true},
        {"http://[::2]:" + port + "/hello", true},
        {"ftp://127.0.0.1:" + port + "/hello", true},
        {"file:///etc/passwd", true},
        {"gopher://127.0.0.1/", true},
        {"not a url", true},
        {"", true},
        {"http://127.0.0.1:" + port + "/hello", false},
        {"HTTP://LOCALHOST:" + port + "/hello", false},
    };
    for (const Case& c : cases)
    {
        auto request = HttpRequest::Get(c.url);
        request->Send();
        if (c.refused)
        {
            // There is no wait in this branch: a refusal must be settled by the time Send returns.
            EXPECT_TRUE(request->IsDone()) << c.url;
            EXPECT_TRUE(request->IsNetworkError()) << c.url;
            EXPECT_FALSE(request->Error().empty()) << c.url;
        }
        else
        {
            ASSERT_TRUE(request->Wait(k_wait)) << c.url;
            EXPECT_FALSE(request->IsNetworkError()) << c.url << ": " << request->Error();
        }
    }
    auto refused = HttpRequest::Get("http://example.com/file.json");
    refused->Send();
    EXPECT_NE(refused->Error().find("only https, or http to a loopback address"), std::string::npos) << refused->Error();
}

TEST_F(HttpTest, PutSendsTheBytesWithTheirType)
{
    HttpRequest::Bytes bytes;
    // Steps of 7 wrap through all 256 byte values, zero included, so a body cut at a zero or
    // changed as text would show up.
    for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    auto request = HttpRequest::Put(Url("/upload/Save.json"), bytes, "application/json");
    request->Send();
    ASSERT_TRUE(request->Wait(k_wait));
    EXPECT_FALSE(request->IsNetworkError()) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 201);
    EXPECT_EQ(request->Text(), "stored");
    std::unique_lock lock(m_mutex);
    // Comparing inside EXPECT_TRUE makes a failure print the received size instead of two bodies
    // of 100,000 bytes.
    EXPECT_TRUE(m_uploaded == std::string(bytes.begin(), bytes.end())) << "received " << m_uploaded.size() << " bytes";
    EXPECT_EQ(m_uploadedName, "Save.json");
    EXPECT_EQ(m_uploadedType, "application/json");
    // The upload handler takes the same mutex, so holding it across the next request would block
    // the handler and the wait would fail.
    lock.unlock();
    // A long upload name reaches its route too.
    std::string longName(6000, 'n');
    auto longPut = HttpRequest::Put(Url("/upload/" + longName), {1, 2, 3});
    longPut->Send();
    ASSERT_TRUE(longPut->Wait(k_wait));
    EXPECT_EQ(longPut->ResponseCode(), 201);
    lock.lock();
    EXPECT_EQ(m_uploadedName, longName);
}

TEST_F(HttpTest, StoppedServerGivesANetworkErrorWithoutTimeOut)
{
    // Built before the stop, so it names the port on which the server was listening.
    std::string url = Url("/hello");
    m_server.Stop();
    auto request = Fetch(url);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsTimedOut());
    EXPECT_EQ(request->ResponseCode(), 0);
}

// A loaded machine may let a client connect, then write its request a good
// while later: the server must wait for it rather than hang up.
TEST_F(HttpTest, ARequestWrittenWellAfterTheConnectionIsStillAnswered)
{
    // A raw socket lets the test choose the moment of writing, 200 ms after connecting.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // "Connection: close" asks the server to hang up after its answer, which is what ends the
    // receive loop below.
    const std::string request = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // If the server has already hung up, MSG_NOSIGNAL turns the SIGPIPE that would end the process
    // into an error result, which is checked once the socket is closed.
    const ssize_t sent = ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, static_cast<size_t>(got));
    ::close(sock);
    EXPECT_EQ(sent, static_cast<ssize_t>(request.size()));
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer;
}

TEST_F(HttpTest, APortInUseIsRefusedAndAStoppedServersPortIsFree)
{
    int port = m_server.Port();
    HttpServer second;
    EXPECT_FALSE(second.Start(port));
    // The failed start must leave the first server working. This fetch also provides the served
    // connection that matters for the restart.
    EXPECT_EQ(Fetch(Url("/hello"))->Text(), "héllo");

    // A connection just served leaves the port in TIME_WAIT, which must not hold it.
    m_server.Stop();
    ASSERT_TRUE(second.Start(port));
    EXPECT_EQ(second.Port(), port);
    second.Stop();
}

TEST_F(HttpTest, TextDropsTheByteOrderMarkAndReplacesBrokenSequences)
{
    m_server.Get("/bytes", [](const HttpServer::Request&) {
        HttpServer::Response response;
        // The literal is split because a hex escape would swallow a following letter such as b. It
        // holds a byte order mark, a valid é, a lone FF, a three-byte sequence cut after two bytes
        // and a valid four-byte character: 3 + 1 + 2 + 1 + 1 + 1 + 2 + 1 + 4 = 16 bytes.
        response.body = "\xEF\xBB\xBF" "a\xC3\xA9" "b\xFF" "c\xE2\x82" "d\xF0\x9F\x90\xA2";
        return response;
    });
    auto request = Fetch(Url("/bytes"));
    EXPECT_EQ(request->Body().size(), 16u);
    // Body keeps the raw bytes while Text cleans them up. The cut sequence becomes one replacement
    // character, not one per byte.
    EXPECT_EQ(request->Text(), "a\xC3\xA9" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xF0\x9F\x90\xA2");
}

TEST_F(HttpTest, FolderIsServedWithExactLengthsAndNothingOutsideIt)
{
    std::filesystem::path base = Testing::TestFolder("http-folder");
    std::filesystem::create_directories(base / "content/Sub");
    std::filesystem::create_directories(base / "content/Empty");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    std::string binary("\x00\x01\x02\xFF\x00", 5);
    std::ofstream(base / "content/Sub/Data.bytes", std::ios::binary) << binary;
    std::ofstream(base / "content/Hello World.txt") << "hi";
    std::ofstream(base / "secret.txt") << "secret";
    // The link lies inside the served folder but points outside it, so checking the text of the
    // path alone would not catch it.
    std::filesystem::create_symlink(base / "secret.txt", base / "content/Link.txt");
    m_server.ServeFolder("/content/", (base / "content").string());

    auto file = Fetch(Url("/content/Sub/Data.bytes"));
    EXPECT_EQ(file->ResponseCode(), 200);
    EXPECT_EQ(std::string(file->Body().begin(), file->Body().end()), binary);
    EXPECT_EQ(Fetch(Url("/content/Hello%20World.txt"))->Text(), "hi");

    // Covers encoded dots, an encoded slash, the link, folders in place of files, a missing file
    // and a doubled slash. All answer with a plain 404, and the body must not give away the outer
    // file's text.
    for (const char* path : {"/content/%2e%2e/secret.txt", "/content/..%2fsecret.txt", "/content/Sub/%2e%2e/%2e%2e/secret.txt",
                             "/content/Link.txt", "/content/Empty", "/content/", "/content/Missing.json", "/content//etc/passwd"})
    {
        auto request = Fetch(Url(path));
        EXPECT_EQ(request->ResponseCode(), 404) << path;
        EXPECT_EQ(request->Text().find("secret"), std::string::npos) << path;
    }
    // Requests are counted per path, and this one was fetched once.
    EXPECT_EQ(m_server.RequestCount("/content/Sub/Data.bytes"), 1u);
}
