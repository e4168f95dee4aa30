/*
 * Holds ids as compile-time strings in a struct without state or methods. The value, not the
 * constant's name, becomes part of a template path, so changing a value without its template
 * breaks the lookup, while renaming a constant does not. The constants are plain character
 * pointers and must be compared by content, not by address. The field trip entry is a pattern that
 * names a template once both placeholders are filled, with no separator between them: "Bus" and 2
 * would give "FieldTripBus2".
 */
#pragma once

namespace CoreFramework
{
    // Every popup id of the game. An id is also the name of the popup's
    // template ("Prefabs/Popups/" followed by the id).
    struct PopupIdentifiers
    {
        // Framework and overlay popups.
        static constexpr const char* k_popupInfo = "PopupInfo";
        // The value says YesNo where the constant says Question, so a search for the template
        // needs "PopupYesNo".
        static constexpr const char* k_popupQuestion = "PopupYesNo";
        static constexpr const char* k_popupRate = "PopupRate";
        // PopupPrivacyNoticeView::RegisterTemplate appends this to
        // PopupService::k_popupTemplatesPath to register the notice.
        static constexpr const char* k_popupPrivacyNotice = "PopupPrivacyNotice";
        static constexpr const char* k_popupConnecting = "PopupConnecting";
        static constexpr const char* k_popupAccountClash = "PopupAccountClash";
        static constexpr const char* k_popupGameInvite = "PopupGameInvite";
        static constexpr const char* k_popupGameNews = "PopupGameNews";
        static constexpr const char* k_toastAchievement = "ToastAchievement";

        // The game's general popups.
        static constexpr const char* k_startup = "PopupStartup";
        // A separate id from k_popupInfo, not another name for it. The same goes for the question,
        // rate, connecting, privacy notice and account clash pairs, so using the wrong one of a
        // pair names a different template.
        static constexpr const char* k_gameInfo = "GameInfo";
        // Begins with the whole of "GameInfo", as the next value does, so ids must be matched
        // whole and not by prefix.
        static constexpr const char* k_gameInfoKeeper = "GameInfoKeeper";
        static constexpr const char* k_gameInfoImage = "GameInfoImage";
        static constexpr const char* k_gameQuestion = "GameQuestion";
        static constexpr const char* k_gameQuestionProminent = "GameQuestionProminent";
        static constexpr const char* k_gameQuestionCurrencies = "GameQuestionCurrencies";
        static constexpr const char* k_gameRate = "GameRate";
        static constexpr const char* k_gameUpdateSuggested = "GameUpdateSuggested";
        // The constant says Updated, the value Update; the path needs the value's spelling.
        static constexpr const char* k_gameUpdatedForced = "GameUpdateForced";
        static constexpr const char* k_gameConnecting = "GameConnecting";
        static constexpr const char* k_gamePrivacyNotice = "GamePrivacyNotice";
        static constexpr const char* k_gameOptinAd = "GameOptinAd";
        static constexpr const char* k_gameAccountClash = "GameAccountClash";
        // Here and in the next constant the value ends in Panel, a word missing from the
        // constant's name.
        static constexpr const char* k_gameStats = "StatsPanel";
        static constexpr const char* k_categoryStats = "CategoryInfoPanel";
        static constexpr const char* k_tutorialPopup = "TutorialPopup";

        // Animals and the park.
        static constexpr const char* k_animalInfo = "AnimalInfo";
        static constexpr const char* k_animalPettingInfo = "AnimalPettingInfo";
        static constexpr const char* k_animalPettingReward = "AnimalPettingReward";
        static constexpr const char* k_animalRelease = "AnimalRelease";
        // An id of its own without a placeholder, so the choice between this and k_animalRelease
        // is made before a path is built.
        static constexpr const char* k_animalReleaseDino = "AnimalReleaseDino";
        static constexpr const char* k_animalUpgrade = "AnimalUpgrade";
        static constexpr const char* k_incubateRequest = "IncubateRequest";
        static constexpr const char* k_releaseLevelUp = "ReleaseLevelUp";
        static constexpr const char* k_skipTime = "SkipTime";
        static constexpr const char* k_hireKeeper = "HireKeeper";
        // Filled with the vehicle id and its level.
        static constexpr const char* k_fieldTrip = "FieldTrip{0}{1}";
        static constexpr const char* k_paradeStart = "ParadeStart";
        static constexpr const char* k_paradeDone = "ParadeDone";
        static constexpr const char* k_incubator = "Incubator";
        static constexpr const char* k_drillReward = "DrillReward";
        static constexpr const char* k_hiveStatus = "HiveStatus";
        static constexpr const char* k_hiveNewBee = "HiveNewBee";
        static constexpr const char* k_hiveSaveBees = "HiveSaveBees";
        static constexpr const char* k_hiveCollect = "HiveCollect";

        // Visitor requests.
        static constexpr const char* k_sellRequest = "SellRequest";
        static constexpr const char* k_dealerRequest = "DealerRequest";
        static constexpr const char* k_fakeRequest = "FakeRequest";
        // The outcome is part of the id: the request, its success and its failure are three
        // separate templates.
        static constexpr const char* k_fakeRequestSuccess = "FakeRequestSuccess";
        static constexpr const char* k_fakeRequestFail = "FakeRequestFail";
        static constexpr const char* k_touristRequest = "TouristRequest";
        static constexpr const char* k_touristFound = "TouristFound";
        // Has no Found partner in this group, unlike the tourist, escaped, babies and xmas
        // requests, so swapping the suffix here would give an undefined id.
        static constexpr const char* k_pettingRequest = "PettingRequest";
        static constexpr const char* k_escapedRequest = "EscapedRequest";
        static constexpr const char* k_escapedFound = "EscapedFound";
        static constexpr const char* k_babiesRequest = "BabiesRequest";
        static constexpr const char* k_babiesFound = "BabiesFound";
        static constexpr const char* k_xmasRequest = "XmasRequest";
        static constexpr const char* k_xmasFound = "XmasFound";

        // Rewards, shop and events.
        static constexpr const char* k_reward = "Reward";
        static constexpr const char* k_dailyReward = "DailyReward";
        static constexpr const char* k_dailyRewardMissed = "DailyRewardMissed";
        static constexpr const char* k_bannerPurchase = "BannerPurchase";
        static constexpr const char* k_starterPack = "StarterPack";
        static constexpr const char* k_socialReminder = "SocialReminder";
        // Keeps the Popup prefix in its value, which the ids on either side of it do not have.
        static constexpr const char* k_popupLowPremium = "PopupLowPremium";
        static constexpr const char* k_inviteInfo = "InviteInfo";
        // The words change places between constant and value: the id is "PopupConversion".
        static constexpr const char* k_conversionPopup = "PopupConversion";
        static constexpr const char* k_conversionPopupPresents = "PopupConversionPresents";
        static constexpr const char* k_challengePopup = "Challenge";
        // The event comes last in this value but first in "ChristmasChallenge", so one rule cannot
        // build both from the event's name.
        static constexpr const char* k_halloweenPopup = "ChallengeHalloween";
        // The constant says Day, the value Gift; k_christmasDay follows the same pattern.
        static constexpr const char* k_halloweenDay = "HalloweenGift";
        static constexpr const char* k_christmasPopup = "ChristmasChallenge";
        static constexpr const char* k_christmasDay = "ChristmasGift";

        // Teasers.
        static constexpr const char* k_starterPackTeaser = "StarterPackTeaser";
        static constexpr const char* k_teaserStargate = "TeaserStargate";
        static constexpr const char* k_teaserBooster = "TeaserBooster";
        static constexpr const char* k_teaserMythical = "TeaserMythical";
        static constexpr const char* k_teaserTiny = "TeaserTiny";
        static constexpr const char* k_teaserSea = "TeaserSea";
        static constexpr const char* k_teaserNewEnclosure = "TeaserNewEnclosure";
        static constexpr const char* k_teaserShards = "TeaserShards";
        static constexpr const char* k_teaserWhatsNew = "TeaserWhatsNew";
        static constexpr const char* k_teaserHive = "TeaserHive";
        // This value and the next end in Teaser, as "StarterPackTeaser" does, while the others in
        // the group begin with it. A test for the prefix "Teaser" would miss these three.
        static constexpr const char* k_teaserHalloween = "HalloweenTeaser";
        static constexpr const char* k_teaserChristmas = "ChristmasTeaser";

        // Toasts (queued with PopupService::QueueToastPopup).
        static constexpr const char* k_toastHint = "ToastHint";
        static constexpr const char* k_toastPerfectFind = "ToastPerfectFind";
        static constexpr const char* k_toastPerfectFindFeatured = "ToastPerfectFindFeatured";
        // Not the same id as k_toastAchievement in the first group, whose value is
        // "ToastAchievement".
        static constexpr const char* k_toastGameAchievement = "ToastGameAchievement";
        static constexpr const char* k_toastChallenge = "ToastChallenge";

        // Not popups: the speaker portraits of story and tutorial popups.
        static constexpr const char* k_speakerKeeper = "Keeper";
        // A mood is a suffix on the speaker's name, and the bare name is a portrait of its own.
        static constexpr const char* k_speakerKeeperHappy = "KeeperHappy";
        static constexpr const char* k_speakerKeeperBlush = "KeeperBlush";
        static constexpr const char* k_speakerKeeperSad = "KeeperSad";
        static constexpr const char* k_speakerVillain = "Villain";
        // Moods differ by speaker: the keeper has Happy, Blush and Sad, the villain Serious, the
        // farmer and the mayor Happy. Joining a speaker to another's mood can give a name that is
        // not defined here.
        static constexpr const char* k_speakerVillainSerious = "VillainSerious";
        static constexpr const char* k_speakerFarmer = "Farmer";
        static constexpr const char* k_speakerFarmerHappy = "FarmerHappy";
        static constexpr const char* k_speakerMayor = "Mayor";
        static constexpr const char* k_speakerMayorHappy = "MayorHappy";
    };
}
