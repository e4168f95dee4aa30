#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"
#include "framework/data/ISavable.h"
#include "framework/data/JsonDictionary.h"
#include "overlay/core/IRewardHandler.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AchievementService;
    class InventoryService;
    class MetricsService;
}

namespace Murro
{
    class AnimalData;
    class AnimalDataLoader;
    class AnimalSpeciesModel;
    class BabyModel;
    class CategoryData;
    class CategoryService;
    class ChallengeService;
    class EnclosedModel;
    class GameProgressService;
    class GameSettingsService;

    // The one place where the park's animals change: the species counters
    // of the progress record, adults won, born, upgraded, released or
    // transferred, babies and their feeding, the species' tokens, the
    // tiredness after breeding, the conservation status and the zoo score.
    // It answers every count the scenes, unlock conditions and statistics
    // ask for; a species id without a definition or an entry counts 0.
    //
    // A species and its mythical form are separate entries of the record;
    // tokens live on the regular entry. Only the regular entries keep their
    // captured, released and born counts through a save (a mythical form
    // keeps its enclosed adults only), so those totals count regular entries
    // and a sum never drops at the next start.
    //
    // Species ids reach it from outside (rewards, messages, drilling tables,
    // old records): an id without a definition is refused with a log by
    // every operation that would make an entry or a baby for it.
    //
    // Its own file ("Murro.AnimalService.json") keeps the babies' last
    // feeding times, which the progress record does not: {species id:
    // [date text or "", one per baby]}.
    //
    // Main thread only.
    class AnimalService : public CoreFramework::Service, public DazudodarUvevoro::IRewardHandler, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(AnimalService, "Murro.AnimalService")

        using EnclosedModels = std::vector<std::shared_ptr<EnclosedModel>>;
        using Babies = std::vector<std::shared_ptr<BabyModel>>;

        // (species id, amount), after animals were added.
        Platform::Event<const std::string&, int32_t> OnAnimalAdded;
        // (species id, amount), after animals were removed.
        Platform::Event<const std::string&, int32_t> OnAnimalRemoved;
        Platform::Event<const std::shared_ptr<BabyModel>&> OnBabyBorn;

        static constexpr int32_t k_scoreCollected = 100;
        static constexpr int32_t k_scoreReleased = 200;
        static constexpr int32_t k_scoreMythical = 500;

        AnimalService();
        ~AnimalService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- definitions ---
        // Null for an id without a definition (no error: ids come from outside).
        std::shared_ptr<AnimalData> GetAnimalData(const std::string& animalID) const;
        std::vector<std::shared_ptr<AnimalData>> GetAnimals() const;
        std::shared_ptr<AnimalData> GetAnimalWithCode(const std::string& animalCode) const;
        // The regular id, then the mythical id.
        static std::vector<std::string> GetAnimalGroup(const std::string& animalID);

        // --- state of a species ---
        bool IsAnimalCreated(const std::string& animalID) const;
        void CreateAnimal(const std::string& animalID);
        bool IsAnimalDiscovered(const std::string& animalID) const;
        bool IsAnimalOrBabyDiscovered(const std::string& animalID) const;
        void SetAnimalDiscovered(const std::string& animalID);
        // The record's entry, or null.
        AnimalSpeciesModel* GetSpeciesModel(const std::string& animalID) const;

        // --- counts: "E" enclosed, "C" captured, "R" released, "B" born, "BA" babies, "T" tired ---
        int32_t GetCount(const std::string& animalID, std::string_view type) const;
        // Captured, released and born count the regular ids of the list only.
        int32_t GetCount(const std::vector<std::string>& animalIDs, std::string_view type) const;
        // Over every entry; captured, released and born over the regular ones.
        int32_t GetTotal(std::string_view type) const;

        int32_t GetAnimalCount(const std::string& animalID) const { return GetCount(animalID, k_enclosed); }
        int32_t GetAnimalCount(const std::vector<std::string>& animalIDs) const { return GetCount(animalIDs, k_enclosed); }
        int32_t GetTotalAnimalCount() const { return GetTotal(k_enclosed); }
        int32_t GetAnimalCaptured(const std::string& animalID) const { return GetCount(animalID, k_captured); }
        int32_t GetAnimalCaptured(const std::vector<std::string>& animalIDs) const { return GetCount(animalIDs, k_captured); }
        int32_t GetTotalCapturedCount() const { return GetTotal(k_captured); }
        int32_t GetAnimalReleased(const std::string& animalID) const { return GetCount(animalID, k_released); }
        int32_t GetAnimalReleased(const std::vector<std::string>& animalIDs) const { return GetCount(animalIDs, k_released); }
        int32_t GetTotalReleaseCount() const { return GetTotal(k_released); }
        int32_t GetBorn(const std::string& animalID) const { return GetCount(animalID, k_born); }
        int32_t GetBorn(const std::vector<std::string>& animalIDs) const { return GetCount(animalIDs, k_born); }
        int32_t GetTotalBorn() const { return GetTotal(k_born); }
        int32_t GetBabyCount(const std::string& animalID) const { return GetCount(animalID, k_babies); }
        int32_t GetBabyCount(const std::vector<std::string>& animalIDs) const { return GetCount(animalIDs, k_babies); }
        int32_t GetAnimalTired(const std::string& animalID) const { return GetCount(animalID, k_tired); }
        // Places of the species' enclosure's breeding hut that hold exactly this id: 0, 1 or 2.
        int32_t GetAnimalBreeding(const std::string& animalID) const;
        // Enclosed minus breeding.
        int32_t GetAnimalVisible(const std::string& animalID) const;
        int32_t GetAnimalVisible(const std::vector<std::string>& animalIDs) const;
        // Enclosed minus breeding minus tired.
        int32_t GetAnimalActive(const std::string& animalID) const;
        int32_t GetAnimalActive(const std::vector<std::string>& animalIDs) const;
        // Regular species captured at least once.
        int32_t GetTotalCollectedCount() const;
        // Enclosed adults of the mythical forms.
        int32_t GetTotalMythicalCount() const;
        // Species with at least one enclosed adult, in the record's order.
        std::vector<std::string> GetAnimalsInEnclosures() const;
        // The same without the species of underwater enclosures.
        std::vector<std::string> GetLandAnimalsInEnclosures() const;

        // --- enclosed adults (new lists of the record's models) ---
        // None while the species is not discovered.
        EnclosedModels GetEnclosedModels(const std::string& animalID) const;
        EnclosedModels GetAwakeEnclosedModels(const std::string& animalID) const;
        // The adults shown in the enclosure: the breeding pair is hidden
        // among the awake ones, never a tired one.
        EnclosedModels GetVisibleEnclosedModels(const std::string& animalID) const;
        // The awake adults cut down at random to the active count.
        EnclosedModels GetActiveEnclosedModels(const std::string& animalID) const;

        // --- changes ---
        void AddAnimal(const std::string& animalID, int32_t amount);
        // False, changing nothing, for a model the species does not hold.
        bool RemoveAnimal(const std::shared_ptr<EnclosedModel>& model);
        // One adult into its mythical form; the caller has checked or bought the tokens.
        void UpgradeAnimal(const std::shared_ptr<EnclosedModel>& model);
        // The inventory's handler of the tag "Animal".
        void Reward(const DazudodarUvevoro::InventoryItem& newItem) override;
        void ShowAnimalInfo(const std::string& animalID);
        // The largest group of one species, at least `amount` strong, trying
        // the species with the lowest coin rate first; none when no group is.
        EnclosedModels GetSimilarAnimals(const EnclosedModels& animals, int32_t amount) const;

        // --- babies ---
        void AddBaby(const std::string& animalID);
        void AddBaby(const std::shared_ptr<BabyModel>& model);
        void FeedBaby(const std::shared_ptr<BabyModel>& model);
        bool IsBabyGrown(const BabyModel& model) const;
        // A new list of the species' babies (the models are the record's), so
        // that a caller may release or move babies while it walks the list.
        Babies GetBabies(const std::string& animalID) const;
        Babies GetHungryBabiesFromCategory(const CategoryData& categoryData) const;
        CoreFramework::CurrencyItem GetHungryBabiesCost(const CategoryData& categoryData) const;
        void ReleaseBaby(const std::shared_ptr<BabyModel>& model);
        void TransferBaby(const std::shared_ptr<BabyModel>& model);

        // --- tokens (always on the regular species) ---
        int32_t GetAnimalTokens(const std::string& animalID) const;
        void AddAnimalTokens(const std::string& animalID, int32_t amount);
        void RemoveAnimalTokens(const std::string& animalID, int32_t amount);
        bool CanAfford(const std::string& animalID, int32_t amount) const;
        // "premium" for the missing tokens, rounded up; 0 when none are missing.
        CoreFramework::CurrencyItem GetSkipCost(const std::string& animalID, int32_t amount) const;

        // --- tiredness (run time only) ---
        void SetAnimalTired(const std::string& animalID);
        // Until the tired adult is rested; zero or less once it is.
        Platform::TimeSpan GetSleepTimer(const EnclosedModel& model) const;

        // --- conservation, zoo score and rating ---
        std::string GetSpeciesEndangerment(const std::string& animalID) const;
        int32_t GetReleaseRequired(const AnimalData& animalData) const;
        float GetEndangermentProgress(const AnimalData& animalData) const;
        int32_t GetReleaseLeftNeeded(const AnimalData& animalData) const;
        // At most one step, with the "ReleaseLevelUp" popup; the callback
        // runs when the popup is dismissed, or at once when no step is due.
        void TrySpeciesEndangermentLevelUp(const std::string& animalID, Platform::Action callback = {});
        // Every step that is due, for every species, without popups.
        void CheckAllSpeciesLevelUp();
        int32_t CalculateNewZooScore();
        int32_t CalculateNewZooRating();

        // --- the feed-time file ---
        // Until the times have been applied to the babies of the progress
        // record, the file is written back as it was read.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Loaded once the file has been read; its times reach the babies
        // once the progress record has been read.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override {}
        // The file's times have been given to the babies (or there were none to give).
        bool AreFeedTimesApplied() const { return !m_pendingFeedTimes.has_value(); }

        static constexpr const char* k_enclosed = "E";
        static constexpr const char* k_captured = "C";
        static constexpr const char* k_released = "R";
        static constexpr const char* k_born = "B";
        static constexpr const char* k_babies = "BA";
        static constexpr const char* k_tired = "T";

    private:
        // The definition, or null with a log saying what was refused.
        std::shared_ptr<AnimalData> RequireDefinition(const std::string& animalID, std::string_view operation) const;
        AnimalSpeciesModel& EnsureSpecies(const AnimalData& definition);
        void ApplyFeedTimes(const CoreFramework::Json::JsonDictionary& data);
        void SaveOwnFile();
        void RequestSave() const;

        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalDataLoader* m_animalLoader = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        CategoryService* m_categoryService = nullptr;
        DazudodarUvevoro::InventoryService* m_inventoryService = nullptr;
        ChallengeService* m_challengeService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        DazudodarUvevoro::AchievementService* m_achievementService = nullptr;
        GameProgressService* m_gameProgressService = nullptr;
        // The file as read, kept until its times have been applied.
        std::optional<CoreFramework::Json::JsonDictionary> m_pendingFeedTimes;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
