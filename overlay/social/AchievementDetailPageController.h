#pragma once

#include "overlay/core/ui/PageController.h"
#include "overlay/social/AchievementService.h"

#include <memory>

namespace DazudodarUvevoro
{
    class AchievementDetailPageView;
    class GameData;

    // The achievement detail page (page type 11): one achievement and the
    // card of its game, which opens that game's detail page.
    class AchievementDetailPageController : public PageController
    {
    public:
        AchievementDetailPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        // Data that is not an achievement is refused with an error; the page keeps its achievement.
        void SetPageData(const PageData& data) override;
        void OnGameSelected(std::shared_ptr<const GameData> gameData);

        const AchievementModelPtr& GetAchievementModel() const { return m_achievementModel; }

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void OnBackButtonPressed() override;
        void OnDispose() override;

    private:
        Platform::Handle<AchievementDetailPageView> m_achievementDetailPageView;
        AchievementModelPtr m_achievementModel;
    };
}
