/*
 * Turns the player's park into a JSON record and back, resets it, fills a new park and carries
 * older records forward one version at a time. Reading resets the fields, takes the version first
 * because it decides what the keys of enclosures and animals mean, then fills the models and
 * gathers notes on odd values. Enclosures and animals are held by id but written by save code, and
 * entries that match no definition are kept raw and written back. The other services are optional,
 * so their pointers are tested for null before use.
 */
#include "game/core/GameProgressService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/JsonFields.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <exception>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using Platform::DateTime;

    namespace
    {
        // A date at MinValue counts as unset and is left out. ResetFields gives the date fields
        // the same value, so a record without the member reads back equal.
        void WriteDate(JsonDictionary& data, const char* key, DateTime date)
        {
            if (date != DateTime::MinValue()) data.Set(key, JsonWrapper::DateToString(date));
        }

        void WriteIfTrue(JsonDictionary& data, const char* key, bool flag)
        {
            if (flag) data.Set(key, true);
        }

        // Negatives are left out like 0, so a count of -1 comes back as 0 after a save and a load,
        // because that is what ResetFields puts in the fields written this way.
        void WritePositive(JsonDictionary& data, const char* key, int32_t value)
        {
            if (value > 0) data.Set(key, value);
        }

        // The record's members "when present", read in the record itself
        // rather than in a copy of it.
        bool Has(const JsonDictionary& data, const char* key) { return !JsonWrapper::GetValue(data, key).IsNull(); }

        // A missing or null member leaves the field untouched, so the default must already be in
        // it. ReadRecord sets m_version just before its call and relies on ResetFields for the
        // others.
        void ReadInt(const JsonDictionary& data, const char* key, int32_t& field)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = JsonWrapper::AsInt(value);
        }

        void ReadBool(const JsonDictionary& data, const char* key, bool& field)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = JsonWrapper::AsBool(value);
        }

        void ReadDate(const JsonDictionary& data, const char* key, DateTime& field)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            if (!value.IsNull()) field = JsonWrapper::AsDateTime(value);
        }

        // Tells absent from malformed: a missing or null member gives nullptr, while any other
        // kind of value throws and ends the whole read. The pointer leads into data itself, so it
        // must not be kept longer than the record.
        const JsonDictionary* ObjectMember(const JsonDictionary& data, const char* key)
        {
            const JsonValue* value = data.Find(key);
            if (!value || value->IsNull()) return nullptr;
            const JsonDictionary* object = value->TryObject();
            if (!object) throw JsonTypeError(std::string(key) + " of the progress record is an object, not " + std::string(value->TypeName()));
            return object;
        }
    }

    // Done on construction, so the start currency is already in place when a record is read or a
    // new park is filled.
    GameProgressService::GameProgressService() { AddStartCurrency(k_startCurrency, k_startAmount); }

    GameProgressService::~GameProgressService() = default;

    void GameProgressService::OnCompleteInitialisation()
    {
        // The animal and enclosure services will answer the definition
        // lookups; until they exist the record reads the loaders itself.
        ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // A service that is not registered leaves its pointer null. The methods below then skip
        // the step that needs it or fall back to defaults.
        if (services && services->HasService<MetadataService>()) m_metadataService = services->GetService<MetadataService>();
        if (services && services->HasService<AnimalService>()) m_animalService = services->GetService<AnimalService>();
        if (services && services->HasService<CategoryService>()) m_categoryService = services->GetService<CategoryService>();
        if (services && services->HasService<TutorialService>()) m_tutorialService = services->GetService<TutorialService>();
        // The service is registered under its base type, so the cast is needed to reach the game's
        // own tuning. Were another kind of settings service registered, the pointer would be null
        // and the limits would do without it.
        if (services && services->HasService<DazudodarUvevoro::SettingsService>())
            m_settingsService = dynamic_cast<GameSettingsService*>(services->GetService<DazudodarUvevoro::SettingsService>());
        // The base comes last, so whatever it starts here finds the pointers above already set.
        PlayerProgressionService::OnCompleteInitialisation();
    }

    void GameProgressService::OnUnregister()
    {
        // Cleared before the base call, so nothing the base runs while unregistering can reach a
        // service through these pointers.
        m_metadataService = nullptr;
        m_animalService = nullptr;
        m_categoryService = nullptr;
        m_tutorialService = nullptr;
        m_settingsService = nullptr;
        PlayerProgressionService::OnUnregister();
    }

    void GameProgressService::SetStarterPackPurchased()
    {
        m_starterPack = true;
        // Back at MinValue, the date is left out of the next save by WriteDate, so only the
        // purchased flag remains.
        m_starterPackDate = DateTime::MinValue();
        RequestSave();
    }

    // Gives nullptr in three cases: there is no metadata service, no loader is registered or known
    // by default for the item type, or the loader found is of another class. Every caller has to
    // handle that.
    template <class Loader>
    Loader* GameProgressService::FindLoader() const
    {
        using Item = typename Loader::Item;
        if (!m_metadataService) return nullptr;
        // Asking for a loader nobody named would log an error for every key.
        if (!m_metadataService->HasLoader<Item>() && !MetadataService::HasDefaultLoader(MetadataService::GetTypeName<Item>())) return nullptr;
        return dynamic_cast<Loader*>(m_metadataService->GetLoader<Item>());
    }

    // Walks all enclosures and returns the first whose list holds the id, or nullptr when none
    // does or there are no definitions. The lists hold ids, not save codes, so a record's key must
    // be resolved before it is looked up here.
    std::shared_ptr<CategoryData> GameProgressService::EnclosureOf(const std::string& animalID) const
    {
        auto* loader = FindLoader<CategoryDataLoader>();
        if (!loader) return nullptr;
        for (const std::shared_ptr<CategoryData>& enclosure : loader->GetAllItems())
            if (std::find(enclosure->m_animals.begin(), enclosure->m_animals.end(), animalID) != enclosure->m_animals.end()) return enclosure;
        return nullptr;
    }

    // Builds the bounds that ReadAnimals hands to the species model. A part whose source is
    // missing, be it the enclosure or the settings, keeps the default of the Limits struct.
    AnimalSpeciesModel::Limits GameProgressService::SpeciesLimits(const AnimalData& species) const
    {
        AnimalSpeciesModel::Limits limits;
        if (std::shared_ptr<CategoryData> enclosure = EnclosureOf(species.m_id))
        {
            // A negative size in the definitions becomes 0, so the model is never given a bound
            // below zero.
            limits.m_adults = std::max(0, enclosure->m_maxPopulation);
            limits.m_babies = std::max(0, enclosure->m_maxBabies);
        }
        if (m_settingsService) limits.m_feeds = std::max(0, m_settingsService->FeedAmount());
        return limits;
    }

    // The highest level of each upgrade is the length of its tuning table: with 8 capacity
    // upgrades the ticket limit is 8. Without settings these three keep their defaults, but the
    // species list is still filled in.
    CategoryModel::Limits GameProgressService::EnclosureLimits(const CategoryData& enclosure) const
    {
        CategoryModel::Limits limits;
        if (m_settingsService)
        {
            limits.m_ticketLevels = static_cast<int32_t>(m_settingsService->CapacityUpgrades().size());
            limits.m_vendingLevels = static_cast<int32_t>(m_settingsService->RateUpgrades().size());
            limits.m_drillingTeams = static_cast<int32_t>(m_settingsService->DrillingTeams().size());
        }
        limits.m_species = enclosure.m_animals;
        return limits;
    }

    // What a key means depends on m_version, so ReadRecord must have set it. Up to
    // k_versionAnimalCode the key is the id, looked up only if loaded; in later versions it is the
    // save code.
    std::shared_ptr<CategoryData> GameProgressService::GetCategoryFromKey(const std::string& key) const
    {
        auto* loader = FindLoader<CategoryDataLoader>();
        if (!loader) return nullptr;
        if (m_version <= k_versionAnimalCode) return loader->IsLoaded(key) ? loader->GetItem(key) : nullptr;
        return loader->GetItemWithCode(key);
    }

    // Follows the same version rule as GetCategoryFromKey. Both must switch at the same version,
    // since one record holds both kinds of key.
    std::shared_ptr<AnimalData> GameProgressService::GetAnimalFromKey(const std::string& key) const
    {
        auto* loader = FindLoader<AnimalDataLoader>();
        if (!loader) return nullptr;
        if (m_version <= k_versionAnimalCode) return loader->IsLoaded(key) ? loader->GetItem(key) : nullptr;
        return loader->GetItemWithCode(key);
    }

    // ---------------------------------------------------------------- writing

    GameProgressService::Dictionary GameProgressService::SerializeInternal() const
    {
        // Members written through the three helpers may be absent, because the reader then keeps
        // the reset value: MinValue, false or 0. A new field can be left out in this way only if
        // ResetFields gives it the value that was skipped.
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // Whatever version was read, what is written now has save codes as keys.
        data.Set(k_keyVersion, k_versionCurrent);
        data.Set(k_keyStats, m_statsModel.Serialize());
        data.Set(k_keyBeekeeping, m_beekeepingModel.Serialize());
        data.Set(k_keyPetting, m_pettingModel.Serialize());
        WriteDate(data, k_keyLastLog, m_lastLog);
        WriteDate(data, k_keyDailyRewardDate, m_dailyRewardDate);
        WriteDate(data, k_keyStarterPackDate, m_starterPackDate);
        WritePositive(data, k_keyDailyRewardIndex, m_dailyRewardIndex);
        if (!m_challenges.empty())
        {
            JsonDictionary challenges = JsonWrapper::CreateJsonDictionary();
            for (const auto& [id, challenge] : m_challenges) challenges.Set(id, challenge.Serialize());
            data.Set(k_keyChallenges, std::move(challenges));
        }
        WriteIfTrue(data, k_keyChristmasClaimed, m_christmasClaimed);
        WriteDate(data, k_keyLastParade, m_lastParade);
        // Written even at 0. The reset value here is 1, so a 0 that was left out would read back
        // as 1.
        data.Set(k_keyWatchedShop, m_watchedShop);
        data.Set(k_keyStarterPack, m_starterPack);
        data.Set(k_keyStarterPackExpired, m_starterPackExpired);
        data.Set(k_keyFacebookVisited, m_facebookVisited);
        data.Set(k_keyFirstBreedingDone, m_firstBreedingDone);
        if (!m_stories.empty()) data.Set(k_keyStories, JsonWrapper::SerializeListOfTypes(m_stories));
        WriteIfTrue(data, k_keyBoosterPack, m_boosterPack);
        WriteIfTrue(data, k_keyMythicalPack, m_mythicalPack);
        WriteIfTrue(data, k_keyTinyPack, m_tinyPack);
        WriteIfTrue(data, k_keyRetentionOffer, m_retentionOfferReceived);
        WritePositive(data, k_keyReferralClaimed, m_referralClaimed);
        if (!m_banners.empty()) data.Set(k_keyBanners, m_banners.Serialize());
        if (!m_questsDone.empty()) data.Set(k_keyQuestsDone, m_questsDone.Serialize());
        if (!m_unlocks.empty()) data.Set(k_keyUnlocks, JsonWrapper::SerializeListOfTypes(m_unlocks));
        if (!m_grantedPurchases.empty()) data.Set(k_keyPurchases, JsonWrapper::SerializeListOfTypes(m_grantedPurchases));
        if (!m_pettingCounters.Empty()) data.Set(k_keyPettingCounters, m_pettingCounters);
        // The trip is written only while one is open, together with what was paid for it. The mere
        // presence of this object makes ReadRecord open a trip again, so it must be absent
        // otherwise.
        if (m_openTrip)
        {
            JsonDictionary trip = JsonWrapper::CreateJsonDictionary();
            trip.Set(k_keyTripEnclosure, m_openTrip->m_enclosureID);
            JsonArray paid;
            for (const CurrencyItem& item : m_openTrip->m_paid) paid.push_back(item.Serialize());
            trip.Set(k_keyTripPaid, std::move(paid));
            data.Set(k_keyOpenTrip, std::move(trip));
        }
        // Carried entries alone are enough to write this member. Without them the next read would
        // find no enclosures at all, and AddDefaultValues would take the record for a new park.
        if (!m_categories.empty() || !m_unknownCategories.Empty())
        {
            JsonDictionary categories = JsonWrapper::CreateJsonDictionary();
            categories.Reserve(m_categories.size() + m_unknownCategories.Count());
            // The map is keyed by id, but the record takes the model's save code, in line with the
            // version written above. A record read with ids as its keys is thereby converted at
            // its first save.
            for (const auto& [id, category] : m_categories) categories.Set(category->m_code, category->Serialize());
            // Added after the known enclosures and with TryAdd instead of Set, so a carried entry
            // does not replace a live one that has the same key.
            for (const auto& [key, record] : m_unknownCategories) categories.TryAdd(key, record);
            data.Set(k_keyCategories, std::move(categories));
        }
        if (!m_animals.empty() || !m_unknownAnimals.Empty()) data.Set(k_keyAnimals, WriteAnimals());
        return data;
    }

    JsonValue GameProgressService::WriteAnimals() const
    {
        // A mythical form is kept as its regular species' mythicals counter;
        // without its regular entry it has nowhere to go and is not saved.
        for (const auto& [id, model] : m_animals)
        {
            // This pass has to finish before the next loop writes anything, since a regular
            // species may come before its mythical form in the map. With 2 enclosed mythicals the
            // regular model gets m_mythicals = 2, and ReadAnimals later rebuilds the mythical
            // entry from that 2. The method is const, yet it does change the regular models, which
            // it reaches through pointers.
            if (!AnimalData::IsMythical(id)) continue;
            auto regular = m_animals.find(AnimalData::GetRegularID(id));
            if (regular != m_animals.end()) regular->second->m_mythicals = model->m_enclosed;
        }
        JsonDictionary animals = JsonWrapper::CreateJsonDictionary();
        animals.Reserve(m_animals.size() + m_unknownAnimals.Count());
        // Both forms carry the same save code, as ReadAnimals shows, so writing the mythical one
        // too would put two entries under one key.
        for (const auto& [id, model] : m_animals)
            if (!AnimalData::IsMythical(id)) animals.Set(model->m_code, model->Serialize());
        for (const auto& [key, record] : m_unknownAnimals) animals.TryAdd(key, record);
        return animals;
    }

    // ---------------------------------------------------------------- reading

    std::string GameProgressService::WhyNotARecord(const JsonDictionary& record)
    {
        // Tries the record on a throwaway reader that has its own definitions and tuning, so the
        // running game's progress is not touched. The answer is the text of the exception, or else
        // the first note taken, or an empty string when the record reads without remark. Notes on
        // crowded enclosures count as well, although a normal load only logs them.
        try
        {
            // The park as the game packages it, and its built-in tuning.
            MetadataService definitions;
            definitions.CreateLoader<CategoryData, CategoryDataLoader>();
            definitions.CreateLoader<AnimalData, AnimalDataLoader>();
            definitions.CreateLoader<PettingData, PettingDataLoader>();
            GameSettingsService tuning;
            // Declared after the definitions and the tuning, so it is destroyed before them and
            // its two raw pointers never outlive what they point to. It has no enclosure service,
            // so AddDefaultValues cannot fill a park here.
            GameProgressService reader;
            reader.m_metadataService = &definitions;
            reader.m_settingsService = &tuning;
            reader.Deserialize(record);
            if (!reader.m_readNotes.Empty()) return reader.m_readNotes.Notes().front().m_what;
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return {};
    }

    void GameProgressService::DeserializeInternal(const Dictionary& jsonData)
    {
        // Has to come before reading: absent members leave their fields alone, so values of the
        // previous park would otherwise show through.
        ResetFields();
        m_readNotes = RecordNotes();
        try
        {
            ReadRecord(jsonData);
        }
        catch (...)
        {
            // An exception can come when half of the fields are filled. They are reset again so
            // that no mix of record and defaults stays behind, and the caller still gets the
            // exception.
            ResetFields();
            throw;
        }
        m_readNotes.LogWarnings();
        // Runs only after a complete read, since it tells a new park from an existing one by the
        // enclosures that were read.
        AddDefaultValues();
    }

    void GameProgressService::ReadRecord(const Dictionary& jsonData)
    {
        // A record without a version counts as the oldest one, so its keys are taken as ids and
        // PortProgressInternal runs all its steps. The version must be known before the two reads
        // of enclosures and animals below.
        m_version = k_versionOriginal;
        ReadInt(jsonData, k_keyVersion, m_version);
        RecordNotes& notes = m_readNotes;
        ReadCategories(JsonWrapper::GetValue(jsonData, k_keyCategories));
        ReadAnimals(JsonWrapper::GetValue(jsonData, k_keyAnimals));
        // Needs the animals already read, since it adds up what m_animals holds.
        NoteCrowdedEnclosures();

        if (Has(jsonData, k_keyBanners)) m_banners.Deserialize(JsonWrapper::GetValue(jsonData, k_keyBanners));
        if (Has(jsonData, k_keyQuestsDone)) m_questsDone.Deserialize(JsonWrapper::GetValue(jsonData, k_keyQuestsDone));
        if (Has(jsonData, k_keyUnlocks)) m_unlocks = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(jsonData, k_keyUnlocks));
        // Called even when the record has no unlocks, because the list may have changed either
        // way.
        MarkUnlocksChanged();
        if (Has(jsonData, k_keyPurchases)) m_grantedPurchases = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(jsonData, k_keyPurchases));
        if (const JsonDictionary* counters = ObjectMember(jsonData, k_keyPettingCounters)) m_pettingCounters = *counters;
        if (const JsonDictionary* trip = ObjectMember(jsonData, k_keyOpenTrip))
        {
            OpenTrip open;
            // A trip without an enclosure name gets an empty one, and one without payments an
            // empty list. Even an empty object therefore counts as an open trip.
            open.m_enclosureID = JsonWrapper::AsString(JsonWrapper::GetValue(*trip, k_keyTripEnclosure)).value_or("");
            if (Has(*trip, k_keyTripPaid)) open.m_paid = JsonWrapper::AsListOfSerializables<CurrencyItem>(JsonWrapper::GetValue(*trip, k_keyTripPaid));
            m_openTrip = std::move(open);
        }
        // Into the models held, which other services may have taken already.
        if (Has(jsonData, k_keyStats)) m_statsModel.Read(JsonWrapper::GetValue(jsonData, k_keyStats), notes);
        if (Has(jsonData, k_keyBeekeeping)) m_beekeepingModel.Read(JsonWrapper::GetValue(jsonData, k_keyBeekeeping), notes);
        if (Has(jsonData, k_keyPetting))
        {
            // Without the petting definitions any number is taken.
            std::vector<int32_t> petting;
            if (auto* loader = FindLoader<PettingDataLoader>())
                for (const std::shared_ptr<PettingData>& animal : loader->GetAllItems()) petting.push_back(animal->m_index);
            m_pettingModel.Read(JsonWrapper::GetValue(jsonData, k_keyPetting), petting, notes);
        }
        ReadDate(jsonData, k_keyLastLog, m_lastLog);
        ReadDate(jsonData, k_keyDailyRewardDate, m_dailyRewardDate);
        ReadInt(jsonData, k_keyDailyRewardIndex, m_dailyRewardIndex);
        // The result is stored back, so the field holds what the check against the lower bound 0
        // returned and not the raw number. The text in brackets explains the short key to whoever
        // reads the note.
        m_dailyRewardIndex = notes.Within(std::string(k_keyDailyRewardIndex) + " (daily reward day)", m_dailyRewardIndex, 0);
        ReadBool(jsonData, k_keyRetentionOffer, m_retentionOfferReceived);

        if (const JsonDictionary* challenges = ObjectMember(jsonData, k_keyChallenges))
        {
            for (const auto& [id, progress] : *challenges)
            {
                ChallengeModel challenge;
                // Read into a local first and moved into the map once its progress has been
                // checked, so the map only receives finished challenges.
                challenge.Deserialize(progress);
                challenge.m_progress = notes.Within(std::string(k_keyChallenges) + "." + id + ".P (challenge progress)", challenge.m_progress, 0);
                m_challenges.insert_or_assign(id, std::move(challenge));
            }
        }

        ReadDate(jsonData, k_keyLastParade, m_lastParade);
        ReadInt(jsonData, k_keyWatchedShop, m_watchedShop);
        m_watchedShop = notes.Within(std::string(k_keyWatchedShop) + " (videos watched for the shop's offer)", m_watchedShop, 0);
        ReadDate(jsonData, k_keyStarterPackDate, m_starterPackDate);
        ReadBool(jsonData, k_keyBoosterPack, m_boosterPack);
        ReadBool(jsonData, k_keyMythicalPack, m_mythicalPack);
        ReadBool(jsonData, k_keyTinyPack, m_tinyPack);
        if (Has(jsonData, k_keyStories)) m_stories = JsonWrapper::AsList<int32_t>(JsonWrapper::GetValue(jsonData, k_keyStories));

        // Absent, these are false and 0: the values every field was reset to.
        ReadBool(jsonData, k_keyChristmasClaimed, m_christmasClaimed);
        ReadBool(jsonData, k_keyStarterPack, m_starterPack);
        ReadBool(jsonData, k_keyStarterPackExpired, m_starterPackExpired);
        ReadBool(jsonData, k_keyFacebookVisited, m_facebookVisited);
        ReadBool(jsonData, k_keyFirstBreedingDone, m_firstBreedingDone);
        ReadInt(jsonData, k_keyReferralClaimed, m_referralClaimed);
        m_referralClaimed = notes.Within(std::string(k_keyReferralClaimed) + " (referral rewards claimed)", m_referralClaimed, 0);
        // The base record's count, read before the game's keys.
        m_referred = notes.Within(std::string(k_keyReferred) + " (friends referred)", m_referred, 0);
    }

    void GameProgressService::ReadCategories(const JsonValue& categories)
    {
        // No member at all is fine and leaves the park without enclosures, but a member of another
        // kind than an object throws and fails the whole record.
        if (categories.IsNull()) return;
        const JsonDictionary* entries = categories.TryObject();
        if (!entries) throw JsonTypeError(std::string(k_keyCategories) + " of the progress record is an object, not " + std::string(categories.TypeName()));
        for (const auto& [key, record] : *entries)
        {
            std::shared_ptr<CategoryData> definition = GetCategoryFromKey(key);
            // Two keys naming one enclosure (a record written by hand) keep
            // the first; the other is carried like an unknown one.
            if (!definition || m_categories.contains(definition->m_id))
            {
                m_readNotes.Dropped(std::string(k_keyCategories) + "." + key, "names no enclosure of this park, or one named before", "kept as it is");
                // Kept under its original key and unread, so SerializeInternal can write it back
                // and nothing is lost by loading and saving.
                m_unknownCategories.Set(key, record);
                continue;
            }
            // Gets the code from the definition and not the key from the record, which may still
            // be an id. SerializeInternal relies on this for its keys.
            auto model = std::make_shared<CategoryModel>(definition->m_code);
            model->Read(record, EnclosureLimits(*definition), m_readNotes);
            m_categories.insert_or_assign(definition->m_id, std::move(model));
        }
    }

    void GameProgressService::ReadAnimals(const JsonValue& animals)
    {
        // Same rules as ReadCategories: null means no animals, anything else but an object throws,
        // and unknown or repeated entries are carried along raw.
        if (animals.IsNull()) return;
        const JsonDictionary* entries = animals.TryObject();
        if (!entries) throw JsonTypeError(std::string(k_keyAnimals) + " of the progress record is an object, not " + std::string(animals.TypeName()));
        for (const auto& [key, record] : *entries)
        {
            std::shared_ptr<AnimalData> definition = GetAnimalFromKey(key);
            if (!definition || m_animals.contains(definition->m_id))
            {
                m_readNotes.Dropped(std::string(k_keyAnimals) + "." + key, "names no species of this park, or one named before", "kept as it is");
                m_unknownAnimals.Set(key, record);
                continue;
            }
            auto model = std::make_shared<AnimalSpeciesModel>(definition->m_id, definition->m_code);
            model->Read(record, SpeciesLimits(*definition), m_readNotes);
            // Copied out now because the next line moves the model into the map and leaves the
            // local pointer empty.
            const int32_t mythicals = model->m_mythicals;
            m_animals.insert_or_assign(definition->m_id, std::move(model));
            // A regular species with no mythicals gets no second entry, and a definition that is
            // itself mythical must not spawn another.
            if (mythicals <= 0 || AnimalData::IsMythical(definition->m_id)) continue;
            // Only the mythical form's enclosed adults are kept; its other counters start at 0.
            const std::string mythicalID = AnimalData::GetMythicalID(definition->m_id);
            auto mythical = std::make_shared<AnimalSpeciesModel>(mythicalID, definition->m_code);
            mythical->m_discovered = true;
            mythical->SetEnclosed(mythicals);
            m_animals.insert_or_assign(mythicalID, std::move(mythical));
        }
    }

    void GameProgressService::NoteCrowdedEnclosures()
    {
        // Each species keeps within its enclosure; together they may still
        // be too many (an enclosure filled past its size by a reward before
        // the player came back). The enclosure's own scene sends the excess
        // away when it opens, so a stored record keeps them.
        auto* loader = FindLoader<CategoryDataLoader>();
        if (!loader) return;
        for (const std::shared_ptr<CategoryData>& enclosure : loader->GetAllItems())
        {
            // The sums are 64-bit, so adding up many 32-bit counts cannot overflow even if a
            // record holds huge ones.
            int64_t adults = 0, babies = 0;
            for (const std::string& id : enclosure->m_animals)
            {
                auto model = m_animals.find(id);
                if (model == m_animals.end()) continue;
                adults += model->second->m_enclosed;
                babies += static_cast<int64_t>(model->second->m_babies.size());
            }
            const std::string member = std::string(k_keyCategories) + "." + enclosure->m_code;
            // Being exactly full is not noted. With room for 10, two species of 6 and 7 adults
            // each pass their own limit, but together they make 13 and are noted. Nothing is
            // removed here.
            if (adults > enclosure->m_maxPopulation)
                m_readNotes.Dropped(member, "holds " + std::to_string(adults) + " adults, above its " + std::to_string(enclosure->m_maxPopulation),
                                    "kept until the enclosure opens");
            if (babies > enclosure->m_maxBabies)
                m_readNotes.Dropped(member, "holds " + std::to_string(babies) + " babies, above its " + std::to_string(enclosure->m_maxBabies), "kept");
        }
    }

    // --------------------------------------------------------------- clearing

    void GameProgressService::ClearInternal()
    {
        // The order matters: ResetFields puts a fresh petting model in place, so the Clear below
        // must follow it, and the defaults need the enclosures gone to see a new park.
        ResetFields();
        // An account reset leaves the petting zoo closed, unlike a brand-new park's.
        m_pettingModel.Clear();
        AddDefaultValues();
    }

    void GameProgressService::ResetFields()
    {
        // Touches neither m_version nor m_readNotes, which ReadRecord and DeserializeInternal set
        // for themselves. A new saved field must be added here too, or it would survive from one
        // record to the next.
        m_animals.clear();
        m_categories.clear();
        m_unknownCategories.Clear();
        m_unknownAnimals.Clear();
        m_banners.clear();
        m_unlocks.clear();
        MarkUnlocksChanged();
        // These three are assigned in place, so a service that holds a reference to one of them
        // keeps a valid object with fresh content.
        m_statsModel = StatsModel();
        m_beekeepingModel = BeekeepingModel();
        m_pettingModel = PettingModel();
        m_lastLog = DateTime::MinValue();
        m_dailyRewardDate = DateTime::MinValue();
        m_stories.clear();
        m_dailyRewardIndex = 0;
        // The one count here that starts at 1, which is also what a record without this member
        // gets.
        m_watchedShop = 1;
        m_referralClaimed = 0;
        m_retentionOfferReceived = false;
        m_firstBreedingDone = false;
        m_facebookVisited = false;
        m_starterPack = false;
        m_starterPackExpired = false;
        m_boosterPack = false;
        m_mythicalPack = false;
        m_tinyPack = false;
        m_challenges.clear();
        m_starterPackDate = DateTime::MinValue();
        m_lastParade = DateTime::MinValue();
        m_questsDone.clear();
        m_christmasClaimed = false;
        m_grantedPurchases.clear();
        m_pettingCounters.Clear();
        m_openTrip.reset();
    }

    void GameProgressService::AddDefaultValues()
    {
        // A record that names enclosures, even ones this build does not
        // know, is an existing park.
        if (!m_categories.empty() || !m_unknownCategories.Empty()) return;
        if (!m_categoryService)
        {
            Platform::Log::Warning("A new park needs the enclosure service; the park stays empty");
            return;
        }
        std::shared_ptr<CategoryData> first = m_categoryService->GetCategoryData(0);
        if (!first)
        {
            Platform::Log::Error("No enclosure with index 0: a new park cannot be made");
            return;
        }
        // Adds an id only if it is not in the list yet, so an unlock never appears twice through
        // this helper.
        auto unlockOnce = [this](const std::string& id) {
            if (std::find(m_unlocks.begin(), m_unlocks.end(), id) == m_unlocks.end()) m_unlocks.push_back(id);
            MarkUnlocksChanged();
        };
        unlockOnce(first->m_id);
        // A vehicle is unlocked by its name with a 0 appended: "truck" would give "truck0". An
        // enclosure without a vehicle skips this, or a bare "0" would land in the list.
        if (!first->m_vehicle.empty()) unlockOnce(first->m_vehicle + "0");
        m_categoryService->UnlockCategory(first->m_id);
        m_categoryService->SetCategoryBuilt(first->m_id);
        // Looked up only after the two calls above, because m_categories was empty when this
        // method began. If there is still no entry, the park simply starts without the coins and
        // droppings.
        auto model = m_categories.find(first->m_id);
        if (model != m_categories.end())
        {
            RentModel& rent = model->second->m_rentModel;
            rent.SetTotal(k_newParkCoins);
            rent.AddDropping(Platform::Time::Now(), k_newParkDroppings);
        }
        RequestSave();
        // The animal comes after its enclosure has been unlocked and built. The test for an empty
        // list protects front(), which is undefined on an empty vector.
        if (m_animalService && !first->m_regulars.empty())
        {
            m_animalService->AddAnimal(first->m_regulars.front(), 1);
            m_animalService->SetAnimalTired(first->m_regulars.front());
        }
    }

    // ----------------------------------------------------------------- porting

    void GameProgressService::PortProgressInternal(const Dictionary& jsonData)
    {
        // Each step raises m_version to the one the next step tests for, so a record enters at its
        // own version and falls through to the end. One at k_versionAnimalCode skips the first two
        // steps and runs the last three; one already at k_versionCurrent runs none. The steps must
        // stay in this order, and a new one belongs at the end.
        if (m_version == k_versionOriginal)
        {
            m_version = k_versionAnimalPort;
            RequestSave();
            if (m_categoryService) m_categoryService->PortCategories();
        }
        if (m_version == k_versionAnimalPort)
        {
            m_version = k_versionAnimalCode;
            RequestSave();
            if (m_animalService) m_animalService->CheckAllSpeciesLevelUp();
        }
        // No data needs converting, since the maps are keyed by id whatever the record used. Only
        // the meaning of keys changes: from here on the two key lookups expect save codes.
        if (m_version == k_versionAnimalCode)
        {
            // The next save writes save codes as the keys.
            m_version = k_versionStory;
            RequestSave();
        }
        if (m_version == k_versionStory)
        {
            m_version = k_versionRanking;
            RequestSave();
            if (m_tutorialService) m_tutorialService->UpdateMainStoryProgress();
        }
        if (m_version == k_versionRanking)
        {
            m_version = k_versionCurrent;
            RequestSave();
            // Runs before the old value is read, so that progress is written over what this call
            // sets up and not the other way round.
            if (m_tutorialService) m_tutorialService->InitialiseStories();
            // Taken from the raw record because ReadRecord does not read this old member into any
            // field.
            const JsonValue& story = JsonWrapper::GetValue(jsonData, k_keyLegacyStory);
            if (!story.IsNull())
            {
                try
                {
                    // Converted before m_stories is touched, so a value that cannot be read leaves
                    // the list as it was. With an old progress of 12, a list of 0 and 3 becomes 12
                    // and 3, and an empty one becomes just 12.
                    const int32_t progress = JsonWrapper::AsInt(story);
                    if (m_stories.empty()) m_stories.push_back(0);
                    m_stories[0] = progress;
                }
                catch (const JsonException& e)
                {
                    // The rest of the record is good; only the old story progress is lost.
                    Platform::Log::Warning(std::string("The record's ") + k_keyLegacyStory + " cannot be read (" + e.what() +
                                           "); the main story starts afresh");
                }
            }
            // Stands outside the try block, so the score is worked out even when the old story
            // progress could not be read.
            if (m_animalService) m_animalService->CalculateNewZooScore();
        }
    }
}
