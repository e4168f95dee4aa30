#pragma once

#include "framework/ui/PopupYesNoView.h"

namespace Murro
{
    // The question shown when premium runs low; its answers belong to
    // whoever queued it. It also carries an invite button that shares the
    // referral link as the invitation popup does.
    class PopupLowPremium : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(PopupLowPremium, "Murro.PopupLowPremium")

        static void RegisterTemplate();

        void OnInviteTapped();

        Platform::Handle<Platform::GameObject> m_inviteFriends;
    };
}
