/*
 * Shows one achievement and the card of its game, and passes a press on that card on as
 * OnGameSelected. SetParts wires the widgets, RefreshView stores the model and fills the item, and
 * OnDataLoaded fills the card from the game loader once that has its data.
 */
#include "overlay/social/AchievementDetailPageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/AchievementItemView.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/GameItem.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void AchievementDetailPageView::SetParts(AchievementItemView* itemView, GameItem* gameItem)
    {
        m_achievementItemView = itemView;
        // Unhooking the old card first keeps a replaced card from still reporting presses, and the
        // same card set twice from reporting each press twice.
        if (GameItem* old = m_gameItem.Get()) old->OnSelected.Remove(this, &AchievementDetailPageView::OnGamePressed);
        m_gameItem = gameItem;
        if (gameItem) gameItem->OnSelected.Add(this, &AchievementDetailPageView::OnGamePressed);
    }

    void AchievementDetailPageView::OnDestroy()
    {
        if (GameItem* item = m_gameItem.Get()) item->OnSelected.Remove(this, &AchievementDetailPageView::OnGamePressed);
        m_alive.reset();
    }

    void AchievementDetailPageView::RefreshView(AchievementModelPtr model)
    {
        // Stored before the callback is registered because OnDataLoaded reads this member; after
        // several refreshes a late callback therefore shows the latest model.
        m_achievementModel = std::move(model);
        if (AchievementItemView* item = m_achievementItemView.Get()) item->Initialise(m_achievementModel);
        if (!m_lookedUp)
        {
            // Set before the search, so a search that finds no loader is not repeated on later
            // refreshes.
            m_lookedUp = true;
            if (auto* metadata = GlobalDirector::Service<MetadataService>())
                m_gameDataLoader = dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>());
        }
        if (!m_gameDataLoader) return;
        // OnDestroy resets the token, which turns a callback arriving afterwards into a no-op.
        std::weak_ptr<int> alive = m_alive;
        m_gameDataLoader->OnDataLoaded.CallWhenTriggered([this, alive] {
            if (!alive.expired()) OnDataLoaded();
        });
    }

    void AchievementDetailPageView::OnDataLoaded()
    {
        if (!m_achievementModel || !m_gameDataLoader) return;
        std::shared_ptr<GameData> game = m_gameDataLoader->GetItem(m_achievementModel->Data().m_gameID);
        if (!game) return;
        if (GameItem* card = m_gameItem.Get()) card->Initialise(std::shared_ptr<const GameData>(game));
    }

    void AchievementDetailPageView::OnGamePressed(std::shared_ptr<const GameData> gameData)
    {
        if (auto* audio = GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        OnGameSelected.Invoke(gameData);
    }
}
