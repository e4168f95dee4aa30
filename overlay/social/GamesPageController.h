/*
 * Declares the link between the catalogue loader and the games view, with the state that guards
 * late callbacks and a double first drawing.
 */
#pragma once

#include "overlay/core/ui/PageController.h"

#include <memory>

namespace DazudodarUvevoro
{
    class GameData;
    class GameDataLoader;
    class GamesPageView;

    // The games page (page type 1): the visible games of the catalogue, each
    // opening its game detail page.
    class GamesPageController : public PageController
    {
    public:
        GamesPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        void InitialiseGames();
        void OnGameSelected(std::shared_ptr<const GameData> gameData);

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void OnDispose() override;

    private:
        GameDataLoader* m_gameLoader = nullptr;
        Platform::Handle<GamesPageView> m_gamesPageView;
        // True until the first refresh, which clears it instead of drawing the cards a second
        // time.
        bool m_firstInitialisation = true;
        // The only owner; callbacks hold weak copies, which expire on disposal.
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
