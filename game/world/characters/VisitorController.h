#pragma once

#include "game/world/characters/CharacterController.h"

namespace Murro
{
    // A visitor, the tourist, a beekeeper, a digger: a plain walking figure.
    class VisitorController : public CharacterController
    {
    public:
        using CharacterController::CharacterController;
    };
}
