#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/ConnectionFlowFixture.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "platform/engine/Input.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Testing
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;
    using Json::JsonValue;
    using State = ConnectionService::State;

    // Whole runs of the start-up flow, one device or several, against the
    // local back-end: each scenario starts from empty data folders.
    class ConnectionFlowTest : public ConnectionFlowFixture
    {
    public:
        int Level() const { return m_progress->m_level; }

        // The player's progress, saved and uploaded.
        void SaveLevel(int level)
        {
            ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
            m_progress->m_level = level;
            m_progress->RequestSave();
            ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Progression"]["Level"] == JsonValue(int64_t{level}); }, 60.0));
        }

        int Credits() const { return m_bank->GetBalance(OverlayBankIdentifiers::k_currencyCredits); }


        // The scenarios.
        void FirstStartOnline();
        void FirstStartOffline();
        void LaterStartOffline();
    };

    struct Scenario
    {
        const char* name;
        void (ConnectionFlowTest::*run)();
    };

    class ConnectionFlowScenario : public ConnectionFlowTest, public ::testing::WithParamInterface<Scenario>
    {
    };

    TEST_P(ConnectionFlowScenario, Runs) { (this->*GetParam().run)(); }

    // --- the scenarios ---

    void ConnectionFlowTest::FirstStartOnline()
    {
        StartFlowDevice();
        StartFlow();
        PopupView* terms = WaitForPopup();
        ASSERT_NE(dynamic_cast<PopupPrivacyNoticeView*>(terms), nullptr) << "a new player is asked to accept the terms";
        EXPECT_EQ(m_connection->GetState(), State::ShowLegal);
        ExpectText(terms->HeaderLabel(), "TermsHeader");
        AcceptTerms(terms);
        ASSERT_TRUE(StepUntilDone());
        EXPECT_TRUE(m_connection->IsOnline());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        const std::vector<State> expected{State::InitialisingManifest, State::LoggingIn,        State::DownloadingManifests,
                                          State::VersionChecking,      State::LoadingData,      State::InitialisingData,
                                          State::RetrievingData,       State::ShowLegal,        State::Done};
        EXPECT_EQ(States(), expected);
        EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyCurrentTermsAgreed, -1), 1);
        ASSERT_TRUE(StepUntil([&] { return Platform::DeviceStore::GetString(ConnectionService::k_keyPolicySet) == "done"; }));
        EXPECT_EQ(m_backend->CallCount("SetProfilePolicy"), 1);
        EXPECT_EQ(Credits(), k_startCredits);
        const std::string player = m_login->GetPlayFabID();
        ASSERT_FALSE(player.empty());
        ASSERT_TRUE(StepUntil(
            [&] {
                return ServerUserFile()["LocalBank"]["C"][0] == JsonValue(int64_t{k_startCredits}) &&
                       ServerUserFile()["Progression"]["Init"] == JsonValue(true) && ServerFile(MasterEntity())["Murro"].IsObject();
            },
            60.0))
            << "the bank, the progression record and the game's empty record reach the back-end";

        // The next start: the same account, no popup, nothing granted or set again.
        StartFlowDevice();
        StartFlow();
        ASSERT_TRUE(StepUntil([&] { return m_connection->IsDone() || !m_popups->NormalQueue().empty(); }, 30.0));
        EXPECT_TRUE(m_popups->NormalQueue().empty());
        ASSERT_TRUE(StepUntilDone());
        EXPECT_EQ(m_login->GetPlayFabID(), player);
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        Step(30);
        EXPECT_EQ(Credits(), k_startCredits);
        EXPECT_EQ(m_backend->CallCount("SetProfilePolicy"), 0);
    }

    void ConnectionFlowTest::FirstStartOffline()
    {
        StartFlowDevice();
        m_backend->SetOffline(true);
        StartFlow();
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            PopupView* offline = WaitForPopup();
            ASSERT_NE(offline, nullptr);
            EXPECT_EQ(offline->HeaderLabel()->GetText(), "Offline");
            EXPECT_EQ(offline->BodyLabel()->GetText(),
                      "You need an Internet connection the first time you launch this game. Please connect and retry.");
            EXPECT_EQ(offline->ConfirmButtonLabel()->GetText(), "Retry");
            EXPECT_EQ(m_connection->GetState(), State::LoggingIn);
            EXPECT_FALSE(m_connection->AllowOffline());
            if (round == 1) m_backend->SetOffline(false);
            Tap(offline, "ConfirmButton");
        }
        ASSERT_TRUE(StepUntilDone());
        EXPECT_TRUE(m_connection->IsOnline());
        EXPECT_FALSE(m_login->GetPlayFabID().empty());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(Credits(), k_startCredits);
    }

    void ConnectionFlowTest::LaterStartOffline()
    {
        ASSERT_TRUE(StartAndConnect());
        SaveLevel(3);
        StartFlowDevice();
        m_backend->SetOffline(true);
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        EXPECT_FALSE(m_connection->IsOnline());
        EXPECT_FALSE(m_connection->IsLoggedIn());
        EXPECT_TRUE(m_login->ConnectedService::IsConnected()) << "the stored ids stand in for the login";
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(Level(), 3);
        EXPECT_EQ(Credits(), k_startCredits);
        EXPECT_TRUE(Visited(State::LoadingData));
        EXPECT_FALSE(Visited(State::DownloadingManifests));
    }

    const Scenario k_scenarios[] = {
        {"FirstStartOnline", &ConnectionFlowTest::FirstStartOnline},
        {"FirstStartOffline", &ConnectionFlowTest::FirstStartOffline},
        {"LaterStartOffline", &ConnectionFlowTest::LaterStartOffline},
    };

    INSTANTIATE_TEST_SUITE_P(Flow, ConnectionFlowScenario, ::testing::ValuesIn(k_scenarios),
                             [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });
}
