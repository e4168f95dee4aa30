#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

#include <vector>

namespace Platform::UI
{
    class Graphic;
    class ToggleGroup;

    // An on/off control; a click flips it. Its graphic (a check mark) is
    // enabled while it is on.
    class Toggle : public Selectable, public IPointerClickHandler
    {
    public:
        PLATFORM_TYPE(Toggle, "Platform.UI.Toggle")

        Event<bool> OnValueChanged;

        bool IsOn() const { return m_isOn; }
        // Raises OnValueChanged when the value changes.
        void SetIsOn(bool on) { Set(on, true); }
        // Changes the value without raising anything (restoring a saved state).
        void SetIsOnWithoutNotify(bool on) { Set(on, false); }

        Graphic* GetGraphic() const;
        void SetGraphic(Graphic* graphic);
        ToggleGroup* GetGroup() const;
        void SetGroup(ToggleGroup* group);

        void OnPointerClick(PointerEventData&) override;

    protected:
        void OnDestroy() override;

    private:
        friend class ToggleGroup;
        void Set(bool on, bool notify);
        void ShowGraphic();

        bool m_isOn = false;
        Handle<Graphic> m_graphic;
        Handle<ToggleGroup> m_group;
    };

    // Keeps at most one of its toggles on; unless switching off is allowed,
    // a click on the toggle that is on leaves it on.
    class ToggleGroup : public Component
    {
    public:
        PLATFORM_TYPE(ToggleGroup, "Platform.UI.ToggleGroup")

        bool AllowSwitchOff() const { return m_allowSwitchOff; }
        void SetAllowSwitchOff(bool allow) { m_allowSwitchOff = allow; }
        bool AnyTogglesOn() const;
        bool AnyTogglesOnBesides(const Toggle* toggle) const;
        std::vector<Toggle*> ActiveToggles() const;

    private:
        friend class Toggle;
        void Register(Toggle* toggle);
        void Unregister(Toggle* toggle);
        void NotifyToggleOn(Toggle* toggle, bool notify);

        bool m_allowSwitchOff = false;
        std::vector<Handle<Toggle>> m_toggles;
    };
}
