#pragma once

#include "framework/core/LocalDirector.h"
#include "framework/core/ServiceSupplier.h"
#include "overlay/core/ui/SceneFSMController.h"
#include "overlay/social/AttributionService.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupView;
}

namespace Murro
{
    class BannerService;
    class BannerView;
    class CameraController;
    class CashierController;
    class FlagController;
    class HiveController;
    class ParadeController;
    class PettingAreaController;
    class VehicleController;
    class ZanyController;
    class MainSceneView;
    class VisitorService;

    // The park map ("MainMenu"): it sets up the park's objects and crowd,
    // pans to the entrance, and each time it becomes idle runs the welcome
    // chain (the game-start dialogue, the retention gift, the hive, the
    // daily reward, the player's messages and, once the tutorial is over,
    // the collection quest, referral rewards, the challenge, the teasers and
    // the ranking story), one step after another, each waiting for the one
    // before to call back. Leaving idle stops the chain. From here the
    // player opens the enclosure list, the album and the banner shop on top
    // of the map, the statistics, or leaves the game.
    //
    // A welcome step whose service is not registered calls back at once.
    // Main thread only.
    class MainSceneController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateParade = "Parade";
        static constexpr const char* k_stateSubmenu = "Submenu";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIntro = "Intro";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionParade = "Parade";
        static constexpr const char* k_actionSubmenu = "Submenu";
        static constexpr const char* k_screenName = "MainMenu";
        static constexpr const char* k_retentionRewardBody = "NotificationRetentionReward";
        static constexpr const char* k_eventRetentionOffer = "retentionOffer";
        static constexpr const char* k_paramDays = "days";
        static constexpr const char* k_whatsNewPopup = "TeaserWhatsNew";
        static constexpr const char* k_paradeDonePopup = "ParadeDone";
        static constexpr const char* k_teaserMythical = "TeaserMythical";
        static constexpr const char* k_teaserTiny = "TeaserTiny";
        static constexpr const char* k_starterPack = "StarterPack";
        static constexpr float k_introDuration = 1.5f;
        static constexpr float k_bannerFocusTime = 0.5f;
        static constexpr float k_featureFocusTime = 1.0f;
        static constexpr float k_paradeCelebration = 20.0f;

        // True until the first start of the map in this run.
        static inline bool s_firstOpen = true;

        MainSceneController(CoreFramework::LocalDirector* localDirector, MainSceneView* view, std::shared_ptr<CameraController> cameraController);
        ~MainSceneController() override;

        // Pans to the entrance over 1.5 s and plays the intro (also the start-up calls it).
        void PlayIntro();
        void CheckRetentionOffers(std::function<void()> callback);
        void FocusCameraOnNewFeature();
        void OnExitGameRequested();

        // The view's and the parade's requests.
        void OnStatsRequested();
        void OnBiomeRequested();
        void OnVehicleRequested(const std::string& vehicleID);
        void OnWhatsNewRequested();
        void OnCollectionRequested();
        void OnBannerSelected(BannerView* bannerView, const std::string& bannerItemID);
        void OnParadeStarted();
        void OnParadeFinished();
        void OnSceneActive(const std::string& sceneName);
        void OnRewardReceived(const DazudodarUvevoro::AttributionService::Dictionary& data);

        int PlayedIntros() const { return m_playedIntros; }
        bool JumpsToEnclosure() const { return m_jumpToEnclosure; }
        bool IsChainRunning() const;
        // How many welcome chains were started, and how many ran to their end (tests, the log).
        int ChainsStarted() const { return m_chainsStarted; }
        int ChainsEnded() const { return m_chainsEnded; }
        const std::string& SubmenuScene() const { return m_submenuScene; }
        CameraController* GetCameraController() const { return m_cameraController.get(); }
        // The park's buildings and people, built when the map initialises.
        CashierController* GetCashierController() const { return m_cashierController.get(); }
        HiveController* GetHiveController() const { return m_hiveController.get(); }
        ParadeController* GetParadeController() const { return m_paradeController.get(); }
        PettingAreaController* GetPettingAreaController() const { return m_pettingAreaController.get(); }
        ZanyController* GetZanyController() const { return m_zanyController.get(); }
        const std::vector<std::shared_ptr<FlagController>>& Flags() const { return m_flags; }
        const std::vector<std::shared_ptr<VehicleController>>& Vehicles() const { return m_vehicles; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        friend struct MainSceneWelcome;

        void EnterStateInit();
        void EnterStateIdle();
        void ExitStateIdle();
        void EnterStateParade();
        void ExitStateParade();
        void EnterStateSubmenu();
        void ExitStateSubmenu();
        void SubscribeRequests(bool subscribe);
        void OnPopupDismissed();
        void ContinueAfterGameStart(bool displayed);
        void OnEntrancePopupsDone();
        void StopChain();
        void BuildBuildings(const std::vector<std::string>& unlocked);
        void DisposeBuildings();

        Platform::Handle<MainSceneView> m_view;
        std::shared_ptr<CameraController> m_cameraController;
        std::unique_ptr<ZanyController> m_zanyController;
        std::shared_ptr<HiveController> m_hiveController;
        std::shared_ptr<ParadeController> m_paradeController;
        std::shared_ptr<CashierController> m_cashierController;
        std::shared_ptr<PettingAreaController> m_pettingAreaController;
        std::vector<std::shared_ptr<FlagController>> m_flags;
        std::vector<std::shared_ptr<VehicleController>> m_vehicles;
        Platform::RoutineHandle m_chain;
        std::string m_submenuScene;
        bool m_jumpToEnclosure = false;
        bool m_applicationQuit = false;
        bool m_canContinue = true;
        bool m_listeningForRewards = false;
        int m_playedIntros = 0;
        int m_chainsStarted = 0;
        int m_chainsEnded = 0;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
        // One per visit of the idle state: what a visit started answers only while it lasts.
        std::shared_ptr<int> m_idleVisit;
    };
}
