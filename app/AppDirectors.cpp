/*
 * Sets up what the program can show and logs how a run goes. AppScenes::Register hands over the
 * builders of the popups, the scenes and the global director's object, on which a ProgramLog sits
 * beside the director. ProgramLog polls until the director is ready, writes its report once, and
 * then listens to the language and connection events, while a separate check in LateUpdate follows
 * the popup queue. The first connection starts a routine that waits for the downloads to settle
 * and logs how far the content endpoint's request count has risen since the report. The listeners
 * are taken off again when the component is destroyed.
 */
#include "app/AppDirectors.h"

#include "app/OverlayScene.h"
#include "app/Scenery.h"
#ifdef MURRO_DEBUG_PANEL
#include "game/debug/DebugPanel.h"
#endif
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/petting/PettingLocalDirector.h"
#include "game/activities/trip/MurroLocalDirector.h"
#include "game/activities/trip/ProtectLocalDirector.h"
#include "game/activities/trip/TagLocalDirector.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/model/AnimalData.h"
#include "game/model/BannerData.h"
#include "game/model/CategoryData.h"
#include "game/model/GameGlobalDirector.h"
#include "game/model/GameStartupLocalDirector.h"
#include "game/model/PettingData.h"
#include "game/model/PopupStartup.h"
#include "game/model/VehicleData.h"
#include "game/activities/CollectionLocalDirector.h"
#include "game/meta/BannerShopLocalDirector.h"
#include "game/meta/SettingsLocalDirector.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/MainMenuScenery.h"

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
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/LoadingView.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "overlay/core/ui/PopupConnecting.h"
#include "overlay/core/ui/PopupGameInviteView.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "overlay/social/RatingService.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/HttpServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>

namespace Murro
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    namespace
    {
        // Keys, not texts: they are looked up when the rating popup's builder runs, so the popup
        // gets the language loaded at that time.
        constexpr const char* k_textRateHeader = "RateHeader";
        constexpr const char* k_textRateBody = "RateBody";
        constexpr const char* k_textRateButton = "RateButton";
        constexpr const char* k_textRateLaterButton = "RateLaterButton";
        constexpr const char* k_textRateNeverButton = "RateNeverButton";

        // Requests the local back-end's content endpoint has answered; 0 for another back-end.
        size_t ContentRequests()
        {
            // The cast gives null for a back-end of another type. ReportDownloads needs two
            // readings of this count, one from before the downloads and one from after.
            auto* local = dynamic_cast<Platform::LocalBackend*>(&Platform::Backend::Instance());
            return local ? local->Endpoint().RequestCount() : 0;
        }

        // Reports how many files the content endpoint served once the
        // downloads have settled: those that the master-manifest listeners
        // ask for are queued in the frame after the manifests were read.
        Platform::Routine ReportDownloads(size_t requestsBefore)
        {
            // Without this frame's pause the queues could still be empty at the first check, and
            // the wait would end before the downloads had begun.
            co_await Platform::WaitForNextFrame{};
            std::function<bool()> settled = [] {
                // Both services are looked up afresh at each check, so no pointer to them is held
                // across frames. If either is gone, the wait ends instead of hanging.
                auto* downloader = GlobalDirector::Service<ResourceDownloaderService>();
                auto* web = GlobalDirector::Service<WebRequestService>();
                // All four conditions are needed: a request that has left the queue can still be
                // active, and a finished download can still be waiting for its table to be saved.
                return !downloader || !web ||
                       (downloader->PendingDownloads() == 0 && !downloader->IsSavingTable() && web->QueuedCount() == 0 &&
                        web->ActiveCount() == 0);
            };
            // The condition and the awaiter are locals of the coroutine, so they stay alive in its
            // frame while it is suspended.
            Platform::WaitUntil untilSettled(settled);
            co_await untilSettled;
            // Only the rise counts: 12 requests before and 15 now give 3 files. The subtraction is
            // unsigned, so it relies on the endpoint's count not falling in between.
            const size_t fetched = ContentRequests() - requestsBefore;
            if (fetched == 0) Platform::Log::Info("Content: up to date, nothing downloaded; every file came from the cache");
            else Platform::Log::Info("Content: downloaded " + std::to_string(fetched) + " files and cached them");
        }

        std::string RegistryNames(const ServiceSupplier& services)
        {
            // The comma goes in front of each name but the first, so two services read "A, B" and
            // an empty supplier gives an empty string.
            std::string names;
            for (size_t i = 0; i < services.Count(); ++i) names += (i ? ", " : "") + std::string(services.At(i)->GetType().name);
            return names;
        }
    }

    // Needs only the settings and not the director, which may not be ready yet. Without settings
    // nothing is logged.
    void ProgramLog::Awake()
    {
        // The switches of optional services are read at registration.
        if (GameSettings* settings = GameSettings::Instance())
            Platform::Log::Info("Build settings of '" + settings->m_gameID + "'" + (settings->m_debugBuild ? " (debug build)" : ""));
    }

    // Readiness is polled here, frame by frame, rather than awaited through an event.
    void ProgramLog::Update()
    {
        // The flag is tested first, so later frames stop at once. HasInstance has to come before
        // GetInstance, whose result is used without a null check.
        if (m_directorReported || !GlobalDirector::HasInstance() || !GlobalDirector::GetInstance()->IsReady()) return;
        // Set before the call so that the report is written once and the listeners below are added
        // once.
        m_directorReported = true;
        OnDirectorReady();
    }

    // Runs once, from Update. It logs the state of the services and then subscribes, and each
    // optional service is asked for with HasService before it is used.
    void ProgramLog::OnDirectorReady()
    {
        GlobalDirector* director = GlobalDirector::GetInstance();
        ServiceSupplier& services = *director->GetServiceSupplier();
        Platform::Log::Info("GlobalDirector " + std::string(director->GetType().name) + " ready with " + std::to_string(services.Count()) +
                            " services: " + RegistryNames(services));
        if (services.HasService<MetadataService>())
        {
            // Asking for a loader reads its definitions, as the game's services do when they start.
            auto* metadata = services.GetService<MetadataService>();
            // One generic lambda serves the loaders of all five data types. A type without a
            // loader counts as 0 instead of stopping the report.
            auto count = [](auto* loader) { return loader ? loader->GetAllLoadedIDs().size() : size_t{0}; };
            Platform::Log::Info("Definitions: " + std::to_string(count(metadata->GetLoader<AnimalData>())) + " AnimalData, " +
                                std::to_string(count(metadata->GetLoader<CategoryData>())) + " CategoryData, " +
                                std::to_string(count(metadata->GetLoader<VehicleData>())) + " VehicleData, " +
                                std::to_string(count(metadata->GetLoader<BannerData>())) + " BannerData, " +
                                std::to_string(count(metadata->GetLoader<PettingData>())) + " PettingData");
        }
        // Whatever is added here with this object and method must be removed with the same pair in
        // StopListening.
        if (services.HasService<LocalisationService>())
            services.GetService<LocalisationService>()->OnLanguageChanged.Add(this, &ProgramLog::OnLanguageChanged);
        // Taken before the connection listener is added, so that OnConnectionEstablished finds the
        // starting count in place.
        m_requestsBefore = ContentRequests();
        if (services.HasService<ConnectionService>())
            services.GetService<ConnectionService>()->OnConnectionEstablished.Add(this, &ProgramLog::OnConnectionEstablished);
    }

    // May run again after a reconnection: the connection line is then logged anew, but the
    // downloads are reported for the first one only.
    void ProgramLog::OnConnectionEstablished()
    {
        auto* connection = GlobalDirector::Service<ConnectionService>();
        auto* login = GlobalDirector::Service<LoginService>();
        // The player is named only when the login service exists and has an id; otherwise the line
        // ends early, as in "Connected offline".
        if (connection)
            Platform::Log::Info(std::string("Connected ") + (connection->IsOnline() ? "online" : "offline") +
                                (login && !login->GetPlayFabID().empty() ? " as player " + login->GetPlayFabID() : std::string()));
        if (m_downloadsReported) return;
        // The flag is set for other back-ends too, though no report follows there. The routine
        // gets the starting count by value and runs on the global director, so it does not read
        // this component later.
        m_downloadsReported = true;
        // Only the embedded back-end's endpoint counts what it served.
        if (dynamic_cast<Platform::LocalBackend*>(&Platform::Backend::Instance())) GlobalDirector::ExecuteRoutine(ReportDownloads(m_requestsBefore));
    }

    // Uses one known Framework text as a probe: if it is there, its category has been loaded, and
    // its wording in the log shows the language.
    void ProgramLog::OnLanguageChanged()
    {
        auto* texts = GlobalDirector::Service<LocalisationService>();
        if (!texts) return;
        // Overlapping loads each report; one whose files came too late has none.
        const std::string sample = LocalisedTextIdentifiers::k_popupConnecting;
        // Tested before localising, so that the log says the texts are missing rather than quoting
        // a sample that was not loaded.
        if (!texts->HasText(LocalisedTextIdentifiers::k_categoryFramework, sample))
        {
            Platform::Log::Info("Texts loaded in " + ToString(texts->GetLanguage()) + ", without the Framework texts");
            return;
        }
        Platform::Log::Info("Texts loaded in " + ToString(texts->GetLanguage()) + ": \"" + LocalisationExtension::LocaliseFramework(sample) + "\"");
    }

    // Popups are found by comparing the queue with the last one logged, so one that opens and
    // closes between two calls is not logged.
    void ProgramLog::LateUpdate()
    {
        auto* popups = GlobalDirector::FindService<PopupService>();
        if (!popups) return;
        // The last shown view in the queue wins: with A and B shown and C still waiting, the front
        // is B.
        PopupView* front = nullptr;
        for (PopupView* view : popups->NormalQueue())
            if (view->IsShown()) front = view;
        // With no popup shown the remembered one stays, so the same view shown again straight
        // after is not logged twice. If B covers A and then closes, A is logged again.
        if (!front || front == m_front.Get()) return;
        m_front = front;
        Platform::UI::Label* header = front->HeaderLabel();
        // A popup without a header label, or with an empty one, is logged by its object's name
        // alone.
        const std::string title = header ? header->GetText() : std::string();
        Platform::Log::Info("Popup " + front->GetGameObject().GetName() + " shown" + (title.empty() ? std::string() : ": \"" + title + "\""));
    }

    // Each service is looked up on its own, so one that is already gone does not keep the other
    // listener from being removed.
    void ProgramLog::StopListening()
    {
        if (auto* texts = GlobalDirector::FindService<LocalisationService>()) texts->OnLanguageChanged.Remove(this, &ProgramLog::OnLanguageChanged);
        if (auto* connection = GlobalDirector::FindService<ConnectionService>())
            connection->OnConnectionEstablished.Remove(this, &ProgramLog::OnConnectionEstablished);
    }

    // The listeners go first, since the services would otherwise call into a destroyed component.
    // As the component shares the director's object, its end also marks the director's.
    void ProgramLog::OnDestroy()
    {
        StopListening();
        Platform::Log::Info("GlobalDirector disposed");
    }

    // Adds only a log line. The base class does the actual start, so the call to it has to stay.
    void AppSplashDirector::StartInitialisedState()
    {
        Platform::Log::Info("Splash scene ready: playing the splash");
        OverlaySplashLocalDirector::StartInitialisedState();
    }

    // Has to run before the first scene is loaded or the first popup is asked for, as both are
    // found by the names given here.
    void AppScenes::Register()
    {
        // The popups the overlay queues, by id.
        PopupView::RegisterTemplate();
        PopupYesNoView::RegisterTemplate();
        PopupPrivacyNoticeView::RegisterTemplate();
        PopupAccountClashView::RegisterTemplate();
        PopupConnecting::RegisterTemplate();
        FadeTransitionView::RegisterTemplate();
        // The game's start-up popups.
        PopupStartup::RegisterTemplate();
        // The same view class is registered a second time under the game's own id, so the two ids
        // share a layout.
        PopupConnecting::RegisterTemplate(PopupIdentifiers::k_gameConnecting);
        // The game's general popups, in the framework's layouts until the game's own views exist.
        PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
        PopupView::RegisterTemplate(PopupIdentifiers::k_gameUpdatedForced);
        PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestion);
        PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameUpdateSuggested);
        // The rating prompt: rate, later, never.
        Platform::Resources::RegisterTemplate(std::string(PopupService::k_popupTemplatesPath) + PopupIdentifiers::k_gameRate, [](Platform::GameObject& root) {
            // The choices passed here name the buttons, and the SetButtonText calls below find
            // them by the same constants. A new choice needs an entry in both places.
            auto* view = PopupMultiChoiceView::BuildTemplate(root, {RatingService::k_choiceRate, RatingService::k_choiceLater, RatingService::k_choiceNever});
            view->SetHeaderText(LocalisationExtension::LocaliseGame(k_textRateHeader));
            view->SetBodyText(LocalisationExtension::LocaliseGame(k_textRateBody));
            view->SetButtonText(RatingService::k_choiceRate, LocalisationExtension::LocaliseGame(k_textRateButton));
            view->SetButtonText(RatingService::k_choiceLater, LocalisationExtension::LocaliseGame(k_textRateLaterButton));
            view->SetButtonText(RatingService::k_choiceNever, LocalisationExtension::LocaliseGame(k_textRateNeverButton));
        });
        // The inbox's invitations and news of a game, with the game's icon.
        PopupGameInviteView::RegisterTemplate(PopupIdentifiers::k_popupGameInvite);
        PopupGameInviteView::RegisterTemplate(PopupIdentifiers::k_popupGameNews);
        // The director and its log are put on one object and so live and end together. ProgramLog
        // reaches the director through GlobalDirector::GetInstance, not through the object.
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath, [](Platform::GameObject& root) {
            root.AddComponent<GameGlobalDirector>();
            root.AddComponent<ProgramLog>();
#ifdef MURRO_DEBUG_PANEL
            root.AddComponent<DebugPanelHost>();
#endif
        });
        // The scenery is built first because the director needs the animator it returns.
        Platform::SceneManager::RegisterScene(k_splash, [](Platform::Scene&) {
            Platform::Animator* animator = Scenery::BuildSplash();
            Platform::GameObject::Create("SplashDirector")->AddComponent<AppSplashDirector>()->SetAnimator(animator);
        });
        // The cover has two roles: it carries the LoadingView and is also the object the start-up
        // director is given as its loading object.
        Platform::SceneManager::RegisterScene(SceneIdentifiers::k_startup, [](Platform::Scene&) {
            Platform::GameObject* cover = Scenery::BuildStartup();
            cover->AddComponent<LoadingView>();
            Platform::GameObject::Create("StartupDirector")->AddComponent<GameStartupLocalDirector>()->SetLoadingObject(cover);
        });
        MainMenuScenery::RegisterScene();
        OverlayScene::Register();
        // Where the park's rules send the player.
        EnclosureLocalDirector::RegisterScene();
        DrillLocalDirector::RegisterScene();
        CeremonyLocalDirector::RegisterScene();
        FindLocalDirector::RegisterScene();
        TagLocalDirector::RegisterScene();
        ProtectLocalDirector::RegisterScene();
        MurroLocalDirector::RegisterScene();
        ShopLocalDirector::RegisterScene();
        PettingLocalDirector::RegisterScene();
        // Opened on top of the park map.
        BiomeLocalDirector::RegisterScene();
        CollectionLocalDirector::RegisterScene();
        BannerShopLocalDirector::RegisterScene();
        SettingsLocalDirector::RegisterScene();
#ifdef MURRO_DEBUG_PANEL
        // Compiled under the same switch as the panel's include and its host component on the
        // director's object; the three belong together.
        DebugPanel::RegisterScenes();
#endif
    }
}
