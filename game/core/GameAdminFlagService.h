#pragma once

#include "overlay/core/AdminFlagService.h"

namespace Murro
{
    class GameProgressService;

    // The game's administrative flags: "ResetStarterPack" starts the starter
    // pack's offer afresh for a player who let it run out without buying.
    // It acts on the progress record once that has been read (the flag may
    // arrive before it), and only then is the flag cleared on the back-end;
    // a record that is never read leaves the flag set for a later run.
    // Found as AdminFlagService once registered. Main thread only.
    class GameAdminFlagService : public DazudodarUvevoro::AdminFlagService
    {
    public:
        PLATFORM_TYPE(GameAdminFlagService, "Murro.GameAdminFlagService")

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

    protected:
        void ProcessInGameFlagInternal() override;

        GameProgressService* m_progressService = nullptr;

    private:
        void ResetStarterPack();

        std::shared_ptr<int> m_gameAlive = std::make_shared<int>(0);
        bool m_resetPending = false;
    };
}
