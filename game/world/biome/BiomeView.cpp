/*
 * Fills and steers the enclosure list's scene through handles that the scene sets. Tabs are
 * instantiated from a path built of vehicle and level, kept by vehicle id, and report back through
 * OnTabPressed. Cards are moved under the grid and later found there by name for scrolling. Each
 * handle is resolved at the moment of use, and a missing object turns the call into a no-op.
 */
#include "game/world/biome/BiomeView.h"

#include "framework/remote/ResourceUtils.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/util/StringFormat.h"
#include "game/world/biome/CategoryItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "game/meta/ui/ScrollSnap.h"
#include "platform/ui/Toggle.h"

namespace Murro
{
    void BiomeView::AddTab(const std::string& vehicleID, int32_t level)
    {
        Platform::GameObject* holder = m_tabsHolder.Get();
        if (!holder) return;
        const std::string path = CoreFramework::StringFormat::Format(k_tabTemplatePath, vehicleID, level);
        Platform::GameObject* tab = CoreFramework::ResourceUtils::LoadAndInstantiate(path, holder, vehicleID);
        auto* toggle = tab ? tab->GetComponentInChildren<Platform::UI::Toggle>(true) : nullptr;
        if (!toggle) return;
        if (Platform::UI::ToggleGroup* group = m_toggleGroup.Get()) toggle->SetGroup(group);
        // The callback keeps a handle instead of a bare this, so a toggle that outlives the view
        // finds null and does nothing.
        Platform::Handle<BiomeView> self(this);
        toggle->OnValueChanged.Add([self, vehicleID](bool on) {
            // A change of tab can switch one toggle off and another on; only the one that goes on
            // asks for its vehicle.
            if (BiomeView* view = self.Get(); view && on) view->OnTabPressed(vehicleID);
        });
        m_tabs[vehicleID] = toggle;
    }

    void BiomeView::SetTabActive(const std::string& vehicleID)
    {
        auto found = m_tabs.find(vehicleID);
        if (found == m_tabs.end()) return;
        if (Platform::UI::Toggle* toggle = found->second.Get()) toggle->SetIsOn(true);
    }

    void BiomeView::AddCategory(CategoryItemView& categoryView)
    {
        CoreFramework::AutoGridLayout* grid = m_categoryContent.Get();
        if (grid) categoryView.GetGameObject().SetParent(&grid->GetGameObject(), false);
    }

    // The item becomes the last child even when it is being hidden, so the order of calls decides
    // the order at the end of the list: mythical first and teaser second leaves the teaser last.
    void BiomeView::ShowAtEnd(const Platform::Handle<Platform::GameObject>& item, bool show)
    {
        Platform::GameObject* object = item.Get();
        if (!object) return;
        object->SetActive(show);
        object->SetAsLastSibling();
    }

    void BiomeView::ShowEntranceItem(bool show)
    {
        if (Platform::GameObject* entrance = m_entranceItem.Get()) entrance->SetActive(show);
    }

    bool BiomeView::IsEntranceItemShown() const
    {
        const Platform::GameObject* entrance = m_entranceItem.Get();
        return entrance && entrance->IsActiveSelf();
    }

    void BiomeView::ShowMythicalItem(bool show) { ShowAtEnd(m_mythicalItem, show); }
    void BiomeView::ShowTeaserItem(bool show) { ShowAtEnd(m_teaserItem, show); }

    void BiomeView::ReserveItems(int count)
    {
        if (CoreFramework::AutoGridLayout* grid = m_categoryContent.Get()) grid->ReserveItemCount(count);
    }

    // The search under the grid is by object name, so a card must carry its enclosure's id as its
    // name, as the ones from CategoryFactory do. An empty id or an unknown one leaves the scroll
    // where it is.
    void BiomeView::ScrollTo(const std::string& categoryID)
    {
        CoreFramework::AutoGridLayout* grid = m_categoryContent.Get();
        Murro::ScrollSnap* snap = m_scrollSnap.Get();
        if (categoryID.empty() || !grid || !snap) return;
        Platform::GameObject* card = grid->GetGameObject().FindDeep(categoryID);
        if (auto* rect = card ? card->GetComponent<Platform::UI::RectTransform>() : nullptr) snap->RequestSnap(rect, {});
    }

    void BiomeView::ScrollUp()
    {
        if (Murro::ScrollSnap* snap = m_scrollSnap.Get()) snap->RequestSnap(0, {});
    }
}
