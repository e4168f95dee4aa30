#pragma once

#include "overlay/core/ui/PageView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Platform::UI
{
    class Label;
    class ScrollView;
}

namespace DazudodarUvevoro
{
    class GameData;
    class GameItem;

    // The game detail page: the game's card, whose button opens its store
    // page, the store button's holder and the description in a scroll view.
    class GameDetailPageView : public PageView
    {
    public:
        PLATFORM_TYPE(GameDetailPageView, "DazudodarUvevoro.GameDetailPageView")

        Platform::Event<std::shared_ptr<const GameData>> OnStorePressed;

        // The card, the description (category "Games") scrolled to its top.
        void ShowGame(const std::shared_ptr<const GameData>& gameData);
        void SetStoreButtonVisible(bool visible);
        void OnSelected(std::shared_ptr<const GameData> gameData);

        void SetParts(GameItem* gameItem, Platform::UI::Label* description, Platform::UI::ScrollView* descriptionScroll,
                      Platform::GameObject* storeButtonHolder);
        GameItem* Item() const { return m_gameItem.Get(); }
        Platform::UI::Label* Description() const;
        Platform::GameObject* StoreButtonHolder() const { return m_storeButtonHolder.Get(); }

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<GameItem> m_gameItem;
        Platform::Handle<Platform::UI::Label> m_gameDescription;
        Platform::Handle<Platform::UI::ScrollView> m_gameDescriptionScrollRect;
        Platform::Handle<Platform::GameObject> m_storeButtonHolder;
    };
}
