#pragma once

#include "framework/ui/PopupPrivacyNoticeView.h"

namespace Murro
{
    // The game's privacy notice ("GamePrivacyNotice"): the framework's terms
    // popup with the game's own texts, set as it is queued so that it never
    // shows without them.
    class GamePrivacyNoticeView : public CoreFramework::PopupPrivacyNoticeView
    {
    public:
        PLATFORM_TYPE(GamePrivacyNoticeView, "Murro.GamePrivacyNoticeView")

        // Category "Game".
        static constexpr const char* k_keyHeader = "GamePrivacyHeader";
        static constexpr const char* k_keyBody = "GamePrivacyBody";

    protected:
        void InitialiseInternal() override;
    };
}
