/*
 * Puts the board's screen behind one class, so that a controller can drive it without touching the
 * scene objects. State goes in through the setters and the tile and track item calls; player input
 * comes back out through the events. The press handlers do nothing but raise an event, so the
 * rules of the game stay outside the view. The public handles and the template path come from the
 * scene, and methods that work on them depend on that setup. Track items sit in one private
 * dictionary, which callers read through const accessors.
 */
#pragma once

#include "framework/util/OrderedDictionary.h"
#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <string>

namespace Platform
{
    // Declarations are enough here, because the header uses these types through raw pointers,
    // shared_ptr and Handle. A source file that calls into one of them has to include its full
    // header.
    class GameObject;
    class Sprite;
}

namespace Platform::UI
{
    class Image;
    class Label;
    class RectTransform;
}

namespace CoreFramework
{
    class AutoGridLayout;
}

namespace Murro
{
    class ScrollSnap;
    class TileComponent;
    class TrackItemView;

    // The track board's screen: the tile grid, the lives, the track list
    // beside the board and the panels of the board's states. It turns
    // button presses and tile taps into events for the board's controller.
    class FindSceneView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(FindSceneView, "Murro.FindSceneView")

        static constexpr float k_trackItemDelay = 0.1f;

        Platform::Event<> OnNextRequested;
        Platform::Event<> OnNextGameRequested;
        Platform::Event<> OnWatchAdRequested;
        Platform::Event<> OnRestartRequested;
        Platform::Event<> OnExtraRequested;
        Platform::Event<> OnInfoRequested;
        Platform::Event<> OnRevealRequested;
        // The two tile events pass a raw pointer and no ownership. A listener that keeps the tile
        // beyond the call must allow for it being destroyed in the meantime.
        Platform::Event<TileComponent*> OnUncoverRequested;
        Platform::Event<TileComponent*> OnTileSelected;

        Platform::UI::RectTransform* LivesHolder() const;
        void SetGridSize(int size);
        void SetBackgroundSprite(std::shared_ptr<Platform::Sprite> sprite);
        void AddTile(TileComponent* tile);
        void AddTrackItem(std::shared_ptr<Platform::Sprite> sprite, std::shared_ptr<Platform::Sprite> backing, const std::string& type,
                          int maxTracks);
        Platform::Routine InitialiseTrackItems();
        void FocusOnTrack(const std::string& type);
        void SetTrackFeatured(const std::string& type);
        void OnRevealed(const std::string& type);
        void SetTrackCompleted(const std::string& type);
        void SetLives(int lives);
        void SetFinishText(const std::string& text);
        void SetNextGameText(const std::string& text);
        // The cost setters take a string and not a currency item, so a price has to be turned into
        // text before the call.
        void SetRetryCost(const std::string& text);
        void SetRestartCost(const std::string& text);
        void SetWatchText(const std::string& text);
        void SetChoiceText(const std::string& text);
        void SetExtraCost(const std::string& text);
        void ShowRetryObject();
        void ShowRestartObject();
        void HideRestartObject();
        void ShowExtraObject();
        void HideExtraObject();
        void SetReady(bool ready);

        // These handlers check no state before raising their event. Whether a press counts is
        // decided by who is subscribed at that moment.
        void OnRestartPressed() { OnRestartRequested.Invoke(); }
        void OnExtraPressed() { OnExtraRequested.Invoke(); }
        void OnRevealPressed() { OnRevealRequested.Invoke(); }
        void OnNextPressed() { OnNextRequested.Invoke(); }
        void OnNextGamePressed() { OnNextGameRequested.Invoke(); }
        void OnInfoPressed() { OnInfoRequested.Invoke(); }
        void OnWatchAdPressed() { OnWatchAdRequested.Invoke(); }

        TrackItemView* TrackItem(const std::string& type) const;
        // Hands out a reference, not a copy: it shows later changes to the dictionary and must not
        // be kept longer than the view lives.
        const CoreFramework::OrderedDictionary<std::string, Platform::Handle<TrackItemView>>& TrackItems() const { return m_trackItems; }

        // What the scene sets; the track item template is a template path.
        Platform::Handle<Platform::GameObject> m_tilesHolder;
        Platform::Handle<Platform::UI::Image> m_backgroundSprite;
        Platform::Handle<CoreFramework::AutoGridLayout> m_gridLayout;
        Platform::Handle<Platform::UI::Label> m_livesText;
        Platform::Handle<Platform::UI::Label> m_choiceText;
        Platform::Handle<Platform::UI::Label> m_finishText;
        Platform::Handle<Platform::UI::Label> m_restartCost;
        Platform::Handle<Platform::GameObject> m_retryHolder;
        Platform::Handle<Platform::UI::Label> m_retryCost;
        Platform::Handle<Platform::GameObject> m_restartButton;
        Platform::Handle<Platform::GameObject> m_extraButton;
        Platform::Handle<Platform::UI::Label> m_extraCost;
        Platform::Handle<Platform::UI::Label> m_finishedExtraCost;
        Platform::Handle<Platform::UI::Label> m_watchText;
        Platform::Handle<Platform::GameObject> m_nextGameButton;
        Platform::Handle<Platform::UI::Label> m_nextGameText;
        Platform::Handle<ScrollSnap> m_scrollSnap;
        Platform::Handle<Platform::GameObject> m_trackItemHolder;
        // Being plain text, a wrong path compiles and comes to light only when the template is
        // loaded.
        std::string m_trackItemTemplate;

    private:
        void Raise(TileComponent* tile, bool select);
        void FitTrackHolder();

        CoreFramework::OrderedDictionary<std::string, Platform::Handle<TrackItemView>> m_trackItems;
    };
}
