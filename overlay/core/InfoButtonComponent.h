#pragma once

#include "framework/ui/PopupIdentifiers.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // A button that shows a chain of information popups, one body text each,
    // every one under the same header and opened when the one before it is
    // dismissed. With no bodies the chain is one popup with the header alone.
    class InfoButtonComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(InfoButtonComponent, "DazudodarUvevoro.InfoButtonComponent")

        // Bound to the button: the press sound, then the chain without a callback.
        void OnPressed();
        // Starts the chain from code; the callback runs when it ends.
        void Trigger(Platform::Action callback);

        int CurrentIndex() const { return m_currentIndex; }

        // What the scene object sets.
        std::string m_popupType = CoreFramework::PopupIdentifiers::k_popupInfo;
        std::string m_headerCategory = LocalisedTextIdentifiers::k_categoryFramework;
        std::string m_headerID = LocalisedTextIdentifiers::k_frameworkTutorialHeader;
        std::string m_bodyCategory = LocalisedTextIdentifiers::k_categoryFramework;
        std::vector<std::string> m_infoBodies;

    private:
        void DisplayNextPopup(Platform::Action callback);

        int m_currentIndex = 0;
    };
}
