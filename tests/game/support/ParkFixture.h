#pragma once

#include "framework/core/InputService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupReleaseLevelUp.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "game/world/EnclosureLocalDirector.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/InventoryService.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "support/DirectorFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Testing
{
    // The park's packaged definitions behind the game-data service, and the
    // progress record on a global director of its own, on a fixed device clock.
    class ParkFixture : public DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            Murro::EnclosedModel::s_lastBred.clear();
            Murro::EnclosureLocalDirector::ResetStatics();
            Murro::DrillLocalDirector::ResetStatics();
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            CoreFramework::MetadataService::SetDefaultLoader<Murro::AnimalData, Murro::AnimalDataLoader>();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::CategoryData, Murro::CategoryDataLoader>();
            CoreFramework::MetadataService::SetDefaultLoader<DazudodarUvevoro::LocalisedTextData, DazudodarUvevoro::LocalisedTextLoader>();
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            CoreFramework::MetadataService::ClearDefaultLoaders();
        }

        Murro::GameProgressService& StartPark()
        {
            StartGlobalDirector<CoreFramework::MetadataService, Murro::GameProgressService>();
            m_progress = CoreFramework::GlobalDirector::Service<Murro::GameProgressService>();
            return *m_progress;
        }

        // The park's rules over the record, on a director of their own: the
        // services the rules call, the game's first (and any the test adds
        // before them), the progress record last, no back-end. The record is
        // not read: Read gives it one.
        template <class... Extra>
        Murro::GameProgressService& StartRules()
        {
            Murro::PopupAnimalInfo::RegisterTemplate();
            Murro::PopupReleaseLevelUp::RegisterTemplate();
            using namespace CoreFramework;
            using namespace DazudodarUvevoro;
            StartGlobalDirector<Extra..., Murro::GameSettingsService, Murro::TutorialService, Murro::ChallengeService, Murro::AnimalService,
                                Murro::CategoryService, SceneService, SaveService, TaskSchedulerService, PopupService, InputService,
                                MetadataService, MetricsService, AchievementService, LocalNotificationService, InventoryService,
                                EnergyService, FirstEncounterService, BankService, Murro::GameProgressService>();
            m_progress = GlobalDirector::Service<Murro::GameProgressService>();
            m_animals = GlobalDirector::Service<Murro::AnimalService>();
            m_categories = GlobalDirector::Service<Murro::CategoryService>();
            m_notifications = GlobalDirector::Service<LocalNotificationService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_popups = GlobalDirector::Service<PopupService>();
            m_settings = GlobalDirector::Service<Murro::GameSettingsService>();
            m_encounters = GlobalDirector::Service<FirstEncounterService>();
            // Saves of the device files are allowed from the start.
            m_notifications->SetLoaded(true);
            m_encounters->Deserialize(CoreFramework::Json::JsonValue(CoreFramework::Json::JsonWrapper::CreateJsonDictionary()));
            return *m_progress;
        }

        // A new park, as a first start reads the empty record: the first
        // enclosure built with its coins and droppings, one tired adult.
        void NewPark()
        {
            StartRules();
            Read("{}");
        }

        // Unlocked and opened at once, as a construction that has run out.
        void Open(const std::string& categoryID)
        {
            m_categories->UnlockCategory(categoryID);
            m_categories->SetCategoryBuilt(categoryID);
        }

        // The "Game" texts of the test, in the text service as a downloaded
        // file of that category would put them, so that a text shows its
        // arguments; the rules must have been started with
        // DazudodarUvevoro::LocalisationService among their services.
        void GameTexts(const std::vector<std::pair<std::string, std::string>>& texts)
        {
            auto* metadata = CoreFramework::GlobalDirector::Service<CoreFramework::MetadataService>();
            auto* loader = metadata ? metadata->GetLoader<DazudodarUvevoro::LocalisedTextData>() : nullptr;
            ASSERT_NE(loader, nullptr) << "no text loader";
            auto data = std::make_shared<DazudodarUvevoro::LocalisedTextData>();
            const std::string category = DazudodarUvevoro::LocalisedTextIdentifiers::k_categoryGame;
            data->SetId(category);
            // The currencies' names as the game's texts give them: a price or reward reads "5 gems", never "5 premium".
            for (const auto& [id, many, one] : {std::tuple{"credits", "coins", "coin"}, std::tuple{"premium", "gems", "gem"}, std::tuple{"food", "food", "food"},
                                                std::tuple{"shard", "shards", "shard"}})
            {
                data->m_text[std::string("CurrencyName_") + id] = many;
                data->m_text[std::string("CurrencyNameOne_") + id] = one;
            }
            for (const auto& [key, text] : texts) data->m_text[key] = text;
            if (loader->IsLoaded(category)) loader->RemoveItem(category);
            loader->AddItem(std::move(data), "");
        }

        // The device clock moved on.
        static void Advance(Platform::TimeSpan span) { Platform::Time::SetNow(Platform::Time::Now() + span); }

        // When the pending notifications of the type fire; none: the largest date.
        Platform::DateTime NotificationAt(const std::string& type) const { return m_notifications->GetFirstDate(type); }
        size_t NotificationCount(const std::string& type) const
        {
            const auto& all = m_notifications->Notifications();
            auto found = all.find(type);
            return found == all.end() ? 0 : found->second.size();
        }

        int32_t EventCount(const std::string& eventID) const
        {
            const auto& events = CoreFramework::GlobalDirector::Service<DazudodarUvevoro::MetricsService>()->LoggedEvents();
            return static_cast<int32_t>(std::count(events.begin(), events.end(), eventID));
        }

        // Reads the record text as the service reads what the server data store hands it.
        void Read(const std::string& record)
        {
            const CoreFramework::Json::JsonValue value = CoreFramework::Json::JsonWrapper::Deserialize(record);
            ASSERT_TRUE(value.IsObject()) << record;
            m_progress->Deserialize(*value.TryObject());
        }

        std::string Written() const { return CoreFramework::Json::JsonWrapper::Serialize(CoreFramework::Json::JsonValue(m_progress->Serialize())); }

        // The text as the JSON layer writes it (no spaces, member order kept).
        static std::string Compact(const std::string& text)
        {
            return CoreFramework::Json::JsonWrapper::Serialize(CoreFramework::Json::JsonWrapper::Deserialize(text));
        }

        Murro::GameProgressService* m_progress = nullptr;
        Murro::AnimalService* m_animals = nullptr;
        Murro::CategoryService* m_categories = nullptr;
        DazudodarUvevoro::LocalNotificationService* m_notifications = nullptr;
        CoreFramework::BankService* m_bank = nullptr;
        CoreFramework::PopupService* m_popups = nullptr;
        Murro::GameSettingsService* m_settings = nullptr;
        DazudodarUvevoro::FirstEncounterService* m_encounters = nullptr;
    };
}
