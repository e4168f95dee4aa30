#pragma once

#include "framework/data/BankService.h"
#include "overlay/core/ui/PageController.h"
#include "overlay/social/AchievementService.h"

#include <cstdint>
#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class AchievementsPageView;
    class GlobalBankService;

    // The achievements page (page type 3): the shown achievements, read
    // again from the stored progress at every showing, and the points panel
    // that converts "AP" into "credits" through the cross-game bank.
    //
    // The page opens once the stored progress has been applied; while it
    // has not, the page runs a refresh of its own (the one at start-up may
    // have failed, and nothing else would end the wait).
    class AchievementsPageController : public PageController
    {
    public:
        AchievementsPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        void OnAchievementSelected(AchievementModelPtr model);
        // Asks for the rate, the player's confirmation, then the conversion,
        // behind the loading cover; the result in a popup.
        void OnAchievementPointsConverted(int32_t amount);
        void OnAchievementPointsChanged(const std::string& currencyID, CoreFramework::BankService::Balance balance);
        void OnAchievementsUpdated(const AchievementModels& models);

        bool IsRefreshRequested() const { return m_refreshRequest; }

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void StartIdlingState() override;
        void UpdateIdlingState() override;
        void EndIdlingState() override;
        void OnDispose() override;

    private:
        void Redraw(Platform::Action callback);
        void EndConversion();

        Platform::Handle<AchievementsPageView> m_achievementsPageView;
        AchievementService* m_achievementService = nullptr;
        CoreFramework::BankService* m_bankService = nullptr;
        GlobalBankService* m_globalBankService = nullptr;
        bool m_refreshRequest = false;
        // Waits, while the page initialises, for the end of a refresh.
        Platform::Action m_waitForUpdate;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
