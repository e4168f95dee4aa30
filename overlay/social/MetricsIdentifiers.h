/*
 * Holds the fixed strings that analytics calls are built from, as compile-time constants without
 * state, plus one lookup table that is built at run time. MetricsService passes event names, keys
 * and property names on unchanged, so the text on the right is what reaches the analytics
 * platform, and the constant's own name does not. Changing a text therefore splits the data into
 * an old and a new name, while renaming a constant changes nothing that is reported. Names with a
 * placeholder have to be formatted before they are logged.
 */
#pragma once

#include <map>
#include <string>

namespace DazudodarUvevoro
{
    // The analytics vocabulary: event names, parameter keys and values, user
    // properties and acquisition channels. "convert_{0}" and
    // "convert_{0}_popup" take the id of the currency bought;
    // k_overpopulatedFormat takes the player id and the enclosure id.
    struct MetricsIdentifiers
    {
        // --- events ---
        static constexpr const char* k_eventGDPRViewed = "gdpr_viewed";
        static constexpr const char* k_eventGDPRAgreed = "gdpr_agreed";
        static constexpr const char* k_eventBuild = "build";
        static constexpr const char* k_eventOpen = "open";
        static constexpr const char* k_eventUnlock = "unlock";
        static constexpr const char* k_eventVehicle = "vehicle";
        static constexpr const char* k_eventRescued = "rescued";
        static constexpr const char* k_eventBorn = "born";
        static constexpr const char* k_eventFeed = "feed";
        static constexpr const char* k_eventWatchedAd = "watched_ad";
        static constexpr const char* k_eventSkippedTime = "skipped_time";
        static constexpr const char* k_eventReleased = "released";
        // The text is in the past tense, "upgraded", while the skip below is "upgrade_skipped".
        // Look up reports by the text, not by the constant.
        static constexpr const char* k_eventUpgrade = "upgraded";
        static constexpr const char* k_eventSkipUpgrade = "upgrade_skipped";
        static constexpr const char* k_eventIncubate = "incubated";
        static constexpr const char* k_eventSkipIncubate = "incubate_skipped";
        static constexpr const char* k_eventOddFound = "odd_found";
        // Same text as k_valueZookeeper below, but this is an event name and that one a parameter
        // value, so changing one leaves the other as it was.
        static constexpr const char* k_eventZookeeper = "zookeeper";
        static constexpr const char* k_eventBannerBought = "banner_bought";
        static constexpr const char* k_eventStarterPackMain = "starterpack_main";
        static constexpr const char* k_eventStarterPackShop = "starterpack_shop";
        static constexpr const char* k_eventShardsCollected = "shards_collect";
        static constexpr const char* k_eventPackBooster = "pack_booster";
        static constexpr const char* k_eventPackMythical = "pack_mythical";
        static constexpr const char* k_eventPackTiny = "pack_tiny";
        static constexpr const char* k_eventShareRescue = "share_rescue";
        static constexpr const char* k_eventShareRelease = "share_release";
        static constexpr const char* k_eventShareSpecial = "share_special";
        static constexpr const char* k_eventShareBaby = "share_baby";
        static constexpr const char* k_eventInviteLow = "invite_low";
        static constexpr const char* k_eventInviteBottom = "invite_bottom";
        static constexpr const char* k_eventInviteRecruit = "invite_recruit";
        static constexpr const char* k_eventBackflip = "backflip";
        static constexpr const char* k_eventBottomCredits = "bottom_credits";
        static constexpr const char* k_eventBottomFood = "bottom_food";
        static constexpr const char* k_eventBottomShop = "bottom_shop";
        static constexpr const char* k_eventBottomMythical = "bottom_mythical";
        static constexpr const char* k_eventBottomTiny = "bottom_tiny";
        // The one event text here in camel case. The spelling is part of the name, so bringing it
        // in line with the others would report a different event.
        static constexpr const char* k_eventRetentionOffer = "retentionOffer";
        // A pattern, not a finished name: MetricsService does no formatting, so logging it as it
        // stands would report the braces too. With the currency id "credits" it becomes
        // "convert_credits".
        static constexpr const char* k_eventConvertCurrency = "convert_{0}";
        // Filled with the same id as the pattern above, so "credits" gives
        // "convert_credits_popup".
        static constexpr const char* k_eventConversionPopup = "convert_{0}_popup";
        static constexpr const char* k_eventBypassCategory = "bypassed";
        static constexpr const char* k_eventChristmasSeen = "event_christmas_seen";
        static constexpr const char* k_eventChristmasUnlocked = "event_christmas_unlocked";
        static constexpr const char* k_eventChristmasClaim = "event_christmas_claimed";
        // Has no placeholder, so a day number can only travel as a parameter.
        static constexpr const char* k_eventChristmasDay = "event_christmas_day";
        static constexpr const char* k_eventHalloweenSeen = "event_halloween_seen";
        static constexpr const char* k_eventHalloweenUnlocked = "event_halloween_unlocked";
        static constexpr const char* k_eventHalloweenDay = "event_halloween_day";
        static constexpr const char* k_challengeClaimed = "challenge_claimed";
        // A plain name without ids. The text made with k_overpopulatedFormat below is separate:
        // player "P1" and enclosure "7" give "P1_7".
        static constexpr const char* k_eventOverpopulated = "overpopulated";
        static constexpr const char* k_eventRequestSuccess = "request_success";
        // This text and "dodgy_fail" do not contain the word used in their constants, so a search
        // of the reports for "fake" finds neither.
        static constexpr const char* k_eventRequestFakeSuccess = "dodgy_success";
        static constexpr const char* k_eventRequestFakeFail = "dodgy_fail";
        static constexpr const char* k_eventTouristFound = "tourist_found";
        static constexpr const char* k_eventEscapedFound = "escaped_found";
        static constexpr const char* k_eventBabiesFound = "babies_found";
        static constexpr const char* k_eventTrackStart = "track_start";
        static constexpr const char* k_eventTrackSuccess = "track_success";
        static constexpr const char* k_eventTrackFail = "track_fail";
        static constexpr const char* k_eventTrackRetry = "track_retry";
        static constexpr const char* k_eventTrackExtra = "track_extra";
        static constexpr const char* k_eventTrackMine = "track_mine";
        static constexpr const char* k_eventTrackCurrency = "track_currency";
        static constexpr const char* k_eventTagStart = "tag_start";
        static constexpr const char* k_eventTagSuccess = "tag_success";
        static constexpr const char* k_eventTagFail = "tag_fail";
        static constexpr const char* k_eventTagBoostDarts = "tag_boost_darts";
        static constexpr const char* k_eventTagBoostNets = "tag_boost_nets";
        static constexpr const char* k_eventTagBoostSlow = "tag_boost_slow";
        static constexpr const char* k_eventCountStart = "count_start";
        static constexpr const char* k_eventCountSuccess = "count_success";
        static constexpr const char* k_eventCountCorrect = "count_correct";
        static constexpr const char* k_eventCountPerfect = "count_perfect";
        static constexpr const char* k_eventCountFail = "count_fail";
        static constexpr const char* k_eventCountRetry = "count_retry";
        static constexpr const char* k_eventCountExtra = "count_extra";
        static constexpr const char* k_eventCountSlow = "count_slow";
        static constexpr const char* k_eventProtectStart = "protect_start";
        static constexpr const char* k_eventProtectSuccess = "protect_success";
        static constexpr const char* k_eventProtectFail = "protect_fail";
        static constexpr const char* k_eventProtectBoostLives = "protect_boost_lives";
        static constexpr const char* k_eventProtectBoostSlow = "protect_boost_slow";
        static constexpr const char* k_eventBeeSaved = "bees_saved";
        static constexpr const char* k_eventBeeClaimed = "bees_claimed";
        static constexpr const char* k_eventPettingTap = "petting_tap";
        static constexpr const char* k_eventPettingNew = "petting_new";
        static constexpr const char* k_eventPettingSticker = "petting_sticker";
        static constexpr const char* k_eventPettingBypass = "petting_bypass";
        static constexpr const char* k_eventReferral = "referral";
        static constexpr const char* k_eventShare = "share";
        // Start, end and fail carry the same parameters, because the three progress methods of
        // MetricsService all go through LogProgressEvent. Reports can therefore be matched on the
        // level id.
        static constexpr const char* k_eventLevelStart = "level_start";
        static constexpr const char* k_eventLevelEnd = "level_end";
        static constexpr const char* k_eventLevelFail = "level_fail";
        // The tutorial texts are "tutorial_begin" and "tutorial_complete", not the start and done
        // of the constants.
        static constexpr const char* k_eventTutorialStart = "tutorial_begin";
        static constexpr const char* k_eventTutorialDone = "tutorial_complete";
        static constexpr const char* k_eventPurchase = "purchase";
        static constexpr const char* k_eventPurchaseFail = "purchase_fail";
        // Source and sink events carry the same four parameters, so only the event name tells an
        // amount gained from an amount spent.
        static constexpr const char* k_eventSource = "source";
        static constexpr const char* k_eventSink = "sink";
        static constexpr const char* k_eventCrossPromo = "crosspromo";
        static constexpr const char* k_eventFacebook = "login_facebook";

        // --- parameter keys ---
        static constexpr const char* k_keyDays = "days";
        static constexpr const char* k_keyScene = "scene";
        // LogProgressEvent adds this key first and unconditionally, so an empty level id is still
        // sent.
        static constexpr const char* k_keyLevel = "level";
        // Because a score of 0 is left out, a report without this key can mean either no score or
        // a score of 0.
        static constexpr const char* k_keyScore = "score";
        // Holds a currency id such as "credits" or "AP"; the number goes under "quantity".
        static constexpr const char* k_keyCurrency = "currency";
        // An int32_t amount is widened by MetricsParam and stays an integer: 250 is sent as the
        // 64-bit integer 250, not as 250.0.
        static constexpr const char* k_keyAmount = "quantity";
        // LogResourceEvent fills this from its itemType argument, but the reported key says
        // category.
        static constexpr const char* k_keyItemType = "item_category";
        static constexpr const char* k_keyItemName = "item_name";
        // Sent together with a category by LogResourceEvent, and without one by the LogEvent
        // overload that takes an item id and a CurrencyItem.
        static constexpr const char* k_keyItemID = "item_id";
        static constexpr const char* k_keyReason = "reason";

        // --- parameter values ---
        static constexpr const char* k_valueTracking = "tracking";
        static constexpr const char* k_valueZookeeper = "zookeeper";
        // A text like its neighbours; it has nothing to do with the floating-point type.
        static constexpr const char* k_valueDouble = "double_currency";
        static constexpr const char* k_valueShopFood = "shop_food";
        static constexpr const char* k_valueShopPremium = "shop_premium";
        static constexpr const char* k_valueTime = "time";
        static constexpr const char* k_valueCashier = "cashier";
        static constexpr const char* k_valueRateBuilding = "building_rate";
        static constexpr const char* k_valueCapacityBuilding = "building_capacity";
        static constexpr const char* k_valueAchievement = "achievement";
        static constexpr const char* k_valueConversion = "conversion";
        static constexpr const char* k_valueGameplay = "gameplay";
        static constexpr const char* k_valueReward = "reward";
        // MetricsParam has no boolean form: a C++ bool would be promoted to int32_t and sent as 1
        // or 0. Use this text and "false" where the report should show words.
        static constexpr const char* k_valueTrue = "true";
        static constexpr const char* k_valueFalse = "false";

        // --- other ---
        static constexpr const char* k_overpopulatedFormat = "{0}_{1}";
        // Property names start with a capital, unlike the keys above, and describe the user rather
        // than a single event.
        static constexpr const char* k_propertyPlatform = "Platform";
        // OnConnected sets this only to "true", so outside a debug build it sets no value at all
        // rather than "false".
        static constexpr const char* k_propertyDebug = "Debug";
        // Both listed channels end up as this name, so the reported acquisition no longer tells
        // them apart.
        static constexpr const char* k_acquisitionGoogleAds = "GoogleAds";
        // A key of the channel table, compared exactly: "Display" becomes "GoogleAds", but
        // "display" is not found and goes out as "display".
        static constexpr const char* k_channelDisplay = "Display";
        static constexpr const char* k_channelYouTube = "YouTube";

        // Link channel to acquisition name; a channel not listed is reported as it is.
        static const std::map<std::string, std::string>& k_channelsToAcquisition();
    };
}
