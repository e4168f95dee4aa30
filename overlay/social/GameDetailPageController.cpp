/*
 * Feeds one game to the detail page and turns a press on its card into a visit to the store page.
 * SetPageData stores the game, a refresh hands it to the view, and a press comes back through the
 * view's OnStorePressed event, subscribed at initialisation and removed on disposal. The refresh
 * and the press apply the same two conditions, a store address and a game other than the running
 * one, so the hidden button and the ignored press agree.
 */
#include "overlay/social/GameDetailPageController.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDetailPageView.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/StoreLink.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    GameDetailPageController::GameDetailPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_gameDetailPageView(dynamic_cast<GameDetailPageView*>(pageView))
    {
    }

    void GameDetailPageController::OnDispose()
    {
        if (GameDetailPageView* view = m_gameDetailPageView.Get()) view->OnStorePressed.Remove(this, &GameDetailPageController::OnStorePressed);
        PageController::OnDispose();
    }

    void GameDetailPageController::SetPageData(const PageData& data)
    {
        // Empty data is no error: the page keeps the game it had.
        if (!data.has_value()) return;
        // any_cast matches the exact stored type only, so the pointer to const and the pointer to
        // mutable are tried in turn; a null pointer of either type ends in the error.
        if (const auto* game = std::any_cast<std::shared_ptr<const GameData>>(&data); game && *game) m_gameData = *game;
        else if (const auto* mutableGame = std::any_cast<std::shared_ptr<GameData>>(&data); mutableGame && *mutableGame) m_gameData = *mutableGame;
        else Platform::Log::Error("The data passed should be GameData.");
    }

    const std::string& GameDetailPageController::GetStoreURL(const GameData& gameData) { return gameData.GetStoreURL(); }

    void GameDetailPageController::InitialiseInternal(Platform::Action callback)
    {
        m_metricsService = CoreFramework::GlobalDirector::Service<MetricsService>();
        if (GameDetailPageView* view = m_gameDetailPageView.Get()) view->OnStorePressed.Add(this, &GameDetailPageController::OnStorePressed);
        callback();
    }

    void GameDetailPageController::RefreshInternal(Platform::Action callback)
    {
        GameDetailPageView* view = m_gameDetailPageView.Get();
        if (view && m_gameData)
        {
            view->ShowGame(m_gameData);
            const GameSettings* settings = GameSettings::Instance();
            // Without settings no game counts as running, and the button depends on the address
            // alone.
            const bool running = settings && m_gameData->m_id == settings->m_gameID;
            view->SetStoreButtonVisible(!GetStoreURL(*m_gameData).empty() && !running);
        }
        // Also called when there is no view or game, so the refresh still completes.
        callback();
    }

    void GameDetailPageController::OnStorePressed(std::shared_ptr<const GameData> gameData)
    {
        if (!gameData || GetStoreURL(*gameData).empty()) return;
        // The running game has no store button: its card only plays the sound.
        const GameSettings* settings = GameSettings::Instance();
        if (settings && gameData->m_id == settings->m_gameID) return;
        StoreLink::Open(*gameData, m_metricsService);
    }

    void GameDetailPageController::OnBackButtonPressed()
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::Games);
    }
}
