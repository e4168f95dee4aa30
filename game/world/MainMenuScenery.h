#pragma once

namespace Murro
{
    class MainLocalDirector;

    // The park map's scene ("MainMenu"), built in code: the park from above
    // (larger than the screen), with a pen for each enclosure that shows once
    // it is unlocked, the paths its visitors walk, the entrance, trophies,
    // vehicles, banner poles and decorations; the camera; the title, the top
    // panel and the map's buttons; and the cover the map starts under.
    struct MainMenuScenery
    {
        // The title banner's label and the overlay's button (scripts and tests find them).
        static constexpr const char* k_parkMapTitle = "ParkMapTitle";
        static constexpr const char* k_overlayButton = "OverlayButton";
        static constexpr const char* k_biomeButton = "BiomeButton";
        static constexpr const char* k_albumButton = "AlbumButton";
        static constexpr const char* k_statsButton = "StatsButton";
        static constexpr const char* k_whatsNewButton = "WhatsNewButton";
        static constexpr const char* k_cameraView = "CameraView";
        // The middle of the request bubbles' column, clear of the challenge banner above it.
        static constexpr float k_requestsY = 0;

        // The scene's objects and its director, which it answers.
        static MainLocalDirector* Build();
        // Registers the scene under "MainMenu", with the world's templates.
        static void RegisterScene();
    };
}
