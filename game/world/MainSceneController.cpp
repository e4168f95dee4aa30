/*
 * Runs the park map as a state machine with init, idle, parade and submenu states. OnConstructed
 * prepares the screen and registers the state callbacks, and the init state then builds
 * controllers for the flags, buildings and vehicles whose views exist. Requests from the idle map
 * either queue a popup or store a scene name in m_submenuScene and fire the submenu action, whose
 * enter callback loads that scene; the map goes idle again when the main menu scene becomes
 * active. Listeners are added and removed by hand, so what a state adds on entry it must take off
 * on exit, and OnDispose repeats the removals because it can come in any state. Services are
 * looked up where they are used and may be absent, in which case that step is skipped.
 */
#include "game/world/MainSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/RandomUtils.h"
#include "game/activities/FindLocalDirector.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ChallengeItemView.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalService.h"
#include "game/model/BannerService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/PettingService.h"
#include "game/model/VehicleService.h"
#include "game/meta/BannerShopLocalDirector.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/MainLocalDirector.h"
#include "game/world/MainSceneView.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/park/EnvironmentView.h"
#include "framework/data/MetadataService.h"
#include "game/activities/petting/PettingAreaController.h"
#include "game/model/VehicleData.h"
#include "game/world/characters/TappableView.h"
#include "game/world/park/BuildingFactory.h"
#include "game/world/park/CashierController.h"
#include "game/world/park/FlagController.h"
#include "game/world/park/HiveController.h"
#include "game/world/park/HiveView.h"
#include "game/world/park/ParadeController.h"
#include "game/world/park/UnlockableView.h"
#include "game/world/park/VehicleController.h"
#include "game/world/park/VehicleFactory.h"
#include "game/world/park/ZanyController.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AdService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::GlobalDirector;

    // The view goes to the base class as well as to m_view. Both it and the camera controller may
    // be null, so the methods below test them before use.
    MainSceneController::MainSceneController(CoreFramework::LocalDirector* localDirector, MainSceneView* view,
                                             std::shared_ptr<CameraController> cameraController)
        : SceneFSMController(localDirector, view, ""), m_view(view), m_cameraController(std::move(cameraController))
    {
    }

    // Defined here because destroying an owned controller needs its complete type, which the
    // includes above supply. It takes off no listener and disposes no building; OnDispose has to
    // run for that.
    MainSceneController::~MainSceneController() = default;

    // The cover goes up first, so the rest of the set-up happens behind it. The state machine is
    // started last, once the callbacks, camera bounds and visitors are in place.
    void MainSceneController::OnConstructed()
    {
        MainSceneView* view = m_view.Get();
        m_canContinue = true;
        m_submenuScene.clear();
        if (view) view->ShowCover(true);
        if (auto* metrics = GlobalDirector::FindService<MetricsService>()) metrics->ChangeScreen(k_screenName, k_screenName);

        // Offers only once the tutorial is over: the starter pack while it
        // runs, else the invitation on every other visit or so.
        if (view) view->ShowNoOffer();
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        auto* progress = GlobalDirector::FindService<GameProgressService>();
        if (tutorial && tutorial->IsTutorialComplete())
        {
            // While both flags are clear the starter pack wins and no random draw is made.
            // Otherwise, or without a progress service, the invitation has an even chance.
            // ShowNoOffer ran just before, so at most one offer is asked for per visit, and none
            // while the tutorial is unfinished.
            if (progress && !progress->m_starterPack && !progress->m_starterPackExpired)
            {
                if (view) view->ShowStarterPack();
            }
            else if (CoreFramework::RandomUtils::IsRandomSuccess(0.5f))
            {
                if (view) view->ShowInvite();
            }
            // Petting is initialised from here only after the tutorial, whichever offer was chosen
            // above.
            if (auto* petting = GlobalDirector::FindService<PettingService>()) petting->Initialise();
        }
        if (auto* audio = GlobalDirector::FindService<AudioService>()) audio->PlayMusicFadeCross(AudioIdentifiers::k_musicMenu);

        EnvironmentView* environment = view ? view->GetEnvironmentView() : nullptr;
        // Without a layer of camera bounds the camera has no limits.
        Platform::Bounds bounds;
        if (environment && m_cameraController && environment->TryGetCameraBounds(bounds)) m_cameraController->SetScreenBounds(bounds);
        if (environment)
            if (auto* settings = GlobalDirector::FindService<PlayerSettingsService>()) environment->ShowDecorations(settings->GraphicsHigh());
        // The number passed is that of the built categories, whereas the flags and buildings of
        // the init state follow the unlocked ones.
        if (auto* visitors = SceneService<VisitorService>())
            if (auto* categories = GlobalDirector::FindService<CategoryService>())
                visitors->SpawnVisitors(static_cast<int>(categories->GetBuiltCategories().size()), k_screenName, 1);

        // All four states are registered before the first action is executed; a state entered
        // without its callback would skip its work. Init and submenu, like the others, get no
        // update callback, and init has no exit callback since its buildings live until OnDispose.
        m_fsm.RegisterStateCallback(k_stateInit, [this] { EnterStateInit(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateParade, [this] { EnterStateParade(); }, nullptr, [this] { ExitStateParade(); });
        m_fsm.RegisterStateCallback(k_stateSubmenu, [this] { EnterStateSubmenu(); }, nullptr, [this] { ExitStateSubmenu(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Undoes the work of whichever state is current without relying on its exit callback. Some
    // removals therefore repeat those of ExitStateIdle or ExitStateSubmenu, and removing them
    // twice is expected.
    void MainSceneController::OnDispose()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &MainSceneController::OnExitGameRequested));
        StopChain();
        DisposeBuildings();
        if (auto* scenes = GlobalDirector::FindService<CoreFramework::SceneService>()) scenes->OnSceneActive.Remove(this, &MainSceneController::OnSceneActive);
        if (auto* attribution = GlobalDirector::FindService<AttributionService>(); attribution && m_listeningForRewards)
            attribution->StopListeningForRewards(Platform::Delegate<const AttributionService::Dictionary&>::Bind(this, &MainSceneController::OnRewardReceived));
        m_listeningForRewards = false;
        SubscribeRequests(false);
        // Replacing the token releases the old one, so weak pointers taken from it expire. The
        // exit question can outlive this controller, and its callback tests such a pointer before
        // touching any member.
        m_alive = std::make_shared<int>(0);
        SceneFSMController::OnDispose();
    }

    // Counts itself first, so that EnterStateInit doesn't play the intro a second time. Without an
    // entrance or a camera the pan is skipped, but the intro action is still executed, so the
    // state machine moves on without waiting for the camera.
    void MainSceneController::PlayIntro()
    {
        ++m_playedIntros;
        Platform::Log::Info("Park map: panning to the entrance");
        MainSceneView* view = m_view.Get();
        if (Platform::Transform* entrance = view ? view->Entrance() : nullptr; entrance && m_cameraController)
            m_cameraController->FocusOnTarget(entrance->Position(), k_introDuration);
        m_fsm.ExecuteAction(k_actionIntro);
    }

    // --- Init ---

    void MainSceneController::EnterStateInit()
    {
        MainSceneView* view = m_view.Get();
        auto* categories = GlobalDirector::FindService<CategoryService>();
        // Without a category service the list is empty: no flags are shown, the cashier stays
        // hidden and the parade guy stays away.
        const std::vector<std::string> unlocked = categories ? categories->GetUnlockedCategories() : std::vector<std::string>();
        if (view)
        {
            for (const std::string& categoryID : unlocked) view->ShowFlag(categoryID);
            // The cashier needs a second enclosure: one unlocked gives false, two give true.
            view->ShowCashier(unlocked.size() > 1);
            BuildBuildings(unlocked);
            // The parade guy comes once a day to a park of three enclosures.
            auto* progress = GlobalDirector::FindService<GameProgressService>();
            const Platform::DateTime lastParade = progress ? progress->m_lastParade : Platform::DateTime::MinValue();
            // A full 24 hours must have passed, not just midnight: after a parade at 10:00 on
            // Monday he is back from 10:00 on Tuesday, if at least three enclosures are unlocked.
            // Without a progress service the last parade counts as the earliest possible date, so
            // only the number of enclosures decides.
            view->ShowParadeGuy(lastParade + Platform::TimeSpan(1, 0, 0, 0) <= Platform::Time::Now() && unlocked.size() > 2);
            // Made directly rather than through the director, unlike the other controllers, which
            // is why DisposeBuildings handles it apart from the rest.
            m_zanyController = std::make_unique<ZanyController>(view->ZanyView());
            if (!FindLocalDirector::s_animalOfTheDay.empty()) view->SetHiddenAnimal(GameUtils::GetAnimalSprite(FindLocalDirector::s_animalOfTheDay));
        }
        if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) ChallengeService::s_canShowChallenge = tutorial->IsPlayerEngaged();
        // Challenges that arrive after this show from the next build of the map.
        if (Platform::GameObject* challenge = view ? view->ChallengeView() : nullptr)
            if (auto* banner = challenge->GetComponent<ChallengeItemView>()) banner->Initialise();
        // The flag is static, so these totals are logged for the first map of a run and not each
        // time the map is built again. It is cleared before the services are looked up, so a
        // missing service doesn't lead to another attempt later.
        if (s_firstOpen)
        {
            s_firstOpen = false;
            if (auto* achievements = GlobalDirector::FindService<AchievementService>())
            {
                if (auto* animals = GlobalDirector::FindService<AnimalService>())
                    achievements->LogEventWithValue(AchievementIdentifiers::k_eventCollect, animals->GetTotalCollectedCount());
                if (categories) achievements->LogEventWithValue(AchievementIdentifiers::k_eventFullHouse, categories->GetFullHouseCounts());
            }
        }
        // The start-up may have played it already, when it had no curtain to lift first.
        if (MainLocalDirector::s_playIntro && m_playedIntros == 0) PlayIntro();
    }

    // Gives each view object found on the map its controller. An object that is missing or lacks
    // the expected component is passed over, so the single controllers may stay null and later
    // code has to test them. Nothing at all is built without the view, the director or the
    // building factory.
    void MainSceneController::BuildBuildings(const std::vector<std::string>& unlocked)
    {
        MainSceneView* view = m_view.Get();
        CoreFramework::LocalDirector* director = m_localDirector.Get();
        auto* buildings = director ? director->GetFactory<BuildingFactory>() : nullptr;
        if (!view || !director || !buildings) return;
        for (const std::string& categoryID : unlocked)
        {
            Platform::GameObject* flag = view->ShowFlag(categoryID);
            // Only controllers that were really created enter m_flags, so the list can be shorter
            // than the list of unlocked categories.
            if (FlagView* flagView = flag ? flag->GetComponent<FlagView>() : nullptr)
                if (auto controller = buildings->CreateFlag(flagView, categoryID)) m_flags.push_back(std::move(controller));
        }
        Platform::GameObject* cashier = view->CashierView();
        if (UnlockableView* cashierView = cashier ? cashier->GetComponent<UnlockableView>() : nullptr)
            m_cashierController = buildings->CreateCashierBuilding(cashierView);
        Platform::GameObject* hive = view->HiveView();
        if (HiveView* hiveView = hive ? hive->GetComponent<HiveView>() : nullptr)
            m_hiveController = CoreFramework::Controller::Create<HiveController>(director, hiveView);
        Platform::GameObject* petting = view->PettingAreaView();
        if (PettingAreaView* pettingView = petting ? petting->GetComponent<PettingAreaView>() : nullptr)
            m_pettingAreaController = CoreFramework::Controller::Create<PettingAreaController>(director, pettingView);
        if (TappableFSMView* paradeView = view->ParadeView())
            m_paradeController = CoreFramework::Controller::Create<ParadeController>(director, paradeView);
        // Each vehicle of the definitions that has its view on the map.
        auto* metadata = GlobalDirector::FindService<CoreFramework::MetadataService>();
        auto* loader = metadata ? metadata->GetLoader<VehicleData>() : nullptr;
        auto* vehicleFactory = director->GetFactory<VehicleFactory>();
        // Returning here is harmless only because the vehicles come last; a building added below
        // this point would be skipped along with them.
        if (!loader || !vehicleFactory) return;
        for (const std::shared_ptr<VehicleData>& vehicle : loader->GetAllItems())
        {
            Platform::GameObject* object = vehicle ? view->GetVehicleView(vehicle->GetId()) : nullptr;
            VehicleView* vehicleView = object ? object->GetComponent<VehicleView>() : nullptr;
            if (!vehicleView) continue;
            if (auto controller = vehicleFactory->CreateVehicle(vehicleView, vehicle))
            {
                // This listener stays from the build until DisposeBuildings, not just while the
                // map is idle. A tap can therefore arrive during a parade, which ExitStateParade
                // allows for.
                controller->OnTapped.Add(this, &MainSceneController::OnVehicleRequested);
                m_vehicles.push_back(std::move(controller));
            }
        }
    }

    // Listeners come off before their controllers are disposed, so no event reaches this object
    // during the teardown. Pointers are reset and lists cleared, which makes a second call do
    // nothing.
    void MainSceneController::DisposeBuildings()
    {
        if (m_zanyController) m_zanyController->Dispose();
        m_zanyController.reset();
        if (m_paradeController)
        {
            m_paradeController->OnParadeStarted.Remove(this, &MainSceneController::OnParadeStarted);
            m_paradeController->OnParadeFinished.Remove(this, &MainSceneController::OnParadeFinished);
        }
        // No null test is needed, as BuildBuildings stores only vehicles that were created. This
        // has to stay ahead of the dispose loop below, which resets the pointers.
        for (const auto& vehicle : m_vehicles) vehicle->OnTapped.Remove(this, &MainSceneController::OnVehicleRequested);
        auto dispose = [](auto& controller) {
            if (controller) controller->Dispose();
            controller.reset();
        };
        dispose(m_hiveController);
        dispose(m_paradeController);
        dispose(m_cashierController);
        dispose(m_pettingAreaController);
        for (auto& flag : m_flags) dispose(flag);
        for (auto& vehicle : m_vehicles) dispose(vehicle);
        m_flags.clear();
        m_vehicles.clear();
    }

    // --- Idle ---

    void MainSceneController::SubscribeRequests(bool subscribe)
    {
        // Every listener is removed first, even when subscribing, so repeated calls with true
        // leave one of each and a tap is answered once. The parade's start is among them, so a
        // parade can begin only from a map that is subscribed. The vehicles' own OnTapped isn't
        // handled here.
        MainSceneView* view = m_view.Get();
        auto* banners = SceneService<BannerService>();
        if (view)
        {
            view->OnStatsRequested.Remove(this, &MainSceneController::OnStatsRequested);
            view->OnBiomeRequested.Remove(this, &MainSceneController::OnBiomeRequested);
            view->OnVehicleRequested.Remove(this, &MainSceneController::OnVehicleRequested);
            view->OnWhatsNewRequested.Remove(this, &MainSceneController::OnWhatsNewRequested);
            view->OnCollectionRequested.Remove(this, &MainSceneController::OnCollectionRequested);
        }
        if (banners) banners->OnBannerSelected.Remove(this, &MainSceneController::OnBannerSelected);
        if (m_paradeController) m_paradeController->OnParadeStarted.Remove(this, &MainSceneController::OnParadeStarted);
        if (!subscribe) return;
        if (m_paradeController) m_paradeController->OnParadeStarted.Add(this, &MainSceneController::OnParadeStarted);
        if (view)
        {
            view->OnStatsRequested.Add(this, &MainSceneController::OnStatsRequested);
            view->OnBiomeRequested.Add(this, &MainSceneController::OnBiomeRequested);
            view->OnVehicleRequested.Add(this, &MainSceneController::OnVehicleRequested);
            view->OnWhatsNewRequested.Add(this, &MainSceneController::OnWhatsNewRequested);
            view->OnCollectionRequested.Add(this, &MainSceneController::OnCollectionRequested);
        }
        if (banners) banners->OnBannerSelected.Add(this, &MainSceneController::OnBannerSelected);
    }

    void MainSceneController::ExitStateIdle()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &MainSceneController::OnExitGameRequested));
        SubscribeRequests(false);
        if (auto* visitors = SceneService<VisitorService>()) visitors->DisableCollectables();
        // The flag keeps the stop call paired with an earlier start; it is cleared below so that
        // OnDispose doesn't stop listening again.
        if (auto* attribution = GlobalDirector::FindService<AttributionService>(); attribution && m_listeningForRewards)
            attribution->StopListeningForRewards(Platform::Delegate<const AttributionService::Dictionary&>::Bind(this, &MainSceneController::OnRewardReceived));
        m_listeningForRewards = false;
        // The chain ends with the idle map that started it: the next idle
        // starts a chain of its own, so no two share one latch.
        StopChain();
    }

    // --- requests of the idle map ---

    void MainSceneController::OnStatsRequested()
    {
        // Queues a popup over the map and executes no action, so the map stays in its current
        // state. The global figures are filled in only if the popup could be queued.
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        if (auto* stats = popups ? popups->QueuePopup<StatsPanelView>(StatsPanelView::k_statsPanel) : nullptr) stats->InitialiseGlobalStats();
    }

    void MainSceneController::OnBiomeRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (m_jumpToEnclosure)
        {
            // A new player goes straight into the first enclosure.
            auto* categories = GlobalDirector::FindService<CategoryService>();
            // The jump goes through VisitCategory and bypasses the submenu state. If there is no
            // category service or no first category, the request falls through to the ordinary
            // biome scene.
            if (auto first = categories ? categories->GetCategory(0) : nullptr)
            {
                categories->VisitCategory(first->m_id);
                return;
            }
        }
        // Must be set before the action, because EnterStateSubmenu loads whatever name is stored
        // here.
        m_submenuScene = SceneIdentifiers::k_biome;
        m_fsm.ExecuteAction(k_actionSubmenu);
    }

    // Serves both the view's event and the vehicles' own taps. A missing vehicle service counts as
    // locked. For a locked "Tiny" the first entry doesn't match, the second queues k_teaserTiny,
    // and confirming it opens the "Tiny" shop pack; the method returns without a submenu even if
    // no popup could be queued. An unlocked "Tiny", or an id not in the list, goes on to the biome
    // request.
    void MainSceneController::OnVehicleRequested(const std::string& vehicleID)
    {
        auto* vehicles = GlobalDirector::FindService<VehicleService>();
        const bool locked = !vehicles || !vehicles->IsUnlocked(vehicleID);
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        for (auto [vehicle, teaser, pack] : {std::tuple{"Stargate", k_teaserMythical, "Mythical"}, std::tuple{"Tiny", k_teaserTiny, "Tiny"}})
        {
            if (vehicleID != vehicle || !locked) continue;
            auto* question = popups ? popups->QueuePopup<CoreFramework::PopupYesNoView>(teaser) : nullptr;
            std::string packID = pack;
            // The callback holds its own copy of the pack's name and doesn't capture this, so it
            // stays valid if the map is gone when the player confirms.
            if (question) question->OnPopupConfirmed.Add([packID] { TopPanelView::ShowShopPack(packID); });
            return;
        }
        // Handed over through a static, and set before the request, since the request may start
        // loading the biome scene.
        BiomeLocalDirector::s_vehicleID = vehicleID;
        OnBiomeRequested();
    }

    void MainSceneController::OnWhatsNewRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>()) popups->QueuePopup(k_whatsNewPopup);
    }

    void MainSceneController::OnCollectionRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        m_submenuScene = SceneIdentifiers::k_collection;
        m_fsm.ExecuteAction(k_actionSubmenu);
    }

    // The shop receives its input through statics, which must all be written before the action
    // loads its scene. All three are overwritten on each selection, so none is left from the
    // banner chosen before. Without a banner view the camera stays put and the banner id is empty,
    // while the item id is still passed on.
    void MainSceneController::OnBannerSelected(BannerView* bannerView, const std::string& bannerItemID)
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (bannerView && m_cameraController)
            m_cameraController->FocusOnTarget(bannerView->GetGameObject().GetTransform().Position(), k_bannerFocusTime);
        BannerShopLocalDirector::s_bannerID = bannerView ? bannerView->GetBannerID() : std::string();
        BannerShopLocalDirector::s_bannerItemID = bannerItemID;
        BannerShopLocalDirector::s_bannerService = SceneService<BannerService>();
        m_submenuScene = SceneIdentifiers::k_bannerShop;
        m_fsm.ExecuteAction(k_actionSubmenu);
    }

    void MainSceneController::OnExitGameRequested()
    {
        // Once quitting has begun, further requests are ignored, so no second question appears
        // while the save is running.
        if (m_applicationQuit) return;
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* question = popups ? popups->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupService::QuestionID) : nullptr;
        if (!question) return;
        question->SetHeaderText("");
        question->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_exitGame));
        std::weak_ptr<int> alive = m_alive;
        question->OnPopupConfirmed.Add([this, alive] {
            // The first test must come first: if the controller is gone, reading m_applicationQuit
            // would touch freed memory. The second covers two questions queued before either was
            // answered, so only the first confirmation saves and quits.
            if (alive.expired() || m_applicationQuit) return;
            m_applicationQuit = true;
            auto* save = GlobalDirector::FindService<CoreFramework::SaveService>();
            if (!save)
            {
                Platform::Application::Quit();
                return;
            }
            // Quitting is left to the save's callback, so that the request is dealt with before
            // the application closes. Without a save service it quits at once, as above.
            save->RequestSaveImmediate([] { Platform::Application::Quit(); });
        });
    }

    void MainSceneController::FocusCameraOnNewFeature()
    {
        auto* petting = GlobalDirector::FindService<PettingService>();
        MainSceneView* view = m_view.Get();
        Platform::Transform* sign = view ? view->PettingSign() : nullptr;
        // Pans only while the petting area is accessible but not yet open; once it is open, or
        // before it can be reached, the camera is left alone.
        if (petting && sign && m_cameraController && !petting->IsOpen() && petting->IsAccessible())
            m_cameraController->FocusOnTarget(sign->Position(), k_featureFocusTime);
    }

    // --- Submenu and Parade ---

    void MainSceneController::EnterStateSubmenu()
    {
        MainSceneView* view = m_view.Get();
        if (Platform::GameObject* holder = view ? view->TutorialHolder() : nullptr) holder->SetActive(false);
        auto* scenes = GlobalDirector::FindService<CoreFramework::SceneService>();
        if (!scenes) return;
        // Removing before adding keeps a single listener. It is in place before the load begins,
        // so an activation raised during the load isn't missed.
        scenes->OnSceneActive.Remove(this, &MainSceneController::OnSceneActive);
        scenes->OnSceneActive.Add(this, &MainSceneController::OnSceneActive);
        scenes->LoadSceneAdditively(m_submenuScene);
    }

    void MainSceneController::ExitStateSubmenu()
    {
        MainSceneView* view = m_view.Get();
        if (Platform::GameObject* holder = view ? view->TutorialHolder() : nullptr) holder->SetActive(true);
        if (auto* scenes = GlobalDirector::FindService<CoreFramework::SceneService>()) scenes->OnSceneActive.Remove(this, &MainSceneController::OnSceneActive);
    }

    void MainSceneController::OnSceneActive(const std::string& sceneName)
    {
        // The submenu's own activation also arrives here and is ignored. Only the main menu
        // becoming active again means that the player is back on the map.
        if (sceneName == SceneIdentifiers::k_mainMenu) m_fsm.ExecuteAction(k_actionIdle);
    }

    // Listened to only while the map's requests are subscribed, so a start signalled from a
    // submenu doesn't change the music or the state.
    void MainSceneController::OnParadeStarted()
    {
        if (auto* audio = GlobalDirector::FindService<AudioService>()) audio->PlayMusicFade(AudioIdentifiers::k_musicParade);
        m_fsm.ExecuteAction(k_actionParade);
    }

    void MainSceneController::EnterStateParade()
    {
        if (m_paradeController)
        {
            m_paradeController->OnParadeFinished.Remove(this, &MainSceneController::OnParadeFinished);
            m_paradeController->OnParadeFinished.Add(this, &MainSceneController::OnParadeFinished);
        }
        if (auto* visitors = SceneService<VisitorService>()) visitors->Celebrate(k_paradeCelebration);
        if (auto* progress = GlobalDirector::FindService<GameProgressService>())
        {
            // The time is taken at the start and a save requested straight away, so a parade cut
            // short still uses up the day's turn in the test of EnterStateInit.
            progress->m_lastParade = Platform::Time::Now();
            progress->RequestSave();
        }
    }

    // Hides the parade guy directly, since EnterStateInit, which decides whether he shows, isn't
    // run again by going back to idle.
    void MainSceneController::OnParadeFinished()
    {
        if (auto* audio = GlobalDirector::FindService<AudioService>()) audio->PlayMusicFade(AudioIdentifiers::k_musicMenu);
        if (MainSceneView* view = m_view.Get()) view->ShowParadeGuy(false);
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void MainSceneController::ExitStateParade()
    {
        // A vehicle tapped during the parade asked for a submenu.
        m_fsm.CancelAction(k_actionSubmenu);
        // Pairs with the listener added in EnterStateParade, while the start listener belongs to
        // SubscribeRequests. The popup below is queued on every exit from this state, not only
        // when OnParadeFinished caused it.
        if (m_paradeController) m_paradeController->OnParadeFinished.Remove(this, &MainSceneController::OnParadeFinished);
        if (auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>()) popups->QueuePopup(k_paradeDonePopup);
    }
}
