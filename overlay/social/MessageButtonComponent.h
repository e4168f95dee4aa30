#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace CoreFramework
{
    class StateComponent;
}

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    // The inbox button of the profile page: "check" (look for new messages)
    // while the inbox is empty, "inbox" (read them) otherwise, with the
    // number of messages on its label.
    class MessageButtonComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(MessageButtonComponent, "DazudodarUvevoro.MessageButtonComponent")

        static constexpr const char* k_stateCheck = "check";
        static constexpr const char* k_stateInbox = "inbox";

        void Initialise(int messageAmount);

        // What the template sets.
        void SetMessageAmountLabel(Platform::UI::Label* label) { m_messageAmount = label; }
        void SetStateComponent(CoreFramework::StateComponent* state) { m_stateComponent = state; }

    private:
        Platform::Handle<Platform::UI::Label> m_messageAmount;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
    };
}
