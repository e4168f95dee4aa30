/*
 * Holds the park's tuning numbers, prices, lists and image addresses, and hands them out through
 * const getters. Defaults come from the member initialisers below and from the constructor;
 * LoadSettings then overwrites those for which the settings object has a usable key. Six values
 * have no key and keep their built-in setting through a load: the hive reward, the petting rewards
 * and bypass cost, the challenge objectives, the drilling teams and the retention offers. Getters
 * returning a reference show later loads, while numbers, chances and time spans are returned as
 * copies and have to be asked for again.
 */
#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/util/OrderedDictionary.h"
#include "framework/util/RangeFloat.h"
#include "framework/util/RangeInteger.h"
#include "game/activities/DrillTeamData.h"
#include "game/meta/ObjectiveData.h"
#include "game/model/SkipCostData.h"
#include "overlay/core/SettingsService.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Murro
{
    // The game's tuning values: activity boost prices, chances, reward
    // amounts, time ranges, durations and short lists of species. Every
    // value has a built-in default; each key the downloaded settings file
    // holds replaces its value, every other keeps it. Ranges and currency
    // items are updated in place, so a holder that kept a reference sees
    // the new values.
    //
    // A downloaded value that would break the game is refused with a warning
    // and the value before it kept: a range that cannot be read, runs
    // backwards (or, for a delay, has no positive upper bound), a drop table
    // without a positive weight, and an image address that is not https.
    //
    // Found as SettingsService once registered. Saves nothing. Main thread only.
    class GameSettingsService : public DazudodarUvevoro::SettingsService
    {
    public:
        PLATFORM_TYPE(GameSettingsService, "Murro.GameSettingsService")

        static constexpr const char* k_keyFeedAmount = "FeedAmount";
        // The key texts are the contract with the settings file. A key that no longer matches is
        // skipped without a warning and its setting stays as it was, so a renamed constant value
        // goes unnoticed at run time.
        static constexpr const char* k_keyShopWatchReward = "ShopWatchReward";
        static constexpr const char* k_keyShopWatchRequired = "ShopWatchRequired";
        // Ranges are written as text, "(100,300)", not as a JSON array or object; any other shape
        // is refused.
        static constexpr const char* k_keyShardRange = "ShardRange";
        static constexpr const char* k_keyShardChance = "ShardChance";
        // Read into m_findPartsChance and handed out by FindPartsChance(); search for both names
        // when changing it.
        static constexpr const char* k_keyDrillPartsChance = "DrillPartsChance";
        static constexpr const char* k_keyEnergyChance = "EnergyChance";
        // A whole number in the file, unlike the neighbouring chances, which are fractions.
        static constexpr const char* k_keyOddChance = "OddChance";
        static constexpr const char* k_keyMurroExtraAmount = "MurroExtraAmount";
        static constexpr const char* k_keyTagExtraAmount = "TagExtraAmount";
        static constexpr const char* k_keySocialReminderReward = "SocialReminderReward";
        static constexpr const char* k_keySkipTokenCost = "SkipTokenCost";
        static constexpr const char* k_keyShardReward = "ShardReward";
        static constexpr const char* k_keyReferralReward = "ReferralReward";
        // DartCost, NetDuration and DartDuration belong to the m_tag fields, although their texts
        // lack the prefix the other Tag keys have.
        static constexpr const char* k_keyDartCost = "DartCost";
        static constexpr const char* k_keyTagExtraCost = "TagExtraCost";
        static constexpr const char* k_keyTagSlowCost = "TagSlowCost";
        static constexpr const char* k_keyMurroExtraCost = "MurroExtraCost";
        static constexpr const char* k_keyMurroSlowCost = "MurroSlowCost";
        static constexpr const char* k_keyFindExtraCost = "FindExtraCost";
        static constexpr const char* k_keyNetDuration = "NetDuration";
        static constexpr const char* k_keyDartDuration = "DartDuration";
        static constexpr const char* k_keyRequestRewardModifier = "RequestRewardModifier";
        static constexpr const char* k_keyRequestRange = "RequestRange";
        // This and the two Moments keys are delays in seconds, written as "(5,15)"; fractions are
        // kept.
        static constexpr const char* k_keyVisitorDropTime = "VisitorDropTime";
        static constexpr const char* k_keyMomentsRange = "MomentsRange";
        static constexpr const char* k_keyMomentsInitialRange = "MomentsInitialRange";
        static constexpr const char* k_keyCashierCost = "CashierCost";
        // A list of currency items that replaces the built-in one entirely, so the file gives
        // every step, not just a changed one.
        static constexpr const char* k_keyCapUpgrades = "CapUpgrades";
        static constexpr const char* k_keyRateUpgrades = "RateUpgrades";
        // An object of collectable ids and weights. It too replaces the built-in table as a whole.
        static constexpr const char* k_keyVisitorDropOdds = "VisitorDropOdds";
        static constexpr const char* k_keySkipCosts = "SkipCosts";
        // Whole hours, as is StarterPackHours.
        static constexpr const char* k_keyZookeeperAdHours = "ZookeeperAdHours";
        static constexpr const char* k_keyStarterPackHours = "StarterPackHours";
        static constexpr const char* k_keyStarterPackBanner = "StarterPackBanner";
        static constexpr const char* k_keyEntranceAnimals = "EntranceAnimals";
        // The five image keys take a complete https address, not a path to be joined to the
        // build's host.
        static constexpr const char* k_keyInviteImage = "InviteImage";
        static constexpr const char* k_keyShareRescueImage = "ShareRescueImage";
        static constexpr const char* k_keyShareReleaseImage = "ShareReleaseImage";
        static constexpr const char* k_keyShareSpecialImage = "ShareSpecialImage";
        static constexpr const char* k_keyShareBabyImage = "ShareBabyImage";
        static constexpr const char* k_keyShareAnimals = "ShareAnimals";

        // Paths of the share images under the build's image host; {0} is a species id.
        static constexpr const char* k_inviteImagePath = "Landing/Trevass/Trevass_Invite.jpg";
        // Also the default for the release and special pictures, which start out equal to the
        // rescue one.
        static constexpr const char* k_shareAnimalImagePath = "Landing/Trevass/Animals/{0}_Rescue.jpg";
        static constexpr const char* k_shareBabyImagePath = "Landing/Trevass/Animals/{0}_Baby.jpg";

        using RetentionOffers = std::vector<std::pair<Platform::TimeSpan, CoreFramework::CurrencyItem>>;

        // Reads the image host from the build's GameSettings once, here. If that instance does not
        // exist yet, the picture addresses stay empty until a download supplies them.
        GameSettingsService();
        ~GameSettingsService() override;

        // An image address from the host and a path: "{host}/{path}" when
        // the host is an https address, else empty (no image).
        static std::string ImageAddress(const std::string& host, const std::string& path);

        // Returned by value: a number kept from before a load is not updated by it.
        int32_t FeedAmount() const { return m_feedAmount; }
        int32_t ShopWatchReward() const { return m_shopWatchReward; }
        int32_t ShopWatchRequired() const { return m_shopWatchRequired; }
        // Refers to the member itself, whose bounds a load rewrites in place. Copy the range if
        // both ends have to stay the same over time.
        const CoreFramework::RangeInteger& ShardRange() const { return m_shardRange; }
        float ShardChance() const { return m_shardChance; }
        float FindPartsChance() const { return m_findPartsChance; }
        float EnergyChance() const { return m_energyChance; }
        int32_t OddChance() const { return m_oddChance; }
        int32_t MurroExtraAmount() const { return m_murroExtraAmount; }
        int32_t TagExtraAmount() const { return m_tagExtraAmount; }
        int32_t SocialReminderReward() const { return m_socialReminderReward; }
        float TagNetDuration() const { return m_tagNetDuration; }
        float TagDartDuration() const { return m_tagDartDuration; }
        float SkipTokenCost() const { return m_skipTokenCost; }
        // The item behind the reference stays the same object across loads; its contents may
        // change.
        const CoreFramework::CurrencyItem& ShardReward() const { return m_shardReward; }
        const CoreFramework::CurrencyItem& ReferralReward() const { return m_referralReward; }
        const CoreFramework::CurrencyItem& TagDartCost() const { return m_tagDartCost; }
        const CoreFramework::CurrencyItem& TagExtraCost() const { return m_tagExtraCost; }
        const CoreFramework::CurrencyItem& TagSlowCost() const { return m_tagSlowCost; }
        const CoreFramework::CurrencyItem& MurroExtraCost() const { return m_murroExtraCost; }
        const CoreFramework::CurrencyItem& MurroSlowCost() const { return m_murroSlowCost; }
        const CoreFramework::CurrencyItem& FindExtraCost() const { return m_findExtraCost; }
        // No settings key feeds this, so it stays at 20 premium.
        const CoreFramework::CurrencyItem& HiveReward() const { return m_hiveReward; }
        float RequestRewardModifier() const { return m_requestRewardModifier; }
        const CoreFramework::RangeInteger& RequestRange() const { return m_requestRange; }
        const CoreFramework::RangeFloat& VisitorDropTime() const { return m_visitorDropTime; }
        const CoreFramework::RangeFloat& MomentsRange() const { return m_momentsRange; }
        const CoreFramework::RangeFloat& MomentsInitialRange() const { return m_momentsInitialRange; }
        const CoreFramework::CurrencyItem& CashierCost() const { return m_cashierCost; }
        // Keep the reference to the list rather than to one of its items: a load replaces the
        // elements, and their number may change as well.
        const std::vector<CoreFramework::CurrencyItem>& CapacityUpgrades() const { return m_capacityUpgrades; }
        const std::vector<CoreFramework::CurrencyItem>& RateUpgrades() const { return m_rateUpgrades; }
        // Built in, with no settings key: 5, 10, 20, 40 and 100 credits.
        const std::vector<CoreFramework::CurrencyItem>& PettingRewards() const { return m_pettingRewards; }
        const CoreFramework::CurrencyItem& PettingBypassCost() const { return m_pettingBypassCost; }
        // Collectable id to weight, in the order of the table.
        const CoreFramework::OrderedDictionary<std::string, float>& VisitorDropOdds() const { return m_visitorDropOdds; }
        // Check the size before indexing: a download decides how many bands there are.
        const std::vector<SkipCostData>& SkipCosts() const { return m_skipCosts; }
        // A copy, so a timer already started with this span does not follow a later load.
        Platform::TimeSpan ZookeeperTime() const { return m_zookeeperTime; }
        Platform::TimeSpan StarterPackTime() const { return m_starterPackTime; }
        const std::string& StarterPackBanner() const { return m_starterPackBanner; }
        const std::vector<std::string>& EntranceAnimals() const { return m_entranceAnimals; }
        const std::vector<ObjectiveData>& ChallengeObjectives() const { return m_challengeObjectives; }
        // SetDrillingTeams is the one way to change these; it replaces the list, so references to
        // single teams do not survive the call.
        const std::vector<DrillTeamData>& DrillingTeams() const { return m_drillingTeams; }
        // Other teams in place of the built-in ones (a tuning run, a test).
        void SetDrillingTeams(std::vector<DrillTeamData> teams) { m_drillingTeams = std::move(teams); }
        // Days away to the offer, longest absence first.
        const RetentionOffers& RetentionOffersByAbsence() const { return m_retentionOffers; }
        const std::vector<std::string>& ShareAnimals() const { return m_shareAnimals; }
        // Empty when the build's host is missing or not https and no download gave an address; a
        // link then has to do without a picture.
        const std::string& InviteImage() const { return m_inviteImage; }
        // By default the text still contains {0}, to be replaced with the species id before use.
        // The release, special and baby addresses are alike in this.
        const std::string& ShareRescueImage() const { return m_shareRescueImage; }
        const std::string& ShareReleaseImage() const { return m_shareReleaseImage; }
        const std::string& ShareSpecialImage() const { return m_shareSpecialImage; }
        const std::string& ShareBabyImage() const { return m_shareBabyImage; }

    protected:
        // May run more than once: it works on the current values, so the keys of successive
        // objects add up and the latest valid value wins. Nothing here returns a setting to its
        // built-in default.
        void LoadSettings(const CoreFramework::Json::JsonDictionary& jsonData) override;

    private:
        // These initialisers are what the game runs on until a load succeeds, so each has to be
        // playable by itself.
        int32_t m_feedAmount = 4;
        int32_t m_shopWatchReward = 1;
        int32_t m_shopWatchRequired = 2;
        // Braces give the lower and the upper bound, as in the file's "(100,300)"; the lower one
        // comes first and is not negative.
        CoreFramework::RangeInteger m_shardRange{100, 300};
        // Chances are written as fractions, so 0.02 stands for 2 in 100.
        float m_shardChance = 0.02f;
        float m_findPartsChance = 0.6f;
        float m_energyChance = 0.5f;
        // An int among float chances; give it a whole number.
        int32_t m_oddChance = 5;
        int32_t m_murroExtraAmount = 3;
        int32_t m_tagExtraAmount = 3;
        int32_t m_socialReminderReward = 5;
        float m_tagNetDuration = 1.0f;
        float m_tagDartDuration = 0.1f;
        float m_skipTokenCost = 0.5f;
        CoreFramework::CurrencyItem m_shardReward{"shard", 1};
        CoreFramework::CurrencyItem m_referralReward{"premium", 100};
        CoreFramework::CurrencyItem m_tagDartCost{"premium", 5};
        CoreFramework::CurrencyItem m_tagExtraCost{"premium", 3};
        CoreFramework::CurrencyItem m_tagSlowCost{"premium", 3};
        CoreFramework::CurrencyItem m_murroExtraCost{"premium", 3};
        CoreFramework::CurrencyItem m_murroSlowCost{"premium", 3};
        CoreFramework::CurrencyItem m_findExtraCost{"premium", 3};
        CoreFramework::CurrencyItem m_hiveReward{"premium", 20};
        float m_requestRewardModifier = 1.5f;
        CoreFramework::RangeInteger m_requestRange{1, 3};
        // Seconds between the bounds. A new default needs a positive upper bound, as the check in
        // ReadDelayRange covers downloaded values and not this initialiser.
        CoreFramework::RangeFloat m_visitorDropTime{5.0f, 15.0f};
        // 180 to 300 seconds, that is three to five minutes.
        CoreFramework::RangeFloat m_momentsRange{180.0f, 300.0f};
        // Shorter than m_momentsRange by default, at 60 to 80 seconds. The two are loaded
        // separately and not compared with each other, so a download may reverse that.
        CoreFramework::RangeFloat m_momentsInitialRange{60.0f, 80.0f};
        CoreFramework::CurrencyItem m_cashierCost{"premium", 10};
        // Filled by the constructor, like the other lists here without an initialiser. The four
        // capacity steps cost 5 + 10 + 20 + 40 = 75 premium together, and the rate steps the same.
        std::vector<CoreFramework::CurrencyItem> m_capacityUpgrades;
        std::vector<CoreFramework::CurrencyItem> m_rateUpgrades;
        std::vector<CoreFramework::CurrencyItem> m_pettingRewards;
        CoreFramework::CurrencyItem m_pettingBypassCost{"premium", 10};
        // Weights count relative to their sum, so raising one entry lowers the share of all the
        // others. A loaded table has at least one positive weight.
        CoreFramework::OrderedDictionary<std::string, float> m_visitorDropOdds;
        std::vector<SkipCostData> m_skipCosts;
        // One hour by default, set in the constructor.
        Platform::TimeSpan m_zookeeperTime;
        Platform::TimeSpan m_starterPackTime;
        // Names a species id rather than an image address; a download replaces it as plain text,
        // without any check of the id.
        std::string m_starterPackBanner = "Giraffe";
        std::vector<std::string> m_entranceAnimals;
        std::vector<ObjectiveData> m_challengeObjectives;
        std::vector<DrillTeamData> m_drillingTeams;
        // The order carries meaning: put a new offer at the place its absence demands, longest
        // first, not simply at the end.
        RetentionOffers m_retentionOffers;
        std::vector<std::string> m_shareAnimals;
        // The five addresses are built in the constructor from the host and the paths above. Each
        // is a separate string, so replacing one leaves the other four as they were.
        std::string m_inviteImage;
        std::string m_shareRescueImage;
        std::string m_shareReleaseImage;
        std::string m_shareSpecialImage;
        std::string m_shareBabyImage;
    };
}
