#pragma once

#include "framework/data/JsonWrapper.h"
#include "platform/core/Application.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Testing
{
    // A packaged resources folder of the test's own, for the game-data loaders.
    class GameDataFixture : public EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_previousResources = Platform::Application::ResourcesFolder();
            m_resources = TestFolder("-resources");
            Platform::Application::SetResourcesFolder(m_resources);
        }

        void TearDown() override
        {
            Platform::Application::SetResourcesFolder(m_previousResources);
            EngineFixture::TearDown();
        }

        // A packaged file by its path without extension ("Metadata/Animals/Giraffe").
        void Package(const std::string& path, const std::string& text)
        {
            std::filesystem::path file = std::filesystem::path(m_resources) / (path + ".json");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        }

        // A loader made and run as the game-data service makes it.
        template <class Loader>
        std::unique_ptr<Loader> Load()
        {
            auto loader = std::make_unique<Loader>();
            loader->Construct();
            return loader;
        }

        static CoreFramework::Json::JsonValue Parse(const std::string& text) { return CoreFramework::Json::JsonWrapper::Deserialize(text); }

        std::string m_resources;

    private:
        std::string m_previousResources;
    };
}
