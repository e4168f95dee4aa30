/*
 * Connects the shop's widgets to its controller. Rewards and currency conversions both leave
 * through OnRewarded, and purchases from enabled tiles leave through OnIAPRequested; in the other
 * direction the caller enables tiles, scrolls to a section and shows or hides packs.
 * InitialiseInternal wires the reward sources, while a product tile is wired only once
 * EnableIAPProduct finds it. The scene's parts are reached through handles checked on use, so a
 * missing one is skipped.
 */
#include "game/meta/ui/ShopView.h"

#include "game/meta/ui/ConvertCurrencyView.h"
#include "game/meta/ui/IAPPackView.h"
#include "game/meta/ui/IAPProductView.h"
#include "game/meta/ui/IAPShardsView.h"
#include "game/meta/ui/IAPStarterPackView.h"
#include "game/meta/ui/ScrollSnap.h"
#include "game/meta/ui/WatchForRewardView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace Murro
{
    void ShopView::InitialiseInternal()
    {
        for (WatchForRewardView* watch : Platform::SceneManager::FindObjectsOfType<WatchForRewardView>())
        {
            // Removing before adding keeps one subscription per widget if initialisation runs
            // again; otherwise a single reward would be reported twice.
            watch->OnRewarded.Remove(this, &ShopView::OnRewardReceived);
            watch->OnRewarded.Add(this, &ShopView::OnRewardReceived);
        }
        for (ConvertCurrencyView* convert : Platform::SceneManager::FindObjectsOfType<ConvertCurrencyView>())
        {
            convert->OnConverted.Remove(this, &ShopView::OnRewardReceived);
            convert->OnConverted.Add(this, &ShopView::OnRewardReceived);
        }
        for (const auto& pack : m_packs)
            if (IAPPackView* tile = pack.Get()) tile->Initialise();
    }

    void ShopView::OnDestroy()
    {
        OnRewarded.Clear();
        OnIAPRequested.Clear();
        OnFocusRequested.Clear();
        OnShardInfoRequested.Clear();
        OnInviteRequested.Clear();
    }

    // Product ids are compared with the tiles' whole object names, so renaming a tile in the scene
    // breaks its link to the product. Repeated calls for one product still leave a single
    // subscription.
    IAPProductView* ShopView::EnableIAPProduct(const std::string& iapID)
    {
        for (const auto& handle : m_iapProducts)
        {
            IAPProductView* tile = handle.Get();
            if (!tile || tile->GetGameObject().GetName() != iapID) continue;
            tile->GetGameObject().SetActive(true);
            tile->OnPurchaseRequested.Remove(this, &ShopView::OnPurchaseRequested);
            tile->OnPurchaseRequested.Add(this, &ShopView::OnPurchaseRequested);
            return tile;
        }
        return nullptr;
    }

    // Only sections that are switched on take part, in the order of m_sections. With no match
    // neither the list nor m_focusedSection changes.
    void ShopView::FocusOnCurrency(const std::string& text)
    {
        std::vector<Platform::GameObject*> active;
        for (const auto& handle : m_sections)
            if (Platform::GameObject* section = handle.Get(); section && section->IsActiveSelf()) active.push_back(section);
        for (size_t i = 0; i < active.size(); ++i)
        {
            if (active[i]->GetName().find(text) == std::string::npos) continue;
            // Recorded before any scrolling, so it names the section even when the list turns out
            // not to move.
            m_focusedSection = active[i]->GetName();
            if (ScrollSnap* snap = m_scrollSnap.Get())
            {
                snap->RequestSnap(text, nullptr);
                return;
            }
            Platform::UI::ScrollView* scroll = m_scrollView.Get();
            Platform::UI::RectTransform* content = scroll ? scroll->Content() : nullptr;
            Platform::UI::RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
            auto* section = active[i]->GetComponent<Platform::UI::RectTransform>();
            if (!content || !viewport || !section) return;
            // The section's top at the top of the list, as far as the list goes.
            const float scrollable = content->LocalRect().height - viewport->LocalRect().height;
            // A list that fits has nowhere to go, and the division below needs a positive length.
            if (scrollable <= 0) return;
            const float top = -section->AnchoredPosition().y;
            // The scroll position is 1 at the top and 0 at the bottom, hence the inversion. With
            // content 3000 high, a viewport of 1000 and a section at y -500, top is 500, 500 /
            // 2000 is 0.25 and the position becomes 0.75; a section at y -2600 clamps to 1 and
            // gives 0.
            scroll->SetVerticalNormalizedPosition(1.0f - std::clamp(top / scrollable, 0.0f, 1.0f));
            return;
        }
    }

    void ShopView::ShowStarterPack(Platform::DateTime expireTime, std::shared_ptr<Platform::Sprite> banner)
    {
        if (Platform::GameObject* section = m_starterPackObject.Get()) section->SetActive(true);
        if (IAPStarterPackView* tile = m_starterPack.Get()) tile->Initialise(expireTime, std::move(banner));
    }

    void ShopView::HideStarterPack()
    {
        if (Platform::GameObject* section = m_starterPackObject.Get()) section->SetActive(false);
    }

    // Reads the section's own active flag, the one ShowStarterPack and HideStarterPack set.
    bool ShopView::IsStarterPackShown() const
    {
        Platform::GameObject* section = m_starterPackObject.Get();
        return section && section->IsActiveSelf();
    }

    void ShopView::InitialiseShardPack(const CoreFramework::RangeInteger& range, int32_t current)
    {
        if (IAPShardsView* tile = m_shardPack.Get()) tile->Initialise(range, current);
    }

    IAPPackView* ShopView::Pack(const std::string& packID) const
    {
        for (const auto& handle : m_packs)
            if (IAPPackView* pack = handle.Get(); pack && pack->ID() == packID) return pack;
        return nullptr;
    }

    // Unlike EnableIAPProduct this is a plain lookup: the tile is neither activated nor listened
    // to.
    IAPProductView* ShopView::Tile(const std::string& name) const
    {
        for (const auto& handle : m_iapProducts)
            if (IAPProductView* tile = handle.Get(); tile && tile->GetGameObject().GetName() == name) return tile;
        return nullptr;
    }

    void ShopView::ShowPackPurchased(const std::string& packID, bool purchased)
    {
        if (IAPPackView* pack = Pack(packID)) pack->ShowPurchased(purchased);
    }

    void ShopView::ShowPackInfo(const std::string& packID)
    {
        // Stored before the lookup, so an id without a pack is remembered too.
        m_lastPackShown = packID;
        IAPPackView* pack = Pack(packID);
        if (!pack) return;
        // A pack asked for by name shows its card, also one the shop keeps back until its vehicle is owned.
        if (Platform::GameObject* energy = m_energyObject.Get(); energy && pack->GetGameObject().GetParent() == energy) energy->SetActive(true);
        pack->OnInfoTapped();
    }

    void ShopView::ShowEnergyPacks(bool show)
    {
        if (Platform::GameObject* energy = m_energyObject.Get()) energy->SetActive(show);
    }
}
