/*
 * Fills a profile page with one profile card and a list of game cards, and passes a card's
 * selection on. Initialise hands the record to the profile card and rebuilds the list through
 * RefreshGames. A pressed card comes back through OnGamePressed, which plays the button sound and
 * raises OnGameSelected for the page's controller.
 */
#include "overlay/social/BaseProfilePageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/GameItem.h"
#include "overlay/social/ProfileItem.h"
#include "platform/engine/GameObject.h"

namespace DazudodarUvevoro
{
    void BaseProfilePageView::SetProfileItem(ProfileItem* item) { m_profileItem = item; }

    void BaseProfilePageView::Initialise(const ProfilePtr& profileData)
    {
        if (!profileData) return;
        if (ProfileItem* item = m_profileItem.Get()) item->Initialise(profileData, profileData->m_isPlayer);
        RefreshGames(profileData->GetGamesDetail());
    }

    void BaseProfilePageView::RefreshGames(const std::vector<GameDetailData>& gamesDetail)
    {
        // Each old card loses its handler before its object is destroyed, so it can no longer
        // report a press to this view.
        for (const Platform::Handle<GameItem>& item : m_gameItems)
            if (GameItem* card = item.Get())
            {
                card->OnSelected.Remove(this, &BaseProfilePageView::OnGamePressed);
                Platform::Object::Destroy(&card->GetGameObject());
            }
        m_gameItems.clear();
        Platform::GameObject* holder = m_gamesHolder.Get();
        // Without a holder the old cards are gone all the same, and the list stays empty.
        if (!holder) return;
        for (const GameDetailData& game : gamesDetail)
        {
            Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(m_gameItemTemplate, holder, game.m_gameID);
            GameItem* card = object ? object->GetComponent<GameItem>() : nullptr;
            // An entry that yields no GameItem is skipped, and the entries after it still get
            // their cards.
            if (!card) continue;
            card->Initialise(game);
            card->OnSelected.Add(this, &BaseProfilePageView::OnGamePressed);
            m_gameItems.emplace_back(card);
        }
    }

    void BaseProfilePageView::RefreshDisplayName()
    {
        if (ProfileItem* item = m_profileItem.Get()) item->RefreshDisplayName();
    }

    void BaseProfilePageView::OnGamePressed(std::shared_ptr<const GameData> gameData)
    {
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        OnGameSelected.Invoke(gameData);
    }

    std::vector<GameItem*> BaseProfilePageView::GameItems() const
    {
        std::vector<GameItem*> items;
        for (const Platform::Handle<GameItem>& item : m_gameItems)
            if (GameItem* card = item.Get()) items.push_back(card);
        return items;
    }

    void BaseProfilePageView::OnDestroy()
    {
        // A card that is still alive would otherwise keep a handler pointing at the destroyed
        // view.
        for (const Platform::Handle<GameItem>& item : m_gameItems)
            if (GameItem* card = item.Get()) card->OnSelected.Remove(this, &BaseProfilePageView::OnGamePressed);
    }
}
