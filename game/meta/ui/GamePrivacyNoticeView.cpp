/*
 * Runs the framework popup's own set-up first, then sets the game's header and body.
 */
#include "game/meta/ui/GamePrivacyNoticeView.h"

namespace Murro
{
    void GamePrivacyNoticeView::InitialiseInternal()
    {
        PopupPrivacyNoticeView::InitialiseInternal();
        SetHeaderText(LocalisedText(k_keyHeader));
        SetBodyText(LocalisedText(k_keyBody));
    }
}
