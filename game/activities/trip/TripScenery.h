#pragma once

namespace Murro
{
    // The scenes of a field trip's activities, built in code: "Tag",
    // "Protect" and "Murro", each with its camera, screen layer, view and
    // director, and the templates they instantiate (the wildernesses, the
    // species icon, predators, particles and the multi-tag toast).
    struct TripScenery
    {
        // Names of the scenes' buttons and labels (play scripts and tests find them by name).
        static constexpr const char* k_backButton = "BackButton";
        static constexpr const char* k_restartButton = "RestartButton";
        static constexpr const char* k_infoButton = "InfoButton";
        static constexpr const char* k_tagButton = "TagButton";
        static constexpr const char* k_premiumButton = "PremiumButton";
        static constexpr const char* k_extraButton = "ExtraButton";
        static constexpr const char* k_slowButton = "SlowButton";
        static constexpr const char* k_startButton = "StartButton";
        static constexpr const char* k_pauseButton = "PauseButton";
        static constexpr const char* k_leftButton = "LeftButton";
        static constexpr const char* k_rightButton = "RightButton";
        static constexpr const char* k_murroButton = "MurroButton";
        static constexpr const char* k_retryButton = "RetryButton";
        static constexpr const char* k_finishButton = "FinishButton";
        static constexpr const char* k_numberSlider = "NumberSlider";
        static constexpr const char* k_startingLine = "StartingLine";
        static constexpr const char* k_finishLine = "FinishLine";
        static constexpr float k_startingLineY = 0.6f;
        static constexpr float k_finishLineY = -3.4f;
        static constexpr float k_cameraSize = 5.0f;

        static void RegisterTagScene();
        static void RegisterProtectScene();
        static void RegisterMurroScene();
        // Every template of the activities; a template registered already is kept.
        static void RegisterTemplates();
        // The world's layers, with predators meeting only the protected animal and the lines.
        static void SetUpProtectLayers();
    };
}
