/*
 * Shows a list of body texts one popup at a time: each dismissal calls DisplayNextPopup again, and
 * m_currentIndex says which body comes next. The index belongs to the component, not to a single
 * run, and goes back to 0 when the chain ends or a popup cannot be shown.
 */
#include "overlay/core/InfoButtonComponent.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    void InfoButtonComponent::OnPressed()
    {
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        DisplayNextPopup(nullptr);
    }

    void InfoButtonComponent::Trigger(Platform::Action callback) { DisplayNextPopup(std::move(callback)); }

    void InfoButtonComponent::DisplayNextPopup(Platform::Action callback)
    {
        const int bodies = static_cast<int>(m_infoBodies.size());
        // The test against 0 lets an empty list still show one popup. With two bodies the calls
        // see 0, 1 and 2, and the 2 ends the chain; with none they see 0 and then 1.
        if (m_currentIndex != 0 && m_currentIndex >= bodies)
        {
            m_currentIndex = 0;
            if (callback) callback();
            return;
        }
        auto* popups = CoreFramework::GlobalDirector::Service<CoreFramework::PopupService>();
        CoreFramework::PopupView* popup = popups ? popups->QueuePopup(m_popupType, true) : nullptr;
        if (!popup)
        {
            // No dismissal will ever come: the chain ends here, and the next press starts it again.
            Platform::Log::Error("InfoButtonComponent: the popup " + m_popupType + " could not be shown");
            m_currentIndex = 0;
            if (callback) callback();
            return;
        }
        popup->SetHeaderText(LocalisationExtension::Localise(m_headerID, std::string_view(m_headerCategory)));
        if (m_currentIndex < bodies)
            popup->SetBodyText(LocalisationExtension::Localise(m_infoBodies[static_cast<size_t>(m_currentIndex)], std::string_view(m_bodyCategory)));
        // The popup may outlive this component. If the handle then gives null, the chain stops and
        // the callback is not run.
        Platform::Handle<InfoButtonComponent> self(this);
        popup->OnPopupDismissed.Add([self, callback](CoreFramework::PopupView*) {
            if (InfoButtonComponent* button = self.Get()) button->DisplayNextPopup(callback);
        });
        ++m_currentIndex;
    }
}
