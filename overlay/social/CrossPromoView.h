#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>

namespace DazudodarUvevoro
{
    class GameData;
    class GameItem;
    class ProfileService;

    // The cross-promotion card of the game's scenes: hidden until the
    // player's profile is there, then one of the cross-promoted games the
    // player has no record of, picked at random; none left, it stays hidden.
    // Selecting it opens the overlay on that game's detail page.
    class CrossPromoView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(CrossPromoView, "DazudodarUvevoro.CrossPromoView")

        void OnDirectorReady();
        void OnGameSelected(std::shared_ptr<const GameData> gameData);

        GameItem* Item() const { return m_gameItem.Get(); }

    protected:
        void Awake() override;
        void OnDestroy() override;

    private:
        Platform::Handle<GameItem> m_gameItem;
        ProfileService* m_profileService = nullptr;
    };
}
