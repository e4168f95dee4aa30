/*
 * Takes the start-up scene from its first popups to the handover to the park map. Two queued
 * popups cover the wait, and completion is gated by two callbacks in a row: the curtain's intro
 * first, then the connection. The scene switch ends this director's life halfway through, so
 * callbacks that may outlast it capture a handle that is tested on use, or copies of the pointers
 * to global services. The static flag s_playIntro is shared with the map's director: it is cleared
 * before the switch and set again when the curtain is up, which leaves the map's first pan to this
 * code.
 */
#include "game/model/GameStartupLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/List.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/DailyRewardService.h"
#include "game/model/PopupStartup.h"
#include "game/world/MainLocalDirector.h"
#include "game/world/MainSceneController.h"
#include "game/world/MainSceneView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/PopupConnecting.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/NotificationCategories.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"

#include <functional>
#include <memory>

namespace Murro
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    namespace
    {
        Platform::TimeSpan Days(int days) { return Platform::TimeSpan(days, 0, 0, 0); }

        // The park map's director decides at its start whether it pans by
        // itself; the curtain lifts only after that.
        Platform::Routine WhenReady(Platform::Handle<MainLocalDirector> park, Platform::Action then)
        {
            // A map director that is missing or destroyed counts as ready. Otherwise the wait
            // would never end and the curtain would stay over the screen.
            std::function<bool()> ready = [park] {
                MainLocalDirector* director = park.Get();
                return !director || director->IsReady();
            };
            // Both parameters are taken by value, so the coroutine's frame owns copies of them.
            // References would dangle after the first suspension, when the caller has long moved
            // on.
            Platform::WaitUntil untilReady(ready);
            co_await untilReady;
            if (then) then();
        }
    }

    void GameStartupLocalDirector::StartInitialisedState()
    {
        Platform::Log::Info("Start-up scene ready");
        // Any of these lookups may leave a null pointer; each later use tests for it, so a missing
        // service drops its own step only.
        m_audioService = GlobalDirector::FindService<AudioService>();
        m_sceneService = GlobalDirector::FindService<SceneService>();
        m_popupService = GlobalDirector::FindService<PopupService>();
        // Found under the online core's type, whatever kind of the game's record is registered.
        m_progressService = dynamic_cast<GameProgressService*>(GlobalDirector::FindService<PlayerProgressionService>());
        m_dailyRewardService = GlobalDirector::FindService<DailyRewardService>();
        m_localNotificationService = GlobalDirector::FindService<LocalNotificationService>();

        Platform::Tweens::SetCapacity(k_tweenCapacity, k_sequenceCapacity);
        if (m_audioService) m_audioService->PlayMusicFadeCross(AudioIdentifiers::k_musicMenu);

        if (m_popupService)
        {
            PopupView* curtain = m_popupService->QueuePopup(PopupIdentifiers::k_startup, true);
            m_curtainView = curtain;
            m_popupStartup = dynamic_cast<PopupStartup*>(curtain);
            // A popup that could not be queued is null and passes without this message; the error
            // is for one that exists but has another type. In both cases m_popupStartup stays
            // empty and the intro is skipped further down.
            if (curtain && !m_popupStartup)
                Platform::Log::Error(std::string("The popup ") + PopupIdentifiers::k_startup + " is no curtain: the start-up goes on without one");
        }
        if (PopupStartup* curtain = m_popupStartup.Get())
        {
            const GameSettingsService* tuning = GlobalDirector::FindService<GameSettingsService>();
            // GetRandom is reached only with at least one animal in the list. Without the settings
            // service or with an empty list, the curtain keeps the picture it came with.
            if (tuning && !tuning->EntranceAnimals().empty())
                curtain->SetAnimal(GameUtils::GetBabySprite(List::GetRandom(tuning->EntranceAnimals())));
        }
        if (m_popupService)
        {
            // Both handles are filled before the base class starts, because OnLanguageLoaded reads
            // the typed one. A popup of another type is accepted without a message: it only misses
            // its text, and m_connectingView still dismisses it.
            PopupView* connecting = m_popupService->QueuePopup(PopupIdentifiers::k_gameConnecting, true);
            m_connectingView = connecting;
            m_popupConnecting = dynamic_cast<PopupConnecting*>(connecting);
        }

        StartupLocalDirector::StartInitialisedState();

        // The park map leaves its entrance pan to the curtain.
        MainLocalDirector::s_playIntro = false;
        // The intro may end after this director is gone. The handle then gives null and the
        // callback does nothing, where a captured this would dangle.
        Platform::Handle<GameStartupLocalDirector> self(this);
        auto introPlayed = [self] {
            if (GameStartupLocalDirector* director = self.Get()) director->OnIntroPlayed();
        };
        // Without a curtain the intro counts as played at once, so the wait for the connection
        // still begins.
        if (PopupStartup* curtain = m_popupStartup.Get()) curtain->PlayIntro(introPlayed);
        else introPlayed();
    }

    // The connecting popup is queued before the texts are loaded, so its body can only be filled
    // in here.
    void GameStartupLocalDirector::OnLanguageLoaded()
    {
        StartupLocalDirector::OnLanguageLoaded();
        if (PopupConnecting* popup = m_popupConnecting.Get())
            popup->SetBodyText(LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_popupConnecting));
    }

    // Asking for the connection only after the intro has ended is what joins the two conditions:
    // neither needs a flag, and the later one triggers OnStartupComplete.
    void GameStartupLocalDirector::OnIntroPlayed()
    {
        Platform::Handle<GameStartupLocalDirector> self(this);
        CallWhenConnected([self] {
            if (GameStartupLocalDirector* director = self.Get()) director->OnStartupComplete();
        });
    }

    void GameStartupLocalDirector::OnStartupComplete()
    {
        Platform::Application::SetTargetFrameRate(k_frameRate);
        // Dismissed through the view handle, which is set for any kind of popup and is empty if
        // the popup has already gone.
        if (m_popupService && m_connectingView) m_popupService->DismissPopup(m_connectingView.Get());
        ScheduleAppRetention();
        TransitionToMainMenu();
    }

    void GameStartupLocalDirector::ScheduleAppRetention()
    {
        // Copied to locals so that the lambda below captures the pointers and not this:
        // OnDirectorDispose clears the members while the lambda may still be waiting for the
        // record.
        LocalNotificationService* notifications = m_localNotificationService;
        if (!notifications) return;
        const DailyRewardService* dailyReward = m_dailyRewardService;
        GameProgressService* progress = m_progressService;
        if (!progress)
        {
            // A null record counts as "offer not received", so both series are set.
            ScheduleRetention(*notifications, nullptr, dailyReward);
            return;
        }
        // Global services, which outlive this scene; the record may well load after it is gone.
        progress->CallWhenLoaded([notifications, progress, dailyReward] { ScheduleRetention(*notifications, progress, dailyReward); });
    }

    void GameStartupLocalDirector::ScheduleRetention(LocalNotificationService& notifications, const GameProgressService* progress,
                                                     const DailyRewardService* dailyReward)
    {
        const char* icon = NotificationIcons::k_game;
        auto text = [](const char* key) { return LocalisationExtension::LocaliseGame(key); };
        // Without this, every start would add three reminders to those still pending. A start on
        // Monday sets Tuesday, Thursday and Saturday; another on Tuesday drops what is left and
        // sets Wednesday, Friday and Sunday.
        notifications.Cancel(NotificationCategories::k_app);
        // Only the reminder due in one day depends on this, since the premium reward is
        // tomorrow's.
        const bool premium = dailyReward && dailyReward->IsTomorrowPremium();
        notifications.ScheduleAppNotification(Days(k_appReminderDays[0]),
                                              text(premium ? GameTextIdentifiers::k_retentionTPremium : GameTextIdentifiers::k_retentionTDay1),
                                              text(premium ? GameTextIdentifiers::k_retentionBPremium : GameTextIdentifiers::k_retentionBDay1), icon);
        notifications.ScheduleAppNotification(Days(k_appReminderDays[1]), text(GameTextIdentifiers::k_retentionTDay3),
                                              text(GameTextIdentifiers::k_retentionBDay3), icon);
        notifications.ScheduleAppNotification(Days(k_appReminderDays[2]), text(GameTextIdentifiers::k_retentionTDay5),
                                              text(GameTextIdentifiers::k_retentionBDay5), icon);

        // Cancelled before the offer is looked at, so that offers pending from an earlier start
        // also disappear once the player has received it.
        notifications.Cancel(NotificationCategories::k_retention);
        const bool offerReceived = progress && progress->m_retentionOfferReceived;
        if (!offerReceived)
        {
            notifications.ScheduleNotification(NotificationCategories::k_retention, Days(k_retentionOfferDays[0]),
                                               text(GameTextIdentifiers::k_notificationRO1T), text(GameTextIdentifiers::k_notificationRO1B), icon);
            // Starts at 1 because the offer of day 7 has its own texts; those of days 14, 21 and
            // 28 share the second pair.
            for (size_t i = 1; i < k_retentionOfferDays.size(); ++i)
                notifications.ScheduleNotification(NotificationCategories::k_retention, Days(k_retentionOfferDays[i]),
                                                   text(GameTextIdentifiers::k_notificationRO2T), text(GameTextIdentifiers::k_notificationRO2B), icon);
        }
        Platform::Log::Info("Retention reminders set: " + std::to_string(k_appReminderDays.size()) + " App" +
                            (premium ? " (the first with the premium texts)" : "") + ", " +
                            (offerReceived ? std::string("no Retention (the offer was received)")
                                           : std::to_string(k_retentionOfferDays.size()) + " Retention"));
    }

    void GameStartupLocalDirector::TransitionToMainMenu()
    {
        Platform::Log::Info(std::string("Start-up done: switching to ") + SceneIdentifiers::k_mainMenu + " under the curtain");
        if (!m_sceneService) return;
        PopupService* popups = m_popupService;
        Platform::Handle<PopupStartup> curtain = m_popupStartup;
        Platform::Handle<PopupView> curtainView = m_curtainView;
        // This scene and its director are gone by the time the park map has loaded.
        m_sceneService->SwitchToScene(SceneIdentifiers::k_mainMenu, [popups, curtain, curtainView] {
            // Looked up in the scene just loaded. If no director is found the handle is empty, and
            // the steps below skip the map and still remove the curtain.
            Platform::Handle<MainLocalDirector> park(Platform::SceneManager::FindObjectOfType<MainLocalDirector>());
            // Each step once, also when the curtain's animation could not play
            // its events: the map must not stay covered.
            struct Lift
            {
                bool lifting = false;
                bool lifted = false;
            };
            // The lambdas below are copied into one another and into the curtain's call. The
            // shared pointer lets all copies see the same two flags; flags captured by value would
            // be separate in each copy and a step could run twice.
            auto lift = std::make_shared<Lift>();
            auto lifting = [park, lift] {
                if (lift->lifting) return;
                lift->lifting = true;
                if (MainLocalDirector* director = park.Get())
                    if (MainSceneView* view = director->GetMainSceneView()) view->ShowCover(false);
            };
            auto lifted = [park, lift] {
                if (lift->lifted) return;
                lift->lifted = true;
                if (MainLocalDirector* director = park.Get())
                    if (MainSceneController* controller = director->GetMainSceneController()) controller->PlayIntro();
                // Set outside the test for the director, so that later visits to the map pan by
                // themselves even if this one has vanished.
                MainLocalDirector::s_playIntro = true;
            };
            // After a normal run both flags are set and this only dismisses the popup. If the
            // animation skipped its events, the two calls do their work here first, so the map is
            // uncovered before the curtain goes.
            auto end = [lifting, lifted, popups, curtainView] {
                lifting();
                lifted();
                if (popups && curtainView) popups->DismissPopup(curtainView.Get());
                Platform::Log::Info("Start-up: the curtain has lifted over the park map");
            };
            // The routine is started through the global director because this scene's director no
            // longer exists at this point.
            GlobalDirector::ExecuteRoutine(WhenReady(park, [curtain, lifting, lifted, end] {
                if (PopupStartup* popup = curtain.Get()) popup->PlayIntroEnd(lifting, lifted, end);
                else end();
            }));
        });
    }

    void GameStartupLocalDirector::OnDirectorDispose()
    {
        // Lambdas already handed out hold handles or their own copies of the service pointers, so
        // clearing the members does not disturb them.
        StartupLocalDirector::OnDirectorDispose();
        m_audioService = nullptr;
        m_sceneService = nullptr;
        m_popupService = nullptr;
        m_progressService = nullptr;
        m_dailyRewardService = nullptr;
        m_localNotificationService = nullptr;
    }
}
