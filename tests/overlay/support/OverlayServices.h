#pragma once

#include "framework/core/FactorySupplier.h"
#include "framework/core/ServiceSupplier.h"

#include <functional>

namespace Testing
{
    // The achievement toast's popup id the game names.
    inline constexpr const char* k_gameToastID = "ToastGameAchievement";

    // The overlay global director's adding-services step as the tests need
    // it until that director exists: every framework and online service in
    // the overlay's fixed order (which is also the order of initialisation,
    // update, pause and reversed unregistration), the text categories, the
    // inbox handlers, the cross-game bank currency, the restart listener and
    // the default game-data loaders. The three optional services follow the
    // build settings, as they will in the director. `onRestart` stands in
    // for the director's restart of the game (message 1).
    void RegisterOverlayServices(CoreFramework::ServiceSupplier& services, CoreFramework::FactorySupplier& factories,
                                 std::function<void()> onRestart);

    // The templates of the popups the overlay queues, built in code.
    void RegisterOverlayPopupTemplates();
}
