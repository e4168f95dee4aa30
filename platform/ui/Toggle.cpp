/*
 * Holds the state of a toggle and the rule its group puts on it. A click and both setters end in
 * Set, which asks the group whether the toggle may go off, stores the value, has the group switch
 * the others off and only then raises the toggle's own event. Toggle and group hold handles to
 * each other, so SetGroup and OnDestroy must keep the group's list in step.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Platform::UI
{
    Graphic* Toggle::GetGraphic() const { return m_graphic.Get(); }

    void Toggle::SetGraphic(Graphic* graphic)
    {
        m_graphic = graphic;
        ShowGraphic();
    }

    ToggleGroup* Toggle::GetGroup() const { return m_group.Get(); }

    void Toggle::SetGroup(ToggleGroup* group)
    {
        // The old group lets go before the handle changes, so that a toggle is not listed in two
        // groups.
        if (ToggleGroup* old = m_group.Get()) old->Unregister(this);
        m_group = group;
        if (group)
        {
            group->Register(this);
            // A toggle that joins while on wins over the one already on, which goes off without an
            // event.
            if (m_isOn) group->NotifyToggleOn(this, false);
        }
    }

    void Toggle::OnPointerClick(PointerEventData&)
    {
        if (!IsInteractable()) return;
        SetIsOn(!m_isOn);
    }

    void Toggle::OnDestroy()
    {
        if (ToggleGroup* group = m_group.Get()) group->Unregister(this);
    }

    void Toggle::Set(bool on, bool notify)
    {
        if (on == m_isOn) return;
        ToggleGroup* group = m_group.Get();
        // The toggle that is on stays on in a group that needs one on.
        if (!on && group && !group->AllowSwitchOff() && !group->AnyTogglesOnBesides(this)) return;
        // Stored before any event is raised, so a listener reads the new value, and one that sets
        // it again returns at the first check.
        m_isOn = on;
        ShowGraphic();
        if (on && group) group->NotifyToggleOn(this, notify);
        if (notify) OnValueChanged.Invoke(on);
    }

    void Toggle::ShowGraphic()
    {
        if (Graphic* graphic = m_graphic.Get()) graphic->SetEnabled(m_isOn);
    }

    bool ToggleGroup::AnyTogglesOn() const
    {
        return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Handle<Toggle>& t) { return t && t->IsOn(); });
    }

    bool ToggleGroup::AnyTogglesOnBesides(const Toggle* toggle) const
    {
        return std::any_of(m_toggles.begin(), m_toggles.end(),
                           [toggle](const Handle<Toggle>& t) { return t && t.Get() != toggle && t->IsOn(); });
    }

    std::vector<Toggle*> ToggleGroup::ActiveToggles() const
    {
        std::vector<Toggle*> result;
        for (auto& t : m_toggles)
            if (t && t->IsOn()) result.push_back(t.Get());
        return result;
    }

    void ToggleGroup::Register(Toggle* toggle)
    {
        if (std::none_of(m_toggles.begin(), m_toggles.end(), [toggle](const Handle<Toggle>& t) { return t.Get() == toggle; }))
            m_toggles.emplace_back(toggle);
    }

    void ToggleGroup::Unregister(Toggle* toggle)
    {
        // Entries whose handle has gone empty are dropped on the same pass.
        std::erase_if(m_toggles, [toggle](const Handle<Toggle>& t) { return !t || t.Get() == toggle; });
    }

    void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify)
    {
        // Walks a copy, since a listener may register or unregister toggles and so change
        // m_toggles during the loop.
        std::vector<Handle<Toggle>> toggles = m_toggles;
        for (auto& other : toggles)
        {
            Toggle* t = other.Get();
            if (!t || t == toggle || !t->IsOn()) continue;
            // Switched off on the group's behalf, so the rule above does not hold it.
            t->m_isOn = false;
            t->ShowGraphic();
            if (notify) t->OnValueChanged.Invoke(false);
        }
    }
}
