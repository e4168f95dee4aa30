#include "app/AppDirectors.h"

#include "app/OverlayScene.h"
#include "app/Scenery.h"

#include "framework/core/InputService.h"
#include "framework/core/MessageService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/remote/ProfanityCheckerService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/remote/WebRequestService.h"
#include "framework/ui/FadeTransitionView.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/TimeService.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/HttpServer.h"

#include <functional>
#include <memory>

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

        Platform::Routine AwaitReply(std::shared_ptr<Platform::BackendReply<Platform::BackendData>> reply,
                                     std::function<void(const Platform::BackendReply<Platform::BackendData>&)> then)
        {
            std::function<bool()> done = [reply] { return reply->IsDone(); };
            Platform::WaitUntil untilDone(done);
            co_await untilDone;
            then(*reply);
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

        m_serviceSupplier->RegisterService<SceneService>();
        m_serviceSupplier->RegisterService<SaveService>();
        m_serviceSupplier->RegisterService<TaskSchedulerService>();
        m_serviceSupplier->RegisterService<PopupService>();
        m_serviceSupplier->RegisterService<WebRequestService>();
        m_serviceSupplier->RegisterService<ResourceDownloaderService>();
        m_serviceSupplier->RegisterService<ServerTimeService>();
        m_serviceSupplier->RegisterService<MetadataService>();
        m_serviceSupplier->RegisterService<ConnectionService>();
        m_serviceSupplier->RegisterService<InputService>();
        m_serviceSupplier->RegisterService<ProfanityCheckerService>();
        m_serviceSupplier->RegisterService<AudioService>();
        m_serviceSupplier->RegisterService<TimeService>();
        LocalisationService* texts = m_serviceSupplier->RegisterService<LocalisationService>();
        // The game's own categories join as their texts are written.
        texts->AddCategoryToLoad(LocalisedTextIdentifiers::k_categoryFramework, nullptr);
        texts->AddCategoryToLoad(LocalisedTextIdentifiers::k_categoryGame, nullptr);
        m_serviceSupplier->RegisterService<BankService>();
        m_serviceSupplier->RegisterService<MessageService>();
        MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
        std::string names;
        for (size_t i = 0; i < m_serviceSupplier->Count(); ++i)
            names += (i ? ", " : "") + std::string(m_serviceSupplier->At(i)->GetType().name);
        Platform::Log::Info("GlobalDirector registered " + std::to_string(m_serviceSupplier->Count()) + " services: " + names);
    }

    void AppGlobalDirector::StartInitialisedState()
    {
        Platform::Log::Info("GlobalDirector ready");
        GlobalDirector::StartInitialisedState();
        if (auto* texts = GetService<LocalisationService>()) texts->OnLanguageChanged.Add(this, &AppGlobalDirector::OnLanguageChanged);
        StartContent();
    }

    void AppGlobalDirector::StartContent()
    {
        auto* downloader = GetService<ResourceDownloaderService>();
        if (!downloader) return;
        Platform::Handle<AppGlobalDirector> self(this);
        downloader->Initialise([self, downloader] {
            if (!self) return;
            if (downloader->IsManifestDownloaded())
                Platform::Log::Info("Content: started from the cache (the master manifest of an earlier run)");
            else
                Platform::Log::Info("Content: no master manifest in the cache; only the packaged content until the download");
            self->DownloadManifests();
        });
    }

    void AppGlobalDirector::DownloadManifests()
    {
        m_requestsBefore = ContentRequests();
        Platform::Handle<AppGlobalDirector> self(this);
        LoadManifestList(ManifestKey(false), false, [self] {
            if (!self) return;
            self->LoadManifestList(ManifestKey(true), true, [self] {
                if (self) ExecuteRoutine(ReportDownloads(self->m_requestsBefore));
            });
        });
    }

    std::string AppGlobalDirector::ManifestKey(bool publisher)
    {
        if (GameSettings* settings = GameSettings::Instance())
            return publisher ? settings->GetPublisherManifestKey() : settings->GetTitleManifestKey();
        return publisher ? k_publisherManifestKey : k_titleManifestKey;
    }

    void AppGlobalDirector::LoadManifestList(const std::string& key, bool publisher, Platform::Action then)
    {
        // The build settings fetch no list under an empty key.
        if (key.empty())
        {
            then();
            return;
        }
        Platform::Backend& backend = Platform::Backend::Instance();
        auto reply = publisher ? backend.GetPublisherData({key}) : backend.GetTitleData({key});
        Platform::Handle<AppGlobalDirector> self(this);
        auto answer = [self, key, then](const Platform::BackendReply<Platform::BackendData>& done) {
            auto* downloader = self ? self->GetService<ResourceDownloaderService>() : nullptr;
            if (!downloader) return;
            if (done.IsError())
            {
                Platform::Log::Warning("Content: could not read the manifest list " + key + ": " + done.Error().message);
                then();
                return;
            }
            auto found = done.Result().find(key);
            Json::JsonValue list = Json::JsonWrapper::Deserialize(found == done.Result().end() ? std::string() : found->second);
            const Json::JsonDictionary* manifest = Json::JsonWrapper::AsDictionary(list);
            // A list without manifests counts as read, as the connection flow has it.
            if (!manifest || !manifest->ContainsKey(ResourceDownloaderService::k_keyManifests))
            {
                then();
                return;
            }
            downloader->LoadManifest(manifest, then);
        };
        if (!reply || !ExecuteRoutine(AwaitReply(reply, answer))) then();
    }

    void AppGlobalDirector::OnLanguageChanged()
    {
        auto* texts = GetService<LocalisationService>();
        if (!texts) return;
        // Overlapping loads each report; one whose files came too late has none.
        const std::string sample = LocalisedTextIdentifiers::k_popupConnecting;
        if (!texts->HasText(LocalisedTextIdentifiers::k_categoryFramework, sample))
        {
            Platform::Log::Info("Texts loaded in " + ToString(texts->GetLanguage()) + ", without the Framework texts");
            return;
        }
        Platform::Log::Info("Texts loaded in " + ToString(texts->GetLanguage()) + ": \"" + LocalisationExtension::LocaliseFramework(sample) + "\"");
    }

    void AppGlobalDirector::OnDirectorDispose()
    {
        Platform::Log::Info("GlobalDirector disposed");
        GlobalDirector::OnDirectorDispose();
    }

    void BootDirector::StartInitialisedState()
    {
        Platform::Log::Info("Boot scene ready");
        GlobalDirector::WaitFor(1.0, [] {
            if (auto* scenes = GlobalDirector::Service<SceneService>())
                scenes->SwitchToScene(AppScenes::k_lobby, "Fade", [] { Platform::Log::Info("Switched to the lobby"); });
        });
    }

    void BootDirector::OnDirectorDispose() { Platform::Log::Info("Boot scene director disposed"); }

    void LobbyDirector::StartInitialisedState()
    {
        Platform::Log::Info("Lobby scene ready");
        auto* texts = GlobalDirector::Service<LocalisationService>();
        if (texts && texts->HasText(LocalisedTextIdentifiers::k_categoryGame, k_keyWelcomeHeader))
        {
            QueueWelcome();
            return;
        }
        // Until the texts arrive; the question is not held back for ever.
        Platform::Handle<LobbyDirector> self(this);
        m_textsListener = [self] {
            if (LobbyDirector* lobby = self.Get()) lobby->OnTextsLoaded();
        };
        if (texts) texts->OnLanguageChanged.Add(m_textsListener);
        m_textsTimeout = GlobalDirector::WaitForRealTime(k_textsWait, [self] {
            if (LobbyDirector* lobby = self.Get()) lobby->QueueWelcome();
        });
    }

    void LobbyDirector::OnTextsLoaded()
    {
        auto* texts = GlobalDirector::Service<LocalisationService>();
        if (!texts || !texts->HasText(LocalisedTextIdentifiers::k_categoryGame, k_keyWelcomeHeader)) return;
        if (m_welcomeQueued) FillWelcomeTexts();
        else QueueWelcome();
    }

    void LobbyDirector::QueueWelcome()
    {
        if (m_welcomeQueued) return;
        m_welcomeQueued = true;
        GlobalDirector::CancelRoutine(m_textsTimeout);
        auto* popups = GlobalDirector::Service<PopupService>();
        auto* view = popups ? popups->QueuePopup<PopupYesNoView>(PopupService::QuestionID) : nullptr;
        if (!view)
        {
            Platform::Log::Error("Lobby: the welcome question could not be shown");
            return;
        }
        m_welcome = view;
        FillWelcomeTexts();
        const std::string id = view->GetGameObject().GetName();
        view->OnPopupDecided.Add([id](bool confirmed) {
            Platform::Log::Info("Popup " + id + " decided: " + (confirmed ? "confirmed" : "cancelled"));
        });
        Platform::Log::Info("Lobby: queued the popup " + id);
    }

    void LobbyDirector::FillWelcomeTexts()
    {
        PopupYesNoView* view = m_welcome.Get();
        if (!view) return;
        // The captions too: they may have been looked up before the texts arrived.
        view->SetLocalisedHeaderText(k_keyWelcomeHeader);
        view->SetLocalisedBodyText(k_keyWelcomeBody);
        view->SetConfirmButtonText(LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_confirmButton));
        view->SetCancelButtonText(LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_cancelButton));
    }

    void LobbyDirector::StopListening()
    {
        GlobalDirector::CancelRoutine(m_textsTimeout);
        if (!m_textsListener || !GlobalDirector::HasInstance()) return;
        ServiceSupplier* services = GlobalDirector::GetInstance()->GetServiceSupplier();
        if (services && services->HasService<LocalisationService>()) services->GetService<LocalisationService>()->OnLanguageChanged.Remove(m_textsListener);
        m_textsListener = nullptr;
    }

    void LobbyDirector::OnDirectorDispose()
    {
        StopListening();
        Platform::Log::Info("Lobby scene director disposed");
    }

    void AppScenes::Register()
    {
        // The framework's popups, queued by id.
        PopupView::RegisterTemplate();
        PopupYesNoView::RegisterTemplate();
        PopupPrivacyNoticeView::RegisterTemplate();
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<AppGlobalDirector>(); });
        FadeTransitionView::RegisterTemplate();
        Platform::SceneManager::RegisterScene(k_boot, [](Platform::Scene&) {
            Scenery::BuildBoot();
            Platform::GameObject::Create("BootDirector")->AddComponent<BootDirector>();
        });
        Platform::SceneManager::RegisterScene(k_lobby, [](Platform::Scene&) {
            Scenery::BuildLobby();
            Platform::GameObject::Create("LobbyDirector")->AddComponent<LobbyDirector>();
        });
        OverlayScene::Register();
    }
}
