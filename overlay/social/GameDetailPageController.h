#pragma once

#include "overlay/core/ui/PageController.h"

#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class GameData;
    class GameDetailPageView;
    class MetricsService;

    // The game detail page (page type 10): one game's card and description,
    // with the button to its store page, except for the running game.
    class GameDetailPageController : public PageController
    {
    public:
        GameDetailPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        // Data that is not a game is refused with an error; the page keeps its game.
        void SetPageData(const PageData& data) override;
        // The Amazon address on an Amazon device, else the Google address.
        static const std::string& GetStoreURL(const GameData& gameData);
        void OnStorePressed(std::shared_ptr<const GameData> gameData);

        const std::shared_ptr<const GameData>& GetGameData() const { return m_gameData; }

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void OnBackButtonPressed() override;
        void OnDispose() override;

    private:
        Platform::Handle<GameDetailPageView> m_gameDetailPageView;
        MetricsService* m_metricsService = nullptr;
        std::shared_ptr<const GameData> m_gameData;
    };
}
