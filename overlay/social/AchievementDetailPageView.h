#pragma once

#include "overlay/core/ui/PageView.h"
#include "overlay/social/AchievementService.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>

namespace DazudodarUvevoro
{
    class AchievementItemView;
    class GameData;
    class GameDataLoader;
    class GameItem;

    // One achievement shown as its list item, with the card of the game it belongs to.
    class AchievementDetailPageView : public PageView
    {
    public:
        PLATFORM_TYPE(AchievementDetailPageView, "DazudodarUvevoro.AchievementDetailPageView")

        Platform::Event<std::shared_ptr<const GameData>> OnGameSelected;

        // The item; once the catalogue has loaded, the card of the achievement's
        // game (a game the catalogue lacks leaves the card as it was).
        void RefreshView(AchievementModelPtr model);
        void OnGamePressed(std::shared_ptr<const GameData> gameData);
        void OnDataLoaded();

        void SetParts(AchievementItemView* itemView, GameItem* gameItem);
        AchievementItemView* Item() const { return m_achievementItemView.Get(); }
        GameItem* Game() const { return m_gameItem.Get(); }

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<AchievementItemView> m_achievementItemView;
        Platform::Handle<GameItem> m_gameItem;
        AchievementModelPtr m_achievementModel;
        GameDataLoader* m_gameDataLoader = nullptr;
        bool m_lookedUp = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
