/*
 * Puts the board's tiles, track list, texts and buttons on screen and passes tile input on. Tiles
 * added here have their two requests forwarded through the view's own events, so a listener
 * subscribes to the view and not to each tile. Track entries are created one by one under a type
 * string, and later calls use that same string to find the entry they update. Widgets are reached
 * through handles and tested before use, so a call whose widget is gone does nothing. Entries have
 * to be added before they can be initialised, featured, counted or completed.
 */
#include "game/activities/trip/FindSceneView.h"

#include "framework/remote/ResourceUtils.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/util/TextExtension.h"
#include "game/activities/trip/TileComponent.h"
#include "game/activities/trip/TrackItemView.h"
#include "game/meta/ui/ScrollSnap.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

#include <iterator>
#include <string>

namespace Murro
{
    namespace
    {
        void SafeSetActive(Platform::GameObject* object, bool active)
        {
            if (object) object->SetActive(active);
        }
    }

    // Gives the rectangle of the lives label's own object, or null when the label is gone, so
    // callers must test the result.
    Platform::UI::RectTransform* FindSceneView::LivesHolder() const
    {
        Platform::UI::Label* lives = m_livesText.Get();
        return lives ? lives->GetGameObject().GetComponent<Platform::UI::RectTransform>() : nullptr;
    }

    void FindSceneView::SetGridSize(int size)
    {
        if (CoreFramework::AutoGridLayout* grid = m_gridLayout.Get())
        {
            // Both orientations get the same column count, so turning the device does not change
            // the shape of the board.
            grid->SetColumn(size, Platform::ScreenOrientation::Portrait);
            grid->SetColumn(size, Platform::ScreenOrientation::LandscapeLeft);
        }
    }

    void FindSceneView::SetBackgroundSprite(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::UI::Image* background = m_backgroundSprite.Get()) background->SetSprite(std::move(sprite));
    }

    void FindSceneView::Raise(TileComponent* tile, bool select)
    {
        if (select) OnTileSelected.Invoke(tile);
        else OnUncoverRequested.Invoke(tile);
    }

    // Call this once per tile: every call adds two more listeners, so a tile added twice would
    // raise each request twice.
    void FindSceneView::AddTile(TileComponent* tile)
    {
        if (!tile) return;
        if (Platform::GameObject* holder = m_tilesHolder.Get()) tile->GetGameObject().SetParent(holder, false);
        // The listeners live in the tile and may outlast the view, so they hold a handle and look
        // the view up on each event instead of keeping a raw this.
        Platform::Handle<FindSceneView> self(this);
        tile->OnUncoverRequested.Add([self](TileComponent* t) {
            if (FindSceneView* view = self.Get()) view->Raise(t, false);
        });
        tile->OnSelectRequested.Add([self](TileComponent* t) {
            if (FindSceneView* view = self.Get()) view->Raise(t, true);
        });
    }

    void FindSceneView::AddTrackItem(std::shared_ptr<Platform::Sprite> sprite, std::shared_ptr<Platform::Sprite> backing,
                                     const std::string& type, int maxTracks)
    {
        Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(m_trackItemTemplate, m_trackItemHolder.Get(), type);
        TrackItemView* item = object ? object->GetComponent<TrackItemView>() : nullptr;
        // Without an instance or its component nothing is registered, and later calls for this
        // type quietly do nothing.
        if (!item) return;
        item->SetMaxTrack(maxTracks);
        item->SetBackingImage(std::move(backing));
        item->SetIcon(std::move(sprite));
        m_trackItems[type] = item;
        // Runs last because the new entry must already be under the holder to be measured.
        FitTrackHolder();
    }

    // Adds up the padding, the widths of the active children and the gaps between them. With
    // padding 20, spacing 10 and three entries 100 wide, the width is 20 + 300 + 2 * 10 = 340.
    // Inactive children take no room.
    void FindSceneView::FitTrackHolder()
    {
        // The list's content grows with its entries so that it can scroll.
        Platform::GameObject* holder = m_trackItemHolder.Get();
        auto* rect = holder ? holder->GetComponent<Platform::UI::RectTransform>() : nullptr;
        auto* row = holder ? holder->GetComponent<Platform::UI::HorizontalLayoutGroup>() : nullptr;
        if (!rect || !row) return;
        float width = row->Padding().Horizontal();
        int count = 0;
        for (const auto& child : holder->Children())
            if (child->IsActiveSelf())
                if (auto* childRect = child->GetComponent<Platform::UI::RectTransform>())
                {
                    width += childRect->Size().x;
                    ++count;
                }
        // There is one gap fewer than there are entries; the test also keeps an empty list from
        // subtracting a gap.
        if (count > 1) width += row->Spacing() * static_cast<float>(count - 1);
        rect->SetSizeDelta({width, rect->SizeDelta().y});
        row->SetDirty();
    }

    // Starts the entries one after another: the first at once, the third after two delays. One
    // more delay follows the last entry before the routine ends.
    Platform::Routine FindSceneView::InitialiseTrackItems()
    {
        Platform::Handle<FindSceneView> self(this);
        for (size_t i = 0;; ++i)
        {
            // The view may be destroyed or the list may change during a wait, so the view, the
            // size and the position are looked up afresh on each pass rather than keeping an
            // iterator.
            FindSceneView* view = self.Get();
            if (!view || i >= view->m_trackItems.size()) co_return;
            auto entry = std::next(view->m_trackItems.begin(), static_cast<std::ptrdiff_t>(i));
            if (TrackItemView* item = entry->second.Get()) item->Initialise();
            co_await Platform::WaitForSeconds(k_trackItemDelay);
        }
    }

    // Null means either that the type was never added or that its item has since been destroyed.
    // The lookup uses find so that asking for an unknown type does not insert an entry.
    TrackItemView* FindSceneView::TrackItem(const std::string& type) const
    {
        auto found = m_trackItems.find(type);
        return found == m_trackItems.end() ? nullptr : found->second.Get();
    }

    void FindSceneView::FocusOnTrack(const std::string& type)
    {
        if (ScrollSnap* snap = m_scrollSnap.Get()) snap->RequestSnap(type, {});
    }

    void FindSceneView::SetTrackFeatured(const std::string& type)
    {
        if (TrackItemView* item = TrackItem(type)) item->SetFeatured();
    }

    // Each call counts one more discovery for the type, so it must be made once per print.
    void FindSceneView::OnRevealed(const std::string& type)
    {
        if (TrackItemView* item = TrackItem(type)) item->AddDiscovered();
    }

    void FindSceneView::SetTrackCompleted(const std::string& type)
    {
        if (TrackItemView* item = TrackItem(type)) item->SetComplete();
    }

    void FindSceneView::SetLives(int lives) { CoreFramework::TextExtension::SafeText(m_livesText.Get(), std::to_string(lives)); }
    void FindSceneView::SetFinishText(const std::string& text) { CoreFramework::TextExtension::SafeText(m_finishText.Get(), text); }
    void FindSceneView::SetNextGameText(const std::string& text) { CoreFramework::TextExtension::SafeText(m_nextGameText.Get(), text); }
    void FindSceneView::SetRetryCost(const std::string& text) { CoreFramework::TextExtension::SafeText(m_retryCost.Get(), text); }
    void FindSceneView::SetRestartCost(const std::string& text) { CoreFramework::TextExtension::SafeText(m_restartCost.Get(), text); }
    void FindSceneView::SetWatchText(const std::string& text) { CoreFramework::TextExtension::SafeText(m_watchText.Get(), text); }
    void FindSceneView::SetChoiceText(const std::string& text) { CoreFramework::TextExtension::SafeText(m_choiceText.Get(), text); }

    // The same price appears on two labels, which are set together so that they cannot differ.
    void FindSceneView::SetExtraCost(const std::string& text)
    {
        CoreFramework::TextExtension::SafeText(m_extraCost.Get(), text);
        CoreFramework::TextExtension::SafeText(m_finishedExtraCost.Get(), text);
    }

    void FindSceneView::ShowRetryObject() { SafeSetActive(m_retryHolder.Get(), true); }
    void FindSceneView::ShowRestartObject() { SafeSetActive(m_restartButton.Get(), true); }
    void FindSceneView::HideRestartObject() { SafeSetActive(m_restartButton.Get(), false); }
    void FindSceneView::ShowExtraObject() { SafeSetActive(m_extraButton.Get(), true); }
    void FindSceneView::HideExtraObject() { SafeSetActive(m_extraButton.Get(), false); }
    // Shows or hides the whole button object rather than greying it out.
    void FindSceneView::SetReady(bool ready) { SafeSetActive(m_nextGameButton.Get(), ready); }
}
