#pragma once

#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "support/DirectorFixture.h"

#include <string>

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
            Platform::Time::SetNow(Platform::DateTime(2024, 5, 1, 12, 0, 0));
            CoreFramework::MetadataService::SetDefaultLoader<Murro::AnimalData, Murro::AnimalDataLoader>();
            CoreFramework::MetadataService::SetDefaultLoader<Murro::CategoryData, Murro::CategoryDataLoader>();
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
    };
}
