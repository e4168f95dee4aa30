// The overlay's friends page with 200 friends and its leaderboard page with
// ten lines, headless: each redraw shows the page's content anew (every
// friend card made from its template and filled, or every line of the
// listing written and coloured), steps the frame that lays it out, and
// draws the whole 1080 by 1920 screen offscreen (without encoding the
// picture). Aim: each within one 60 fps frame (16.7 ms).
#include "framework/core/GlobalDirector.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/SaveService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/social/FriendsPageView.h"
#include "overlay/social/LeaderboardPageView.h"
#include "overlay/social/ProfileData.h"
#include "overlay/social/ProfileItem.h"
#include "overlay/social/SocialPages.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    constexpr int k_friends = 200;

    // Two services are enough here, because the benchmarks hand friends and listings straight to
    // the views instead of fetching them.
    class SocialPagesBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(SocialPagesBenchDirector, "Bench.SocialPagesBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
        }
    };

    // A scene with an overlay-sized page object on a canvas; the page's
    // content built as the overlay builds it.
    Platform::GameObject& StartPage(const std::string& name)
    {
        Platform::Log::SetConsole(false);
        // Both benchmarks run in one process, so each start clears the engine, the director
        // statics, the clock and the settings that the one before may have left.
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::Reset(true);
        const std::string data = (std::filesystem::temp_directory_path() / "murro-social-pages-bench").string();
        std::filesystem::remove_all(data);
        Platform::Application::SetDataFolder(data);
        GameSettings::ResetInstance();
        // The template has to be in place before GetInstance below asks for the director, since it
        // is what puts this benchmark's director on the object.
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<SocialPagesBenchDirector>(); });
        Platform::SceneManager::RegisterScene("Bench", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Bench");
        GlobalDirector::GetInstance();
        Platform::Engine::Instance().StepFrames(3);
        // Registered before a page is built or shown, because the friend cards are made from
        // templates.
        SocialPages::RegisterTemplates();
        Platform::GameObject* canvas = Platform::GameObject::Create("Canvas");
        canvas->AddComponent<Platform::UILayer>();
        canvas->AddComponent<Platform::UI::CanvasScaler>();
        auto* pageRect = canvas->CreateChild(name)->AddComponent<Platform::UI::RectTransform>();
        pageRect->SetSizeDelta({1000, 1340});
        // The page belongs to the engine's scene, not to the caller, and the reference must not be
        // used after the next Engine::Reset.
        return pageRect->GetGameObject();
    }

    // Friends with names, scores and pictures already fetched, as after the first showing.
    std::vector<ProfilePtr> Friends()
    {
        // All 200 profiles share one 64 by 64 picture through the shared pointer. Giving each
        // friend a texture of its own would add texture changes to the drawing and make the
        // figures incomparable.
        auto texture = std::make_shared<Platform::Texture>(64, 64);
        std::shared_ptr<Platform::Sprite> picture = Platform::Sprite::Create(texture);
        std::vector<ProfilePtr> friends;
        for (int i = 0; i < k_friends; ++i)
        {
            auto profile = std::make_shared<ProfileData>();
            // Starting from 100000 keeps every ID seven characters long, from F100000 to F100199.
            profile->m_playfabID = "F" + std::to_string(100000 + i);
            profile->m_displayName = "Friend " + std::to_string(i);
            profile->SetProfilePicture(picture);
            friends.push_back(std::move(profile));
        }
        return friends;
    }

    // Runs `show` once untimed and then once per iteration. The order of the three steps matters:
    // the content is set, the frame lays it out, and only then is it drawn, so each picture shows
    // that iteration's content.
    void Measure(benchmark::State& state, const std::function<void()>& show)
    {

        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        // Without a renderer the benchmark reports the reason and returns before the loop, so no
        // time is recorded. The caller carries on after this return and still resets the engine.
        if (!renderer)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        Platform::Engine& engine = Platform::Engine::Instance();
        // The glyphs and textures are made in the first frame and kept.
        show();
        engine.StepFrames(1);
        renderer->Draw();
        for (auto _ : state)
        {
            show();
            engine.StepFrames(1);
            renderer->Draw();
            benchmark::DoNotOptimize(renderer->LastStats());
        }
        // The glyphs of the last drawing, not a sum over the iterations. A count near zero would
        // show that the page was drawn without its text.
        state.counters["glyphs"] = renderer->LastStats().glyphs;
    }

    void BM_FriendsPageRedrawOf200(benchmark::State& state)
    {
        Platform::GameObject& page = StartPage("FriendsPage");
        auto* view = page.AddComponent<FriendsPageView>();
        SocialPages::BuildFriendsPage(page, *view);
        view->Initialise("0123456789ABCDEF");
        // Set once outside Measure, so the request count is part of the page but its refresh is
        // not part of the time.
        view->RefreshRequests(3);
        const std::vector<ProfilePtr> friends = Friends();
        // The same list is shown on every redraw. It is captured by reference, which is fine
        // because Measure has finished with the lambda when it returns.
        Measure(state, [&] { view->RefreshFriends(friends); });
        // Should read 200, one card for each friend. It has to be read before the reset below,
        // which ends the view's life.
        state.counters["cards"] = static_cast<double>(view->FriendItems().size());
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_FriendsPageRedrawOf200)->Unit(benchmark::kMillisecond);

    void BM_LeaderboardPageRedraw(benchmark::State& state)
    {
        Platform::GameObject& page = StartPage("LeaderboardPage");
        auto* view = page.AddComponent<LeaderboardPageView>();
        SocialPages::BuildLeaderboardPage(page, *view);
        std::vector<LeaderboardListing> listings;
        // The count comes from the page itself, so the listing fills every line even if the page's
        // number of lines changes.
        for (int i = 0; i < SocialPages::k_leaderboardLines; ++i)
        {
            LeaderboardListing listing;
            listing.m_playfabID = "P" + std::to_string(i);
            listing.m_displayName = "Keeper " + std::to_string(i);
            // Scores fall by 12,345 a line, so the listing is already in rank order: 1,000,000 at
            // position 0, then 987,655, and 888,895 at position 9.
            listing.m_statValue = 1'000'000 - i * 12'345;
            listing.m_position = i;
            listings.push_back(std::move(listing));
        }
        // The optionals are made once here, so that copying the listings and the title into them
        // is not timed with every redraw.
        const std::optional<std::vector<LeaderboardListing>> shown = listings;
        const std::optional<std::string> title = std::string("Top 10 players");
        Measure(state, [&] { view->RefreshLeaderboardListings(shown, title); });
        // Measure has returned by now and its renderer is gone, so the scene is cleared only after
        // the last drawing.
        Platform::Engine::Reset();
    }
    BENCHMARK(BM_LeaderboardPageRedraw)->Unit(benchmark::kMillisecond);
}
