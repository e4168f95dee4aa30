// The server's challenges: reading title data of 100 challenges, each
// running with its two reminders cancelled and scheduled again, and choosing
// the current one, as a run does once after the connection; and one frame of
// a challenge banner (the time left formatted into its line). The device's
// notification store is one in memory, as a phone's system call: the
// desktop stand-in rewrites its whole state file on every call (that
// figure, 0.15 s of CPU for the 100, is the stand-in's, not the game's).
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "game/core/GameProgressService.h"
#include "game/meta/ChallengeItemView.h"
#include "game/meta/ChallengeService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/NotificationCategories.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/notifications/Notifications.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // The check after the timed loop expects the id C99, which is this count less one, so the two
    // have to change together.
    constexpr int k_challenges = 100;

    // The device's store as a phone keeps it: scheduled notifications by id.
    class MemoryNotifications : public Platform::Notifications
    {
    public:
        // Registering an id again replaces its channel, so repeated set-up leaves no duplicates.
        void RegisterChannel(const Platform::NotificationChannel& channel) override { m_channels[channel.id] = channel; }
        // An unregistered channel gives 0 and stores nothing. Stored notifications are numbered
        // from 1, so 0 cannot be mistaken for one of them.
        int SendNotification(const Platform::DeviceNotification& notification, const std::string& channelId) override
        {
            if (!m_channels.contains(channelId)) return 0;
            m_scheduled[m_nextID] = notification;
            return m_nextID++;
        }
        // The status rests on presence alone: no delivery is modelled, so an entry counts as
        // Scheduled until it is cancelled, whatever its time.
        Platform::NotificationStatus CheckStatus(int id) override
        {
            return m_scheduled.contains(id) ? Platform::NotificationStatus::Scheduled : Platform::NotificationStatus::Unknown;
        }
        void CancelScheduled(int id) override { m_scheduled.erase(id); }
        // Nothing in this store is ever displayed, so there is nothing to take away.
        void CancelDisplayed(int) override {}
        void Cancel(int id) override { m_scheduled.erase(id); }
        void CancelAll() override { m_scheduled.clear(); }

    private:
        std::map<std::string, Platform::NotificationChannel> m_channels;
        std::map<int, Platform::DeviceNotification> m_scheduled;
        // CancelAll leaves this counter alone, so an id is not given out twice even after the
        // store is emptied.
        int m_nextID = 1;
    };

    class ChallengeBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(ChallengeBenchDirector, "Bench.ChallengeBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::LocalNotificationService>();
            m_serviceSupplier->RegisterService<ChallengeService>();
            m_serviceSupplier->RegisterService<MetadataService>();
            m_serviceSupplier->RegisterService<GameProgressService>();
        }
    };

    // The state both benchmarks start from. The constructor resets the process-wide engine,
    // director and clock before it builds anything, and the destructor resets the engine and the
    // statics again, so one benchmark does not inherit the services of another.
    struct Challenges
    {
        ChallengeService* service = nullptr;
        DazudodarUvevoro::LocalNotificationService* notifications = nullptr;
        Json::JsonValue definitions;

        Challenges()
        {
            Platform::Log::SetConsole(false);
            // The store goes in before the director is created, so the services never start
            // against the desktop one.
            Platform::Notifications::Install(std::make_unique<MemoryNotifications>());
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::Time::Reset(true);
            // With the clock fixed at noon on 1 May 2024, the start date of 1 April lies behind
            // every challenge and all the end dates lie ahead, whatever day the bench is run.
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            // The template is registered under the default director path before GetInstance is
            // called, so that the instance is this bench's director with its own five services.
            Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<ChallengeBenchDirector>(); });
            GlobalDirector::GetInstance();
            Platform::Engine::Instance().StepFrames(2, 1.0f / 60.0f);
            // The services are fetched only after two frames have been stepped, as the director
            // registers them in one of its start states.
            service = GlobalDirector::Service<ChallengeService>();
            notifications = GlobalDirector::Service<DazudodarUvevoro::LocalNotificationService>();
            const char* types[] = {"Survey", "Prints", "Upgrade", "Baby", "Release"};
            std::string text = "{";
            for (int i = 0; i < k_challenges; ++i)
            {
                // The ends lie a day apart: C0 ends on 3 May at noon (2 days on) and C99 on 10
                // August (101 days on). All 100 therefore run at once, and C99 has the latest end.
                const std::string end = Json::JsonWrapper::DateToString(Platform::Time::Now().AddDays(2 + i));
                // The five types repeat in turn, 20 challenges each, so C7 is an Upgrade (7 % 5 =
                // 2). Each challenge has three objectives with rising targets of 25, 75 and 150.
                text += (i ? "," : "") + std::string("\"C") + std::to_string(i) + R"(":{"Type":")" + types[i % 5] +
                        R"(","Start":"2024/04/01-00:00:00","End":")" + end +
                        R"(","Obj":[{"Target":25,"Reward":{"CurrencyID":"premium","Value":5}},)"
                        R"({"Target":75,"Reward":{"CurrencyID":"credits","Value":800}},{"Target":150,"Reward":{"CurrencyID":"food","Value":50}}]})";
            }
            definitions = Json::JsonWrapper::Deserialize(text + "}");
        }

        ~Challenges()
        {
            // The store is removed last, so it is still installed while the engine and the statics
            // are reset.
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            ChallengeService::ResetStatics();
            Platform::Notifications::Install(nullptr);
        }
    };
}

static void BM_ChallengesReadWithRemindersAndCurrentChosen(benchmark::State& state)
{
    Challenges challenges;
    // The definitions are parsed once in the constructor, so the loop times the reading of
    // challenges from a finished tree and not the JSON parser.
    const Json::JsonDictionary* definitions = challenges.definitions.TryObject();
    const ChallengeData* current = nullptr;
    for (auto _ : state)
    {
        // As a run's retrieval: the type's reminders cancelled, the answer read, the current one chosen.
        challenges.notifications->Cancel(DazudodarUvevoro::NotificationCategories::k_challenge);
        // The read has to follow the cancel, because it schedules the reminders again. In the
        // other order an iteration would end by cancelling the reminders it had just scheduled.
        challenges.service->ReadChallenges(definitions);
        current = challenges.service->GetCurrentChallenge();
        benchmark::DoNotOptimize(current);
    }
    // The counters are taken after the loop and describe the state the last iteration left.
    state.counters["challenges"] = static_cast<double>(challenges.service->Challenges().size());
    state.counters["reminders"] = static_cast<double>(challenges.notifications->Notifications().find("Challenge")->second.size());
    if (!current || current->m_id != "C99") state.SkipWithError("the last running challenge was not chosen");
}
BENCHMARK(BM_ChallengesReadWithRemindersAndCurrentChosen)->Unit(benchmark::kMicrosecond);

// The challenges are read and the banner is built once, before timing. The loop then calls only
// the text update and steps no engine frame, so nothing else of a frame is in the figure.
static void BM_ChallengeBannerFrame(benchmark::State& state)
{
    Challenges challenges;
    challenges.service->ReadChallenges(challenges.definitions.TryObject());
    Platform::GameObject* holder = Platform::GameObject::Create("Holder");
    ChallengeItemView* banner = ChallengeItemView::Build(*holder);
    banner->Initialise();
    for (auto _ : state) banner->UpdateTimeLeft();
    // Checked once after the loop to keep its cost out of the figure. A hidden or expired banner
    // would mean that the wrong case had been timed.
    if (!banner->IsShowing() || banner->IsExpired()) state.SkipWithError("the banner shows no running challenge");
}
BENCHMARK(BM_ChallengeBannerFrame)->Unit(benchmark::kNanosecond);
