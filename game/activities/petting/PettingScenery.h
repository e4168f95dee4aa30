#pragma once

#include "platform/core/Math.h"

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class PettingLocalDirector;

    // Builds the petting zoo ("Petting"): the camera, the fenced meadow with
    // its spawn cells and camera bounds, the view with its holders, the
    // screen with the top panel, the population bar, the sticker-board and
    // detail buttons, and the director.
    struct PettingScenery
    {
        static constexpr const char* k_cameraView = "CameraView";
        static constexpr const char* k_backButton = "BackButton";
        static constexpr const char* k_rewardButton = "RewardButton";
        static constexpr const char* k_petButton = "PetButton";
        static constexpr const char* k_pettedOutButton = "PettedOutButton";
        static constexpr const char* k_infoButton = "InfoButton";
        static constexpr const char* k_zoomButton = "ZoomButton";
        static constexpr const char* k_detailsPanel = "DetailsPanel";
        static constexpr const char* k_meadowPath = "Prefabs/Environments/Petting";
        static constexpr float k_cameraSize = 7.5f;
        // The meadow's animal cells: 8 by 4 from (-4, -1).
        static constexpr int k_cellsLeft = -4, k_cellsBottom = -1, k_cellsWidth = 8, k_cellsHeight = 4;

        static PettingLocalDirector* Build();
        // The meadow: an environment with its cells, fence, farmer's path and trees.
        static void BuildMeadow(Platform::GameObject& root);
        // The scene and every template it uses.
        static void RegisterScene();
    };
}
