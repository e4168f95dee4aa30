#pragma once

#include "framework/core/ServiceSupplier.h"
#include "overlay/core/OverlayGlobalDirector.h"

#include <functional>

namespace Testing
{
    // The overlay's own global director with room for a game around it: the
    // test's registrations before the overlay's step (a game's services,
    // which keep their earlier places) and after it. `s_onRestart` stands in
    // for the director's restart of the game (message 1); without it the
    // overlay's own restart runs.
    class TestOverlayGlobalDirector : public DazudodarUvevoro::OverlayGlobalDirector
    {
    public:
        PLATFORM_TYPE(TestOverlayGlobalDirector, "Testing.TestOverlayGlobalDirector")

        using Registration = std::function<void(CoreFramework::ServiceSupplier&)>;
        static inline Registration s_before;
        static inline Registration s_after;
        static inline std::function<void()> s_onRestart;

        // "Prefabs/GlobalDirector" makes this director; the hooks start empty.
        static void Use();

        void OnGameRestart() override;

    protected:
        void OnStartAddServicesState() override;
    };

    // The templates of the popups the overlay queues, built in code.
    void RegisterOverlayPopupTemplates();
}
