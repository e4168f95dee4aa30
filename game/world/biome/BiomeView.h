/*
 * Stands between the enclosure list's scene objects and the code that drives the screen. Presses
 * come in through the On...Pressed methods and leave as events, while the Add, Show and Scroll
 * calls carry changes the other way. The handles are public so that the scene can fill them, and a
 * call whose handle is not set has no effect.
 */
#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <map>
#include <string>

namespace CoreFramework
{
    class AutoGridLayout;
}

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Toggle;
    class ToggleGroup;
}

namespace Murro
{
    class CategoryItemView;
    class ScrollSnap;

    // The enclosure list's screen: the grid of cards in a snapping scroll
    // view, one tab per vehicle, and the entrance, mythical and teaser items.
    class BiomeView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(BiomeView, "Murro.BiomeView")

        static constexpr const char* k_tabTemplatePath = "Prefabs/UI/{0}{1}";

        Platform::Event<> OnEntranceRequested, OnTeaserRequested, OnMythicalRequested;
        Platform::Event<const std::string&> OnTabRequested;

        void AddTab(const std::string& vehicleID, int32_t level);
        // Does nothing for a vehicle that has no tab yet, so AddTab must come first.
        void SetTabActive(const std::string& vehicleID);
        // Moves the card under the grid, keeping its own layout.
        void AddCategory(CategoryItemView& categoryView);
        void ShowEntranceItem(bool show);
        // Reads the item's own active flag, and gives false when the scene has no entrance item.
        bool IsEntranceItemShown() const;
        void ShowMythicalItem(bool show);
        void ShowTeaserItem(bool show);
        void ReserveItems(int count);
        void ScrollTo(const std::string& categoryID);
        void ScrollUp();

        void OnEntrancePressed() { OnEntranceRequested.Invoke(); }
        void OnTeaserPressed() { OnTeaserRequested.Invoke(); }
        void OnMythicalPressed() { OnMythicalRequested.Invoke(); }
        void OnTabPressed(const std::string& vehicleID) { OnTabRequested.Invoke(vehicleID); }

        // The method hides the type of the same name inside this class, which is why the type is
        // written with its namespace here and at the member.
        Murro::ScrollSnap* ScrollSnap() const { return m_scrollSnap.Get(); }
        const std::map<std::string, Platform::Handle<Platform::UI::Toggle>>& Tabs() const { return m_tabs; }

        // What the scene sets.
        Platform::Handle<CoreFramework::AutoGridLayout> m_categoryContent;
        Platform::Handle<Platform::GameObject> m_tabsHolder;
        Platform::Handle<Platform::UI::ToggleGroup> m_toggleGroup;
        Platform::Handle<Murro::ScrollSnap> m_scrollSnap;
        Platform::Handle<Platform::GameObject> m_entranceItem, m_mythicalItem, m_teaserItem;

    private:
        void ShowAtEnd(const Platform::Handle<Platform::GameObject>& item, bool show);
        // Keyed by vehicle id, so adding a second tab for the same vehicle replaces the entry of
        // the first.
        std::map<std::string, Platform::Handle<Platform::UI::Toggle>> m_tabs;
    };
}
