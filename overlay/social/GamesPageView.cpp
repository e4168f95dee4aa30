/*
 * Keeps the page's cards in step with a list of games. A refresh discards the old cards and builds
 * new ones from the template, and a press on a card passes through OnGamePressed, which plays the
 * button sound, to the page's listeners.
 */
#include "overlay/social/GamesPageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameItem.h"
#include "platform/engine/GameObject.h"

namespace DazudodarUvevoro
{
    void GamesPageView::RefreshGames(const std::vector<std::shared_ptr<GameData>>& gameList)
    {
        for (const Platform::Handle<GameItem>& item : m_gameItems)
        {
            if (GameItem* card = item.Get())
            {
                // Unsubscribed before its object is destroyed, so the outgoing card can no longer
                // report a press here.
                card->OnSelected.Remove(this, &GamesPageView::OnGamePressed);
                Platform::Object::Destroy(&card->GetGameObject());
            }
        }
        m_gameItems.clear();
        Platform::GameObject* holder = m_gamesHolder.Get();
        // Without a holder the page ends up empty, since the old cards are already gone.
        if (!holder) return;
        for (const std::shared_ptr<GameData>& game : gameList)
        {
            Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(m_itemTemplate, holder, game->m_id);
            GameItem* card = object ? object->GetComponent<GameItem>() : nullptr;
            // A game whose card cannot be made is passed over; the others still get theirs.
            if (!card) continue;
            card->Initialise(std::shared_ptr<const GameData>(game));
            card->OnSelected.Add(this, &GamesPageView::OnGamePressed);
            m_gameItems.emplace_back(card);
        }
    }

    void GamesPageView::OnGamePressed(std::shared_ptr<const GameData> gameData)
    {
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        OnGameSelected.Invoke(gameData);
    }

    std::vector<GameItem*> GamesPageView::Items() const
    {
        std::vector<GameItem*> items;
        for (const Platform::Handle<GameItem>& item : m_gameItems)
            if (GameItem* card = item.Get()) items.push_back(card);
        return items;
    }
}
