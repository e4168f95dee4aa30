#pragma once

#include "framework/ui/PopupIdentifiers.h"

#include <string>

namespace Murro
{
    // What a service fills before it queues a question or information
    // popup: the template's id and its texts, already localised. An empty
    // text leaves the template's own caption.
    struct PopupData
    {
        std::string m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestion;
        std::string m_header;
        std::string m_body;
        std::string m_confirm;
        std::string m_cancel;
    };
}
