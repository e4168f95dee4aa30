#pragma once

#include "overlay/core/ui/PageView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class GameData;
    class GameItem;

    // The games page: one card per game, made from the card template under the holder.
    class GamesPageView : public PageView
    {
    public:
        PLATFORM_TYPE(GamesPageView, "DazudodarUvevoro.GamesPageView")

        Platform::Event<std::shared_ptr<const GameData>> OnGameSelected;

        // Every card goes; one new card per game, in order, named after the game id.
        void RefreshGames(const std::vector<std::shared_ptr<GameData>>& gameList);
        void OnGamePressed(std::shared_ptr<const GameData> gameData);

        void SetHolder(Platform::GameObject* holder) { m_gamesHolder = holder; }
        void SetItemTemplate(std::string path) { m_itemTemplate = std::move(path); }
        std::vector<GameItem*> Items() const;

    private:
        Platform::Handle<Platform::GameObject> m_gamesHolder;
        std::string m_itemTemplate;
        std::vector<Platform::Handle<GameItem>> m_gameItems;
    };
}
