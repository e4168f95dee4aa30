// One headless frame of a screen with popups: ten yes/no popups queued, the
// first shown with its tweens running, the others waiting hidden; the music
// and a looping effect playing on the silent device. The frame is the
// engine's whole step: services, routines, tweens, the animation update, the
// UI layout and the mixer's share of the frame.
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/TimeService.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TweenShortcuts.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
    using namespace CoreFramework;

    // The global director of this benchmark. It registers only the services the measured screen is
    // built on, so the frame carries the cost of these and no others.
    class PopupBenchDirector : public GlobalDirector
    {
    public:
        PLATFORM_TYPE(PopupBenchDirector, "Bench.PopupBenchDirector")

    protected:
        void OnStartAddServicesState() override
        {
            m_serviceSupplier->RegisterService<SceneService>();
            m_serviceSupplier->RegisterService<SaveService>();
            m_serviceSupplier->RegisterService<TaskSchedulerService>();
            m_serviceSupplier->RegisterService<PopupService>();
            m_serviceSupplier->RegisterService<InputService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::AudioService>();
            m_serviceSupplier->RegisterService<DazudodarUvevoro::TimeService>();
        }
    };

    void BM_HeadlessFrameWithTenQueuedPopups(benchmark::State& state)
    {
        // The engine, the director's statics and the clock are process-wide, so they are cleared
        // before anything is built, and an earlier benchmark cannot leak into this one.
        Platform::Log::SetConsole(false);
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        Platform::Time::Reset(true);
        Platform::AudioMixer::UseSilentDevice();
        const std::string data = (std::filesystem::temp_directory_path() / "murro-popup-bench").string();
        // A run that was cut short may have left its folder behind. It is emptied and set as the
        // data folder before the director boots, so the services start without old saves.
        std::filesystem::remove_all(data);
        Platform::Application::SetDataFolder(data);
        // Must come before the director is asked for: the template registered under this path is
        // what puts PopupBenchDirector on the root object.
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<PopupBenchDirector>(); });
        PopupYesNoView::RegisterTemplate();
        Platform::SceneManager::RegisterScene("Bench", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Bench");
        GlobalDirector::GetInstance();
        Platform::Engine& engine = Platform::Engine::Instance();
        // A few frames for the director to boot before its services are fetched and used.
        engine.StepFrames(3);

        auto* audio = GlobalDirector::Service<DazudodarUvevoro::AudioService>();
        audio->PlayMusic("Menu", true);
        audio->PlaySFXLooped("Police");
        auto* popups = GlobalDirector::Service<PopupService>();
        // Stays on the first view queued, the one that gets presented and carries the tweens. The
        // view is not owned here, so the pointer must not be used after the engine reset at the
        // end.
        PopupYesNoView* shown = nullptr;
        for (int i = 0; i < 10; ++i)
        {
            auto* view = popups->QueuePopup<PopupYesNoView>(PopupService::QuestionID);
            view->SetHeaderText("Question " + std::to_string(i + 1));
            view->SetBodyText("Ten popups wait in the queue; only the first shows.");
            if (!shown) shown = view;
        }
        engine.StepFrames(30); // presented
        // Tweens that outlast any number of frames: the confirm button pulses, the header breathes.
        Platform::TweenShortcuts::Scale(shown->ConfirmButton()->GetGameObject().GetTransform(), 1.08f, 0.5f)
            .SetLoops(-1, Platform::LoopType::Yoyo);
        Platform::TweenShortcuts::Fade(*shown->HeaderLabel(), 0.6f, 0.7f).SetLoops(-1, Platform::LoopType::Yoyo);
        engine.Step();
        // Confirms the screen before timing it. The queue must still count ten, so the popup on
        // show is included in it. The tweens are tested as at least two, the pair started above,
        // since the views may run others of their own. On failure the benchmark library skips the
        // timed loop, but the function runs on, so the clean-up below still happens.
        if (!shown->IsShown() || popups->NormalQueue().size() != 10 || Platform::Tweens::ActiveCount() < 2 || !audio->Music()->IsPlaying())
            state.SkipWithError("the screen is not what the benchmark measures");

        // One whole engine step per iteration; all the building above stays outside the measured
        // time.
        for (auto _ : state) engine.Step();

        // The engine and the director go first and the folder last, so it is not deleted under
        // services that are still running.
        Platform::Engine::Reset();
        GlobalDirector::ResetStatics();
        std::filesystem::remove_all(data);
    }
}

// Reported in microseconds, like the petting zoo's frame, so that the two can be compared
// directly.
BENCHMARK(BM_HeadlessFrameWithTenQueuedPopups)->Unit(benchmark::kMicrosecond);
