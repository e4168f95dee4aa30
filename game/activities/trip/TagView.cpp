/*
 * Switches the tag scene's displays and labels on behalf of the controller. The parts arrive once
 * through SetTagParts as raw pointers and are kept as handles, so a part that was left out or has
 * since been destroyed is skipped by the two small helpers. Ammo state is not stored separately:
 * it is whatever the objects currently show.
 */
#include "game/activities/trip/TagView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace Murro
{
    void TagView::SetTagParts(const TagParts& parts)
    {
        m_premiumText = parts.premiumText;
        m_extraCost = parts.extraCost;
        m_extraAmount = parts.extraAmount;
        m_slowCost = parts.slowCost;
        m_premiumHolder = parts.premiumHolder;
        m_dartHolder = parts.dartHolder;
        m_dart = parts.dart;
        m_netHolder = parts.netHolder;
        m_net = parts.net;
        m_boostSlow = parts.boostSlow;
        m_boostExtra = parts.boostExtra;
        m_target = parts.target;
        m_projectile = parts.projectile;
    }

    void TagView::SetActive(const Platform::Handle<Platform::GameObject>& object, bool active)
    {
        if (Platform::GameObject* live = object.Get()) live->SetActive(active);
    }

    void TagView::SetLabel(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
    {
        if (Platform::UI::Label* live = label.Get()) live->SetText(text);
    }

    void TagView::SetFreeAmmo()
    {
        // Both ammo methods switch the same two groups in opposite directions, so a new ammo part
        // has to be added to both. Otherwise it would keep its old state after a change.
        for (auto* object : {&m_netHolder, &m_net, &m_premiumHolder, &m_boostExtra}) SetActive(*object, true);
        for (auto* object : {&m_dartHolder, &m_dart}) SetActive(*object, false);
    }

    void TagView::SetPremiumAmmo()
    {
        for (auto* object : {&m_netHolder, &m_net, &m_premiumHolder, &m_boostExtra}) SetActive(*object, false);
        for (auto* object : {&m_dartHolder, &m_dart}) SetActive(*object, true);
    }

    void TagView::SetPremiumText(const std::string& text) { SetLabel(m_premiumText, text); }
    void TagView::SetExtraCost(const std::string& text) { SetLabel(m_extraCost, text); }
    void TagView::SetExtraAmount(const std::string& text) { SetLabel(m_extraAmount, text); }
    void TagView::SetSlowCost(const std::string& text) { SetLabel(m_slowCost, text); }
    void TagView::ShowSlowButton() { SetActive(m_boostSlow, true); }
    void TagView::HideSlowButton() { SetActive(m_boostSlow, false); }

    void TagView::HideBoosters()
    {
        SetActive(m_boostSlow, false);
        SetActive(m_boostExtra, false);
        SetActive(m_premiumHolder, false);
    }

    // Reads the dart holder's own active flag, so a hidden parent does not change the answer. A
    // missing holder counts as not shown.
    bool TagView::ShowsPremiumAmmo() const
    {
        Platform::GameObject* dart = m_dartHolder.Get();
        return dart && dart->IsActiveSelf();
    }

    bool TagView::ShowsSlowButton() const
    {
        Platform::GameObject* slow = m_boostSlow.Get();
        return slow && slow->IsActiveSelf();
    }
}
