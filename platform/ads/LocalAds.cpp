/*
 * Answers ad requests without a network: calls are recorded, and their events are posted as timed
 * closures to a queue that one worker thread empties. The queue, the test script and the record
 * sit in a shared Core under one mutex, which is released before a handler runs. Ads hold the Core
 * weakly, so one that outlives its LocalAds goes quiet instead of dangling. Each ad also shares a
 * state with its pending answers, and destroying the ad turns those answers into no-ops.
 */
#include "platform/ads/LocalAds.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <chrono>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

namespace Platform
{
    // What the callers and the worker thread share. The plain fields are read and written under
    // the mutex; the thread itself is touched by Start and Stop alone.
    struct LocalAds::Core
    {
        mutable std::mutex mutex;
        // Tells the worker of a new answer or of the stop.
        std::condition_variable wake;
        // Tells WaitIdle that nothing is due or that the worker has ended.
        std::condition_variable idle;
        struct Answer
        {
            // A point on the realtime clock in seconds, not a delay.
            double dueAt;
            long sequence;
            std::function<void()> deliver;
        };
        // By due time, then in the order they were posted.
        std::deque<Answer> queue;
        long posted = 0;
        // The script values are copied out when Load or Show is called, so a later change leaves
        // answers already posted as they were.
        double fillSeconds = 0;
        double playSeconds = 0;
        // True while an answer is being delivered. WaitIdle needs it because that answer has
        // already left the queue.
        bool running = false;
        // Set by Stop and not cleared again; from then on Post drops what it is given.
        bool stopping = false;
        bool videoFill = true;
        bool bannerFill = true;
        Watch watch = Watch::ToTheEnd;
        bool childDirected = false;
        bool initialised = false;
        int visibleBanners = 0;
        std::vector<std::string> requests;
        std::thread thread;

        // Kept apart from construction because Run uses the mutex, the queue and the flags at
        // once, so they must all exist first.
        void Start() { thread = std::thread([this] { Run(); }); }

        // Drops undelivered answers and waits for the one in delivery, so no handler runs after it
        // returns. The mutex is let go before the join because Run must take it again to see the
        // flag. A handler must not bring this about, since a thread cannot join itself.
        void Stop()
        {
            {
                std::lock_guard lock(mutex);
                stopping = true;
                queue.clear();
            }
            wake.notify_all();
            if (thread.joinable()) thread.join();
        }

        // The first answer due by now, or queue.end().
        std::deque<Answer>::iterator Due()
        {
            // The caller must hold the mutex, and the iterator is good only until the queue next
            // changes.
            const double now = Time::RealtimeSinceStartupAnyThread();
            auto first = queue.end();
            // The strict comparison keeps the earliest posted among equals: with due times 2, 2
            // and 5 at clock 3, the first 2 is chosen.
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (it->dueAt <= now && (first == queue.end() || it->dueAt < first->dueAt)) first = it;
            return first;
        }

        // Holds the mutex except while it waits or delivers. Each pass takes one answer and then
        // looks again, so handlers run one at a time and a stop is noticed between them.
        void Run()
        {
            std::unique_lock lock(mutex);
            while (true)
            {
                if (stopping) break;
                auto due = Due();
                if (due == queue.end())
                {
                    // Nothing is due now, which is all WaitIdle asks for, even if later answers
                    // remain queued.
                    idle.notify_all();
                    // The clock moves on by frames: look again shortly while answers wait.
                    if (queue.empty()) wake.wait(lock, [this] { return stopping || !queue.empty(); });
                    else wake.wait_for(lock, std::chrono::milliseconds(1));
                    continue;
                }
                // Moved out and erased before unlocking, because a Post during the delivery may
                // reorder the queue and invalidate the iterator.
                std::function<void()> answer = std::move(due->deliver);
                queue.erase(due);
                running = true;
                // Handlers may call back into the ads, whose Load and Show take this mutex; it is
                // not recursive, so holding it here would deadlock.
                lock.unlock();
                // An exception leaving the thread function would end the program, so it is logged
                // and the next answer follows.
                try
                {
                    answer();
                }
                catch (const std::exception& e)
                {
                    Log::Error(std::string("Ads: an ad event handler threw: ") + e.what());
                }
                catch (...)
                {
                    Log::Error("Ads: an ad event handler threw");
                }
                lock.lock();
                running = false;
            }
            running = false;
            idle.notify_all();
        }

        // An answer after `delay` seconds of the platform's clock from now.
        void Post(std::function<void()> answer, double delay = 0)
        {
            // Due times are absolute: a delay of 4 posted at clock 10 falls due at 14.
            const double dueAt = Time::RealtimeSinceStartup() + delay;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                queue.push_back({dueAt, posted++, std::move(answer)});
                // Equal due times keep the posting order.
                std::stable_sort(queue.begin(), queue.end(), [](const Answer& a, const Answer& b) { return a.dueAt < b.dueAt; });
            }
            wake.notify_one();
        }

        // Only the in-memory list needs the lock; the log and the file are written after it is
        // released, so slow output does not hold up the worker. Without a data folder just the
        // file is left out.
        void Record(const std::string& request)
        {
            {
                std::lock_guard lock(mutex);
                requests.push_back(request);
            }
            Log::Info("Ads: " + request);
            if (Application::DataFolder().empty()) return;
            std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << request << '\n';
        }
    };

    namespace
    {
        // Extras follow in key order, as the map sorts them, each with a leading space so the text
        // can be put straight after the unit: npa set to 1 gives " npa=1", no extras give an empty
        // text.
        std::string Describe(const AdRequest& request)
        {
            std::string text;
            for (const auto& [key, value] : request.extras) text += " " + key + "=" + value;
            return text;
        }

        // What an ad and the events aimed at it share: once destroyed, no
        // event reaches its handlers, also one the thread is about to deliver.
        template <class Events>
        struct AdState
        {
            // Recursive so that a handler may destroy its own ad: Deliver holds it while the
            // handler runs, and Destroy then takes it again on the same thread.
            std::recursive_mutex mutex;
            bool destroyed = false;
            // Atomic because the worker sets it under this mutex while Show and IsLoaded use it
            // without.
            std::atomic<bool> loaded{false};
            // Set by the first Show of a loaded video and not cleared by a new Load, so another
            // video needs a new ad object.
            std::atomic<bool> shown{false};
            std::string unitId;
            Events events;

            // Holds the mutex for the whole handler, so a Destroy on another thread waits until
            // the handler has finished.
            template <class F>
            void Deliver(F&& deliver)
            {
                std::lock_guard lock(mutex);
                if (!destroyed) deliver(events);
            }

            void Destroy()
            {
                std::lock_guard lock(mutex);
                destroyed = true;
            }
        };

        // Loads an ad of either kind: records the request, then answers after
        // the stand-in's fill delay, filled or not as the tests set it.
        template <class Events>
        void LoadAd(LocalAds::Core& core, const std::shared_ptr<AdState<Events>>& state, const std::string& record,
                    bool LocalAds::Core::*fillFlag)
        {
            core.Record(record);
            bool fill;
            double delay;
            {
                std::lock_guard lock(core.mutex);
                // The member pointer selects videoFill or bannerFill, which lets both kinds of ad
                // share this path.
                fill = core.*fillFlag;
                delay = core.fillSeconds;
            }
            // The closure owns the state and not the ad, so the ad may be gone when the answer
            // falls due.
            core.Post(
                [state, fill] {
                    state->Deliver([&](Events& events) {
                        if (fill)
                        {
                            // Set before the handler runs, so one that shows the video from
                            // onLoaded finds it ready.
                            state->loaded = true;
                            if (events.onLoaded) events.onLoaded();
                        }
                        else if (events.onFailedToLoad) events.onFailedToLoad("No fill");
                    });
                },
                delay);
        }

        // Plays a video by the script. Its methods do not call handlers themselves but post the
        // events, which therefore arrive on the worker thread.
        class LocalRewardedAd : public RewardedAd
        {
        public:
            LocalRewardedAd(std::weak_ptr<LocalAds::Core> core, std::string unitId, RewardedAdEvents events)
                : m_core(std::move(core)), m_state(std::make_shared<AdState<RewardedAdEvents>>())
            {
                m_state->unitId = std::move(unitId);
                m_state->events = std::move(events);
            }
            // Cuts off the events without recording a request, unlike an explicit Destroy.
            ~LocalRewardedAd() override { m_state->Destroy(); }

            void Load(const AdRequest& request) override
            {
                auto core = m_core.lock();
                if (!core) return;
                LoadAd(*core, m_state, "LoadRewardedAd " + m_state->unitId + Describe(request), &LocalAds::Core::videoFill);
            }

            // Decides the whole course of the video at once and posts its events. Showing too
            // early does not set shown, because the test stops at loaded, so the video can still
            // be loaded and shown afterwards.
            void Show() override
            {
                auto core = m_core.lock();
                if (!core) return;
                core->Record("ShowRewardedAd " + m_state->unitId);
                LocalAds::Watch watch;
                double play;
                {
                    std::lock_guard lock(core->mutex);
                    watch = core->watch;
                    play = core->playSeconds;
                }
                // A video shows once.
                const bool showable = m_state->loaded && !m_state->shown.exchange(true);
                // Shown or not, a video is used up by the attempt.
                m_state->loaded = false;
                if (!showable || watch == LocalAds::Watch::FailsToShow)
                {
                    // Failure is posted like any other event. The text tells a scripted failure
                    // from a video that was not loaded or had been shown before.
                    core->Post([state = m_state, showable] {
                        state->Deliver([&](RewardedAdEvents& events) {
                            if (events.onFailedToShow) events.onFailedToShow(showable ? "The video could not be shown" : "The video is not loaded");
                        });
                    });
                    return;
                }
                // Turns a pointer to one of the event members into a closure that calls that
                // handler if it is set.
                auto deliver = [state = m_state](auto member) {
                    return [state, member] {
                        state->Deliver([&](RewardedAdEvents& events) {
                            if (events.*member) (events.*member)();
                        });
                    };
                };
                // With a play time of 4, ToTheEnd and the clock at 10, the opening falls due at 10
                // and the reward and the close at 14.
                core->Post(deliver(&RewardedAdEvents::onOpening));
                // Posted ahead of the close, because at equal due times the posting order decides
                // which arrives first.
                if (watch == LocalAds::Watch::ToTheEnd) core->Post(deliver(&RewardedAdEvents::onUserEarnedReward), play);
                core->Post(deliver(&RewardedAdEvents::onClosed), play);
                // Here the reward is posted last, so it follows the close. ClosedEarly matches
                // neither test and gets no reward.
                if (watch == LocalAds::Watch::RewardAfterClose) core->Post(deliver(&RewardedAdEvents::onUserEarnedReward), play);
            }

            bool IsLoaded() const override { return m_state->loaded; }

            void Destroy() override
            {
                if (auto core = m_core.lock()) core->Record("DestroyRewardedAd " + m_state->unitId);
                m_state->Destroy();
            }

        private:
            std::weak_ptr<LocalAds::Core> m_core;
            std::shared_ptr<AdState<RewardedAdEvents>> m_state;
        };

        // Counts towards the shared number of visible banners at most once, with m_visible
        // remembering whether it does. Show alone makes it count, loaded or not.
        class LocalBanner : public BannerView
        {
        public:
            LocalBanner(std::weak_ptr<LocalAds::Core> core, std::string unitId, BannerEvents events)
                : m_core(std::move(core)), m_state(std::make_shared<AdState<BannerEvents>>())
            {
                m_state->unitId = std::move(unitId);
                m_state->events = std::move(events);
            }
            ~LocalBanner() override { Release(); }

            void Load(const AdRequest& request) override
            {
                auto core = m_core.lock();
                if (!core) return;
                LoadAd(*core, m_state, "LoadBanner " + m_state->unitId + Describe(request), &LocalAds::Core::bannerFill);
            }

            void Show() override
            {
                auto core = m_core.lock();
                if (!core) return;
                core->Record("ShowBanner " + m_state->unitId);
                SetVisible(*core, true);
            }

            void Hide() override
            {
                auto core = m_core.lock();
                if (!core) return;
                core->Record("HideBanner " + m_state->unitId);
                SetVisible(*core, false);
            }

            void Destroy() override
            {
                if (auto core = m_core.lock()) core->Record("DestroyBanner " + m_state->unitId);
                Release();
            }

        private:
            void SetVisible(LocalAds::Core& core, bool visible)
            {
                // Repeated calls must not move the count: two Shows and one Hide leave it where it
                // began.
                if (m_visible == visible || m_released) return;
                m_visible = visible;
                std::lock_guard lock(core.mutex);
                core.visibleBanners += visible ? 1 : -1;
            }

            // Reached from both Destroy and the destructor, so a second call has to do nothing.
            void Release()
            {
                if (m_released) return;
                // Hidden first, since SetVisible does nothing once m_released is set; in the other
                // order the banner would stay counted.
                if (auto core = m_core.lock()) SetVisible(*core, false);
                m_released = true;
                m_state->Destroy();
            }

            std::weak_ptr<LocalAds::Core> m_core;
            std::shared_ptr<AdState<BannerEvents>> m_state;
            bool m_visible = false;
            bool m_released = false;
        };
    }

    LocalAds::LocalAds() : m_core(std::make_shared<Core>()) { m_core->Start(); }

    // The worker uses the Core through a raw pointer, and destroying a std::thread that is still
    // joinable ends the program, so the join comes before the Core is let go.
    LocalAds::~LocalAds() { m_core->Stop(); }

    void LocalAds::SetAppPauseWhileAdShown(bool pause) { m_core->Record(std::string("SetAppPauseWhileAdShown ") + (pause ? "true" : "false")); }

    void LocalAds::SetChildDirected(bool childDirected)
    {
        {
            // The lock ends with this block because Record takes the same mutex.
            std::lock_guard lock(m_core->mutex);
            m_core->childDirected = childDirected;
        }
        m_core->Record(std::string("SetChildDirected ") + (childDirected ? "true" : "false"));
    }

    void LocalAds::Initialise(std::function<void()> onComplete)
    {
        m_core->Record("Initialise");
        // The closure sits in the Core's own queue, where a shared pointer would make the Core
        // keep itself alive. The raw one holds because the destructor joins the worker first.
        m_core->Post([core = m_core.get(), onComplete = std::move(onComplete)] {
            {
                std::lock_guard lock(core->mutex);
                core->initialised = true;
            }
            // Runs with the flag set and the mutex free, so the handler may ask IsInitialised.
            if (onComplete) onComplete();
        });
    }

    void LocalAds::SetMediationConsent(bool consent) { m_core->Record(std::string("SetMediationConsent ") + (consent ? "true" : "false")); }

    std::unique_ptr<RewardedAd> LocalAds::CreateRewardedAd(const std::string& unitId, RewardedAdEvents events)
    {
        m_core->Record("CreateRewardedAd " + unitId);
        return std::make_unique<LocalRewardedAd>(m_core, unitId, std::move(events));
    }

    std::unique_ptr<BannerView> LocalAds::CreateBanner(const std::string& unitId, BannerEvents events)
    {
        m_core->Record("CreateBanner " + unitId);
        return std::make_unique<LocalBanner>(m_core, unitId, std::move(events));
    }

    void LocalAds::SetVideoFill(bool fill)
    {
        std::lock_guard lock(m_core->mutex);
        m_core->videoFill = fill;
    }

    void LocalAds::SetBannerFill(bool fill)
    {
        std::lock_guard lock(m_core->mutex);
        m_core->bannerFill = fill;
    }

    void LocalAds::SetWatch(Watch watch)
    {
        std::lock_guard lock(m_core->mutex);
        m_core->watch = watch;
    }

    void LocalAds::SetFillSeconds(double seconds)
    {
        std::lock_guard lock(m_core->mutex);
        // Negative values and NaN both fail the comparison and become 0.
        m_core->fillSeconds = seconds > 0 ? seconds : 0;
    }

    void LocalAds::SetPlaySeconds(double seconds)
    {
        std::lock_guard lock(m_core->mutex);
        m_core->playSeconds = seconds > 0 ? seconds : 0;
    }

    void LocalAds::WaitIdle()
    {
        std::unique_lock lock(m_core->mutex);
        // Looks again every millisecond as well as on a signal, because the clock alone can make
        // an answer due. A handler must not call this: running stays true until that handler
        // returns.
        while (!m_core->stopping && (m_core->running || m_core->Due() != m_core->queue.end()))
            m_core->idle.wait_for(lock, std::chrono::milliseconds(1));
    }

    std::vector<std::string> LocalAds::Requests() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->requests;
    }

    std::vector<std::string> LocalAds::RequestsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> matching;
        // Searches a copy, so the mutex is free meanwhile. rfind from position 0 can match only at
        // the start: "Load" finds "LoadBanner x" but not "x Load".
        for (const std::string& request : Requests())
            if (request.rfind(prefix, 0) == 0) matching.push_back(request);
        return matching;
    }

    bool LocalAds::IsChildDirected() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->childDirected;
    }

    bool LocalAds::IsInitialised() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->initialised;
    }

    int LocalAds::VisibleBanners() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->visibleBanners;
    }
}
