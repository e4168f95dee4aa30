#pragma once

namespace Murro
{
    class DrillLocalDirector;

    // The drilling site's scene and templates, built in code: the scene
    // camera over the wilderness, the screen with the enclosure's name and
    // information, three team frames with their hire buttons, the drill,
    // the progress bar with its time and skip button, the collect button,
    // the back, previous and information buttons and the intro cover; the
    // reward popup "DrillReward" and the enclosures' wildernesses.
    struct DrillPrefabs
    {
        static constexpr const char* k_cameraView = "CameraView";
        static constexpr const char* k_backButton = "BackButton";
        static constexpr const char* k_previousButton = "PreviousButton";
        static constexpr const char* k_infoButton = "InfoButton";
        static constexpr const char* k_skipButton = "SkipButton";
        static constexpr const char* k_collectButton = "CollectButton";
        // "DrillButton0" to "DrillButton2".
        static constexpr const char* k_drillButton = "DrillButton{0}";
        static constexpr float k_cameraSize = 6.5f;

        static void RegisterTemplates();
        static DrillLocalDirector* BuildScene();
    };
}
