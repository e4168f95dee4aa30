#include "app/AppDirectors.h"

#include "app/Scenery.h"

#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/WebRequestService.h"
#include "framework/ui/FadeTransitionView.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/LoadingView.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "overlay/core/ui/PopupConnecting.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/HttpServer.h"
#include "platform/ui/Label.h"

#include <functional>

namespace Murro
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    namespace
    {
        // Requests the local back-end's content endpoint has answered; 0 for another back-end.
        size_t ContentRequests()
        {
            auto* local = dynamic_cast<Platform::LocalBackend*>(&Platform::Backend::Instance());
            return local ? local->Endpoint().RequestCount() : 0;
        }

        // Reports how many files the content endpoint served once the
        // downloads have settled: those that the master-manifest listeners
        // ask for are queued in the frame after the manifests were read.
        Platform::Routine ReportDownloads(size_t requestsBefore)
        {
            co_await Platform::WaitForNextFrame{};
            std::function<bool()> settled = [] {
                auto* downloader = GlobalDirector::Service<ResourceDownloaderService>();
                auto* web = GlobalDirector::Service<WebRequestService>();
                return !downloader || !web ||
                       (downloader->PendingDownloads() == 0 && !downloader->IsSavingTable() && web->QueuedCount() == 0 &&
                        web->ActiveCount() == 0);
            };
            Platform::WaitUntil untilSettled(settled);
            co_await untilSettled;
            const size_t fetched = ContentRequests() - requestsBefore;
            if (fetched == 0) Platform::Log::Info("Content: up to date, nothing downloaded; every file came from the cache");
            else Platform::Log::Info("Content: downloaded " + std::to_string(fetched) + " files and cached them");
        }

        std::string RegistryNames(const ServiceSupplier& services)
        {
            std::string names;
            for (size_t i = 0; i < services.Count(); ++i) names += (i ? ", " : "") + std::string(services.At(i)->GetType().name);
            return names;
        }
    }

    void AppGlobalDirector::OnStartAddServicesState()
    {
        // The switches of optional services are read at registration.
        if (GameSettings* settings = GameSettings::Instance())
            Platform::Log::Info("Build settings of '" + settings->m_gameID + "'" + (settings->m_debugBuild ? " (debug build)" : ""));
        // The game's sounds for every popup's presses.
        PopupView::s_sfxConfirmPressed = AudioIdentifiers::k_sfxButtonPositive;
        PopupView::s_sfxBackPressed = AudioIdentifiers::k_sfxButtonBack;
        // The game's stores that stay on the device, in the places the game's
        // own director gives them, ahead of the overlay's services.
        m_serviceSupplier->RegisterService<LocalSaveService>();
        m_serviceSupplier->RegisterService<FirstEncounterService>();
        m_serviceSupplier->RegisterService<PlayerSettingsService>();
        OverlayGlobalDirector::OnStartAddServicesState();
        Platform::Log::Info("GlobalDirector registered " + std::to_string(m_serviceSupplier->Count()) +
                            " services: " + RegistryNames(*m_serviceSupplier));
    }

    void AppGlobalDirector::StartInitialisedState()
    {
        Platform::Log::Info("GlobalDirector ready");
        GlobalDirector::StartInitialisedState();
        if (m_localisationService) m_localisationService->OnLanguageChanged.Add(this, &AppGlobalDirector::OnLanguageChanged);
        m_requestsBefore = ContentRequests();
        if (auto* connection = GetService<ConnectionService>())
            connection->OnConnectionEstablished.Add(this, &AppGlobalDirector::OnConnectionEstablished);
    }

    void AppGlobalDirector::OnConnectionEstablished()
    {
        auto* connection = GetService<ConnectionService>();
        auto* login = GetService<LoginService>();
        if (connection)
            Platform::Log::Info(std::string("Connected ") + (connection->IsOnline() ? "online" : "offline") +
                                (login && !login->GetPlayFabID().empty() ? " as player " + login->GetPlayFabID() : std::string()));
        if (m_downloadsReported) return;
        m_downloadsReported = true;
        ExecuteRoutine(ReportDownloads(m_requestsBefore));
    }

    void AppGlobalDirector::OnLanguageChanged()
    {
        if (!m_localisationService) return;
        // Overlapping loads each report; one whose files came too late has none.
        const std::string sample = LocalisedTextIdentifiers::k_popupConnecting;
        if (!m_localisationService->HasText(LocalisedTextIdentifiers::k_categoryFramework, sample))
        {
            Platform::Log::Info("Texts loaded in " + ToString(m_localisationService->GetLanguage()) + ", without the Framework texts");
            return;
        }
        Platform::Log::Info("Texts loaded in " + ToString(m_localisationService->GetLanguage()) + ": \"" +
                            LocalisationExtension::LocaliseFramework(sample) + "\"");
    }

    void AppGlobalDirector::OnGameRestart()
    {
        Platform::Log::Info("Restart requested: showing the restart notice");
        auto* popups = GetService<PopupService>();
        PopupView* notice = popups ? popups->QueuePopup(PopupService::InfoID) : nullptr;
        if (!notice)
        {
            Platform::Log::Error("The restart notice could not be shown; quitting");
            Platform::Application::Quit();
            return;
        }
        notice->SetHeaderText("");
        notice->SetBodyText(LocalisationExtension::LocaliseGame(k_keyRestart));
        // Only its confirm button closes it.
        notice->DisableBackButton();
        notice->OnPopupDismissed.Add([](PopupView*) {
            Platform::Log::Info("Restart notice closed: quitting");
            Platform::Application::Quit();
        });
    }

    void AppGlobalDirector::OnDirectorDispose()
    {
        Platform::Log::Info("GlobalDirector disposed");
        OverlayGlobalDirector::OnDirectorDispose();
    }

    void PopupLog::LateUpdate()
    {
        if (!GlobalDirector::HasInstance()) return;
        ServiceSupplier* services = GlobalDirector::GetInstance()->GetServiceSupplier();
        if (!services || !services->HasService<PopupService>()) return;
        PopupView* front = nullptr;
        for (PopupView* view : services->GetService<PopupService>()->NormalQueue())
            if (view->IsShown()) front = view;
        if (!front || front == m_front.Get()) return;
        m_front = front;
        Platform::UI::Label* header = front->HeaderLabel();
        const std::string title = header ? header->GetText() : std::string();
        Platform::Log::Info("Popup " + front->GetGameObject().GetName() + " shown" + (title.empty() ? std::string() : ": \"" + title + "\""));
    }

    void AppSplashDirector::StartInitialisedState()
    {
        Platform::Log::Info("Splash scene ready: playing the splash");
        OverlaySplashLocalDirector::StartInitialisedState();
    }

    void AppStartupDirector::StartInitialisedState()
    {
        Platform::Log::Info("Start-up scene ready");
        if (auto* popups = GlobalDirector::Service<PopupService>())
            m_popupConnecting = popups->QueuePopup<PopupConnecting>(PopupIdentifiers::k_popupConnecting, true);
        StartupLocalDirector::StartInitialisedState();
        Platform::Handle<AppStartupDirector> self(this);
        CallWhenConnected([self] {
            if (AppStartupDirector* director = self.Get()) director->HandOver();
        });
    }

    void AppStartupDirector::OnLanguageLoaded()
    {
        StartupLocalDirector::OnLanguageLoaded();
        if (PopupConnecting* popup = m_popupConnecting.Get()) popup->SetBodyText(LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_popupConnecting));
    }

    void AppStartupDirector::HandOver()
    {
        if (auto* popups = GlobalDirector::Service<PopupService>(); popups && m_popupConnecting) popups->DismissPopup(m_popupConnecting.Get());
        Platform::Log::Info(std::string("Start-up done: handing over to the ") + AppScenes::k_handOver + " scene");
        if (auto* scenes = GlobalDirector::Service<SceneService>()) scenes->SwitchToScene(AppScenes::k_handOver, "Fade", nullptr);
    }

    void HandOverDirector::StartInitialisedState() { Platform::Log::Info("Hand-over scene ready (a placeholder until the park map exists)"); }

    void AppScenes::Register()
    {
        // The popups the overlay queues, by id.
        PopupView::RegisterTemplate();
        PopupYesNoView::RegisterTemplate();
        PopupPrivacyNoticeView::RegisterTemplate();
        PopupAccountClashView::RegisterTemplate();
        PopupConnecting::RegisterTemplate();
        FadeTransitionView::RegisterTemplate();
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath, [](Platform::GameObject& root) {
            root.AddComponent<AppGlobalDirector>();
            root.AddComponent<PopupLog>();
        });
        Platform::SceneManager::RegisterScene(k_splash, [](Platform::Scene&) {
            Platform::Animator* animator = Scenery::BuildSplash();
            Platform::GameObject::Create("SplashDirector")->AddComponent<AppSplashDirector>()->SetAnimator(animator);
        });
        Platform::SceneManager::RegisterScene(SceneIdentifiers::k_startup, [](Platform::Scene&) {
            Platform::GameObject* cover = Scenery::BuildStartup();
            cover->AddComponent<LoadingView>();
            Platform::GameObject::Create("StartupDirector")->AddComponent<AppStartupDirector>()->SetLoadingObject(cover);
        });
        Platform::SceneManager::RegisterScene(k_handOver, [](Platform::Scene&) {
            Scenery::BuildHandOver();
            Platform::GameObject::Create("HandOverDirector")->AddComponent<HandOverDirector>();
        });
    }
}
