#pragma once

namespace Murro
{
    class EnclosureLocalDirector;

    // Builds the enclosure scene ("Enclosure"): the camera, the view with
    // its holders, buttons and card, the screen with the top panel, and the
    // director. The environment comes from its template once the scene's
    // controller knows which enclosure to show.
    struct EnclosureScenery
    {
        static constexpr const char* k_cameraView = "CameraView";
        static constexpr const char* k_backButton = "BackButton";
        static constexpr const char* k_previousButton = "PreviousButton";
        static constexpr const char* k_nextButton = "NextButton";
        static constexpr const char* k_infoButton = "InfoButton";
        static constexpr const char* k_zoomButton = "ZoomButton";
        // The enclosure's card (the wide card template).
        static constexpr const char* k_card = "CategoryView";
        static constexpr float k_cameraSize = 7.5f;

        static EnclosureLocalDirector* Build();
        // The scene and every template it uses.
        static void RegisterScene();
    };
}
