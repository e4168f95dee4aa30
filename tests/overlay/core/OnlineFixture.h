#pragma once

#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SaveService.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/GooglePlayService.h"
#include "overlay/social/MetricsService.h"
#include "platform/backend/LocalBackend.h"
#include "platform/device/DeviceStore.h"
#include "platform/social/PlatformSignIn.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpRequest.h"
#include "platform/engine/Resources.h"
#include "support/DirectorFixture.h"

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace Testing
{
    // The game's progress service as far as the tests need one: a level.
    class TestProgressService : public DazudodarUvevoro::PlayerProgressionService
    {
    public:
        PLATFORM_TYPE(TestProgressService, "Testing.TestProgressService")

        int m_level = 0;

    protected:
        Dictionary SerializeInternal() const override { return Dictionary{{"Level", m_level}}; }
        void DeserializeInternal(const Dictionary& data) override
        {
            m_level = CoreFramework::Json::JsonWrapper::AsInt(CoreFramework::Json::JsonWrapper::GetValueOrDefault(data, "Level", int64_t{0}));
        }
        void ClearInternal() override { m_level = 0; }
    };

    // Devices of one player base: each device is a data folder of its own, and
    // all of them reach one local back-end database. A device runs the
    // online core's services in the global director's order, and a small
    // stand-in of the start-up flow connects them (login, cache file, data
    // ready, Done). A restart is a new director on the same folders.
    class OnlineFixture : public DirectorFixture
    {
    protected:
        static constexpr const char* k_gameID = "TestGame";

        void SetUp() override
        {
            DirectorFixture::SetUp();
            m_root = DataFolder();
            m_database = m_root + "/backend/backend.sqlite";
            std::filesystem::create_directories(m_root + "/backend");
            UseDevice("A");
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            Platform::Backend::Install(nullptr);
            Platform::PlatformSignIn::Install(nullptr);
            Platform::DeviceStore::Close();
        }

        // Switches to the device's data folder (its own device id, store and files).
        void UseDevice(const std::string& name)
        {
            Platform::Engine::Reset();
            CoreFramework::GlobalDirector::ResetStatics();
            Platform::DeviceStore::Close();
            Platform::Application::SetDataFolder(m_root + "/" + name);
            std::filesystem::create_directories(m_root + "/" + name);
            m_signIn = nullptr;
        }

        // A new back-end client on the shared database, with the endpoint up.
        Platform::LocalBackend& InstallBackend()
        {
            Platform::LocalBackend::Options options;
            options.folder = m_root + "/backend";
            options.databaseFile = m_database;
            options.contentFolder = m_root;
            options.titleDataResource.clear();
            options.publisherDataResource.clear();
            options.titleId = k_gameID;
            auto backend = std::make_unique<Platform::LocalBackend>(options);
            EXPECT_TRUE(backend->Open());
            m_backend = backend.get();
            Platform::Backend::Install(std::move(backend));
            return *m_backend;
        }

        // The device's platform sign-in, scripted as the given platform account.
        Platform::PlatformSignIn& SignIn()
        {
            if (!m_signIn)
            {
                auto signIn = std::make_unique<Platform::PlatformSignIn>();
                m_signIn = signIn.get();
                Platform::PlatformSignIn::Install(std::move(signIn));
            }
            return *m_signIn;
        }

        // Starts (or restarts) the current device: back-end client, director,
        // services, and after them the extra services a test names.
        template <class... Extra>
        void StartDevice()
        {
            StartDeviceWith<TestProgressService, Extra...>();
        }

        // The same with the game's own progress service in place of the tests' one.
        template <class Progress, class... Extra>
        void StartDeviceWith()
        {
            Platform::Engine::Reset();
            CoreFramework::GlobalDirector::ResetStatics();
            Platform::DeviceStore::Close();
            Platform::Resources::RegisterTemplate(CoreFramework::GlobalDirector::k_defaultDirectorPath,
                                                  [](Platform::GameObject& root) { root.AddComponent<TestGlobalDirector>(); });
            InstallBackend();
            SignIn();
            StartGlobalDirector<Progress, CoreFramework::SaveService, CoreFramework::TaskSchedulerService,
                                DazudodarUvevoro::ServerDataService, DazudodarUvevoro::CloudScriptService, DazudodarUvevoro::ConnectionService,
                                DazudodarUvevoro::LoginService, DazudodarUvevoro::MetricsService, DazudodarUvevoro::AttributionService,
                                DazudodarUvevoro::GooglePlayService, CoreFramework::BankService, Extra...>();
            using CoreFramework::GlobalDirector;
            m_save = GlobalDirector::Service<CoreFramework::SaveService>();
            m_save->SetNoJobSleepTime(std::chrono::milliseconds(5));
            m_data = GlobalDirector::Service<DazudodarUvevoro::ServerDataService>();
            m_scripts = GlobalDirector::Service<DazudodarUvevoro::CloudScriptService>();
            m_connection = GlobalDirector::Service<DazudodarUvevoro::ConnectionService>();
            m_login = GlobalDirector::Service<DazudodarUvevoro::LoginService>();
            m_login->SetGameID(k_gameID);
            m_social = GlobalDirector::Service<DazudodarUvevoro::SocialService>();
            m_progress = dynamic_cast<TestProgressService*>(GlobalDirector::Service<DazudodarUvevoro::PlayerProgressionService>());
            m_bank = GlobalDirector::Service<CoreFramework::BankService>();
        }

        // Logs in and reports the result.
        DazudodarUvevoro::LoginAccountResult Login()
        {
            auto result = std::make_shared<std::optional<DazudodarUvevoro::LoginAccountResult>>();
            m_login->Login([result](DazudodarUvevoro::LoginAccountResult r) { *result = r; });
            EXPECT_TRUE(StepUntil([&] { return result->has_value(); })) << "the login never reported";
            return result->value_or(DazudodarUvevoro::LoginAccountResult::NoConnection);
        }

        // The start-up flow as far as the data chain sees it: login (or the
        // stored ids offline), fresh title and publisher data, the cache
        // files, the data-ready event, Done. False when the data could not
        // be loaded.
        bool Connect()
        {
            using DazudodarUvevoro::LoginAccountResult;
            m_connection->MarkInitialised();
            LoginAccountResult result = Login();
            const bool loggedIn = result == LoginAccountResult::NewAccount || result == LoginAccountResult::ExistingAccount;
            if (loggedIn)
            {
                m_connection->MarkLoggedIn();
                m_connection->OnServerTimeConnectionChanged(true);
            }
            else
            {
                m_connection->OnServerTimeConnectionChanged(false);
                m_login->SetLoggedOffline();
            }
            m_data->SetTitleCacheDirty();
            m_data->SetPublisherCacheDirty();
            auto loaded = std::make_shared<std::optional<bool>>();
            m_save->LoadCachedData([loaded](bool ok) { *loaded = ok; });
            EXPECT_TRUE(StepUntil([&] { return loaded->has_value(); }));
            if (!loaded->value_or(false)) return false;
            auto ready = std::make_shared<bool>(false);
            m_data->OnDataReady.Add([ready] { *ready = true; });
            EXPECT_TRUE(StepUntil([&] { return *ready; }));
            m_connection->EnterDone();
            Step();
            return true;
        }

        // Writes every savable's state now, as a pause does, and waits for the writer.
        void FlushSaves()
        {
            Step();
            m_save->RequestSaveImmediate();
        }

        // A file of the save folder of the current device, as JSON.
        CoreFramework::Json::JsonValue SaveFile(const std::string& name) const
        {
            std::ifstream in(Platform::Application::PersistentDataPath() + "/SaveData/" + name);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return CoreFramework::Json::JsonWrapper::Deserialize(text);
        }

        void WriteSaveFile(const std::string& name, const std::string& text) const
        {
            std::filesystem::create_directories(Platform::Application::PersistentDataPath() + "/SaveData");
            std::ofstream(Platform::Application::PersistentDataPath() + "/SaveData/" + name) << text;
        }

        // The stored user file of the player logged in on this device, as JSON (null without one).
        CoreFramework::Json::JsonValue ServerUserFile() const { return ServerFile({m_login->GetTitleAccountID(), "title_player_account"}); }

        CoreFramework::Json::JsonValue ServerFile(const Platform::BackendEntityKey& entity) const
        {
            auto file = m_backend->FileOf(entity);
            return file ? CoreFramework::Json::JsonWrapper::Deserialize(file->content) : CoreFramework::Json::JsonValue();
        }

        // Replaces an entity's stored file the way another client would (the
        // session of this device's back-end client must own the entity).
        void PutServerFile(const Platform::BackendEntityKey& entity, const std::string& fileName, const std::string& content)
        {
            auto ticket = m_backend->InitiateFileUpload(entity, fileName);
            ASSERT_TRUE(StepUntil([&] { return ticket->IsDone(); }));
            ASSERT_FALSE(ticket->IsError()) << ticket->Error().message;
            auto put = Platform::HttpRequest::Put(ticket->Result().uploadUrl, Platform::HttpRequest::Bytes(content.begin(), content.end()));
            put->Send();
            ASSERT_TRUE(StepUntil([&] { return put->IsDone(); }));
            auto finalised = m_backend->FinalizeFileUpload(entity, fileName);
            ASSERT_TRUE(StepUntil([&] { return finalised->IsDone(); }));
            ASSERT_FALSE(finalised->IsError()) << finalised->Error().message;
        }

        Platform::BackendEntityKey TitleEntity() const { return {m_login->GetTitleAccountID(), "title_player_account"}; }
        Platform::BackendEntityKey MasterEntity() const { return {m_login->GetPlayFabID(), "master_player_account"}; }

        int Uploads() const { return m_backend->CallCount(Platform::BackendCallName::k_finalizeFileUpload); }

        std::string m_root;
        std::string m_database;
        Platform::LocalBackend* m_backend = nullptr;
        Platform::PlatformSignIn* m_signIn = nullptr;
        CoreFramework::SaveService* m_save = nullptr;
        DazudodarUvevoro::ServerDataService* m_data = nullptr;
        DazudodarUvevoro::CloudScriptService* m_scripts = nullptr;
        DazudodarUvevoro::ConnectionService* m_connection = nullptr;
        DazudodarUvevoro::LoginService* m_login = nullptr;
        DazudodarUvevoro::SocialService* m_social = nullptr;
        TestProgressService* m_progress = nullptr;
        CoreFramework::BankService* m_bank = nullptr;
    };
}
