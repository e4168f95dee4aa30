/*
 * Shows one game on the detail page and passes presses on its card to the page's listeners.
 * SetParts wires the card, ShowGame fills the card and the description, and a press runs from the
 * card's event through OnSelected to OnStorePressed. The card, the scroll view and the button's
 * holder are optional: each is looked up through its handle and skipped when absent.
 */
#include "overlay/social/GameDetailPageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameItem.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace DazudodarUvevoro
{
    void GameDetailPageView::SetParts(GameItem* gameItem, Platform::UI::Label* description, Platform::UI::ScrollView* descriptionScroll,
                                      Platform::GameObject* storeButtonHolder)
    {
        // The former card is let go first, so setting the parts again, even with the same card,
        // leaves one subscription.
        if (GameItem* old = m_gameItem.Get()) old->OnSelected.Remove(this, &GameDetailPageView::OnSelected);
        m_gameItem = gameItem;
        if (gameItem) gameItem->OnSelected.Add(this, &GameDetailPageView::OnSelected);
        m_gameDescription = description;
        m_gameDescriptionScrollRect = descriptionScroll;
        m_storeButtonHolder = storeButtonHolder;
    }

    Platform::UI::Label* GameDetailPageView::Description() const { return m_gameDescription.Get(); }

    void GameDetailPageView::OnDestroy()
    {
        if (GameItem* item = m_gameItem.Get()) item->OnSelected.Remove(this, &GameDetailPageView::OnSelected);
    }

    void GameDetailPageView::ShowGame(const std::shared_ptr<const GameData>& gameData)
    {
        if (!gameData) return;
        if (GameItem* item = m_gameItem.Get()) item->Initialise(gameData);
        CoreFramework::TextExtension::SafeText(m_gameDescription.Get(), LocalisationExtension::LocaliseGames(gameData->m_description));
        if (Platform::UI::ScrollView* scroll = m_gameDescriptionScrollRect.Get())
        {
            // Stops a scroll still gliding from the previous game, which could carry the new text
            // away from the top position set next.
            scroll->StopMovement();
            scroll->SetVerticalNormalizedPosition(1);
        }
    }

    void GameDetailPageView::SetStoreButtonVisible(bool visible)
    {
        if (Platform::GameObject* holder = m_storeButtonHolder.Get()) holder->SetActive(visible);
    }

    void GameDetailPageView::OnSelected(std::shared_ptr<const GameData> gameData)
    {
        // Played for any press, before the listeners decide whether a store page opens.
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        OnStorePressed.Invoke(gameData);
    }
}
