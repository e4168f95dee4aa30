/*
 * Puts the overlay's global director, wrapped with test hooks, in the place the default director
 * is built from, and registers the popup templates the overlay needs.
 */
#include "overlay/support/OverlayServices.h"

#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Testing
{
    void TestOverlayGlobalDirector::Use()
    {
        // The hooks are static and would carry over from an earlier test, so a test has to assign
        // its own after this call.
        s_before = nullptr;
        s_after = nullptr;
        s_onRestart = nullptr;
        Platform::Resources::RegisterTemplate(CoreFramework::GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<TestOverlayGlobalDirector>(); });
    }

    void TestOverlayGlobalDirector::OnGameRestart()
    {
        if (s_onRestart) s_onRestart();
        else OverlayGlobalDirector::OnGameRestart();
    }

    void TestOverlayGlobalDirector::OnStartAddServicesState()
    {
        // Runs ahead of the overlay's registrations, while s_after below finds them already made;
        // an empty hook is skipped.
        if (s_before) s_before(*m_serviceSupplier);
        OverlayGlobalDirector::OnStartAddServicesState();
        if (s_after) s_after(*m_serviceSupplier);
    }

    void RegisterOverlayPopupTemplates()
    {
        CoreFramework::PopupView::RegisterTemplate();
        CoreFramework::PopupYesNoView::RegisterTemplate();
        CoreFramework::PopupPrivacyNoticeView::RegisterTemplate();
        DazudodarUvevoro::PopupAccountClashView::RegisterTemplate();
    }
}
