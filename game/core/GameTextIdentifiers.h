/*
 * Gathers the text keys in one place as compile-time constants, with static functions that choose
 * a key, complete it where it has a placeholder, and ask LocalisationExtension for the text. Some
 * functions serve as steps of others: currency names feed costs and rewards, and species names
 * feed baby names. A key exists twice, as a constant and as an entry of k_keys, and the two must
 * be kept in step by hand. No state is held, so the functions need no set order of calls; what
 * they return depends on the text service at that moment.
 */
#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/LocalisationExtension.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Murro
{
    // The keys of the game's texts and the functions that turn prices,
    // rewards and species into text. The texts are downloaded; the keys
    // live in the category "Game" unless said otherwise. Keys with {0} or
    // {1} are filled before the lookup.
    //
    // Without a text service every key answers itself, so these functions
    // work (in plain keys) from the first frame.
    class GameTextIdentifiers
    {
    public:
        // There is nothing to construct: the members are constants and static functions, so
        // callers write GameTextIdentifiers::k_cost or call a function on the class. Deleting the
        // constructor turns an accidental instance into a compile error.
        GameTextIdentifiers() = delete;

        // Names a category, not a text: it is handed over beside a key, as LocaliseAnimal does
        // with the regular id. It still has a place in k_keys, so code that walks the array meets
        // this and "Infos" as its first two entries.
        static constexpr const char* k_categoryAnimals = "Animals";
        // Uses the same regular ids as "Animals". The category is what keeps a species' name and
        // its information apart, so passing the wrong one gives the other text for the same id, or
        // none.
        static constexpr const char* k_categoryInfos = "Infos";
        // Completed with the regular id, then looked up in "Animals" rather than "Game". For a
        // regular id "lion" the key is "lion_long", beside the short name under "lion".
        static constexpr const char* k_animalLongFormat = "{0}_long";
        // Not a lookup key, although it is listed in k_keys: StringFormat fills it directly, so
        // the plus sign is the same in each language. It wraps a whole reward text in the reward
        // lists, and a bare number in LocaliseRewardAmount, where 5 gives "+5".
        static constexpr const char* k_rewardFormat = "+{0}";
        // Its text receives two arguments, the currency's name first and the formatted amount
        // second. The downloaded text relies on that order, so swapping the arguments in
        // GetLocalisedCost would swap name and number on screen.
        static constexpr const char* k_cost = "Cost";
        // Takes the same two arguments in the same order as "Cost", but has its own key so that
        // the wording can differ. Unlike a cost, a reward of 0 still uses this text and does not
        // turn into "Free".
        static constexpr const char* k_reward = "Reward";
        // Takes no arguments, so neither currency nor amount shows. It stands both for a single
        // amount of 0 or less and for an empty list of costs.
        static constexpr const char* k_free = "Free";
        // A currency's name on screen, by its id: "coins" for "credits", "gems" for "premium".
        static constexpr const char* k_currencyNameFormat = "CurrencyName_{0}";
        // Chosen when the amount is exactly 1; 0 and negative amounts use the many form above.
        // Both formats take the currency id and not the number, which is added later by "Cost" or
        // "Reward". A new currency therefore needs two texts, one under each form.
        static constexpr const char* k_currencyNameOneFormat = "CurrencyNameOne_{0}";
        // The quoted string is what gets looked up, and here it is longer than the constant's
        // name. Renaming a constant is harmless once its uses follow, but changing a string cuts
        // the link to the downloaded text. To find a text from a constant, search for the string.
        static constexpr const char* k_linkReward = "LinkRewardBody";
        static constexpr const char* k_supportEmailBody = "SupportEmailBody";
        static constexpr const char* k_dailyRewardTitle = "DailyRewardTitle";
        static constexpr const char* k_dailyRewardDay = "DailyRewardDay";
        static constexpr const char* k_starterPackTimer = "StarterPackTimer";
        static constexpr const char* k_starterPackLastDay = "StarterPackLastDay";
        static constexpr const char* k_starterPackLastChance = "StarterPackLastChance";
        // "Format" is part of this key and not a sign that the key has a placeholder. There is no
        // {0} here to fill before the lookup; values for the text go in as arguments of the lookup
        // itself.
        static constexpr const char* k_starterPackTimeFormat = "StarterPackTimeFormat";
        // One day and several days have separate keys here and on the next line. No function of
        // this class chooses between them, unlike the one and many forms of a currency name, so
        // the caller has to test the number of days.
        static constexpr const char* k_starterPackTimeFormatDay = "StarterPackTimeFormatDay";
        static constexpr const char* k_starterPackTimeFormatDays = "StarterPackTimeFormatDays";
        // The string ends in "Body" where the constant's name does not.
        static constexpr const char* k_starterPackPopup = "StarterPackPopupBody";
        static constexpr const char* k_videoRewardHeader = "VideoRewardHeader";
        // A complete key despite its ending: "Format" belongs to the string that is looked up. The
        // same holds for "VideoConfirmBodyFormat" below.
        static constexpr const char* k_videoRewardBodyFormat = "VideoRewardBodyFormat";
        static constexpr const char* k_videoConfirmHeader = "VideoConfirmHeader";
        static constexpr const char* k_videoConfirmBodyFormat = "VideoConfirmBodyFormat";
        static constexpr const char* k_conversionHeader = "ConversionHeader";
        static constexpr const char* k_conversionBody = "ConversionBody";
        static constexpr const char* k_cantAffordHeader = "CantAffordHeader";
        static constexpr const char* k_cantAffordBody = "CantAffordBody";
        // A second body beside "CantAffordBody"; there is a single "CantAffordHeader" for both.
        // The choice between the bodies is left to the caller.
        static constexpr const char* k_cantAffordBodyNoShop = "CantAffordBodyNoShop";
        static constexpr const char* k_skipButton = "SkipButton";
        static constexpr const char* k_skipTimeHeader = "SkipTimeHeader";
        static constexpr const char* k_skipTimeBody = "SkipTimeBody";
        // GetSkipFlatText picks this key when the cost's IsFree is true. The cost's text is passed
        // to it as well, so both skip texts are given the same argument and a text can use it or
        // leave it out.
        static constexpr const char* k_skipButtonFlat = "SkipButtonFlat";
        // The counterpart of the key above, picked when IsFree is false. Whatever the word "Watch"
        // suggests, the condition behind it is a skip that has a cost.
        static constexpr const char* k_skipButtonFlatWatch = "SkipButtonFlatWatch";
        static constexpr const char* k_skipButtonAction = "SkipButtonAction";
        static constexpr const char* k_skipTimeNoAdBody = "SkipTimeNoAdBody";
        static constexpr const char* k_skipTimeFree = "SkipTimeFree";
        static constexpr const char* k_exitHeader = "ExitHeader";
        static constexpr const char* k_exitBody = "ExitBody";
        static constexpr const char* k_bannerShopHeader = "BannerShopHeader";
        static constexpr const char* k_bannerShopBody = "BannerShopBody";
        static constexpr const char* k_trevassHeader = "TrevassHeader";
        static constexpr const char* k_trevassBody = "TrevassBody";
        // An alternative to "TrevassBody" under the same header. Nothing in this class picks
        // between the two bodies.
        static constexpr const char* k_trevassBodyNoFull = "TrevassBodyNoFull";
        static constexpr const char* k_population = "Population";
        static constexpr const char* k_animalInZoo = "AnimalInZoo";
        static constexpr const char* k_animalRescued = "AnimalRescued";
        static constexpr const char* k_animalBorn = "AnimalBorn";
        static constexpr const char* k_animalReleased = "AnimalReleased";
        static constexpr const char* k_animalBabyReward = "AnimalBabyReward";
        static constexpr const char* k_animalAdultReward = "AnimalAdultReward";
        static constexpr const char* k_speciesDiscovered = "SpeciesDiscovered";
        static constexpr const char* k_trevasssDone = "TrevasssDone";
        static constexpr const char* k_staffRecruited = "StaffRecruited";
        static constexpr const char* k_conservationRate = "ConservationRate";
        static constexpr const char* k_estimateHeader = "EstimateHeader";
        static constexpr const char* k_estimateBody = "EstimateBody";
        static constexpr const char* k_constructionInProgress = "ConstructionInProgress";
        static constexpr const char* k_constructionReady = "ConstructionReady";
        static constexpr const char* k_specialSpecimen = "SpecialSpecimen";
        static constexpr const char* k_goTag = "GoTag";
        static constexpr const char* k_goCount = "GoCount";
        // This group has one key per outcome or state instead of one key with a placeholder. A new
        // outcome therefore needs a new constant and a new k_keys entry, and cannot be reached by
        // formatting an existing key.
        static constexpr const char* k_murroLess = "MurroLess";
        static constexpr const char* k_murroMore = "MurroMore";
        static constexpr const char* k_murroedNumber = "MurroedNumber";
        static constexpr const char* k_murroTarget = "MurroTarget";
        static constexpr const char* k_murroedSuccess = "MurroedSuccess";
        static constexpr const char* k_murroedPerfect = "MurroedPerfect";
        static constexpr const char* k_murroedReward = "MurroedReward";
        static constexpr const char* k_murroedFail = "MurroedFail";
        static constexpr const char* k_murroScanning = "MurroScanning";
        static constexpr const char* k_energyFull = "EnergyFull";
        static constexpr const char* k_playButton = "PlayButton";
        static constexpr const char* k_estimateButton = "EstimateButton";
        static constexpr const char* k_buyVehicleButton = "BuyVehicleButton";
        static constexpr const char* k_returnButton = "ReturnButton";
        static constexpr const char* k_collectButton = "CollectButton";
        static constexpr const char* k_retryButton = "RetryButton";
        static constexpr const char* k_feedButton = "FeedButton";
        static constexpr const char* k_feedAllButton = "FeedAllButton";
        static constexpr const char* k_upgradeButton = "UpgradeButton";
        static constexpr const char* k_wakeButton = "WakeButton";
        static constexpr const char* k_harvestButton = "HarvestButton";
        static constexpr const char* k_purchaseHeader = "PurchaseHeader";
        static constexpr const char* k_purchaseBody = "PurchaseBody";
        static constexpr const char* k_cashierHeader = "CashierHeader";
        static constexpr const char* k_cashierBody = "CashierBody";
        static constexpr const char* k_capacityBoostHeader = "CapacityBoostHeader";
        static constexpr const char* k_capacityBoostBody = "CapacityBoostBody";
        // A variant with its own key, not a text built from "CapacityBoostBody". The rate boost
        // below has the same four parts: header, body, first body and maximum. A change to one set
        // of four does not reach the other.
        static constexpr const char* k_capacityBoostBodyFirst = "CapacityBoostBodyFirst";
        static constexpr const char* k_capacityBoostMax = "CapacityBoostMax";
        static constexpr const char* k_rateBoostHeader = "RateBoostHeader";
        static constexpr const char* k_rateBoostBody = "RateBoostBody";
        static constexpr const char* k_rateBoostBodyFirst = "RateBoostBodyFirst";
        static constexpr const char* k_rateBoostMax = "RateBoostMax";
        static constexpr const char* k_lockedHeader = "LockedHeader";
        static constexpr const char* k_lockedBody = "LockedBody";
        static constexpr const char* k_unlockHeader = "UnlockHeader";
        static constexpr const char* k_unlockEnclosure = "UnlockEnclosure";
        static constexpr const char* k_unlockButton = "UnlockButton";
        static constexpr const char* k_unlockCondition = "UnlockCondition";
        static constexpr const char* k_bypassButton = "BypassButton";
        // Has no placeholder in the key in spite of its ending, so it can be passed to a lookup as
        // it stands.
        static constexpr const char* k_surveyFormat = "SurveyFormat";
        static constexpr const char* k_chooseTrack = "ChooseTrack";
        // The string carries an extra "Short", so a search for the constant's name alone misses
        // the text.
        static constexpr const char* k_noMoreAttempt = "NoMoreAttemptShort";
        static constexpr const char* k_maxBabiesHeader = "MaxBabiesHeader";
        static constexpr const char* k_maxBabiesBody = "MaxBabiesBody";
        static constexpr const char* k_buyZookeeperHeader = "BuyZookeeperHeader";
        static constexpr const char* k_buyZookeeperBody = "BuyZookeeperBody";
        static constexpr const char* k_buyZookeeperFull = "BuyZookeeperFull";
        static constexpr const char* k_sellOffer = "SellOffer";
        static constexpr const char* k_sellRequestHeader = "SellRequestHeader";
        static constexpr const char* k_sellRequestSuccess = "SellRequestSuccess";
        static constexpr const char* k_dealerRequestBody = "DealerRequestBody";
        static constexpr const char* k_fakeRequestSuccess = "FakeRequestSuccess";
        static constexpr const char* k_fakeRequestFailHeader = "FakeRequestFailHeader";
        static constexpr const char* k_fakeRequestFail = "FakeRequestFail";
        static constexpr const char* k_sellConfirm = "SellConfirm";
        static constexpr const char* k_sellCancel = "SellCancel";
        static constexpr const char* k_touristFoundBody = "TouristFoundBody";
        static constexpr const char* k_escapedRequestBody = "EscapedRequestBody";
        static constexpr const char* k_escapedFoundBody = "EscapedFoundBody";
        static constexpr const char* k_babiesRequestBody = "BabiesRequestBody";
        static constexpr const char* k_babiesFoundBody = "BabiesFoundBody";
        // Incomplete until {0} is filled: with 2 it becomes "XmasRequestBody2". Fill it with
        // StringFormat before the lookup, as LocaliseCurrencyName does with its formats; arguments
        // given to the lookup go into the text that is found, not into the key. "XmasFoundBody"
        // below is complete.
        static constexpr const char* k_xmasRequestBody = "XmasRequestBody{0}";
        static constexpr const char* k_xmasFoundBody = "XmasFoundBody";
        static constexpr const char* k_returnHeader = "ReturnHeader";
        static constexpr const char* k_returnBody = "ReturnBody";
        static constexpr const char* k_findWatch = "FindWatch";
        static constexpr const char* k_findExtra = "FindExtra";
        static constexpr const char* k_findExtraBody = "FindExtraBody";
        static constexpr const char* k_ammoPremiumHeader = "AmmoPremiumHeader";
        static constexpr const char* k_ammoPremiumBody = "AmmoPremiumBody";
        static constexpr const char* k_ammoPremiumConfirm = "AmmoPremiumConfirm";
        static constexpr const char* k_ammoPremiumCancel = "AmmoPremiumCancel";
        static constexpr const char* k_boostHeader = "BoostHeader";
        static constexpr const char* k_boostSlowBody = "BoostSlowBody";
        static constexpr const char* k_protectExtraHeader = "ProtectExtraHeader";
        static constexpr const char* k_protectExtraBody = "ProtectExtraBody";
        static constexpr const char* k_tagExtraBody = "TagExtraBody";
        static constexpr const char* k_murroExtraBody = "MurroExtraBody";
        static constexpr const char* k_animalFeaturedHeader = "AnimalFeaturedHeader";
        static constexpr const char* k_animalFeaturedBody = "AnimalFeaturedBody";
        static constexpr const char* k_animalOfTheDay = "AnimalOfTheDay";
        static constexpr const char* k_rescueRegular = "RescueRegular";
        static constexpr const char* k_rescueNew = "RescueNew";
        static constexpr const char* k_releaseBody = "ReleaseBody";
        // Separate from "ReleaseBody", with no function here to choose between them. The caller
        // decides which body applies.
        static constexpr const char* k_releaseBodyDino = "ReleaseBodyDino";
        static constexpr const char* k_releasedInfo = "ReleasedInfo";
        static constexpr const char* k_releasedInfoWild = "ReleasedInfoWild";
        static constexpr const char* k_upgradedMythical = "UpgradedMythical";
        // LocaliseBaby fills its text with a species name that has already been localised, so two
        // lookups lie behind one result: first the regular id in "Animals", then this key in
        // "Game". The text decides where the name stands in the sentence.
        static constexpr const char* k_babyName = "BabyName";
        static constexpr const char* k_babyDelivered = "BabyDelivered";
        // The string adds "Baby", both here and in the body below.
        static constexpr const char* k_transferHeader = "TransferBabyHeader";
        static constexpr const char* k_transferBody = "TransferBabyBody";
        static constexpr const char* k_upgradeFirstHeader = "UpgradeFirstHeader";
        static constexpr const char* k_upgradeFirstBody = "UpgradeFirstBody";
        static constexpr const char* k_upgradeHeader = "UpgradeHeader";
        static constexpr const char* k_upgradeBody = "UpgradeBody";
        // The words are in another order in the string, "VehicleFirstUpgradeBody", and likewise
        // "VehicleUpgradeBody" on the next line. Names of the same family such as
        // "UpgradeFirstBody" do not follow that order, so the key can't be worked out from the
        // constant's name.
        static constexpr const char* k_upgradeVehicleFirstBody = "VehicleFirstUpgradeBody";
        static constexpr const char* k_upgradeVehicleBody = "VehicleUpgradeBody";
        static constexpr const char* k_upgradeAnimalHeader = "UpgradeAnimalHeader";
        static constexpr const char* k_upgradeAnimalBody = "UpgradeAnimalBody";
        static constexpr const char* k_vehicleDNAPurchaseHeader = "VehicleDNAPurchaseHeader";
        static constexpr const char* k_vehicleDNAPurchaseBody = "VehicleDNAPurchaseBody";
        // The one hint constant whose string lacks the "Hint" prefix. Code that sorts or filters
        // the keys by that prefix passes over it.
        static constexpr const char* k_hintKeeperRecruited = "KeeperRecruited";
        static constexpr const char* k_hintBreedBusy = "HintBreedBusy";
        static constexpr const char* k_hintBreedAmount = "HintBreedAmount";
        static constexpr const char* k_hintPerfectSet = "HintPerfectSet";
        static constexpr const char* k_hintMultiTag = "HintMultiTag";
        static constexpr const char* k_hintAlreadyMythical = "HintAlreadyMythical";
        static constexpr const char* k_hintNotEnoughTokens = "HintNotEnoughTokens";
        static constexpr const char* k_hintIncubatorBusy = "HintIncubatorBusy";
        static constexpr const char* k_hintEnclosureFull = "HintEnclosureFull";
        static constexpr const char* k_hintBannerBought = "HintBannerBought";
        static constexpr const char* k_newEnclosure = "NewEnclosure";
        static constexpr const char* k_rewardPopup = "RewardPopup";
        static constexpr const char* k_releaseRewardBody = "ReleaseRewardBody";
        // The string ends in "Format" although the constant does not say so; it is a complete key
        // without a placeholder.
        static constexpr const char* k_socialReminderBody = "SocialReminderBodyFormat";
        static constexpr const char* k_overpopulatedHeader = "OverpopulatedHeader";
        static constexpr const char* k_overpopulatedBody = "OverpopulatedBody";
        static constexpr const char* k_offerwallReward = "OfferwallReward";
        static constexpr const char* k_shopWatchOffer = "ShopWatchOffer";
        static constexpr const char* k_shopCollectOffer = "ShopCollectOffer";
        // Shards have texts of their own here, while GetIAPLocalisedRewards leaves the "shard"
        // entry out of a pack's list. A screen that shows that list and also has to mention shards
        // must bring the shard text in separately.
        static constexpr const char* k_shopShardMin = "ShopShardMin";
        static constexpr const char* k_shopShardInfo = "ShopShardInfo";
        static constexpr const char* k_shopShardReward = "ShopShardReward";
        static constexpr const char* k_teaserShardsBody = "TeaserShardsBody";
        static constexpr const char* k_skipUpgradeBody = "SkipUpgradeBody";
        static constexpr const char* k_skipIncubateBody = "SkipIncubateBody";
        static constexpr const char* k_zooRanking = "ZooRanking";
        static constexpr const char* k_statsScore = "StatsScore";
        static constexpr const char* k_statsLevelUp = "StatsLevelUp";
        static constexpr const char* k_statsMaxLevel = "StatsMaxLevel";
        static constexpr const char* k_referralRewardBody = "ReferralRewardBody";
        static constexpr const char* k_invitePopupReward = "InvitePopupReward";
        static constexpr const char* k_convertBody = "ConvertBody";
        static constexpr const char* k_convertButton = "ConvertButton";
        static constexpr const char* k_christmasCannotAfford = "ChristmasCannotAfford";
        static constexpr const char* k_releaseAdvice = "ReleaseAdvice";
        // The form for several is its own key, and no function here tests a count for it. A caller
        // with a number must choose between this and "ReleaseAdvice" itself.
        static constexpr const char* k_releaseAdviceSeveral = "ReleaseAdviceSeveral";
        static constexpr const char* k_releaseMaxed = "ReleaseMaxed";
        static constexpr const char* k_releaseNone = "ReleaseNone";
        static constexpr const char* k_releaseLevelUp = "ReleaseLevelUp";
        static constexpr const char* k_exitGame = "ExitGame";
        static constexpr const char* k_socialLoginFail = "SocialLoginFail";
        static constexpr const char* k_socialLinkSuccess = "SocialLinkSuccess";
        static constexpr const char* k_socialLinkFail = "SocialLinkFail";
        static constexpr const char* k_socialLinkClash = "SocialLinkClash";
        static constexpr const char* k_socialUnlinkBody = "SocialUnlinkBody";
        static constexpr const char* k_socialUnlinkSuccess = "SocialUnlinkSuccess";
        static constexpr const char* k_socialUnlinkFail = "SocialUnlinkFail";
        static constexpr const char* k_accountClashOther = "AccountClashOther";
        static constexpr const char* k_accountClashRestart = "AccountClashRestart";
        static constexpr const char* k_buttonUnlink = "ButtonUnlink";
        // The string is plain "Cancel", without the "Button" prefix that "ButtonUnlink" keeps.
        static constexpr const char* k_buttonCancel = "Cancel";
        // A key to complete first: 3 gives "Zoo3". What fills it must not be "Ranking", because
        // the result would be the same string as k_zooRanking and the two texts would share one
        // key.
        static constexpr const char* k_zooRatingFormat = "Zoo{0}";
        // The string says "RankingLevelUp". "StatsLevelUp" further up is a different key, so the
        // two texts can be worded apart.
        static constexpr const char* k_rankingUp = "RankingLevelUp";
        static constexpr const char* k_rankingTop = "RankingTop";
        static constexpr const char* k_pettingLocked = "PettingLocked";
        static constexpr const char* k_pettingAreaBack = "PettingAreaBack";
        static constexpr const char* k_pettingAreaBackReward = "PettingAreaBackReward";
        // The string contains "Peel" here and on the next line, and k_pettingName stands for
        // "PettingAnimalName". The names of these three are shorter than the keys they hold.
        static constexpr const char* k_pettingAction = "PettingPeelAction";
        static constexpr const char* k_pettingDone = "PettingPeelDone";
        static constexpr const char* k_pettingName = "PettingAnimalName";
        static constexpr const char* k_pettingFullHeader = "PettingFullHeader";
        static constexpr const char* k_pettingFullBody = "PettingFullBody";
        static constexpr const char* k_pettingBypassHeader = "PettingBypassHeader";
        static constexpr const char* k_pettingBypassBody = "PettingBypassBody";
        static constexpr const char* k_pettingBypassButton = "PettingBypassButton";
        static constexpr const char* k_pettingJokeIntro = "PettingJokeIntro";
        // Two values are filled in with nothing between them, so different pairs can meet in one
        // key: 1 and 12 give "PettingJoke112", and so do 11 and 2. The ranges of the two values
        // have to rule that out for each joke to keep its own text. "PettingJokeIntro" above is a
        // complete key.
        static constexpr const char* k_pettingJokeFormat = "PettingJoke{0}{1}";
        static constexpr const char* k_honeyProgress = "HoneyProgress";
        static constexpr const char* k_beeProgress = "BeeProgress";
        static constexpr const char* k_hiveLockedButton = "HiveLockedButton";
        static constexpr const char* k_hiveSaveBeesBody = "HiveSaveBeesBody";
        // This string and the two after it end in "Body", which the constants leave out;
        // "HiveCollection" below them does not.
        static constexpr const char* k_hiveNewBee = "HiveNewBeeBody";
        static constexpr const char* k_hiveMaxBees = "HiveMaxBeesBody";
        static constexpr const char* k_hiveFirstBee = "HiveFirstBeeBody";
        static constexpr const char* k_hiveCollection = "HiveCollection";
        static constexpr const char* k_sampleGeneric = "SampleGeneric";
        static constexpr const char* k_sampleTitle = "SampleTitle";
        static constexpr const char* k_drillingHeader = "DrillingHeader";
        static constexpr const char* k_drillingBody = "DrillingBody";
        // The string has no "Drilling" in it: 2 gives "Team2". A search of the texts by the prefix
        // of its neighbours will miss these entries.
        static constexpr const char* k_drillingTeam = "Team{0}";
        static constexpr const char* k_drillItems = "DrillItems";
        static constexpr const char* k_drillingChoose = "DrillingChoose";
        static constexpr const char* k_drillingWorking = "DrillingWorking";
        static constexpr const char* k_drillingDone = "DrillingDone";
        // Shares its argument with the next key, so one challenge needs two texts: 4 gives
        // "Challenge4Title" for the title and "Challenge4" for the other text. Adding a challenge
        // means adding both.
        static constexpr const char* k_challengeTitleFormat = "Challenge{0}Title";
        // Ends right after the placeholder, so the value must not equal the tail of a fixed key
        // below. "Timer" would give "ChallengeTimer" and return that text instead; the same goes
        // for "Expired", "Unclaimed", "Failed" and "ObjDone".
        static constexpr const char* k_challengeFormat = "Challenge{0}";
        static constexpr const char* k_challengeTimer = "ChallengeTimer";
        static constexpr const char* k_challengeExpired = "ChallengeExpired";
        static constexpr const char* k_challengeUnclaimed = "ChallengeUnclaimed";
        static constexpr const char* k_challengeFailed = "ChallengeFailed";
        static constexpr const char* k_challengeObjDone = "ChallengeObjDone";
        static constexpr const char* k_shareConfirmBody = "ShareConfirmBody";
        // Starts five sets of three keys, title, description and message: one for invites and four
        // for shares. The keys of a set are separate constants, so a new set means three constants
        // and three entries in k_keys.
        static constexpr const char* k_inviteTitle = "InviteTitle";
        static constexpr const char* k_inviteDescription = "InviteDescription";
        static constexpr const char* k_inviteMessage = "InviteMessage";
        static constexpr const char* k_shareRescueTitle = "ShareRescueTitle";
        static constexpr const char* k_shareRescueDescription = "ShareRescueDescription";
        static constexpr const char* k_shareRescueMessage = "ShareRescueMessage";
        static constexpr const char* k_shareBabyTitle = "ShareBabyTitle";
        static constexpr const char* k_shareBabyDescription = "ShareBabyDescription";
        static constexpr const char* k_shareBabyMessage = "ShareBabyMessage";
        static constexpr const char* k_shareReleaseTitle = "ShareReleaseTitle";
        static constexpr const char* k_shareReleaseDescription = "ShareReleaseDescription";
        static constexpr const char* k_shareReleaseMessage = "ShareReleaseMessage";
        static constexpr const char* k_shareSpecialTitle = "ShareSpecialTitle";
        static constexpr const char* k_shareSpecialDescription = "ShareSpecialDescription";
        static constexpr const char* k_shareSpecialMessage = "ShareSpecialMessage";
        // T and B in these names stand for "Title" and "Body" in the strings. There are pairs for
        // days 1, 3 and 5 and for "Premium", and the day is written out in the key rather than
        // filled in. Another day would need its own pair of constants.
        static constexpr const char* k_retentionTDay1 = "RetentionTitleDay1";
        static constexpr const char* k_retentionBDay1 = "RetentionBodyDay1";
        static constexpr const char* k_retentionTDay3 = "RetentionTitleDay3";
        static constexpr const char* k_retentionBDay3 = "RetentionBodyDay3";
        static constexpr const char* k_retentionTDay5 = "RetentionTitleDay5";
        static constexpr const char* k_retentionBDay5 = "RetentionBodyDay5";
        static constexpr const char* k_retentionTPremium = "RetentionTitlePremium";
        static constexpr const char* k_retentionBPremium = "RetentionBodyPremium";
        // Notifications come mostly in pairs of title and body under a common stem. Since the two
        // are looked up separately, a text missing for one of them does not affect the other, and
        // the notification would then show a key beside a real text.
        static constexpr const char* k_notificationBreedTitle = "NotificationBreedTitle";
        static constexpr const char* k_notificationBreedBody = "NotificationBreedBody";
        static constexpr const char* k_notificationIncubateTitle = "NotificationIncubateTitle";
        static constexpr const char* k_notificationIncubateBody = "NotificationIncubateBody";
        static constexpr const char* k_notificationDrillTitle = "NotificationDrillTitle";
        static constexpr const char* k_notificationDrillBody = "NotificationDrillBody";
        static constexpr const char* k_notificationBuildTitle = "NotificationBuildTitle";
        static constexpr const char* k_notificationBuildBody = "NotificationBuildBody";
        static constexpr const char* k_notificationKeeperTitle = "NotificationKeeperTitle";
        static constexpr const char* k_notificationKeeperBody = "NotificationKeeperBody";
        // SP stands for "Starterpack" in the string, written with a small p, unlike the
        // "StarterPack" keys near the top. The spelling is part of the key, so the two groups
        // don't share a prefix.
        static constexpr const char* k_notificationSPTitle = "NotificationStarterpackTitle";
        static constexpr const char* k_notificationSPBody = "NotificationStarterpackBody";
        static constexpr const char* k_notificationDroppingTitle = "NotificationDroppingTitle";
        static constexpr const char* k_notificationDroppingBody = "NotificationDroppingBody";
        static constexpr const char* k_notificationRentTitle = "NotificationRentTitle";
        static constexpr const char* k_notificationRentBody = "NotificationRentBody";
        // In this name and the three after it, RO is "RetentionOffer" in the string, the digit is
        // the offer's number, and T or B is its title or body. The number is fixed in the key,
        // with no placeholder to fill.
        static constexpr const char* k_notificationRO1T = "NotificationRetentionOffer1Title";
        static constexpr const char* k_notificationRO1B = "NotificationRetentionOffer1Body";
        static constexpr const char* k_notificationRO2T = "NotificationRetentionOffer2Title";
        static constexpr const char* k_notificationRO2B = "NotificationRetentionOffer2Body";
        // This key and the next have no title constant beside them, so code that handles titles
        // and bodies in pairs can't treat them like the notifications above.
        static constexpr const char* k_notificationRetentionReward = "NotificationRetentionReward";
        static constexpr const char* k_notificationChallengeBody = "NotificationChallengeBody";
        static constexpr const char* k_tutorialTracking = "TutorialTracking";
        // Needs its {0} filled before the lookup: 1 gives "TutorialTrackingEnd1".
        // "TutorialTracking" above is complete and is used as it stands.
        static constexpr const char* k_tutorialTrackingEnd = "TutorialTrackingEnd{0}";
        static constexpr const char* k_sellRequest = "SellRequest";
        // The last constant that k_keys lists. A new key needs a constant, an entry at the same
        // place in the array, and an array size raised by one from 306. An entry without a larger
        // size does not compile. A larger size without an entry does compile, but leaves a null
        // pointer at the end, which would break code that reads each entry as a string.
        static constexpr const char* k_fakeRequest = "FakeRequest";

        // Every key above, in the order declared.
        static constexpr std::array<const char*, 306> k_keys = {
            k_categoryAnimals, k_categoryInfos, k_animalLongFormat, k_rewardFormat, k_cost, k_reward, k_free, k_currencyNameFormat,
            k_currencyNameOneFormat, k_linkReward,
            k_supportEmailBody, k_dailyRewardTitle, k_dailyRewardDay, k_starterPackTimer, k_starterPackLastDay,
            k_starterPackLastChance, k_starterPackTimeFormat, k_starterPackTimeFormatDay, k_starterPackTimeFormatDays,
            k_starterPackPopup, k_videoRewardHeader, k_videoRewardBodyFormat, k_videoConfirmHeader, k_videoConfirmBodyFormat,
            k_conversionHeader, k_conversionBody, k_cantAffordHeader, k_cantAffordBody, k_cantAffordBodyNoShop, k_skipButton,
            k_skipTimeHeader, k_skipTimeBody, k_skipButtonFlat, k_skipButtonFlatWatch, k_skipButtonAction, k_skipTimeNoAdBody,
            k_skipTimeFree, k_exitHeader, k_exitBody, k_bannerShopHeader, k_bannerShopBody, k_trevassHeader, k_trevassBody,
            k_trevassBodyNoFull, k_population, k_animalInZoo, k_animalRescued, k_animalBorn, k_animalReleased, k_animalBabyReward,
            k_animalAdultReward, k_speciesDiscovered, k_trevasssDone, k_staffRecruited, k_conservationRate, k_estimateHeader,
            k_estimateBody, k_constructionInProgress, k_constructionReady, k_specialSpecimen, k_goTag, k_goCount, k_murroLess,
            k_murroMore, k_murroedNumber, k_murroTarget, k_murroedSuccess, k_murroedPerfect, k_murroedReward, k_murroedFail,
            k_murroScanning, k_energyFull, k_playButton, k_estimateButton, k_buyVehicleButton, k_returnButton, k_collectButton,
            k_retryButton, k_feedButton, k_feedAllButton, k_upgradeButton, k_wakeButton, k_harvestButton, k_purchaseHeader,
            k_purchaseBody, k_cashierHeader, k_cashierBody, k_capacityBoostHeader, k_capacityBoostBody, k_capacityBoostBodyFirst,
            k_capacityBoostMax, k_rateBoostHeader, k_rateBoostBody, k_rateBoostBodyFirst, k_rateBoostMax, k_lockedHeader,
            k_lockedBody, k_unlockHeader, k_unlockEnclosure, k_unlockButton, k_unlockCondition, k_bypassButton, k_surveyFormat,
            k_chooseTrack, k_noMoreAttempt, k_maxBabiesHeader, k_maxBabiesBody, k_buyZookeeperHeader, k_buyZookeeperBody,
            k_buyZookeeperFull, k_sellOffer, k_sellRequestHeader, k_sellRequestSuccess, k_dealerRequestBody, k_fakeRequestSuccess,
            k_fakeRequestFailHeader, k_fakeRequestFail, k_sellConfirm, k_sellCancel, k_touristFoundBody, k_escapedRequestBody,
            k_escapedFoundBody, k_babiesRequestBody, k_babiesFoundBody, k_xmasRequestBody, k_xmasFoundBody, k_returnHeader,
            k_returnBody, k_findWatch, k_findExtra, k_findExtraBody, k_ammoPremiumHeader, k_ammoPremiumBody, k_ammoPremiumConfirm,
            k_ammoPremiumCancel, k_boostHeader, k_boostSlowBody, k_protectExtraHeader, k_protectExtraBody, k_tagExtraBody,
            k_murroExtraBody, k_animalFeaturedHeader, k_animalFeaturedBody, k_animalOfTheDay, k_rescueRegular, k_rescueNew,
            k_releaseBody, k_releaseBodyDino, k_releasedInfo, k_releasedInfoWild, k_upgradedMythical, k_babyName, k_babyDelivered,
            k_transferHeader, k_transferBody, k_upgradeFirstHeader, k_upgradeFirstBody, k_upgradeHeader, k_upgradeBody,
            k_upgradeVehicleFirstBody, k_upgradeVehicleBody, k_upgradeAnimalHeader, k_upgradeAnimalBody,
            k_vehicleDNAPurchaseHeader, k_vehicleDNAPurchaseBody, k_hintKeeperRecruited, k_hintBreedBusy, k_hintBreedAmount,
            k_hintPerfectSet, k_hintMultiTag, k_hintAlreadyMythical, k_hintNotEnoughTokens, k_hintIncubatorBusy,
            k_hintEnclosureFull, k_hintBannerBought, k_newEnclosure, k_rewardPopup, k_releaseRewardBody, k_socialReminderBody,
            k_overpopulatedHeader, k_overpopulatedBody, k_offerwallReward, k_shopWatchOffer, k_shopCollectOffer, k_shopShardMin,
            k_shopShardInfo, k_shopShardReward, k_teaserShardsBody, k_skipUpgradeBody, k_skipIncubateBody, k_zooRanking,
            k_statsScore, k_statsLevelUp, k_statsMaxLevel, k_referralRewardBody, k_invitePopupReward, k_convertBody,
            k_convertButton, k_christmasCannotAfford, k_releaseAdvice, k_releaseAdviceSeveral, k_releaseMaxed, k_releaseNone,
            k_releaseLevelUp, k_exitGame, k_socialLoginFail, k_socialLinkSuccess, k_socialLinkFail, k_socialLinkClash,
            k_socialUnlinkBody, k_socialUnlinkSuccess, k_socialUnlinkFail, k_accountClashOther, k_accountClashRestart,
            k_buttonUnlink, k_buttonCancel, k_zooRatingFormat, k_rankingUp, k_rankingTop, k_pettingLocked, k_pettingAreaBack,
            k_pettingAreaBackReward, k_pettingAction, k_pettingDone, k_pettingName, k_pettingFullHeader, k_pettingFullBody,
            k_pettingBypassHeader, k_pettingBypassBody, k_pettingBypassButton, k_pettingJokeIntro, k_pettingJokeFormat,
            k_honeyProgress, k_beeProgress, k_hiveLockedButton, k_hiveSaveBeesBody, k_hiveNewBee, k_hiveMaxBees, k_hiveFirstBee,
            k_hiveCollection, k_sampleGeneric, k_sampleTitle, k_drillingHeader, k_drillingBody, k_drillingTeam, k_drillItems,
            k_drillingChoose, k_drillingWorking, k_drillingDone, k_challengeTitleFormat, k_challengeFormat, k_challengeTimer,
            k_challengeExpired, k_challengeUnclaimed, k_challengeFailed, k_challengeObjDone, k_shareConfirmBody, k_inviteTitle,
            k_inviteDescription, k_inviteMessage, k_shareRescueTitle, k_shareRescueDescription, k_shareRescueMessage,
            k_shareBabyTitle, k_shareBabyDescription, k_shareBabyMessage, k_shareReleaseTitle, k_shareReleaseDescription,
            k_shareReleaseMessage, k_shareSpecialTitle, k_shareSpecialDescription, k_shareSpecialMessage, k_retentionTDay1,
            k_retentionBDay1, k_retentionTDay3, k_retentionBDay3, k_retentionTDay5, k_retentionBDay5, k_retentionTPremium,
            k_retentionBPremium, k_notificationBreedTitle, k_notificationBreedBody, k_notificationIncubateTitle,
            k_notificationIncubateBody, k_notificationDrillTitle, k_notificationDrillBody, k_notificationBuildTitle,
            k_notificationBuildBody, k_notificationKeeperTitle, k_notificationKeeperBody, k_notificationSPTitle,
            k_notificationSPBody, k_notificationDroppingTitle, k_notificationDroppingBody, k_notificationRentTitle,
            k_notificationRentBody, k_notificationRO1T, k_notificationRO1B, k_notificationRO2T, k_notificationRO2B,
            k_notificationRetentionReward, k_notificationChallengeBody, k_tutorialTracking, k_tutorialTrackingEnd, k_sellRequest,
            k_fakeRequest
        };

        // The currency's name for an amount: its one form for exactly 1
        // ("1 gem"), else its many form ("5 gems"); the ids never show.
        static std::string LocaliseCurrencyName(const std::string& currencyID, int32_t amount);
        // "Free" for an amount of 0 or less, else "Cost" with the currency's name and the amount.
        static std::string LocaliseCost(const CoreFramework::CurrencyItem& currencyItem);
        // The form for callers that hold an id and an amount; the CurrencyItem form passes its two
        // fields on to it, so the test for "Free" lives here alone. For "premium" and 5 it looks
        // up "CurrencyName_premium", formats 5 as a currency string, and gives both to "Cost". For
        // "premium" and 0 it returns "Free" without looking up the name.
        static std::string GetLocalisedCost(const std::string& currencyID, int32_t amount);
        // "Free" for none, else each cost's text, joined by ", ".
        static std::string LocaliseCosts(const std::vector<CoreFramework::CurrencyItem>& costs);
        // The timers' skip button: "SkipButtonFlat" for a free skip, else "SkipButtonFlatWatch", with the cost's text.
        static std::string GetSkipFlatText(const CoreFramework::CurrencyItem& skipCost);
        // "Reward" with the currency's name and the amount, also for 0 or less.
        static std::string LocaliseReward(const CoreFramework::CurrencyItem& currencyItem);
        // Works like the cost form but has no branch for 0 or less: "credits" with 0 gives
        // "Reward" with the many form of the name and a formatted 0. The reward lists call it once
        // for each entry they show, so a change of wording here also appears in them.
        static std::string GetLocalisedReward(const std::string& currencyID, int32_t amount);
        // "+{reward}" for each entry in order, joined by ", "; empty for none.
        static std::string GetLocalisedRewards(const CoreFramework::OrderedDictionary<std::string, int32_t>& currencies);
        // The same for a shop pack, which shows no "shard" entry.
        static std::string GetIAPLocalisedRewards(const CoreFramework::OrderedDictionary<std::string, int32_t>& currencies);
        // "+{amount}", not localised.
        static std::string LocaliseRewardAmount(const CoreFramework::CurrencyItem& currencyItem);
        // The species name ("Animals" text of the regular id; a mythical form has its regular's name).
        static std::string LocaliseAnimal(const std::string& animalID);
        // The longer "Animals" text of a species, under the regular id with "_long" added. It
        // doesn't fall back to the text of LocaliseAnimal, so each species shown this way needs
        // both entries.
        static std::string LocaliseAnimalLong(const std::string& animalID);
        // "BabyName" with the species name.
        static std::string LocaliseBaby(const std::string& animalID);
        // The species information ("Infos" text of the regular id).
        static std::string LocaliseInfo(const std::string& animalID);

        // The "Animals" text of the key when that category has it (a species
        // named by an unlock), else its "Game" text; formatted with the arguments.
        template <class... Args>
        static std::string LocaliseUnlock(const std::string& key, const Args&... args)
        {
            // The key is tested exactly as given, without reduction to a regular id as in
            // LocaliseAnimal. A key for a mythical form therefore counts as an animal only if
            // "Animals" has that very key. If the category has it, its text is used even when
            // "Game" has one under the same key. Without a text service the test is false and
            // "Game" is asked.
            const bool animal = HasAnimalText(key);
            return DazudodarUvevoro::LocalisationExtension::Localise(key, std::string_view(animal ? k_categoryAnimals : k_categoryGame), args...);
        }

        // LocaliseUnlock can use this constant although it is declared further down, because
        // function bodies inside a class see the whole class. It stands after k_keys and is not
        // among its 306 entries, unlike the other two categories.
        static constexpr const char* k_categoryGame = "Game";

    private:
        // The text service is looked up at each use: a reference kept across
        // a restart of the global director would outlive its service.
        static bool HasAnimalText(const std::string& key);
    };
}
