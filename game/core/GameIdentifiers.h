#pragma once

namespace Murro
{
    // Packaged particle templates; {0} is filled where noted.
    struct ParticleIdentifiers
    {
        static constexpr const char* k_textReward = "Particles/TextReward";
        static constexpr const char* k_currencyReward = "Particles/CurrencyReward";
        static constexpr const char* k_clean = "Particles/CleanBubbles";
        static constexpr const char* k_happy = "Particles/Happy";
        static constexpr const char* k_reveal = "Particles/AnimalReveal";
        static constexpr const char* k_oddFound = "Particles/OddFound";
        static constexpr const char* k_herded = "Particles/Herded";
        static constexpr const char* k_starburst = "Particles/Starburst";
        static constexpr const char* k_bees = "Particles/Bees";
        static constexpr const char* k_bee = "Particles/Bee";
        // {0}: the tile kind.
        static constexpr const char* k_tileUncovered = "Particles/Find/Tile{0}";
        // {0}: the currency id.
        static constexpr const char* k_tileCurrency = "Particles/Find/{0}";
        static constexpr const char* k_tileMine = "Particles/Find/Mine";
        static constexpr const char* k_tagMiss = "Particles/Find/Mine";
        static constexpr const char* k_tagHit = "Particles/Tagged";
        static constexpr const char* k_tagWin = "Particles/StarsWin";
    };

    struct BuildingIdentifiers
    {
        // The unlock id of the park's cashier.
        static constexpr const char* k_cashier = "Cashier";
    };

    struct RewardIdentifiers
    {
        // The inventory tag of an animal reward.
        static constexpr const char* k_animal = "Animal";
    };

    // The events the game reports to the achievement service; what each
    // pays is decided by the downloaded achievement definitions.
    struct AchievementIdentifiers
    {
        // Value: the number of species collected.
        static constexpr const char* k_eventCollect = "Collect";
        // Value: the number of full-house species.
        static constexpr const char* k_eventFullHouse = "FullHouse";
        static constexpr const char* k_eventMurroRight = "MurroRight";
        static constexpr const char* k_eventMurroPerfect = "MurroPerfect";
        static constexpr const char* k_eventFindMine = "FindMine";
        static constexpr const char* k_eventFindEmpty = "FindEmpty";
        // Value: how many were tagged at once.
        static constexpr const char* k_eventTagMulti = "TagMulti";
        static constexpr const char* k_eventTourist = "Tourist";
        static constexpr const char* k_eventTurtle = "Turtle";
        static constexpr const char* k_eventUpgradeUnique = "UpgradeUnique";
        static constexpr const char* k_eventRaise = "Raise";
    };
}
