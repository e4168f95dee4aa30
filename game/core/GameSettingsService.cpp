/*
 * Fills the park's tuning values with built-in defaults on construction, then lays the keys of a
 * settings object over them in LoadSettings. Each key is read on its own, through ReadKey or one
 * of the two range readers, so a refused value costs a warning and leaves its neighbours alone.
 * Composite values such as ranges, lists and the drop table are built aside and assigned once they
 * are complete. Loads add up: a key absent from a second load keeps what the first one set, not
 * the built-in default.
 */
#include "game/core/GameSettingsService.h"

#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/GameSettings.h"
#include "platform/core/Log.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    namespace
    {
        // Returns void so that readers, which return void as well, can warn and leave in one
        // statement: return Refuse(...). It changes nothing itself; the setting keeps its value
        // because the caller leaves before assigning.
        void Refuse(const char* key, const std::string& why) { Platform::Log::Warning(std::string("Tuning setting ") + key + " kept its value: " + why); }

        // One key of the file, when present and not null: a value of the
        // wrong kind leaves the setting as it was, so one bad key cannot
        // undo the others.
        template <class Read>
        void ReadKey(const JsonDictionary& data, const char* key, Read read)
        {
            // A missing key and an explicit null are treated alike, and without a warning: a
            // settings file is expected to name just the values it changes.
            const JsonValue* value = data.Find(key);
            if (!value || value->IsNull()) return;
            // Catches the JSON layer's errors and no others. The setting stays whole only if the
            // reader finishes converting before it assigns, so keep that order in new readers.
            try
            {
                read(*value);
            }
            catch (const JsonException& e)
            {
                Refuse(key, e.what());
            }
        }

        // The two bounds of a "(lower,upper)" text, or nothing when the text
        // has another shape or a bound is no finite number.
        std::optional<std::pair<float, float>> ReadBounds(const JsonValue& value)
        {
            // Nothing here throws for a bad shape; the empty result lets the range readers word
            // their own warning, which is why they do not go through ReadKey.
            const std::string* text = value.TryString();
            if (!text) return std::nullopt;
            // A view into the JSON value's own text, trimmed without copying. The casts to
            // unsigned char below matter because std::isspace is undefined for negative char
            // values.
            std::string_view view(*text);
            while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
            while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
            // The size test comes first: front() and back() need a non-empty view, and a lone "("
            // would make size() - 2 below wrap around.
            if (view.size() < 2 || view.front() != '(' || view.back() != ')') return std::nullopt;
            view = view.substr(1, view.size() - 2);
            const size_t comma = view.find(',');
            // Exactly one comma is accepted. "(5,15)" splits into 5 and 15, while "()" has no
            // comma and "(1,2,3)" has two, so both give nothing.
            if (comma == std::string_view::npos || view.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
            std::optional<float> lower = JsonWrapper::ParseFloat(view.substr(0, comma));
            std::optional<float> upper = JsonWrapper::ParseFloat(view.substr(comma + 1));
            // Infinity and NaN must stop here: NaN compares false with everything, so it would
            // slip past the order and sign tests of the range readers.
            if (!lower || !upper || !std::isfinite(*lower) || !std::isfinite(*upper)) return std::nullopt;
            return std::pair(*lower, *upper);
        }

        // An amount range: readable, not backwards and not negative.
        void ReadIntegerRange(const JsonDictionary& data, const char* key, RangeInteger& range)
        {
            const JsonValue* value = data.Find(key);
            if (!value || value->IsNull()) return;
            std::optional<std::pair<float, float>> bounds = ReadBounds(*value);
            if (!bounds) return Refuse(key, "not a range \"(lower,upper)\": " + JsonWrapper::Serialize(*value));
            // Converted to whole numbers before the checks, so the bounds tested are the ones
            // stored: "(1.9,3.2)" is judged and kept as 1 to 3. Saturating keeps a huge bound from
            // being an undefined float-to-int conversion.
            const int32_t lower = TruncateSaturating<int32_t>(bounds->first);
            const int32_t upper = TruncateSaturating<int32_t>(bounds->second);
            // Equal bounds pass, so "(3,3)" fixes the amount at 3, while "(3,1)" and "(-2,4)" are
            // refused. The warning shows the range still in force beside the rejected text.
            if (lower < 0 || upper < lower) return Refuse(key, "the range " + range.ToString() + " cannot become " + JsonWrapper::Serialize(*value));
            range = RangeInteger(lower, upper);
        }

        // A delay range in seconds: readable, not backwards, never negative,
        // and with a positive upper bound (a delay of zero would fire every frame).
        void ReadDelayRange(const JsonDictionary& data, const char* key, RangeFloat& range)
        {
            const JsonValue* value = data.Find(key);
            if (!value || value->IsNull()) return;
            std::optional<std::pair<float, float>> bounds = ReadBounds(*value);
            if (!bounds) return Refuse(key, "not a range \"(lower,upper)\": " + JsonWrapper::Serialize(*value));
            // Unlike the integer ranges, the bounds keep their fractions: "(0.5,1.5)" stays as
            // written.
            const auto [lower, upper] = *bounds;
            // A lower bound of zero is fine as long as the upper one is positive: "(0,15)" passes
            // and "(0,0)" does not.
            if (lower < 0.0f || upper < lower || upper <= 0.0f)
                return Refuse(key, "the delay " + range.ToString() + " cannot become " + JsonWrapper::Serialize(*value));
            // Assigned into the caller's object rather than rebinding anything, so a reference
            // handed out by a getter sees the new delay.
            range = RangeFloat(lower, upper);
        }

        // One item per amount, in the order given and all in one currency: {5, 10, 20, 40} with
        // "premium" gives four premium items.
        std::vector<CurrencyItem> CurrencyList(std::initializer_list<int32_t> amounts, const char* currencyID)
        {
            std::vector<CurrencyItem> items;
            for (int32_t amount : amounts) items.emplace_back(currencyID, amount);
            return items;
        }

        // The four numbers have the same type, so the compiler will not notice a swap. Their order
        // is start threshold, start amount, amount, minutes.
        SkipCostData SkipBand(const char* currencyID, int32_t startThreshold, int32_t startAmount, int32_t amount, int32_t minutes)
        {
            SkipCostData band;
            band.m_currencyID = currencyID;
            band.m_startThreshold = startThreshold;
            band.m_startAmount = startAmount;
            band.m_amount = amount;
            band.m_minutes = minutes;
            return band;
        }

        // The scheme is 8 characters long, so a larger size means something follows it. The
        // comparison is case-sensitive: a scheme in capitals is refused.
        bool IsHttps(std::string_view address) { return address.starts_with("https://") && address.size() > 8; }
    }

    // Sets the defaults that need more than a member initialiser: lists, tables, time spans and
    // the image addresses. The simple ones stand beside their fields in the header.
    GameSettingsService::GameSettingsService()
    {
        // Longest absence first, so a search from the front that stops at the first span reached
        // finds the larger offer: 20 days away passes both spans and meets the 100 premium entry
        // before the 50.
        m_retentionOffers = {{Platform::TimeSpan(14, 0, 0, 0), CurrencyItem("premium", 100)},
                             {Platform::TimeSpan(7, 0, 0, 0), CurrencyItem("premium", 50)}};
        m_capacityUpgrades = CurrencyList({5, 10, 20, 40}, "premium");
        m_rateUpgrades = CurrencyList({5, 10, 20, 40}, "premium");
        m_pettingRewards = CurrencyList({5, 10, 20, 40, 100}, "credits");
        // Relative weights, not probabilities: they add up to 2.75, so a draw in proportion gives
        // CreditsSmall 1.0 / 2.75, about 36%, and PremiumSmall about 2%.
        m_visitorDropOdds = {{"ShardSmall", 0.2f}, {"PremiumSmall", 0.05f}, {"CreditsSmall", 1.0f},
                             {"CreditsMedium", 0.25f}, {"FoodSmall", 1.0f},    {"FoodMedium", 0.25f}};
        // Listed by falling start threshold: 60, 2, 0. A downloaded list replaces these bands as a
        // whole, so it has to bring its own full set.
        m_skipCosts = {SkipBand("premium", 60, 4, 1, 60), SkipBand("premium", 2, 1, 1, 10), SkipBand("premium", 0, 0, 0, 2)};
        // The three-part form counts hours, minutes and seconds, where the four-part form used for
        // the retention offers starts with days.
        m_zookeeperTime = Platform::TimeSpan(1, 0, 0);
        // 72 hours, that is three days; the settings key for it is given in hours as well.
        m_starterPackTime = Platform::TimeSpan(72, 0, 0);
        m_entranceAnimals = {"Giraffe", "Elephant", "Oryx", "Snowleopard", "Wildyak", "Redpanda", "Polarbear", "Arcticfox", "Snowbunting", "Quokka"};
        // The rewards keep one ratio, 1 premium for every 5 of the target: 25 gives 5, 150 gives
        // 30 and 500 gives 100.
        m_challengeObjectives = {ObjectiveData(25, CurrencyItem("premium", 5)), ObjectiveData(150, CurrencyItem("premium", 30)),
                                 ObjectiveData(500, CurrencyItem("premium", 100))};
        // The first argument of each team equals its position in this list, 0 to 2; the time spans
        // are 1, 4 and 8 hours.
        m_drillingTeams = {DrillTeamData(0, 3, 5, Platform::TimeSpan(1, 0, 0), CurrencyItem("credits", 5000)),
                           DrillTeamData(1, 10, 40, Platform::TimeSpan(4, 0, 0), CurrencyItem("premium", 20)),
                           DrillTeamData(2, 30, 100, Platform::TimeSpan(8, 0, 0), CurrencyItem("premium", 40))};
        // Every species of m_entranceAnimals appears here too, but the lists are separate
        // literals: adding an id to one does not add it to the other.
        m_shareAnimals = {
            "Giraffe",      "Elephant",        "Oryx",          "Snowleopard",    "Wildyak",        "Redpanda",       "Polarbear",
            "Arcticfox",    "Snowbunting",     "Gorilla",       "Okapi",          "Hippo",          "Blackrobin",     "Kakapo",
            "Fairytern",    "Harlequintoad",   "Howlermonkey",  "Militarymacaw",  "Manatee",        "Dolphin",        "Piranha",
            "Przewalskihorse", "Camel",        "Marmot",        "Wombat",         "Quokka",         "Redkangaroo",    "Mexicanwolf",
            "Deserttortoise", "Roadrunner",    "Greenlandshark", "Giantisopod",   "Octopus",        "Hoodedseal",     "Commoneider",
            "Snowyowl",     "Lion",            "Slothbear",     "Goldenlangur",   "Otter",          "Nightmonkey",    "Capybara",
            "Sifaka",       "Fossa",           "Tenrec",        "Wildass",        "Nilecrocodile",  "Francolin",      "Mantaray",
            "Seasnake",     "Angelfish",       "Fox",           "Jerboa",         "Blackgrouse",    "Raccoondog",     "Macaque",
            "Fishowl",      "Stellerseaeagle", "Leastweasel",   "Snowsheep",      "Frigatebird",    "Landcrab",       "Booby",
            "Anteater",     "Armadillo",       "Peccary",       "Canadawarbler",  "Pipingplover",   "Blandingsturtle", "Tasmaniandevil",
            "Pinkrobin",    "Echidna",         "Dodo",          "Thylacine",      "Quagga",         "Sabretooth",     "Mammoth",
            "Moa",          "Meiolania",       "Aurochs",       "Diprotodon",     "Homoerectus",    "Groundsloth",    "Gigantopithecus",
            "Megalodon",    "Pelagiarctos",    "Megapiranha",   "Brontotherium",  "Andrewsarchus",  "Phenacodus",     "Beelzebufo",
            "Trex",         "Triceratops",     "Brachiosaurus", "Caudipteryx",    "Repenomamus",    "Archaeopteryx",  "Capetus",
            "Stegosaurus",  "Dimetrodon",      "Inostrancevia", "Pantylus",       "Unicorn",        "Dragon",         "Griffin",
            "Nessy",        "Hydra",           "Kraken",        "Fairy",          "Goblin",         "Mandragora",     "Phoenix",
            "Pegasus",      "Minotaur",        "Bigfoot",       "Yeti",           "Amarok",         "Xmasreindeer",   "Xmassnowman",
            "Xmasgingerbread", "Hallojack",    "Halloghost",    "Hallomonster"};
        // The host is the build's: a setting of the package, never of a download.
        const DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance();
        // Without a settings instance the host is empty, which ImageAddress answers with empty
        // addresses and no warning.
        const std::string host = settings ? settings->m_shareImageHost : std::string();
        m_inviteImage = ImageAddress(host, k_inviteImagePath);
        // The {0} of the path is still in the stored address; whoever uses it puts the species id
        // in.
        m_shareRescueImage = ImageAddress(host, k_shareAnimalImagePath);
        // Release and special start as copies of the rescue address, not links to it: a download
        // that changes just ShareRescueImage leaves these two at the default.
        m_shareReleaseImage = m_shareRescueImage;
        m_shareSpecialImage = m_shareRescueImage;
        m_shareBabyImage = ImageAddress(host, k_shareBabyImagePath);
    }

    GameSettingsService::~GameSettingsService() = default;

    // Joins text and checks the scheme, nothing more; placeholders in the path pass through
    // untouched.
    std::string GameSettingsService::ImageAddress(const std::string& host, const std::string& path)
    {
        if (!IsHttps(host))
        {
            // An empty host means no pictures are configured and stays quiet; a host that is set
            // but not https earns a warning. Both give an empty address.
            if (!host.empty()) Platform::Log::Warning("The share-image host " + host + " is not an https address; share links go without a picture");
            return std::string();
        }
        // back() needs a non-empty string, which the IsHttps test above has ensured. One slash
        // ends up between host and path whether or not the host brings its own.
        return host.back() == '/' ? host + path : host + "/" + path;
    }

    // The small lambdas bind a key to a setting by reference and run at once inside ReadKey, so
    // their captures never outlive this call. There is no rollback across keys: those read before
    // a refused one stay applied.
    void GameSettingsService::LoadSettings(const JsonDictionary& data)
    {
        // The conversion runs before the assignment, so an error thrown by AsInt leaves the old
        // number standing.
        auto integer = [&](const char* key, int32_t& setting) { ReadKey(data, key, [&](const JsonValue& v) { setting = JsonWrapper::AsInt(v); }); };
        auto number = [&](const char* key, float& setting) { ReadKey(data, key, [&](const JsonValue& v) { setting = JsonWrapper::AsFloat(v); }); };
        auto text = [&](const char* key, std::string& setting) {
            // When AsString yields no text, the setting becomes empty rather than keeping its
            // value; null never gets here, as ReadKey has skipped it.
            ReadKey(data, key, [&](const JsonValue& v) { setting = JsonWrapper::AsString(v).value_or(std::string()); });
        };
        // Whole hours: a value of 72 becomes a span of three days.
        auto hours = [&](const char* key, Platform::TimeSpan& setting) {
            ReadKey(data, key, [&](const JsonValue& v) { setting = Platform::TimeSpan(JsonWrapper::AsInt(v), 0, 0); });
        };
        // In place: holders of the item see the new values.
        auto currency = [&](const char* key, CurrencyItem& setting) { ReadKey(data, key, [&](const JsonValue& v) { setting.Deserialize(v); }); };
        // The list is replaced as a whole, never merged by position: a download with two prices
        // leaves two. References to the old elements end here, while a reference to the vector
        // itself stays good.
        auto currencies = [&](const char* key, std::vector<CurrencyItem>& setting) {
            ReadKey(data, key, [&](const JsonValue& v) { setting = JsonWrapper::AsListOfSerializables<CurrencyItem>(v); });
        };
        auto texts = [&](const char* key, std::vector<std::string>& setting) {
            ReadKey(data, key, [&](const JsonValue& v) { setting = JsonWrapper::AsList<std::string>(v); });
        };
        auto image = [&](const char* key, std::string& setting) {
            ReadKey(data, key, [&](const JsonValue& v) {
                std::string address = JsonWrapper::AsString(v).value_or(std::string());
                // An empty address fails this test too, so a download can change a picture but not
                // take it away.
                if (!IsHttps(address)) return Refuse(key, "an image address is https, not " + address);
                setting = std::move(address);
            });
        };

        text(k_keyStarterPackBanner, m_starterPackBanner);
        hours(k_keyStarterPackHours, m_starterPackTime);
        hours(k_keyZookeeperAdHours, m_zookeeperTime);
        // The whole list is converted before the assignment, so one band that cannot be read keeps
        // all the old bands.
        ReadKey(data, k_keySkipCosts, [&](const JsonValue& v) { m_skipCosts = JsonWrapper::AsListOfSerializables<SkipCostData>(v); });
        integer(k_keySocialReminderReward, m_socialReminderReward);
        integer(k_keyFeedAmount, m_feedAmount);
        number(k_keySkipTokenCost, m_skipTokenCost);
        ReadDelayRange(data, k_keyVisitorDropTime, m_visitorDropTime);
        integer(k_keyOddChance, m_oddChance);
        ReadIntegerRange(data, k_keyShardRange, m_shardRange);
        number(k_keyShardChance, m_shardChance);
        currency(k_keyShardReward, m_shardReward);
        number(k_keyEnergyChance, m_energyChance);
        // The key and the field differ in name: DrillPartsChance feeds m_findPartsChance.
        number(k_keyDrillPartsChance, m_findPartsChance);
        currency(k_keyReferralReward, m_referralReward);
        currency(k_keyMurroSlowCost, m_murroSlowCost);
        currency(k_keyMurroExtraCost, m_murroExtraCost);
        integer(k_keyMurroExtraAmount, m_murroExtraAmount);
        currency(k_keyFindExtraCost, m_findExtraCost);
        currency(k_keyTagSlowCost, m_tagSlowCost);
        currency(k_keyTagExtraCost, m_tagExtraCost);
        integer(k_keyTagExtraAmount, m_tagExtraAmount);
        // The net and dart keys carry no "Tag" prefix, though their fields do.
        number(k_keyNetDuration, m_tagNetDuration);
        number(k_keyDartDuration, m_tagDartDuration);
        currency(k_keyDartCost, m_tagDartCost);
        integer(k_keyShopWatchRequired, m_shopWatchRequired);
        integer(k_keyShopWatchReward, m_shopWatchReward);
        number(k_keyRequestRewardModifier, m_requestRewardModifier);
        ReadIntegerRange(data, k_keyRequestRange, m_requestRange);
        ReadDelayRange(data, k_keyMomentsRange, m_momentsRange);
        ReadDelayRange(data, k_keyMomentsInitialRange, m_momentsInitialRange);
        // Replaces the table whole or not at all: a collectable missing from the new object is no
        // longer in the table, even if the defaults list it.
        ReadKey(data, k_keyVisitorDropOdds, [&](const JsonValue& v) {
            const JsonDictionary* odds = v.TryObject();
            if (!odds) throw JsonTypeError("a drop table is an object of weights, not " + std::string(v.TypeName()));
            // Filled aside, because a bad weight can turn up after good ones have been read.
            OrderedDictionary<std::string, float> read;
            bool anyPositive = false;
            for (const auto& [collectable, weight] : *odds)
            {
                // The return below leaves the whole lambda, not just this entry, so one negative
                // weight refuses the complete table.
                const float value = JsonWrapper::AsFloat(weight);
                // A weighted choice over negative or endless weights picks nothing sensible.
                if (!std::isfinite(value) || value < 0.0f) return Refuse(k_keyVisitorDropOdds, "the weight of " + collectable + " is " + JsonWrapper::Serialize(weight));
                // Zero weights are allowed beside a positive one: weights of 0 and 2 are kept
                // both, while 0 and 0 are refused after the loop. An empty object is refused there
                // as well.
                anyPositive = anyPositive || value > 0.0f;
                read.insert_or_assign(collectable, value);
            }
            if (!anyPositive) return Refuse(k_keyVisitorDropOdds, "a drop table needs a positive weight to draw from");
            m_visitorDropOdds = std::move(read);
        });
        currency(k_keyCashierCost, m_cashierCost);
        currencies(k_keyCapUpgrades, m_capacityUpgrades);
        currencies(k_keyRateUpgrades, m_rateUpgrades);
        texts(k_keyEntranceAnimals, m_entranceAnimals);
        // These replace full addresses, not paths under the build's host, so a download has to
        // supply the {0} itself wherever a species id belongs.
        image(k_keyInviteImage, m_inviteImage);
        image(k_keyShareRescueImage, m_shareRescueImage);
        image(k_keyShareReleaseImage, m_shareReleaseImage);
        image(k_keyShareSpecialImage, m_shareSpecialImage);
        image(k_keyShareBabyImage, m_shareBabyImage);
        texts(k_keyShareAnimals, m_shareAnimals);
    }
}
