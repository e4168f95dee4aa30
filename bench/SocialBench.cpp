// The social services' main-thread work against the local back-end: a
// refresh of 200 friends who are all cached and fresh (the back-end's list,
// the comparison, the lists rebuilt and the friends file handed to the
// writer), and an inbox retrieval that merges 100 player messages with 100
// news. Iteration time is the main thread's time from the call to the
// answer: the call and every frame until then (the local back-end answers
// on the main thread too, which a hosted back-end would not). Aim: under
// 1 ms each.
#include "BenchFiles.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SaveService.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/InviteHandler.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/TitleNewsHandler.h"
#include "overlay/social/UserMessageFactory.h"
#include "overlay/social/UserMessageService.h"
#include "platform/backend/SqliteBackendStore.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace CoreFramework;
using namespace DazudodarUvevoro;
namespace fs = std::filesystem;

namespace
{
    constexpr int k_friends = 200;
    constexpr int k_messages = 100;
    constexpr int k_news = 100;
    constexpr const char* k_gameID = "BenchGame";

    class SocialBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(SocialBenchDirector, "Bench.SocialBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<ServerDataService>();
            m_serviceSupplier->RegisterService<CloudScriptService>();
            m_serviceSupplier->RegisterService<ConnectionService>();
            m_serviceSupplier->RegisterService<LoginService>();
            m_serviceSupplier->RegisterService<ProfileService>();
            m_serviceSupplier->RegisterService<FriendsService>();
            m_factorySupplier->RegisterFactory<UserMessageFactory>();
            auto* inbox = m_serviceSupplier->RegisterService<UserMessageService>();
            inbox->RegisterHandler<InviteHandler>("Invite");
            inbox->RegisterHandler<TitleNewsHandler>("News");
        }
    };

    std::string FriendID(int i)
    {
        std::string id = std::to_string(i);
        return "F" + std::string(15 - id.size(), '0') + id;
    }

    // A device logged in online, whose player has 200 confirmed friends
    // (every one cached in the friends file, fresh), 100 messages in the
    // inbox and 100 unread news in the title data.
    struct World
    {
        fs::path root = fs::temp_directory_path() / "murro-social-bench";
        Platform::LocalBackend* backend = nullptr;
        FriendsService* friends = nullptr;
        UserMessageService* inbox = nullptr;

        World()
        {
            Platform::Log::SetConsole(std::getenv("MURRO_BENCH_LOG") != nullptr);
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            Platform::DeviceStore::Close();
            GameSettings::ResetInstance();
            GameSettings::Instance()->m_gameID = k_gameID;
            fs::remove_all(root);
            fs::create_directories(root / "device");
            Platform::Application::SetDataFolder((root / "device").string());
            Platform::LocalBackend::Options options;
            options.folder = (root / "backend").string();
            options.contentFolder = root.string();
            options.titleDataResource.clear();
            options.publisherDataResource.clear();
            auto local = std::make_unique<Platform::LocalBackend>(options);
            if (!local->Open()) throw std::runtime_error("the local back-end did not open");
            backend = local.get();
            Platform::Backend::Install(std::move(local));

            WriteFriendsFile();
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<SocialBenchDirector>(); });
            GlobalDirector::GetInstance();
            Step(2);
            auto* login = GlobalDirector::Service<LoginService>();
            auto* connection = GlobalDirector::Service<ConnectionService>();
            friends = GlobalDirector::Service<FriendsService>();
            inbox = GlobalDirector::Service<UserMessageService>();
            login->SetGameID(k_gameID);
            bool loggedIn = false;
            login->Login([&](LoginAccountResult) { loggedIn = true; });
            StepUntil([&] { return loggedIn; });
            const std::string me = login->GetPlayFabID();
            Befriend(me);
            for (int i = 0; i < k_messages; ++i)
                backend->SendPlayerMessage(me, R"({"Type": "Credit", "Header": "H", "Body": "Message )" + std::to_string(i) + "\"}");
            std::string news = "{";
            for (int i = 0; i < k_news; ++i)
                news += (i ? "," : "") + Bench::Quoted("News" + std::to_string(i)) + R"(:{"Type": "News", "Header": "H", "Body": "News )" +
                        std::to_string(i) + "\"}";
            backend->SetTitleData("Messages", news + "}");

            connection->MarkInitialised();
            connection->MarkLoggedIn();
            connection->OnServerTimeConnectionChanged(true);
            bool loaded = false;
            GlobalDirector::Service<SaveService>()->LoadCachedData([&](bool) { loaded = true; });
            StepUntil([&] { return loaded; });
            connection->EnterDone();
            // The inbox's own first retrieval, once online.
            StepUntil([&] { return inbox->GetMessageAmount() == k_messages + k_news; });
        }

        ~World()
        {
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Backend::Install(nullptr);
            Platform::DeviceStore::Close();
            GameSettings::ResetInstance();
            std::error_code ec;
            fs::remove_all(root, ec);
        }

        // Both sides of 200 confirmed friendships, as the friendship functions leave them.
        void Befriend(const std::string& me) const
        {
            Platform::SqliteBackendStore db;
            db.Open(backend->DatabaseFile());
            Platform::BackendStore::Transaction transaction(db);
            for (int i = 0; i < k_friends; ++i)
            {
                Platform::BackendStore::Statement(db, "INSERT INTO players (player_id, created) VALUES (?1, 0);").Text(1, FriendID(i)).Run();
                for (const auto& [a, b] : {std::pair{me, FriendID(i)}, std::pair{FriendID(i), me}})
                    Platform::BackendStore::Statement(db, "INSERT INTO friends (player_id, friend_id, tags, created) VALUES (?1, ?2, '', 0);")
                        .Text(1, a)
                        .Text(2, b)
                        .Run();
            }
            transaction.Commit();
        }

        // The friends file of an earlier run: every friend fetched an hour ago.
        static void WriteFriendsFile()
        {
            Json::JsonArray list;
            for (int i = 0; i < k_friends; ++i)
            {
                ProfileData profile;
                profile.m_playfabID = FriendID(i);
                profile.m_displayName = "Friend " + std::to_string(i);
                profile.m_lastRetrieved = Platform::Time::Now() - Platform::TimeSpan::FromHours(1);
                profile.AddGame(k_gameID, Json::JsonWrapper::Deserialize(R"({"Achievements": [0, 3, 5]})"));
                list.push_back(profile.Serialize());
            }
            Json::JsonDictionary file{{"Friends", std::move(list)}, {"FriendsRequests", Json::JsonArray{}}, {"InvitedFriends", Json::JsonArray{}}};
            Bench::Write(Platform::Application::PersistentDataPath() + "/SaveData/DazudodarUvevoro.FriendsService.json",
                         Json::JsonWrapper::Serialize(Json::JsonValue(std::move(file))));
        }

        static void Step(int frames) { Platform::Engine::Instance().StepFrames(frames, 1.0f / 60.0f); }

        template <class Condition>
        static void StepUntil(Condition condition)
        {
            while (!condition())
            {
                Step(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }

        // The main thread's time of one operation, in seconds: the call (in
        // which the local back-end computes its reply) and the frames until
        // the answer (the client's own work on the reply).
        struct Timing
        {
            double call = 0;
            double frames = 0;
        };

        // Runs the call and the frames until `done`.
        template <class Call>
        static Timing MainThreadSeconds(Call call, const bool& done)
        {
            Timing timing;
            auto start = std::chrono::steady_clock::now();
            call();
            timing.call = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            while (!done)
            {
                // The back-end's reply is handed out from the next frame on; the wait is no main-thread work.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                start = std::chrono::steady_clock::now();
                Step(1);
                timing.frames += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            return timing;
        }
    };
}

namespace
{
    // Times the operation once per iteration: `start` begins it and calls
    // its argument when the operation answers.
    template <class Start>
    void MeasureMainThread(benchmark::State& state, Start start)
    {
        World::Timing total;
        for (auto _ : state)
        {
            bool done = false;
            const World::Timing timing = World::MainThreadSeconds([&] { start([&] { done = true; }); }, done);
            state.SetIterationTime(timing.call + timing.frames);
            total.call += timing.call;
            total.frames += timing.frames;
        }
        // Of the time: the local back-end's answer, and the client's own work.
        const double iterations = static_cast<double>(state.iterations());
        state.counters["backend_us"] = benchmark::Counter(total.call * 1e6 / iterations);
        state.counters["client_us"] = benchmark::Counter(total.frames * 1e6 / iterations);
    }
}

static void BM_FriendsRefreshOf200CachedFriends(benchmark::State& state)
{
    World world;
    size_t listed = 0;
    MeasureMainThread(state, [&](const std::function<void()>& answered) {
        world.friends->RetrieveFriendsProfile(
            [&, answered](const FriendsService::ProfileList& list, const FriendsService::ProfileList&) {
                listed = list.size();
                answered();
            },
            true);
    });
    state.counters["friends"] = static_cast<double>(listed);
    if (listed != static_cast<size_t>(k_friends)) state.SkipWithError("the refresh did not list every friend");
}
BENCHMARK(BM_FriendsRefreshOf200CachedFriends)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_InboxRetrievalOf100MessagesAnd100News(benchmark::State& state)
{
    World world;
    int held = 0;
    MeasureMainThread(state, [&](const std::function<void()>& answered) {
        world.inbox->RetrieveMessages([&, answered](int count) {
            held = count;
            answered();
        });
    });
    state.counters["messages"] = held;
    if (held != k_messages + k_news) state.SkipWithError("the inbox did not hold every message and news item");
}
BENCHMARK(BM_InboxRetrievalOf100MessagesAnd100News)->UseManualTime()->Unit(benchmark::kMicrosecond);
