#pragma once

namespace Murro
{
    // What the program's scenes show until the park's own content draws
    // them: a camera, shapes in the world and a title, built in code.
    struct Scenery
    {
        // The name of the lobby's title label (scripts wait for it).
        static constexpr const char* k_lobbyTitle = "LobbyTitle";
        // The lobby's button that opens the overlay.
        static constexpr const char* k_overlayButton = "OverlayButton";

        static void BuildBoot();
        static void BuildLobby();
    };
}
