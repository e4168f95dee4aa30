#pragma once

namespace Murro
{
    class ShopView;

    // The shop scene and its popups, built in code: the sections "offers"
    // (the starter pack, the video and conversion widgets and the
    // invitation's share widget), "premium", "credits", "food"
    // and "packs" (the three packs and the shard exchange), each tile named
    // after its shop product.
    struct ShopPrefabs
    {
        static constexpr const char* k_animationPath = "Animations/Shop";
        static constexpr const char* k_packInfoBooster = "PackInfoBooster";
        static constexpr const char* k_packInfoMythical = "PackInfoMythical";
        static constexpr const char* k_packInfoTiny = "PackInfoTiny";
        static constexpr const char* k_shardTile = "Shards";
        static constexpr const char* k_inviteButton = "InviteButton";
        // The invitation widget (a ShareView) of the offers section; its button is k_inviteButton.
        static constexpr const char* k_inviteWidget = "InviteWidget";
        static constexpr const char* k_shardInfoButton = "ShardInfoButton";
        static constexpr const char* k_watchSeveral = "WatchSeveral";
        static constexpr const char* k_watchFood = "WatchFood";
        static constexpr const char* k_convertCredits = "ConvertCredits";
        // A tile's buy button is this and the tile's name ("Buy_Booster").
        static constexpr const char* k_buyPrefix = "Buy_";

        static ShopView* BuildScene();
        // "StarterPack" and the packs' information popups.
        static void RegisterPopups();
    };
}
