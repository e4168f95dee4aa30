#pragma once

#include "platform/engine/Component.h"

namespace DazudodarUvevoro
{
    // A free-standing component of the game whose initialisation waits until
    // the global director is ready: at once when it already is, else once,
    // when it becomes ready.
    class GameBehaviour : public Platform::Component
    {
    public:
        PLATFORM_TYPE(GameBehaviour, "DazudodarUvevoro.GameBehaviour")

    protected:
        virtual void Initialise() = 0;

        void Awake() override;
    };
}
