/*
 * Picks the button's state and label from one count: 0 or less gives "check", 1 or more "inbox"; a
 * part not set is skipped.
 */
#include "overlay/social/MessageButtonComponent.h"

#include "framework/ui/StateComponent.h"
#include "platform/ui/Label.h"

#include <string>

namespace DazudodarUvevoro
{
    void MessageButtonComponent::Initialise(int messageAmount)
    {
        if (CoreFramework::StateComponent* state = m_stateComponent.Get()) state->SetState(messageAmount < 1 ? k_stateCheck : k_stateInbox);
        if (Platform::UI::Label* label = m_messageAmount.Get()) label->SetText(std::to_string(messageAmount));
    }
}
