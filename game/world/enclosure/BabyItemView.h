#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Label;
}

namespace CoreFramework
{
    class ProgressBar;
}

namespace Murro
{
    class AnimalData;

    // The baby's detail panel: its name, its feed progress and the buttons
    // of its stage (feed, feed all, wake, release, transfer, information).
    class BabyItemView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(BabyItemView, "Murro.BabyItemView")

        static constexpr const char* k_animationPath = "Animations/BabyPanel";
        static constexpr const char* k_progressFormat = "{0} / {1}";

        Platform::Event<> OnFeedRequested;
        Platform::Event<> OnFeedAllRequested;
        Platform::Event<> OnReleaseRequested;
        Platform::Event<> OnTransferRequested;
        Platform::Event<> OnCannotTransferRequested;
        Platform::Event<> OnWakeRequested;
        Platform::Event<> OnInfoRequested;

        void Initialise(const AnimalData& animalData);
        using SceneFSMView::Initialise;
        void SetFeedProgress(int32_t amount, int32_t max);
        void SetFeedText(const std::string& text);
        void SetFeedTimer(const std::string& text);
        // Shown exactly when the text is not empty.
        void ShowFeedAll(const std::string& text);
        void EnableTransferButton(bool enable);
        // The buttons of the baby's stage, with the information button:
        // feeding while hungry (feed all as ShowFeedAll then says), waking
        // while asleep, release and transfer once grown.
        enum class Stage { Hungry, Asleep, Grown };
        void ShowStage(Stage stage);
        void Show(bool show);

        void OnFeedPressed() { OnFeedRequested.Invoke(); }
        void OnFeedAllPressed() { OnFeedAllRequested.Invoke(); }
        void OnReleasePressed() { OnReleaseRequested.Invoke(); }
        // The transfer button reaches the "cannot" handler while covered.
        void OnTransferPressed();
        void OnCannotTransferPressed() { OnCannotTransferRequested.Invoke(); }
        void OnWakePressed() { OnWakeRequested.Invoke(); }
        void OnInfoPressed() { OnInfoRequested.Invoke(); }

        bool IsShown() const;
        bool IsFeedAllShown() const;
        bool IsTransferCovered() const;
        std::string NameText() const;
        std::string FeedText() const;
        std::string FeedTimerText() const;
        std::string FeedAllText() const;
        std::string ProgressText() const;
        // The names of the stage buttons shown, in the panel's order.
        std::vector<std::string> ShownButtons() const;

        // What the panel template sets.
        Platform::Handle<Platform::GameObject> m_holder;
        Platform::Handle<Platform::UI::Label> m_name;
        Platform::Handle<Platform::UI::Label> m_feedCost;
        Platform::Handle<Platform::UI::Label> m_feedTimer;
        Platform::Handle<CoreFramework::ProgressBar> m_feedProgress;
        Platform::Handle<Platform::GameObject> m_feedAllHolder;
        Platform::Handle<Platform::UI::Label> m_feedAllCost;
        Platform::Handle<Platform::GameObject> m_transferCover;
        Platform::Handle<Platform::GameObject> m_feedButton;
        Platform::Handle<Platform::GameObject> m_wakeButton;
        Platform::Handle<Platform::GameObject> m_releaseButton;
        Platform::Handle<Platform::GameObject> m_transferButton;

    protected:
        void OnDestroy() override;
    };
}
