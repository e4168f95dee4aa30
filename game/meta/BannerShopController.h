#pragma once

#include "overlay/core/ui/SceneFSMController.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class BannerData;
    class BannerService;
    class BannerShopItemView;
    class BannerShopView;
    class GameProgressService;
    class GameTransactionService;

    // The banner shop's controller, for the one pole it was opened for.
    // "Intro" makes the cells one a frame, in the banners' order: the
    // banner the pole flies "Select", other owned or free ones "Unlock",
    // the rest "Lock"; "Idle" hears the cells. An owned or free banner goes
    // on the pole at once and the shop closes; any other is bought through
    // the game's spending flow, after which it is owned and on the pole and
    // the shop stays open. Main thread only.
    class BannerShopController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_bannerTemplatePath = "Prefabs/UI/BannerItem";
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_triggerIdle = "Idle";
        static constexpr const char* k_triggerLock = "Lock";
        static constexpr const char* k_triggerUnlock = "Unlock";
        static constexpr const char* k_triggerSelect = "Select";
        static constexpr const char* k_eventBannerBought = "banner_bought";

        BannerShopController(CoreFramework::LocalDirector* localDirector, BannerShopView* view);
        ~BannerShopController() override;

        void OnBannerRequested(BannerShopItemView* item);

        // What the tests read.
        bool InState(const char* state);
        BannerShopItemView* CurrentBanner() const { return m_currentBanner.Get(); }
        const std::string& BannerID() const { return m_bannerID; }
        const std::string& BannerItemID() const { return m_bannerItemID; }
        bool IsCreatingBanners() const { return m_creating; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void OnEnterIntro();
        void OnEnterIdle();
        void OnExitIdle();
        Platform::Routine StaggerCreateBanners();
        // Not bought when it was owned already and its payment went back.
        void OnBannerPaid(BannerShopItemView* item, bool bought);
        // A payment answered after the shop has gone: the banner is still the player's.
        static void KeepPaidBanner(const BannerData& bannerData);
        // True (and the payment deposited back) when the banner is owned already.
        static bool RefundIfOwned(const BannerData& bannerData);

        Platform::Handle<BannerShopView> m_view;
        BannerService* m_bannerService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        Platform::RoutineHandle m_routine;
        bool m_creating = false;
        bool m_idleSubscribed = false;
        // A purchase question is waiting for its answer.
        bool m_asking = false;
        Platform::Handle<BannerShopItemView> m_currentBanner;
        std::string m_bannerID;
        std::string m_bannerItemID;
    };
}
