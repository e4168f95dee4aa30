/*
 * Offers the player one random game out of the catalogue's cross-promoted ones. Awake hides the
 * object and waits for the global director; OnDirectorReady then asks for the profile, and the
 * answer filters the games, picks one and shows the card. Each early return on that path leaves
 * the card hidden.
 */
#include "overlay/social/CrossPromoView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/GameItem.h"
#include "overlay/social/ProfileService.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void CrossPromoView::Awake()
    {
        // The card is built before this component: its game card is among its children.
        if (!m_gameItem) m_gameItem = GetGameObject().GetComponentInChildren<GameItem>(true);
        GetGameObject().SetActive(false);
        if (GameItem* item = m_gameItem.Get()) item->OnSelected.Add(this, &CrossPromoView::OnGameSelected);
        // The callback gets a handle and not a bare pointer, because the scene may destroy the
        // card before the director is ready; Get then gives null.
        Platform::Handle<CrossPromoView> self(this);
        GlobalDirector::CallWhenReady([self] {
            if (CrossPromoView* view = self.Get()) view->OnDirectorReady();
        });
    }

    void CrossPromoView::OnDestroy()
    {
        if (GameItem* item = m_gameItem.Get()) item->OnSelected.Remove(this, &CrossPromoView::OnGameSelected);
    }

    void CrossPromoView::OnDirectorReady()
    {
        m_profileService = GlobalDirector::Service<ProfileService>();
        if (!m_profileService) return;
        Platform::Handle<CrossPromoView> self(this);
        m_profileService->RetrieveAccountInfo([self](const ProfilePtr& profile) {
            CrossPromoView* view = self.Get();
            if (!view || !profile) return;
            auto* metadata = GlobalDirector::Service<MetadataService>();
            auto* loader = metadata ? dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>()) : nullptr;
            // Whatever the catalogue holds by now; not loaded, the card stays hidden.
            if (!loader || !loader->OnDataLoaded.IsTriggered()) return;
            std::vector<std::shared_ptr<GameData>> games = loader->GetCrossPromoGames();
            // The vector is this callback's own, so erasing from it leaves the loader's list as it
            // is.
            std::erase_if(games, [&](const std::shared_ptr<GameData>& game) { return profile->IsPlaying(game->m_id); });
            if (games.empty()) return;
            // The pick is used as an index, so this relies on Range leaving out its upper bound:
            // three games must give 0, 1 or 2. The empty list has been turned away above.
            const auto pick = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(games.size())));
            view->GetGameObject().SetActive(true);
            if (GameItem* item = view->m_gameItem.Get()) item->Initialise(std::shared_ptr<const GameData>(games[pick]));
        });
    }

    void CrossPromoView::OnGameSelected(std::shared_ptr<const GameData> gameData)
    {
        if (gameData) OverlayLocalDirector::ShowOverlay(PageType::GameDetail, gameData);
    }
}
