/*
 * Holds the text ids for music, effects and loops in one place, so that callers need not spell
 * them out. Most are used as they stand; two are patterns that the functions at the end complete
 * with a name.
 */
#pragma once

#include <string>

namespace DazudodarUvevoro
{
    // The shared music and effect ids. Several effects share one clip, so
    // their values repeat on purpose.
    class AudioIdentifiers
    {
    public:
        // The class only groups static members, so no object of it can be made.
        AudioIdentifiers() = delete;

        // The ids are plain character pointers: compare them as text, since == would compare
        // addresses.
        static constexpr const char* k_musicMenu = "Menu";
        static constexpr const char* k_musicMinigameTrack = "MinigameTrack";
        static constexpr const char* k_musicMinigameAction = "MinigameAction";
        static constexpr const char* k_musicParade = "Parade";
        // A pattern rather than a finished id; GetCategoryMusic replaces {0}.
        static constexpr const char* k_musicTheme = "Theme{0}";

        static constexpr const char* k_sfxAppear = "Appear";
        static constexpr const char* k_sfxButtonBack = "ButtonBack";
        static constexpr const char* k_buttonPressed = "ButtonPressed";
        static constexpr const char* k_sfxButtonPositive = "ButtonPositive";
        static constexpr const char* k_sfxButtonNeutral = "ButtonNeutral";
        // Repeats the value of k_sfxButtonPositive rather than referring to it, so a renamed clip
        // has to be changed in both places.
        static constexpr const char* k_sfxFrontDoor = "ButtonPositive";
        static constexpr const char* k_sfxCelebrate = "Celebrate";
        static constexpr const char* k_sfxCollectCurrency = "CollectCurrency";
        static constexpr const char* k_sfxCollectFood = "CollectFood";
        static constexpr const char* k_sfxDropSpawn = "DropSpawn";
        static constexpr const char* k_sfxDropTap = "DropTap";
        static constexpr const char* k_sfxGameLost = "GameLost";
        static constexpr const char* k_sfxGameWon = "GameWon";
        static constexpr const char* k_sfxGamePerfect = "GamePerfect";
        static constexpr const char* k_sfxStarburst = "Starburst";
        static constexpr const char* k_sfxTouristFound = "TouristFound";
        // Has the same value as k_sfxTouristFound, so the two cannot be told apart by their id.
        static constexpr const char* k_sfxEscapedFound = "TouristFound";
        static constexpr const char* k_sfxTagDart = "TagDart";
        static constexpr const char* k_sfxTagNet = "TagNet";
        static constexpr const char* k_sfxTagHit = "TagHit";
        static constexpr const char* k_sfxTagMiss = "TagMiss";
        static constexpr const char* k_sfxMurroScan = "MurroScan";
        static constexpr const char* k_sfxMurroWrong = "MurroWrong";
        static constexpr const char* k_sfxTrackEmpty = "TrackEmpty";
        static constexpr const char* k_sfxTrackMine = "TrackMine";
        static constexpr const char* k_sfxProtectJump = "jump";
        // Shares its value with k_sfxDropTap.
        static constexpr const char* k_sfxProtectDodge = "DropTap";
        static constexpr const char* k_sfxSleepy = "Sleepy";
        static constexpr const char* k_sfxSlowmo = "Slowmo";

        // Base ids of effects with numbered variants ("FootStep0", "FootStep1", ...).
        static constexpr const char* k_randomFootStep = "FootStep";
        // Needs a number appended before it names a variant, as with the footsteps.
        static constexpr const char* k_randomSplash = "Splash";
        static constexpr const char* k_randomVisitor = "Visitor";

        static constexpr const char* k_loopPolice = "Police";
        // Completed by GetBabyShout, which puts the animal's own effect id in front of "Baby".
        static constexpr const char* k_babyFormat = "{0}Baby";

        // The kind folders under "Audio/".
        static constexpr const char* k_typeMusic = "Music";
        static constexpr const char* k_typeSFX = "SFX";

        static std::string GetCategoryMusic(const std::string& theme);
        static std::string GetBabyShout(const std::string& animalSFX);
    };
}
