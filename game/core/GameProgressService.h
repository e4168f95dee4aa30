#pragma once

#include "framework/data/CompactListInt.h"
#include "framework/data/CurrencyItem.h"
#include "framework/data/HexListInt.h"
#include "framework/util/OrderedDictionary.h"
#include "game/meta/ChallengeModel.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/CategoryModel.h"
#include "game/model/PettingModel.h"
#include "game/model/RecordNotes.h"
#include "game/model/StatsModel.h"
#include "overlay/core/PlayerProgressionService.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CoreFramework
{
    class MetadataService;
}

namespace Murro
{
    class AnimalData;
    class AnimalService;
    class CategoryData;
    class CategoryService;
    class GameSettingsService;
    class TutorialService;

    // The park's whole saved progress, in the online core's progression
    // record ("Progression"): every species' counters, every unlocked
    // enclosure, the owned unlocks and banners, the statistics, the hive, the
    // petting zoo with its pet counters, the stories, quests and challenges,
    // the daily-reward and offer state, the store purchases granted and a
    // field trip paid for and not over yet. Read once per run after the
    // connection flow; every change is followed by RequestSave, and the base
    // writes the whole record at most once per frame, never before the
    // record has been read.
    //
    // The statistics, hive and petting models are never replaced: a reader
    // that took one of them before the record arrived holds the very object
    // the record is read into, and clearing resets them in place.
    //
    // Record keys naming no definition (an enclosure or species this build
    // does not know) are carried as they were read and written back
    // unchanged, so a record written by a newer build loses nothing here.
    //
    // Every value is read within the park's own bounds: the counts of a
    // species within its enclosure's, the buildings' levels within the
    // tuning's price lists, the hive within the hive rules', and so on.
    // What had to change is noted (ReadNotes) and logged as warnings; a
    // park given to a new player must need no note (WhyNotARecord).
    //
    // Main thread only.
    class GameProgressService : public DazudodarUvevoro::PlayerProgressionService
    {
    public:
        PLATFORM_TYPE(GameProgressService, "Murro.GameProgressService")

        static constexpr int32_t k_versionOriginal = 1;
        static constexpr int32_t k_versionAnimalPort = 2;
        static constexpr int32_t k_versionAnimalCode = 3;
        static constexpr int32_t k_versionStory = 4;
        static constexpr int32_t k_versionRanking = 5;
        static constexpr int32_t k_versionCurrent = 6;

        // What a new player starts with, once.
        static constexpr const char* k_startCurrency = "premium";
        static constexpr int32_t k_startAmount = 10;

        static constexpr const char* k_keyVersion = "V";
        static constexpr const char* k_keyStats = "Stats";
        static constexpr const char* k_keyBeekeeping = "BK";
        static constexpr const char* k_keyPetting = "PZ";
        static constexpr const char* k_keyLastLog = "LastLog";
        static constexpr const char* k_keyDailyRewardDate = "LogDate";
        static constexpr const char* k_keyStarterPackDate = "SPDate";
        static constexpr const char* k_keyDailyRewardIndex = "LogAmount";
        static constexpr const char* k_keyChallenges = "CH";
        static constexpr const char* k_keyChristmasClaimed = "XMAS_R";
        static constexpr const char* k_keyLastParade = "LP";
        static constexpr const char* k_keyWatchedShop = "WS";
        static constexpr const char* k_keyStarterPack = "SP";
        static constexpr const char* k_keyStarterPackExpired = "SPE";
        static constexpr const char* k_keyFacebookVisited = "FB";
        static constexpr const char* k_keyFirstBreedingDone = "BD";
        static constexpr const char* k_keyStories = "ST";
        static constexpr const char* k_keyBoosterPack = "BP";
        static constexpr const char* k_keyMythicalPack = "MP";
        static constexpr const char* k_keyTinyPack = "TP";
        static constexpr const char* k_keyRetentionOffer = "RO";
        static constexpr const char* k_keyReferralClaimed = "RC";
        static constexpr const char* k_keyBanners = "Banners";
        static constexpr const char* k_keyQuestsDone = "QD";
        static constexpr const char* k_keyUnlocks = "Unlocks";
        static constexpr const char* k_keyCategories = "Categories";
        static constexpr const char* k_keyAnimals = "Animals";
        // The main story's progress as records before the stories kept it.
        static constexpr const char* k_keyLegacyStory = "PS";
        // The store transactions granted into this park (IAPService).
        static constexpr const char* k_keyPurchases = "IAP";
        // The petting zoo's pet counters: {petting-animal id: {"A", "D"}}.
        static constexpr const char* k_keyPettingCounters = "PA";
        // A field trip paid for and not over yet: {"E": enclosure id, "P": [paid items]}.
        static constexpr const char* k_keyOpenTrip = "TR";
        static constexpr const char* k_keyTripEnclosure = "E";
        static constexpr const char* k_keyTripPaid = "P";
        // What a new park's first enclosure holds.
        static constexpr int32_t k_newParkCoins = 500;
        static constexpr int32_t k_newParkDroppings = 2;

        using AnimalModels = CoreFramework::OrderedDictionary<std::string, std::shared_ptr<AnimalSpeciesModel>>;
        using CategoryModels = CoreFramework::OrderedDictionary<std::string, std::shared_ptr<CategoryModel>>;
        using ChallengeModels = CoreFramework::OrderedDictionary<std::string, ChallengeModel>;

        GameProgressService();
        ~GameProgressService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        void MarkUnlocksChanged() { ++m_unlocksRevision; }
        uint64_t UnlocksRevision() const { return m_unlocksRevision; }

        // Why the text's object is no progress record of this park (a member
        // of the wrong kind, an entry naming no definition, a value outside
        // the rules' bounds, named by its member); empty when it is one.
        // Reads the packaged definitions and the built-in tuning; needs no director.
        static std::string WhyNotARecord(const CoreFramework::Json::JsonDictionary& record);
        // What the last read of a record had to change or leave out.
        const RecordNotes& ReadNotes() const { return m_readNotes; }

        // The starter pack is owned, and its offer has no end any more.
        void SetStarterPackPurchased();

        // The enclosure definition a key of "Categories" names: an enclosure
        // id up to version 3, a save code from version 4 on; null when none.
        std::shared_ptr<CategoryData> GetCategoryFromKey(const std::string& key) const;
        // The species definition a key of "Animals" names, alike; a save code
        // answers the regular form.
        std::shared_ptr<AnimalData> GetAnimalFromKey(const std::string& key) const;

        StatsModel& GetStatsModel() { return m_statsModel; }
        BeekeepingModel& GetBeekeepingModel() { return m_beekeepingModel; }
        PettingModel& GetPettingModel() { return m_pettingModel; }

        // Entries of "Categories" and "Animals" that named no definition, as read.
        const CoreFramework::Json::JsonDictionary& UnknownCategories() const { return m_unknownCategories; }
        const CoreFramework::Json::JsonDictionary& UnknownAnimals() const { return m_unknownAnimals; }

        // One per species form the park knows, under its species id; regular
        // and mythical forms are separate entries.
        AnimalModels m_animals;
        // One per unlocked enclosure, under its enclosure id.
        CategoryModels m_categories;
        // Indexes of the owned banners.
        CoreFramework::CompactListInt m_banners;
        // Ids of everything unlocked once: enclosures, buildings, upgrade
        // levels. The unlock service keeps an index of it: code that changes
        // the list other than through that service calls MarkUnlocksChanged.
        std::vector<std::string> m_unlocks;
        // When the park map last looked for the retention offer.
        Platform::DateTime m_lastLog = Platform::DateTime::MinValue();
        Platform::DateTime m_dailyRewardDate = Platform::DateTime::MinValue();
        // Progress of each story, by story slot.
        std::vector<int32_t> m_stories;
        int32_t m_dailyRewardIndex = 0;
        int32_t m_version = k_versionCurrent;
        int32_t m_watchedShop = 1;
        int32_t m_referralClaimed = 0;
        bool m_retentionOfferReceived = false;
        bool m_firstBreedingDone = false;
        bool m_facebookVisited = false;
        bool m_starterPack = false;
        bool m_starterPackExpired = false;
        bool m_boosterPack = false;
        bool m_mythicalPack = false;
        bool m_tinyPack = false;
        ChallengeModels m_challenges;
        // When the starter pack's offer ends.
        Platform::DateTime m_starterPackDate = Platform::DateTime::MinValue();
        Platform::DateTime m_lastParade = Platform::DateTime::MinValue();
        CoreFramework::HexListInt m_questsDone;
        // Carried in the record; no rule reads or sets it.
        bool m_christmasClaimed = false;
        // Ids of the store transactions granted into this park, oldest first.
        // They live with what the grants gave, so that a grant and the record
        // that it was made are one write.
        std::vector<std::string> m_grantedPurchases;
        // The petting zoo's counter of each petting animal, in the form of the
        // petting scene's record; with the park, so that a pet's count and its
        // coins are one write.
        CoreFramework::Json::JsonDictionary m_pettingCounters;
        // A field trip whose price is paid while the trip is not over: what
        // was paid for it (the trip, its extra lives, boosters, restarts).
        struct OpenTrip
        {
            std::string m_enclosureID;
            std::vector<CoreFramework::CurrencyItem> m_paid;
        };
        std::optional<OpenTrip> m_openTrip;

    protected:
        Dictionary SerializeInternal() const override;
        // Reads the game's keys; a key of the wrong kind throws the JSON
        // layer's error after every game field is back at its new value, so
        // a record that cannot be read leaves no half-read park behind.
        void DeserializeInternal(const Dictionary& jsonData) override;
        void ClearInternal() override;
        // Brings a record of versions 1 to 5 up to version 6, one step after
        // the other; any other version runs no step.
        void PortProgressInternal(const Dictionary& jsonData) override;

    private:
        void ReadRecord(const Dictionary& jsonData);
        void ReadCategories(const CoreFramework::Json::JsonValue& categories);
        void ReadAnimals(const CoreFramework::Json::JsonValue& animals);
        CoreFramework::Json::JsonValue WriteAnimals() const;
        // Every game field at its new value; the three held models in place.
        void ResetFields();
        // A record without any enclosure becomes a new park: the first
        // enclosure built, with coins, droppings and one tired adult.
        void AddDefaultValues();
        // The definitions' loaders, when the game data has them.
        template <class Loader>
        Loader* FindLoader() const;
        // The enclosure that lists the species form; null when none does.
        std::shared_ptr<CategoryData> EnclosureOf(const std::string& animalID) const;
        AnimalSpeciesModel::Limits SpeciesLimits(const AnimalData& species) const;
        CategoryModel::Limits EnclosureLimits(const CategoryData& enclosure) const;
        // Enclosures holding more adults or babies than they may, as read.
        void NoteCrowdedEnclosures();

        CoreFramework::MetadataService* m_metadataService = nullptr;
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        StatsModel m_statsModel;
        BeekeepingModel m_beekeepingModel;
        PettingModel m_pettingModel;
        CoreFramework::Json::JsonDictionary m_unknownCategories;
        CoreFramework::Json::JsonDictionary m_unknownAnimals;
        uint64_t m_unlocksRevision = 0;
        RecordNotes m_readNotes;
    };
}
