/*
 * Puts the settings screen's state on its widgets; data flows one way here, from the caller's
 * setters to the scene's handles, and a handle that resolves to nothing is skipped.
 */
#include "game/meta/ui/SettingsView.h"

#include "framework/util/TextExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace Murro
{
    namespace
    {
        // Setting the value without notification keeps a stored setting from coming back through
        // OnMusicPressed or OnSFXPressed as if the player had changed it.
        void ShowToggle(const Platform::Handle<Platform::UI::Toggle>& toggle, bool on)
        {
            if (Platform::UI::Toggle* live = toggle.Get()) live->SetIsOnWithoutNotify(on);
        }

        void Activate(const Platform::Handle<Platform::GameObject>& holder, bool active)
        {
            if (Platform::GameObject* live = holder.Get()) live->SetActive(active);
        }
    }

    void SettingsView::InitialiseInternal()
    {
        if (Platform::Animator* animator = FSMAnimator()) animator->SetEnabled(true);
    }

    void SettingsView::SetPlayfabID(const std::string& id) { CoreFramework::TextExtension::SafeText(m_playfabIDText.Get(), id); }

    void SettingsView::SetVersion(const std::string& version) { CoreFramework::TextExtension::SafeText(m_versionText.Get(), version); }

    void SettingsView::SetMusicMuted(bool muted) { ShowToggle(m_musicToggle, muted); }

    void SettingsView::SetSFXMuted(bool muted) { ShowToggle(m_sfxToggle, muted); }

    void SettingsView::SetGraphicsHigh(bool high) { ShowToggle(m_graphicsToggle, high); }

    // One flag drives both holders in opposite directions: linked true hides the link holder and
    // shows the unlink holder.
    void SettingsView::SetSocialLinked(bool linked)
    {
        Activate(m_socialLinkHolder, !linked);
        Activate(m_socialUnlinkHolder, linked);
    }
}
