/*
 * Fills the games page from the catalogue and opens the detail page of the game chosen.
 * Initialisation subscribes to the view and waits for the catalogue before it draws the cards and
 * reports completion. Later refreshes draw the cards again, and the chosen game travels to the
 * detail page as its page data.
 */
#include "overlay/social/GamesPageController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/GamesPageView.h"

namespace DazudodarUvevoro
{
    GamesPageController::GamesPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_gamesPageView(dynamic_cast<GamesPageView*>(pageView))
    {
    }

    void GamesPageController::OnDispose()
    {
        if (GamesPageView* view = m_gamesPageView.Get()) view->OnGameSelected.Remove(this, &GamesPageController::OnGameSelected);
        // Makes a catalogue callback still waiting return early, without drawing cards or
        // reporting completion.
        m_alive.reset();
        PageController::OnDispose();
    }

    void GamesPageController::InitialiseInternal(Platform::Action callback)
    {
        if (GamesPageView* view = m_gamesPageView.Get()) view->OnGameSelected.Add(this, &GamesPageController::OnGameSelected);
        if (auto* metadata = CoreFramework::GlobalDirector::Service<CoreFramework::MetadataService>())
            m_gameLoader = dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>());
        if (!m_gameLoader)
        {
            // Without a loader there is nothing to wait for, so initialisation completes at once
            // with no cards.
            callback();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_gameLoader->OnDataLoaded.CallWhenTriggered([this, alive, callback] {
            if (alive.expired()) return;
            InitialiseGames();
            callback();
        });
    }

    void GamesPageController::RefreshInternal(Platform::Action callback)
    {
        // The cards drawn at initialisation are the first showing's.
        if (m_firstInitialisation) m_firstInitialisation = false;
        else InitialiseGames();
        callback();
    }

    void GamesPageController::InitialiseGames()
    {
        // The list is asked for at each call and not kept, so a redraw follows the loader's
        // current answer.
        if (GamesPageView* view = m_gamesPageView.Get(); view && m_gameLoader) view->RefreshGames(m_gameLoader->GetVisibleGames());
    }

    void GamesPageController::OnGameSelected(std::shared_ptr<const GameData> gameData)
    {
        // Sent as a pointer to const, one of the two types the detail page accepts.
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::GameDetail, gameData);
    }
}
