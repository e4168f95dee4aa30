/*
 * Keeps the park's animals: which species are known, how many adults and babies each has, its
 * tokens, its tiredness and its progress away from danger. The records live in the progress
 * service's species map, while fixed data comes from the definition loader; changes here edit the
 * record, ask for a save and then tell achievements, challenges or listeners.
 * OnCompleteInitialisation must run before the rest is of use, since it looks up the services, and
 * OnUnregister lets them go again. Babies' feeding times go to a separate file, and when that is
 * read back its times wait until the progress record has loaded its babies.
 */
#include "game/model/AnimalService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SavableExtension.h"
#include "framework/ui/PopupService.h"
#include "framework/util/StringFormat.h"
#include "game/core/AchievementReports.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupReleaseLevelUp.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BabyModel.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "overlay/core/InventoryItem.h"
#include "overlay/core/InventoryService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using Platform::DateTime;

    namespace
    {
        // Gives null when the supplier or the service is missing, which is why the methods below
        // test their service pointers before use.
        template <class T>
        T* Find(ServiceSupplier* services)
        {
            return services && services->HasService<T>() ? services->GetService<T>() : nullptr;
        }

        // Only the regular entries keep these counts through a save.
        bool KeptOnRegularOnly(std::string_view type)
        {
            return type == AnimalService::k_captured || type == AnimalService::k_released || type == AnimalService::k_born;
        }

        // Whole thousandths of a coin rate, halves to the even neighbour, as
        // the enclosed animal characters compare their species.
        int64_t RateThousandths(float rate) { return static_cast<int64_t>(std::nearbyint(rate * 1000.0f)); }

        // The random number is used directly as an index, so this relies on Range leaving out its
        // upper bound: for a single entry, Range(0, 1) has to give 0.
        template <class List>
        void RemoveRandom(List& list)
        {
            if (list.empty()) return;
            list.erase(list.begin() + Platform::Random::Range(0, static_cast<int>(list.size())));
        }

        const char* const k_eventFeed = "feed";
        const char* const k_eventReleased = "released";
        const char* const k_paramItemID = "item_id";
        const char* const k_currencyPremium = "premium";
        const char* const k_currencyFood = "food";
    }

    AnimalService::AnimalService() = default;
    AnimalService::~AnimalService() = default;

    // Services that are not registered leave a null pointer and only switch off the parts that
    // need them. Without the loader no species has a definition, so methods that go through
    // RequireDefinition log a warning and change nothing.
    void AnimalService::OnCompleteInitialisation()
    {
        ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = Find<PopupService>(services);
        m_metricsService = Find<DazudodarUvevoro::MetricsService>(services);
        m_categoryService = Find<CategoryService>(services);
        m_inventoryService = Find<DazudodarUvevoro::InventoryService>(services);
        m_challengeService = Find<ChallengeService>(services);
        m_settingsService = Find<GameSettingsService>(services);
        m_achievementService = Find<DazudodarUvevoro::AchievementService>(services);
        m_gameProgressService = Find<GameProgressService>(services);
        // The default loader is tested for before GetLoader is called. The cast gives null if the
        // loader is of another kind, which the lookups treat as having no definitions.
        if (auto* metadata = Find<MetadataService>(services);
            metadata && MetadataService::HasDefaultLoader(MetadataService::GetTypeName<AnimalData>()))
            m_animalLoader = dynamic_cast<AnimalDataLoader*>(metadata->GetLoader<AnimalData>());
        // This hands animal rewards to Reward. The inventory service keeps a plain pointer to this
        // object, so OnUnregister has to withdraw it.
        if (m_inventoryService) m_inventoryService->RegisterRewardHandler(RewardIdentifiers::k_animal, this);
        SavableExtension::RegisterCaching(this);
    }

    void AnimalService::OnUnregister()
    {
        // Ends the life of the token that Deserialize's waiting callback watches, so a progress
        // record that finishes loading later no longer touches this object.
        m_alive.reset();
        // The save service keeps its list of savables until the director
        // goes, and the services are kept until then too.
        if (m_inventoryService) m_inventoryService->RegisterRewardHandler(RewardIdentifiers::k_animal, nullptr);
        // The pointers are cleared only after the reward handler has been withdrawn, as that step
        // still needs the inventory service.
        m_popupService = nullptr;
        m_animalLoader = nullptr;
        m_metricsService = nullptr;
        m_categoryService = nullptr;
        m_inventoryService = nullptr;
        m_challengeService = nullptr;
        m_settingsService = nullptr;
        m_achievementService = nullptr;
        m_gameProgressService = nullptr;
    }

    // Asks for a save of the progress record only. Feeding times are written through SaveOwnFile.
    void AnimalService::RequestSave() const
    {
        if (m_gameProgressService) m_gameProgressService->RequestSave();
    }

    // ------------------------------------------------------------ definitions

    std::shared_ptr<AnimalData> AnimalService::GetAnimalData(const std::string& animalID) const
    {
        // IsLoaded is asked first so that an unknown id gives a quiet null without reaching
        // GetItem. RequireDefinition adds the warning for callers that want one.
        if (!m_animalLoader || !m_animalLoader->IsLoaded(animalID)) return nullptr;
        return m_animalLoader->GetItem(animalID);
    }

    std::vector<std::shared_ptr<AnimalData>> AnimalService::GetAnimals() const
    {
        return m_animalLoader ? m_animalLoader->GetAllItems() : std::vector<std::shared_ptr<AnimalData>>();
    }

    std::shared_ptr<AnimalData> AnimalService::GetAnimalWithCode(const std::string& animalCode) const
    {
        return m_animalLoader ? m_animalLoader->GetItemWithCode(animalCode) : nullptr;
    }

    std::vector<std::string> AnimalService::GetAnimalGroup(const std::string& animalID)
    {
        // Either form may be passed in: the id is first brought back to the regular one, so both
        // forms give the same pair, regular first.
        const std::string regular = AnimalData::GetRegularID(animalID);
        return {regular, AnimalData::GetMythicalID(regular)};
    }

    // Gate for methods that change something: it looks the species up and logs the refused
    // operation by name, leaving the caller just a null to test.
    std::shared_ptr<AnimalData> AnimalService::RequireDefinition(const std::string& animalID, std::string_view operation) const
    {
        std::shared_ptr<AnimalData> definition = GetAnimalData(animalID);
        if (!definition)
            Platform::Log::Warning(StringFormat::Format("{0}: no species {1} in this park; ignored", std::string(operation), animalID));
        return definition;
    }

    // ------------------------------------------------------- state of a species

    AnimalSpeciesModel* AnimalService::GetSpeciesModel(const std::string& animalID) const
    {
        // Null means that the species has no record yet, which readers count as zero or
        // undiscovered. The pointer is borrowed from the map's shared model, so it must not
        // outlive the map's entry.
        if (!m_gameProgressService) return nullptr;
        auto found = m_gameProgressService->m_animals.find(animalID);
        return found == m_gameProgressService->m_animals.end() ? nullptr : found->second.get();
    }

    // Returns the species' record and creates it on first use. The progress service is used
    // unchecked, so callers must have tested it. Models are held by shared pointer, so the
    // returned reference stays good when the map grows.
    AnimalSpeciesModel& AnimalService::EnsureSpecies(const AnimalData& definition)
    {
        auto& animals = m_gameProgressService->m_animals;
        auto found = animals.find(definition.m_id);
        if (found != animals.end()) return *found->second;
        auto model = std::make_shared<AnimalSpeciesModel>(definition.m_id, definition.m_code);
        // The reference is taken before the move below, after which the local pointer is empty.
        AnimalSpeciesModel& created = *model;
        animals.insert_or_assign(definition.m_id, std::move(model));
        RequestSave();
        return created;
    }

    bool AnimalService::IsAnimalCreated(const std::string& animalID) const { return GetSpeciesModel(animalID) != nullptr; }

    void AnimalService::CreateAnimal(const std::string& animalID)
    {
        if (!m_gameProgressService) return;
        if (auto definition = RequireDefinition(animalID, "CreateAnimal")) EnsureSpecies(*definition);
    }

    bool AnimalService::IsAnimalDiscovered(const std::string& animalID) const
    {
        const AnimalSpeciesModel* model = GetSpeciesModel(animalID);
        return model && model->m_discovered;
    }

    // A species can have babies without being discovered, since AddBaby does not set the flag and
    // AddAnimal does. This question counts both cases as known.
    bool AnimalService::IsAnimalOrBabyDiscovered(const std::string& animalID) const
    {
        const AnimalSpeciesModel* model = GetSpeciesModel(animalID);
        return model && (model->m_discovered || !model->m_babies.empty());
    }

    void AnimalService::SetAnimalDiscovered(const std::string& animalID)
    {
        if (!m_gameProgressService) return;
        auto definition = RequireDefinition(animalID, "SetAnimalDiscovered");
        if (!definition) return;
        // Creates the record if there is none, so discovering a species does not need CreateAnimal
        // first.
        EnsureSpecies(*definition).m_discovered = true;
        RequestSave();
    }

    // ----------------------------------------------------------------- counts

    int32_t AnimalService::GetCount(const std::string& animalID, std::string_view type) const
    {
        const AnimalSpeciesModel* model = GetSpeciesModel(animalID);
        return model ? model->GetCount(type) : 0;
    }

    // Adds up a list of ids, usually both forms of one species. For captured, released and born
    // counts the mythical ids are passed over, so the sum holds the regular form alone; for other
    // counts both forms add in.
    int32_t AnimalService::GetCount(const std::vector<std::string>& animalIDs, std::string_view type) const
    {
        const bool regularOnly = KeptOnRegularOnly(type);
        int32_t total = 0;
        for (const std::string& id : animalIDs)
            if (!regularOnly || !AnimalData::IsMythical(id)) total += GetCount(id, type);
        return total;
    }

    // Applies the same rule about mythical forms as the list version of GetCount, but over the
    // whole species map.
    int32_t AnimalService::GetTotal(std::string_view type) const
    {
        if (!m_gameProgressService) return 0;
        const bool regularOnly = KeptOnRegularOnly(type);
        int32_t total = 0;
        for (const auto& [id, model] : m_gameProgressService->m_animals)
            if (!regularOnly || !AnimalData::IsMythical(id)) total += model->GetCount(type);
        return total;
    }

    // Adults taken up by breeding are known per category, not per species record, so the number is
    // fetched through the category. Without a category it is 0 and the visible count equals the
    // full count.
    int32_t AnimalService::GetAnimalBreeding(const std::string& animalID) const
    {
        if (!m_categoryService) return 0;
        std::shared_ptr<CategoryData> category = m_categoryService->GetAnimalCategory(animalID);
        if (!category) return 0;
        return m_categoryService->GetBreedingInfo(category->m_id)->GetBreedingAmount(animalID);
    }

    int32_t AnimalService::GetAnimalVisible(const std::string& animalID) const { return GetAnimalCount(animalID) - GetAnimalBreeding(animalID); }

    int32_t AnimalService::GetAnimalVisible(const std::vector<std::string>& animalIDs) const
    {
        int32_t total = 0;
        for (const std::string& id : animalIDs) total += GetAnimalVisible(id);
        return total;
    }

    // Active adults are neither breeding nor tired. With 5 adults, 2 of them breeding and 1 tired,
    // 3 are visible and 2 active. The result is a plain subtraction with no floor at 0, so
    // GetActiveEnclosedModels clamps it itself.
    int32_t AnimalService::GetAnimalActive(const std::string& animalID) const { return GetAnimalVisible(animalID) - GetAnimalTired(animalID); }

    int32_t AnimalService::GetAnimalActive(const std::vector<std::string>& animalIDs) const
    {
        int32_t total = 0;
        for (const std::string& id : animalIDs) total += GetAnimalActive(id);
        return total;
    }

    // Counts species, not animals: three captured adults of one regular species add 1. It looks at
    // m_captured, which RemoveAnimal leaves alone, so a species stays collected after its last
    // adult is gone.
    int32_t AnimalService::GetTotalCollectedCount() const
    {
        if (!m_gameProgressService) return 0;
        int32_t total = 0;
        for (const auto& [id, model] : m_gameProgressService->m_animals)
            if (!AnimalData::IsMythical(id) && model->m_captured > 0) ++total;
        return total;
    }

    // Unlike the collected count, this adds up animals: two enclosed adults of one mythical form
    // count 2, and the number falls when one is removed.
    int32_t AnimalService::GetTotalMythicalCount() const
    {
        if (!m_gameProgressService) return 0;
        int32_t total = 0;
        for (const auto& [id, model] : m_gameProgressService->m_animals)
            if (AnimalData::IsMythical(id)) total += model->m_enclosed;
        return total;
    }

    std::vector<std::string> AnimalService::GetAnimalsInEnclosures() const
    {
        std::vector<std::string> ids;
        if (!m_gameProgressService) return ids;
        for (const auto& [id, model] : m_gameProgressService->m_animals)
            if (model->m_enclosed > 0) ids.push_back(id);
        return ids;
    }

    std::vector<std::string> AnimalService::GetLandAnimalsInEnclosures() const
    {
        std::vector<std::string> ids = GetAnimalsInEnclosures();
        if (!m_categoryService) return ids;
        // Only species known to be underwater are dropped. One without a category stays in the
        // list, as does every species when there is no category service.
        std::erase_if(ids, [this](const std::string& id) {
            std::shared_ptr<CategoryData> category = m_categoryService->GetAnimalCategory(id);
            return category && category->IsUnderwater();
        });
        return ids;
    }

    // --------------------------------------------------------- enclosed adults

    AnimalService::EnclosedModels AnimalService::GetEnclosedModels(const std::string& animalID) const
    {
        // An undiscovered species gives an empty list even if it has a record. The list is a copy
        // that callers may shorten freely, but the models in it are the species' own, so a change
        // to one is a change to the park.
        const AnimalSpeciesModel* model = GetSpeciesModel(animalID);
        if (!model || !model->m_discovered) return {};
        return model->m_enclosedModels;
    }

    AnimalService::EnclosedModels AnimalService::GetAwakeEnclosedModels(const std::string& animalID) const
    {
        EnclosedModels models = GetEnclosedModels(animalID);
        std::erase_if(models, [](const auto& model) { return model->m_tired; });
        return models;
    }

    AnimalService::EnclosedModels AnimalService::GetVisibleEnclosedModels(const std::string& animalID) const
    {
        EnclosedModels models = GetEnclosedModels(animalID);
        // Hidden is the number of models beyond the visible count. With 5 models, a count of 5 and
        // 2 breeding it is 5 + 2 - 5 = 2, so two models are taken out.
        int32_t hidden = static_cast<int32_t>(models.size()) + GetAnimalBreeding(animalID) - GetAnimalCount(animalID);
        if (hidden <= 0) return models;
        // The pair in the hut is never a tired one: they were awake when they went in.
        EnclosedModels awake = GetAwakeEnclosedModels(animalID);
        // Stops early when no awake model is left, so tired ones stay in the result even if fewer
        // than the wanted number could be hidden. The pick is random, so two calls may hide
        // different models.
        while (hidden-- > 0 && !awake.empty())
        {
            const size_t pick = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(awake.size())));
            // The picked model leaves both lists: the result, to hide it, and the awake list, so
            // that it cannot be drawn a second time.
            std::erase(models, awake[pick]);
            awake.erase(awake.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        return models;
    }

    AnimalService::EnclosedModels AnimalService::GetActiveEnclosedModels(const std::string& animalID) const
    {
        EnclosedModels models = GetAwakeEnclosedModels(animalID);
        // The floor at 0 keeps the loop below finite. With a negative target an empty list would
        // still be too long, and RemoveRandom does nothing on an empty list. With 4 awake and 2
        // active, two random models go.
        const int32_t active = std::max(0, GetAnimalActive(animalID));
        while (static_cast<int32_t>(models.size()) > active) RemoveRandom(models);
        return models;
    }

    // ----------------------------------------------------------------- changes

    void AnimalService::AddAnimal(const std::string& animalID, int32_t amount)
    {
        if (!m_gameProgressService) return;
        auto definition = RequireDefinition(animalID, "AddAnimal");
        if (!definition) return;
        // Zero is refused along with negative amounts, and before anything is touched, so a
        // refused call neither discovers the species nor raises an event.
        if (amount <= 0)
        {
            Platform::Log::Warning(StringFormat::Format("AddAnimal: {0} animals of {1} cannot be added; ignored", amount, animalID));
            return;
        }
        // Tested before the flag is set below, so the achievements for a mythical form are logged
        // with its first adult only.
        if (!IsAnimalDiscovered(animalID))
        {
            if (AnimalData::IsMythical(animalID))
            {
                if (DangerIdentifiers::IsSpecialTurtle(animalID))
                    AchievementReports::LogEvent(m_achievementService, AchievementIdentifiers::k_eventTurtle);
                AchievementReports::LogEvent(m_achievementService, AchievementIdentifiers::k_eventUpgradeUnique);
            }
            SetAnimalDiscovered(animalID);
        }
        AnimalSpeciesModel& model = EnsureSpecies(*definition);
        // The two counts part ways later: m_captured is the running total, while RemoveAnimal
        // lowers m_enclosed again.
        model.m_captured += amount;
        model.m_enclosed += amount;
        RequestSave();
        // One model per adult keeps the list as long as the added count. RemoveAnimal relies on
        // this, taking one from both.
        for (int32_t i = 0; i < amount; ++i) model.m_enclosedModels.push_back(std::make_shared<EnclosedModel>(animalID));

        // Has to follow the rise of m_captured, or a species collected just now would be missing
        // from the reported total.
        AchievementReports::LogEventWithValue(m_achievementService, AchievementIdentifiers::k_eventCollect, GetTotalCollectedCount());
        AchievementReports::LogEventWithValue(m_achievementService, AchievementIdentifiers::k_eventFullHouse,
                                              m_categoryService ? m_categoryService->GetFullHouseCounts() : 0);
        // Raised last, so listeners find the counts, the models and the discovered flag already in
        // place.
        OnAnimalAdded.Invoke(animalID, amount);
    }

    // Takes one adult out of its species and reports whether it did. False means nothing changed
    // and no event was raised: the model was null, its species has no record or no enclosed
    // adults, or the model is not in the list.
    bool AnimalService::RemoveAnimal(const std::shared_ptr<EnclosedModel>& entry)
    {
        // The caller may hand over the list's own entry, which the erase
        // below overwrites: hold the model itself.
        const std::shared_ptr<EnclosedModel> model = entry;
        if (!model) return false;
        AnimalSpeciesModel* species = GetSpeciesModel(model->m_animalID);
        if (!species || species->m_enclosed <= 0) return false;
        // A model that is not the species' own (removed before, or of
        // another run) stands for no animal: the count stays.
        if (std::erase(species->m_enclosedModels, model) == 0) return false;
        species->m_enclosed -= 1;
        RequestSave();
        // The list no longer holds the model here. The local pointer keeps it alive, so its id can
        // still be read for the event.
        OnAnimalRemoved.Invoke(model->m_animalID, 1);
        return true;
    }

    // Trades one regular adult for its mythical form at the price of tokens. All the tests come
    // before the first change, because the steps that follow are not rolled back.
    void AnimalService::UpgradeAnimal(const std::shared_ptr<EnclosedModel>& entry)
    {
        const std::shared_ptr<EnclosedModel> model = entry;
        if (!model) return;
        const std::string animalID = model->m_animalID;
        if (AnimalData::IsMythical(animalID))
        {
            Platform::Log::Warning("UpgradeAnimal: " + animalID + " is a mythical form already; ignored");
            return;
        }
        auto definition = RequireDefinition(animalID, "UpgradeAnimal");
        const std::string mythicalID = AnimalData::GetMythicalID(animalID);
        // Nothing is taken when the mythical form does not exist in this park.
        if (!definition || !RequireDefinition(mythicalID, "UpgradeAnimal")) return;
        // Only an adult the species holds turns mythical.
        const AnimalSpeciesModel* species = GetSpeciesModel(animalID);
        if (!species || std::find(species->m_enclosedModels.begin(), species->m_enclosedModels.end(), model) == species->m_enclosedModels.end()) return;
        // The price stands in the regular form's definition, and the tokens are kept on the
        // regular record too.
        RemoveAnimalTokens(animalID, definition->m_mythicalCost);
        // Both steps raise their own event, so listeners see one regular adult leave and then one
        // mythical adult arrive. AddAnimal also handles the discovery of the mythical form.
        RemoveAnimal(model);
        AddAnimal(mythicalID, 1);
        if (m_challengeService) m_challengeService->LogProgress(ChallengeService::k_typeUpgrade, 1);
        RequestSave();
    }

    // Called for animal rewards through the handler set at start-up. Items without the animal tag
    // are ignored, and the rest end up in AddAnimal, which refuses unknown species and amounts of
    // zero or less.
    void AnimalService::Reward(const DazudodarUvevoro::InventoryItem& newItem)
    {
        if (!newItem.HasTag(RewardIdentifiers::k_animal)) return;
        // The quantity comes from outside (a pack, the back-end): a reward
        // never brings more adults at once than the species' enclosure holds.
        std::shared_ptr<CategoryData> enclosure = m_categoryService ? m_categoryService->GetAnimalCategory(newItem.m_id) : nullptr;
        // Without a category the general limit for adults is used. With room for 10, a reward of
        // 25 adds 10. The cap weighs this one reward and does not subtract adults already in the
        // enclosure.
        const int32_t most = enclosure ? std::max(0, enclosure->m_maxPopulation) : AnimalSpeciesModel::Limits().m_adults;
        int32_t amount = newItem.m_quantity;
        if (amount > most)
        {
            Platform::Log::Warning(StringFormat::Format("A reward of {0} adults of {1} is more than its enclosure holds; {2} are added", amount,
                                                        newItem.m_id, most));
            amount = most;
        }
        AddAnimal(newItem.m_id, amount);
    }

    void AnimalService::ShowAnimalInfo(const std::string& animalID)
    {
        // The popup describes the regular species even when asked about the mythical form, while
        // the category and the sprite below follow the id as given.
        std::shared_ptr<AnimalData> regular = GetAnimalData(AnimalData::GetRegularID(animalID));
        if (!regular || !m_popupService) return;
        auto* popup = m_popupService->QueuePopup<PopupAnimalInfo>(PopupAnimalInfo::k_popupID, true);
        if (!popup) return;
        std::shared_ptr<CategoryData> category = m_categoryService ? m_categoryService->GetAnimalCategory(animalID) : nullptr;
        popup->InitialiseWithAnimal(*regular, category.get(), GameUtils::GetAnimalSprite(animalID));
    }

    // Finds the species with the lowest rate that has at least the wanted number of animals in the
    // list, and returns all its entries, perhaps more than asked for. For 2 animals out of one at
    // rate 1 and three at rate 2, the single one is passed over and the three come back. If no
    // species has enough, the result is empty.
    AnimalService::EnclosedModels AnimalService::GetSimilarAnimals(const EnclosedModels& animals, int32_t amount) const
    {
        // A species without a definition counts as rate 0 and so sorts to the front. Working in
        // whole thousandths lets tiny float differences fall through to the tie rule.
        auto rateOf = [this](const std::string& id) {
            std::shared_ptr<AnimalData> definition = GetAnimalData(id);
            return RateThousandths(definition ? definition->m_rate : 0.0f);
        };
        EnclosedModels sorted;
        for (const auto& animal : animals)
            if (animal) sorted.push_back(animal);
        // Ties go by species id, so that each species stands together and
        // the walk below skips exactly the group it has looked at.
        std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
            const int64_t rateA = rateOf(a->m_animalID), rateB = rateOf(b->m_animalID);
            if (rateA != rateB) return rateA < rateB;
            return a->m_animalID < b->m_animalID;
        });
        while (!sorted.empty())
        {
            const std::string species = sorted.front()->m_animalID;
            EnclosedModels found;
            for (const auto& animal : animals)
                if (animal && animal->m_animalID == species) found.push_back(animal);
            if (static_cast<int32_t>(found.size()) >= amount) return found;
            // The front species always has at least one entry in the input, so each round removes
            // something and the loop ends. The whole group goes at once, as it was counted in full
            // above.
            sorted.erase(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(std::min(found.size(), sorted.size())));
        }
        return {};
    }

    // ------------------------------------------------------------------ babies

    void AnimalService::AddBaby(const std::string& animalID)
    {
        // The species is checked before a model is made for it. The other overload checks again
        // because it can be called directly with a ready model.
        if (!RequireDefinition(animalID, "AddBaby")) return;
        AddBaby(std::make_shared<BabyModel>(animalID));
    }

    void AnimalService::AddBaby(const std::shared_ptr<BabyModel>& model)
    {
        if (!model || !m_gameProgressService) return;
        auto definition = RequireDefinition(model->m_animalID, "AddBaby");
        if (!definition) return;
        AnimalSpeciesModel& species = EnsureSpecies(*definition);
        // Counts births over time, while the list holds the babies present now: ReleaseBaby and
        // TransferBaby shorten the list and leave m_born as it is.
        species.m_born += 1;
        species.m_babies.push_back(model);
        RequestSave();
        if (m_challengeService) m_challengeService->LogProgress(ChallengeService::k_typeBaby, 1);
        AchievementReports::LogEventWithValue(m_achievementService, AchievementIdentifiers::k_eventFullHouse,
                                              m_categoryService ? m_categoryService->GetFullHouseCounts() : 0);
        OnBabyBorn.Invoke(model);
    }

    // Records one feeding and puts the baby to sleep. Both saves are needed: RequestSave covers
    // the progress record and SaveOwnFile the time of the feeding.
    void AnimalService::FeedBaby(const std::shared_ptr<BabyModel>& model)
    {
        if (!model) return;
        model->m_feedAmount += 1;
        // While this time stands, IsBabyGrown says no even if the baby has had its last meal, so
        // the final sleep still has to pass.
        model->m_lastFeed = Platform::Time::Now();
        model->m_sleeping = true;
        model->RequestFeed();
        if (m_gameProgressService) m_gameProgressService->GetStatsModel().m_fed += 1;
        RequestSave();
        // Must come after the new time is set, since Serialize reads it from the baby.
        SaveOwnFile();
        if (m_metricsService) m_metricsService->LogEvent(k_eventFeed, k_paramItemID, model->m_animalID);
    }

    // Grown takes two things: enough feedings, 4 if there are no settings, and no feeding time
    // left on the baby. With 4 needed, a baby fed a fourth time is not grown until its m_lastFeed
    // is back at the minimum.
    bool AnimalService::IsBabyGrown(const BabyModel& model) const
    {
        const int32_t needed = m_settingsService ? m_settingsService->FeedAmount() : 4;
        return model.m_feedAmount >= needed && model.m_lastFeed == DateTime::MinValue();
    }

    AnimalService::Babies AnimalService::GetBabies(const std::string& animalID) const
    {
        const AnimalSpeciesModel* model = GetSpeciesModel(animalID);
        return model ? model->m_babies : Babies();
    }

    AnimalService::Babies AnimalService::GetHungryBabiesFromCategory(const CategoryData& categoryData) const
    {
        Babies hungry;
        // Read once, so all babies of the category are judged against the same moment.
        const DateTime now = Platform::Time::Now();
        for (const std::string& id : categoryData.m_animals)
        {
            const AnimalSpeciesModel* model = GetSpeciesModel(id);
            if (!model) continue;
            std::shared_ptr<AnimalData> definition = GetAnimalData(id);
            // Without a definition there is no waiting time, so a baby is hungry again at once.
            const Platform::TimeSpan delay = definition ? definition->m_feedDelay : Platform::TimeSpan::Zero();
            // A baby with no feeding time starts from the minimum date and is hungry right away,
            // unless it is grown. One fed at 10:00 with a delay of 30 minutes is hungry from 10:30
            // on, that moment included.
            for (const auto& baby : model->m_babies)
                if (!IsBabyGrown(*baby) && baby->m_lastFeed + delay <= now) hungry.push_back(baby);
        }
        return hungry;
    }

    CurrencyItem AnimalService::GetHungryBabiesCost(const CategoryData& categoryData) const
    {
        // Summed in 64 bits, so that many babies cannot overflow the total before it is cut to the
        // 32-bit range below. Each hungry baby adds the price of one meal, and one without a
        // definition adds nothing.
        int64_t food = 0;
        for (const auto& baby : GetHungryBabiesFromCategory(categoryData))
            if (std::shared_ptr<AnimalData> definition = GetAnimalData(baby->m_animalID)) food += definition->m_foodNeeded.m_value;
        return CurrencyItem(k_currencyFood, static_cast<int32_t>(std::clamp<int64_t>(food, 0, INT32_MAX)));
    }

    void AnimalService::ReleaseBaby(const std::shared_ptr<BabyModel>& entry)
    {
        const std::shared_ptr<BabyModel> model = entry;
        if (!model || !m_gameProgressService) return;
        auto definition = RequireDefinition(model->m_animalID, "ReleaseBaby");
        if (!definition) return;
        AnimalSpeciesModel& species = EnsureSpecies(*definition);
        // This total is what TrySpeciesEndangermentLevelUp holds against the species' thresholds.
        species.m_released += 1;
        std::erase(species.m_babies, model);
        RequestSave();
        if (m_challengeService) m_challengeService->LogProgress(ChallengeService::k_typeRelease, 1);
        // The baby has left the list by now. The local pointer made at the top keeps it alive for
        // this line.
        if (m_metricsService) m_metricsService->LogEvent(k_eventReleased, k_paramItemID, model->m_animalID);
    }

    void AnimalService::TransferBaby(const std::shared_ptr<BabyModel>& entry)
    {
        const std::shared_ptr<BabyModel> model = entry;
        if (!model) return;
        // The baby leaves its list before the adult is added, so whatever AddAnimal's reports and
        // event set off does not find the same animal in both. IsBabyGrown is not asked here, so
        // when to move the baby is the caller's decision.
        if (AnimalSpeciesModel* species = GetSpeciesModel(model->m_animalID)) std::erase(species->m_babies, model);
        AddAnimal(model->m_animalID, 1);
        RequestSave();
    }

    // ------------------------------------------------------------------ tokens

    int32_t AnimalService::GetAnimalTokens(const std::string& animalID) const
    {
        // Both forms share one balance, kept on the regular record, so asking with either id gives
        // the same number.
        const AnimalSpeciesModel* model = GetSpeciesModel(AnimalData::GetRegularID(animalID));
        return model ? model->m_tokens : 0;
    }

    void AnimalService::AddAnimalTokens(const std::string& animalID, int32_t amount)
    {
        if (!m_gameProgressService) return;
        auto definition = RequireDefinition(AnimalData::GetRegularID(animalID), "AddAnimalTokens");
        if (!definition) return;
        // Only negative amounts are refused. Zero passes, and creates the record if there was
        // none.
        if (amount < 0)
        {
            Platform::Log::Warning(StringFormat::Format("AddAnimalTokens: {0} tokens of {1} cannot be added; ignored", amount, animalID));
            return;
        }
        AnimalSpeciesModel& model = EnsureSpecies(*definition);
        // The sum is made in 64 bits and stops at the 32-bit maximum: 2147483640 plus 10 gives
        // 2147483647 and does not wrap to a negative balance.
        model.m_tokens = static_cast<int32_t>(std::min<int64_t>(int64_t{model.m_tokens} + amount, INT32_MAX));
        RequestSave();
    }

    void AnimalService::RemoveAnimalTokens(const std::string& animalID, int32_t amount)
    {
        AnimalSpeciesModel* model = GetSpeciesModel(AnimalData::GetRegularID(animalID));
        if (!model) return;
        // The balance stops at 0: taking 5 from 3 leaves 0, not -2. Callers who need the full
        // price paid ask CanAfford first.
        model->m_tokens = static_cast<int32_t>(std::max<int64_t>(0, int64_t{model->m_tokens} - amount));
        RequestSave();
    }

    bool AnimalService::CanAfford(const std::string& animalID, int32_t amount) const { return GetAnimalTokens(animalID) >= amount; }

    // Prices only the tokens that are missing, rounded up to whole premium coins. At 0.5 per
    // token, needing 10 and having 7 costs 1.5, so 2. A full balance costs 0.
    CurrencyItem AnimalService::GetSkipCost(const std::string& animalID, int32_t amount) const
    {
        const int32_t tokens = GetAnimalTokens(animalID);
        if (tokens >= amount) return CurrencyItem(k_currencyPremium, 0);
        const float perToken = m_settingsService ? m_settingsService->SkipTokenCost() : 0.5f;
        const float price = perToken * static_cast<float>(int64_t{amount} - tokens);
        // The upper bound is the largest float below 2 to the power of 31. INT32_MAX as a float
        // would round up to that power, and the cast to 32 bits would then be out of range.
        return CurrencyItem(k_currencyPremium, static_cast<int32_t>(std::clamp(std::ceil(price), 0.0f, 2147483520.0f)));
    }

    // -------------------------------------------------------------- tiredness

    void AnimalService::SetAnimalTired(const std::string& animalID)
    {
        // Only awake adults can be drawn, so one already asleep does not have its timer started
        // again. With none awake the call does nothing.
        EnclosedModels awake = GetAwakeEnclosedModels(animalID);
        if (awake.empty()) return;
        const auto& model = awake[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(awake.size())))];
        // The list is a copy but its models are shared, so the flag lands on the species' own
        // adult.
        model->m_tired = true;
        // The start of the sleep goes into a static map keyed by the model's index, where
        // GetSleepTimer looks it up.
        EnclosedModel::s_lastBred.insert_or_assign(model->m_index, Platform::Time::Now());
    }

    // Gives the time left to sleep; zero or less means it is over. Bred at 12:00 with 2 hours of
    // sleep, a model has 1 hour 30 left at 12:30. Without an entry the count starts from the
    // minimum date, which normally puts the result far below zero.
    Platform::TimeSpan AnimalService::GetSleepTimer(const EnclosedModel& model) const
    {
        std::shared_ptr<AnimalData> definition = GetAnimalData(model.m_animalID);
        if (!definition) return Platform::TimeSpan::Zero();
        auto bred = EnclosedModel::s_lastBred.find(model.m_index);
        const DateTime since = bred == EnclosedModel::s_lastBred.end() ? DateTime::MinValue() : bred->second;
        return (since + definition->m_sleepTime) - Platform::Time::Now();
    }

    // ------------------------------------------------------------ conservation

    std::string AnimalService::GetSpeciesEndangerment(const std::string& animalID) const
    {
        // The danger state belongs to the regular species, so a mythical id is answered with its
        // regular form's state. The level counts steps from the starting state, and without a
        // record the start itself is the answer.
        const std::string regular = AnimalData::GetRegularID(animalID);
        std::shared_ptr<AnimalData> definition = GetAnimalData(regular);
        if (!definition) return std::string();
        const AnimalSpeciesModel* model = GetSpeciesModel(regular);
        return model ? DangerIdentifiers::GetEndangerment(definition->m_endangeredStart, model->m_dangerLevel) : definition->m_endangeredStart;
    }

    int32_t AnimalService::GetReleaseRequired(const AnimalData& animalData) const
    {
        // The level is the index of the next threshold. With thresholds 5 and 10, level 0 asks for
        // 5, level 1 for 10, and level 2 gives 0 because no step is left. A species without a
        // record also gives 0.
        const AnimalSpeciesModel* model = GetSpeciesModel(animalData.m_id);
        if (!model || model->m_dangerLevel < 0) return 0;
        const size_t level = static_cast<size_t>(model->m_dangerLevel);
        return level < animalData.m_dangerUps.size() ? animalData.m_dangerUps[level] : 0;
    }

    float AnimalService::GetEndangermentProgress(const AnimalData& animalData) const
    {
        const int32_t required = GetReleaseRequired(animalData);
        // Zero means there is no step to reach. Returning 0 here avoids a division by zero and is
        // also what ends the loop in CheckAllSpeciesLevelUp.
        if (required == 0) return 0.0f;
        return static_cast<float>(GetAnimalReleased(animalData.m_id)) / static_cast<float>(required);
    }

    int32_t AnimalService::GetReleaseLeftNeeded(const AnimalData& animalData) const
    {
        // Floored at 0 for a species that has passed its threshold: 10 required and 4 released
        // leaves 6, while 12 released leaves 0.
        return std::max(0, GetReleaseRequired(animalData) - GetAnimalReleased(GetAnimalGroup(animalData.m_id)));
    }

    // Moves a species up by one step at most and shows a popup for it. The callback runs at once
    // when no step is due or no popup can be shown, otherwise when the popup is dismissed, so
    // callers can chain their next action on it.
    void AnimalService::TrySpeciesEndangermentLevelUp(const std::string& animalID, Platform::Action callback)
    {
        AnimalSpeciesModel* model = animalID.empty() ? nullptr : GetSpeciesModel(animalID);
        std::shared_ptr<AnimalData> definition = model ? GetAnimalData(animalID) : nullptr;
        const std::string current = definition ? GetSpeciesEndangerment(animalID) : std::string();
        // The order matters: a definition is only looked up when there is a model, so testing it
        // covers both, and the level is checked against the list before it is used as an index.
        // Thresholds are running totals, as m_released is not reset by a step: after 5, a
        // threshold of 10 needs 5 more.
        const bool due = definition && DangerIdentifiers::CanLevelUp(current) && model->m_dangerLevel >= 0 &&
                         static_cast<size_t>(model->m_dangerLevel) < definition->m_dangerUps.size() &&
                         model->m_released >= definition->m_dangerUps[static_cast<size_t>(model->m_dangerLevel)];
        if (!due)
        {
            if (callback) callback();
            return;
        }
        // Worked out while the level still has its old value; the level itself goes up further
        // down.
        const std::string next = DangerIdentifiers::GetEndangerment(definition->m_endangeredStart, model->m_dangerLevel + 1);
        auto* popup = m_popupService ? m_popupService->QueuePopup<PopupReleaseLevelUp>(PopupReleaseLevelUp::k_popupID, true) : nullptr;
        if (popup)
        {
            popup->SetAnimal(animalID);
            popup->InitialiseEndangerment(current, next);
            popup->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_releaseLevelUp,
                                                                                      GameTextIdentifiers::LocaliseAnimal(animalID)));
        }
        if (next == DangerIdentifiers::k_leastConcern) AchievementReports::LogEvent(m_achievementService, AchievementIdentifiers::k_eventRaise);
        // The level rises now and not when the popup closes, so a second call in the meantime does
        // not grant the same step again.
        model->m_dangerLevel += 1;
        RequestSave();
        if (!callback) return;
        // Without a popup to wait for, the caller goes on at once.
        if (!popup)
        {
            callback();
            return;
        }
        // The callback is captured by value because it runs long after this call has returned.
        popup->OnPopupDismissed.Add([callback](CoreFramework::PopupView*) { callback(); });
    }

    // Catches up on steps already earned, without popups.
    void AnimalService::CheckAllSpeciesLevelUp()
    {
        if (!m_gameProgressService) return;
        for (const auto& [id, model] : m_gameProgressService->m_animals)
        {
            std::shared_ptr<AnimalData> definition = GetAnimalData(id);
            if (!definition) continue;
            // Several steps can be taken in one pass. With thresholds 5 and 10 and 12 released, 12
            // / 5 and 12 / 10 both reach 1, so the level goes from 0 to 2; there the requirement
            // is 0 and the loop ends.
            while (GetEndangermentProgress(*definition) >= 1.0f)
            {
                model->m_dangerLevel += 1;
                RequestSave();
                if (DangerIdentifiers::GetEndangerment(definition->m_endangeredStart, model->m_dangerLevel) == DangerIdentifiers::k_leastConcern)
                    AchievementReports::LogEvent(m_achievementService, AchievementIdentifiers::k_eventRaise);
            }
        }
    }

    // Adds up weighted totals in 64 bits and clamps the result to the range from 0 to INT32_MAX.
    // It is stored, and a save asked for, only when it differs from the old score.
    int32_t AnimalService::CalculateNewZooScore()
    {
        const int64_t score = int64_t{k_scoreCollected} * GetTotalCollectedCount() + int64_t{k_scoreReleased} * GetTotalReleaseCount() +
                              int64_t{k_scoreMythical} * GetTotalMythicalCount();
        const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(score, 0, INT32_MAX));
        if (!m_gameProgressService) return clamped;
        StatsModel& stats = m_gameProgressService->GetStatsModel();
        if (stats.m_score != clamped)
        {
            stats.m_score = clamped;
            RequestSave();
        }
        return clamped;
    }

    // Works from the stored score and does not compute it anew, so CalculateNewZooScore has to run
    // first for the rating to reflect recent changes. Without a progress service the rating is
    // that of score 0.
    int32_t AnimalService::CalculateNewZooRating()
    {
        if (!m_gameProgressService) return GameUtils::GetZooRatingIndex(0);
        StatsModel& stats = m_gameProgressService->GetStatsModel();
        const int32_t rating = GameUtils::GetZooRatingIndex(stats.m_score);
        if (stats.m_rating != rating)
        {
            stats.m_rating = rating;
            RequestSave();
        }
        return rating;
    }

    // ------------------------------------------------------- feed-time file

    JsonValue AnimalService::Serialize() const
    {
        // Until the babies have their times, the file's own times are the
        // only ones there are: they are written back as they were read.
        if (m_pendingFeedTimes) return JsonValue(*m_pendingFeedTimes);
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (!m_gameProgressService) return data;
        for (const auto& [id, model] : m_gameProgressService->m_animals)
        {
            // In the order the progress record reads the babies back: the fed
            // ones first (only they can have a time), then the others.
            std::vector<std::string> times;
            times.reserve(model->m_babies.size());
            bool anyDate = false;
            for (const auto& baby : model->m_babies)
            {
                // Unfed babies are skipped here and made up for by the empty entries added below.
                // With an unfed baby, one fed at a known time and one fed without a time, in that
                // order, the list becomes the time and then two empty texts.
                if (baby->m_feedAmount <= 0) continue;
                const bool dated = baby->m_lastFeed != DateTime::MinValue();
                anyDate = anyDate || dated;
                times.push_back(dated ? JsonWrapper::DateToString(baby->m_lastFeed) : std::string());
            }
            // A species without a single time is left out of the file, which reads back the same
            // as a list of empty entries.
            if (!anyDate) continue;
            times.resize(model->m_babies.size());
            data.Set(id, JsonWrapper::SerializeListOfTypes(times));
        }
        return data;
    }

    void AnimalService::Deserialize(const JsonValue& data)
    {
        // The file has been read, so the start-up's loading step goes on;
        // its times wait for the babies of the progress record.
        m_loaded = true;
        // Data that is not an object, or is empty, holds no times. Any left over from an earlier
        // read are dropped too, so Serialize goes back to reading the babies.
        const JsonDictionary* times = data.TryObject();
        if (!times || times->Empty())
        {
            m_pendingFeedTimes.reset();
            return;
        }
        // Kept here until the babies exist. A save in between goes through Serialize, which then
        // writes these times back and does not lose them.
        m_pendingFeedTimes = *times;
        // With no progress service there will be no babies to give the times to, so nothing is
        // left waiting.
        if (!m_gameProgressService)
        {
            m_pendingFeedTimes.reset();
            return;
        }
        // A weak reference, so the waiting callback does not keep the token alive and can tell
        // that OnUnregister has run.
        std::weak_ptr<int> alive = m_alive;
        m_gameProgressService->CallWhenLoaded([this, alive] {
            // If the file is read twice before the progress record is there, two callbacks wait.
            // The first applies the newest times and clears them, and the second finds nothing to
            // do.
            if (alive.expired() || !m_pendingFeedTimes) return;
            const JsonDictionary pending = std::move(*m_pendingFeedTimes);
            // Moving the content out still leaves the optional filled, so it has to be cleared by
            // hand. From here on Serialize takes the times from the babies.
            m_pendingFeedTimes.reset();
            ApplyFeedTimes(pending);
        });
    }

    // Times are matched to babies by position alone, so the babies must stand in the order that
    // Serialize wrote for: fed ones first. Running it before the progress record has loaded would
    // find no babies to match.
    void AnimalService::ApplyFeedTimes(const JsonDictionary& data)
    {
        for (const auto& [id, entry] : data)
        {
            const AnimalSpeciesModel* model = GetSpeciesModel(id);
            const JsonArray* list = entry.TryArray();
            if (!model || !list) continue;
            // If the two lists differ in length, only the shared front part is used; further times
            // are ignored and further babies stay as they are.
            const size_t count = std::min(model->m_babies.size(), list->size());
            for (size_t i = 0; i < count; ++i)
            {
                const std::string* text = (*list)[i].TryString();
                // An empty text is what Serialize writes for a baby without a time.
                if (!text || text->empty()) continue;
                // An unreadable date reads as none: the baby is awake.
                const DateTime date = JsonWrapper::AsDateTime((*list)[i]);
                if (date == DateTime::MinValue()) continue;
                model->m_babies[i]->m_lastFeed = date;
                // Set together with the time, as in FeedBaby, so a restored baby carries on the
                // sleep it was in.
                model->m_babies[i]->m_sleeping = true;
            }
        }
    }

    // Writes the feeding-time file alone. Changes to counts, tokens or levels need RequestSave.
    void AnimalService::SaveOwnFile() { SavableExtension::Save(this); }
}
