#pragma once

#include "overlay/core/ui/PageView.h"
#include "overlay/social/GameDetailData.h"
#include "overlay/social/ProfileData.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class GameData;
    class GameItem;
    class ProfileItem;

    // The common view of the profile pages: one profile as a card, and a
    // card for each game in which that player holds trophies.
    class BaseProfilePageView : public PageView
    {
    public:
        PLATFORM_TYPE(BaseProfilePageView, "DazudodarUvevoro.BaseProfilePageView")

        Platform::Event<std::shared_ptr<const GameData>> OnGameSelected;

        // The card, selectable exactly for the player's own record, and its games.
        virtual void Initialise(const ProfilePtr& profileData);
        // Every game card goes; one new card per entry, in order, named after the game id.
        void RefreshGames(const std::vector<GameDetailData>& gamesDetail);
        void RefreshDisplayName();
        void OnGamePressed(std::shared_ptr<const GameData> gameData);

        ProfileItem* GetProfileItem() const { return m_profileItem.Get(); }
        std::vector<GameItem*> GameItems() const;

        // What the template sets.
        void SetProfileItem(ProfileItem* item);
        void SetGamesHolder(Platform::GameObject* holder) { m_gamesHolder = holder; }
        void SetGameItemTemplate(std::string path) { m_gameItemTemplate = std::move(path); }

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<ProfileItem> m_profileItem;
        Platform::Handle<Platform::GameObject> m_gamesHolder;
        std::string m_gameItemTemplate;
        std::vector<Platform::Handle<GameItem>> m_gameItems;
    };
}
