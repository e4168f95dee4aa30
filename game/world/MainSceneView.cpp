/*
 * Keeps hold of the map's scene objects and shows, hides or hands them out on request; the choice
 * of what to show is left to the caller. SetParts fills the handles that the other methods work
 * on, so it has to run before them. Each call resolves its handle afresh instead of keeping a raw
 * pointer, and the lookups answer null when there is nothing to find. Callers get plain pointers
 * that carry no ownership, so they must check them for null.
 */
#include "game/world/MainSceneView.h"

#include "framework/util/SceneObjectExtension.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/world/characters/TappableView.h"
#include "game/world/park/EnvironmentView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"

namespace Murro
{
    using CoreFramework::SceneObjectExtension;

    // Takes over the whole set of parts and then switches off the flags under the flag holder.
    // Call it before ShowFlag: a later call hides the flags shown until then.
    void MainSceneView::SetParts(const Parts& parts)
    {
        m_cover = parts.cover;
        m_environmentView = parts.environmentView;
        m_visitorsHolder = parts.visitorsHolder;
        m_flagHolder = parts.flagHolder;
        m_entrance = parts.entrance;
        m_pettingSign = parts.pettingSign;
        m_cashierView = parts.cashierView;
        m_zanyView = parts.zanyView;
        m_paradeView = parts.paradeView;
        m_holidayView = parts.holidayView;
        m_hiveView = parts.hiveView;
        m_pettingAreaView = parts.pettingAreaView;
        m_challengeView = parts.challengeView;
        m_hiddenAnimal = parts.hiddenAnimal;
        m_topPanelView = parts.topPanelView;
        m_tutorialHolder = parts.tutorialHolder;
        m_starterPackHolder = parts.starterPackHolder;
        m_inviteHolder = parts.inviteHolder;
        // Without the clear, a second call would append to the old vehicles, and GetVehicleView
        // could still find one from the earlier set.
        m_vehicles.clear();
        for (Platform::GameObject* vehicle : parts.vehicles) m_vehicles.emplace_back(vehicle);
        m_ratingTrophiesHolder = parts.ratingTrophiesHolder;
        // Only the flags of unlocked enclosures show again.
        if (Platform::GameObject* holder = m_flagHolder.Get())
            for (auto& flag : holder->Children())
                if (flag->IsActiveSelf()) flag->SetActive(false);
    }

    void MainSceneView::ShowCover(bool show) { SceneObjectExtension::SafeSetActive(m_cover.Get(), show); }

    bool MainSceneView::IsCoverShown() const
    {
        Platform::GameObject* cover = m_cover.Get();
        return cover && cover->IsActiveSelf();
    }

    // The starter pack and the invite are never switched on together by this class: each of the
    // three offer methods sets both holders, so they can be called in any order.
    void MainSceneView::ShowNoOffer()
    {
        SceneObjectExtension::SafeSetActive(m_starterPackHolder.Get(), false);
        SceneObjectExtension::SafeSetActive(m_inviteHolder.Get(), false);
    }

    void MainSceneView::ShowStarterPack()
    {
        SceneObjectExtension::SafeSetActive(m_starterPackHolder.Get(), true);
        SceneObjectExtension::SafeSetActive(m_inviteHolder.Get(), false);
    }

    void MainSceneView::ShowInvite()
    {
        SceneObjectExtension::SafeSetActive(m_starterPackHolder.Get(), false);
        SceneObjectExtension::SafeSetActive(m_inviteHolder.Get(), true);
    }

    // Looks only at the holder's direct children and stops at the first live one whose name equals
    // the ID, case included. Flags shown earlier stay on. Null means there is no holder or no
    // match, and then nothing changes.
    Platform::GameObject* MainSceneView::ShowFlag(const std::string& categoryID)
    {
        Platform::GameObject* holder = m_flagHolder.Get();
        if (!holder) return nullptr;
        for (auto& flag : holder->Children())
            if (flag->IsAlive() && flag->GetName() == categoryID)
            {
                flag->SetActive(true);
                return flag.get();
            }
        return nullptr;
    }

    void MainSceneView::ShowCashier(bool show) { SceneObjectExtension::SafeSetActive(m_cashierView.Get(), show); }

    void MainSceneView::ShowParadeGuy(bool show)
    {
        if (TappableFSMView* parade = m_paradeView.Get()) parade->GetGameObject().SetActive(show);
    }

    void MainSceneView::ShowChallenge(bool show) { SceneObjectExtension::SafeSetActive(m_challengeView.Get(), show); }

    // Unlike ShowFlag, this only looks the vehicle up and leaves its active state alone. Entries
    // whose handle resolves to null are skipped.
    Platform::GameObject* MainSceneView::GetVehicleView(const std::string& vehicleID) const
    {
        for (const auto& vehicle : m_vehicles)
            if (Platform::GameObject* object = vehicle.Get(); object && object->GetName() == vehicleID) return object;
        return nullptr;
    }

    void MainSceneView::SetHiddenAnimal(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::SpriteRenderer* renderer = m_hiddenAnimal.Get()) renderer->SetSprite(std::move(sprite));
    }

    // The rating is a zero-based child index. With four trophies, rating 2 turns on the third and
    // turns off the other three; rating 0 shows the first, while -1 or 4 matches none and hides
    // them all.
    void MainSceneView::SetConservationRating(int rating)
    {
        Platform::GameObject* holder = m_ratingTrophiesHolder.Get();
        if (!holder) return;
        for (size_t i = 0; i < holder->ChildCount(); ++i) holder->GetChild(i)->SetActive(static_cast<int>(i) == rating);
    }

    EnvironmentView* MainSceneView::GetEnvironmentView() const { return m_environmentView.Get(); }
    TappableView* MainSceneView::ZanyView() const { return m_zanyView.Get(); }
    TappableFSMView* MainSceneView::ParadeView() const { return m_paradeView.Get(); }
    TappableFSMView* MainSceneView::HolidayView() const { return m_holidayView.Get(); }
    TopPanelView* MainSceneView::TopPanel() const { return m_topPanelView.Get(); }

    // The check comes first because the transform is reached through the object itself; the
    // pointer must not be used after that object is gone.
    Platform::Transform* MainSceneView::Entrance() const
    {
        Platform::GameObject* entrance = m_entrance.Get();
        return entrance ? &entrance->GetTransform() : nullptr;
    }

    Platform::Transform* MainSceneView::PettingSign() const
    {
        Platform::GameObject* sign = m_pettingSign.Get();
        return sign ? &sign->GetTransform() : nullptr;
    }
}
