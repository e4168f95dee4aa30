#pragma once

#include "overlay/core/StartupLocalDirector.h"
#include "platform/engine/Object.h"

#include <array>
#include <cstddef>

namespace CoreFramework
{
    class PopupService;
    class PopupView;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class AudioService;
    class LocalNotificationService;
    class PopupConnecting;
}

namespace Murro
{
    class DailyRewardService;
    class GameProgressService;
    class PopupStartup;

    // The game's start-up scene ("Startup"). While the overlay's start-up
    // waits for the texts and the connection flow, a curtain with an
    // entrance animal falls over the screen under the menu music, with the
    // connecting popup on top. Once the curtain is down and start-up is
    // connected, whichever comes last, it caps the frame rate, takes the
    // connecting popup away, sets the retention reminders and switches to
    // the park map ("MainMenu") under the curtain; the curtain then lifts,
    // uncovering the map, which pans to its entrance once the curtain is gone.
    //
    // The reminders read the progress record (the retention offer, the daily
    // reward), which is read only after the connection flow is done: they
    // are set once the record is loaded, without holding up the switch.
    class GameStartupLocalDirector : public DazudodarUvevoro::StartupLocalDirector
    {
    public:
        PLATFORM_TYPE(GameStartupLocalDirector, "Murro.GameStartupLocalDirector")

        static constexpr size_t k_tweenCapacity = 500;
        static constexpr size_t k_sequenceCapacity = 125;
        static constexpr int k_frameRate = 60;
        // Days from now of the "App" reminders, and of the "Retention" offers.
        static constexpr std::array<int, 3> k_appReminderDays = {1, 3, 5};
        static constexpr std::array<int, 4> k_retentionOfferDays = {7, 14, 21, 28};

        // Switches to the park map, then lifts the curtain over it.
        void TransitionToMainMenu();
        // Replaces both series of reminders once the progress record is loaded.
        void ScheduleAppRetention();

        // The reminders of a start, replacing those of the last: three "App"
        // reminders, then, unless the record says the retention offer was
        // received, four "Retention" offers. Without a daily-reward service
        // the first reminder has the plain texts.
        static void ScheduleRetention(DazudodarUvevoro::LocalNotificationService& notifications, const GameProgressService* progress,
                                      const DailyRewardService* dailyReward);

        PopupStartup* GetPopupStartup() const { return m_popupStartup.Get(); }
        DazudodarUvevoro::PopupConnecting* GetPopupConnecting() const { return m_popupConnecting.Get(); }

    protected:
        void StartInitialisedState() override;
        void OnLanguageLoaded() override;
        void OnDirectorDispose() override;

    private:
        void OnIntroPlayed();
        void OnStartupComplete();

        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        Platform::Handle<PopupStartup> m_popupStartup;
        Platform::Handle<DazudodarUvevoro::PopupConnecting> m_popupConnecting;
        // The queued popups whatever their kind, so that one of another kind
        // is still taken away.
        Platform::Handle<CoreFramework::PopupView> m_curtainView;
        Platform::Handle<CoreFramework::PopupView> m_connectingView;
        GameProgressService* m_progressService = nullptr;
        DailyRewardService* m_dailyRewardService = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_localNotificationService = nullptr;
    };
}
