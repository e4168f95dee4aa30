/*
 * Runs the start-up flow from login to Done on simulated devices that share one local back-end,
 * then checks the states entered, the popups, the files on disk and what the back-end holds. The
 * larger scenarios are methods of one fixture, listed in a table of names and member pointers that
 * a single parameterised test body runs; three more tests use the base fixture directly. A run
 * begins with StartFlowDevice, then the faults meant for its start are set, then StartFlow begins
 * the flow; StartAndConnect covers this where no fault is needed. A restart goes on from what the
 * device's folders and the back-end hold, so a scenario waits for a save or an upload before it
 * starts the next run.
 */
#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/AdminFlags.h"
#include "overlay/core/ConnectionFlowFixture.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "platform/engine/Input.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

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
        // The level in memory, which stands for the stored one only once the progress service
        // reports IsLoaded, so the scenarios wait for that before they compare.
        int Level() const { return m_progress->m_level; }

        // The player's progress, saved and uploaded.
        void SaveLevel(int level)
        {
            // The level is changed only after the load is over, so that the save starts from the
            // loaded progress.
            ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
            m_progress->m_level = level;
            m_progress->RequestSave();
            // Returning only when the server's file holds the level lets a caller restart the
            // device, go offline or edit the stored file straight afterwards.
            ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Progression"]["Level"] == JsonValue(int64_t{level}); }, 60.0));
        }

        int Credits() const { return m_bank->GetBalance(OverlayBankIdentifiers::k_currencyCredits); }


        // The scenarios.
        void FirstStartOnline();
        void FirstStartOffline();
        void LaterStartOffline();
        void LoginTimeOutWithALateAnswerOfTheReplacedLogin();
        void WrongGameID();
        void UpdateSuggestedAndForced();
        void AccountClash();
        void ForceServerFileRefetchesTheUserFile();
        void AFailedDownloadNeverReplacesTheServerFile();
        void AKilledProcessResumesItsUploadAndItsCalls();
        void AReplayedConversionGrantsItsCreditsOnce();
        void AKillAtTheMomentTheBackEndAnswersLosesNothingItSaw();
        void AWipedDeviceGetsAConversionsCreditsBackFromTheBackEnd();

        // What a process killed now leaves on disk: the save writer ends its
        // job in progress and writes nothing more.
        void Kill() { m_save->Abandon(); }
    };

    // One row of the scenario table. The name also becomes the last part of the test's name, so it
    // has to be unique and made of letters, digits and underscores, as gtest demands.
    struct Scenario
    {
        const char* name;
        // A member pointer, not a bound call: the object comes from gtest, which makes a new
        // fixture for each row.
        void (ConnectionFlowTest::*run)();
    };

    // Adds GetParam to the fixture. The scenarios stay in the base class, so the table can point
    // to them without knowing about the parameter.
    class ConnectionFlowScenario : public ConnectionFlowTest, public ::testing::WithParamInterface<Scenario>
    {
    };

    // The inner parentheses are needed because a call binds tighter than ->*. A failed ASSERT
    // leaves only the scenario method, and as nothing follows the call here, that also ends the
    // test.
    TEST_P(ConnectionFlowScenario, Runs) { (this->*GetParam().run)(); }

    // --- the scenarios ---

    void ConnectionFlowTest::FirstStartOnline()
    {
        // StartAndConnect would accept the terms by itself, so the two steps are taken apart here
        // to see the popup before it is answered.
        StartFlowDevice();
        StartFlow();
        PopupView* terms = WaitForPopup();
        // The cast gives null for a popup of another kind and also when no popup came within the
        // time, so one check covers both.
        ASSERT_NE(dynamic_cast<PopupPrivacyNoticeView*>(terms), nullptr) << "a new player is asked to accept the terms";
        EXPECT_EQ(m_connection->GetState(), State::ShowLegal);
        ExpectText(terms->HeaderLabel(), "TermsHeader");
        AcceptTerms(terms);
        ASSERT_TRUE(StepUntilDone());
        EXPECT_TRUE(m_connection->IsOnline());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        // Compared as a whole with the logged states, so a state that is missing, repeated or out
        // of order fails the test.
        const std::vector<State> expected{State::InitialisingManifest, State::LoggingIn,        State::DownloadingManifests,
                                          State::VersionChecking,      State::LoadingData,      State::InitialisingData,
                                          State::RetrievingData,       State::ShowLegal,        State::Done};
        EXPECT_EQ(States(), expected);
        // The default of -1 tells a missing key from a stored answer.
        EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyCurrentTermsAgreed, -1), 1);
        // The policy is set without holding up the flow, so its key may appear after Done. Once it
        // reads "done", the count below shows that a single call was enough.
        ASSERT_TRUE(StepUntil([&] { return Platform::DeviceStore::GetString(ConnectionService::k_keyPolicySet) == "done"; }));
        EXPECT_EQ(m_backend->CallCount("SetProfilePolicy"), 1);
        EXPECT_EQ(Credits(), k_startCredits);
        const std::string player = m_login->GetPlayFabID();
        // Without this check two failed logins with empty ids would pass the comparison after the
        // restart.
        ASSERT_FALSE(player.empty());
        // Done does not wait for uploads, so the server's files are polled until the records have
        // arrived.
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
        // Stops at whichever comes first, Done or a popup. StepUntilDone alone would accept a
        // terms popup and so hide that the player was asked twice.
        ASSERT_TRUE(StepUntil([&] { return m_connection->IsDone() || !m_popups->NormalQueue().empty(); }, 30.0));
        EXPECT_TRUE(m_popups->NormalQueue().empty());
        ASSERT_TRUE(StepUntilDone());
        EXPECT_EQ(m_login->GetPlayFabID(), player);
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        // Gives a late second grant or policy call the time to show before the counts are read.
        Step(30);
        EXPECT_EQ(Credits(), k_startCredits);
        // Call counts begin at zero with each started device: the first run counted 1, and this
        // one has to stay at 0.
        EXPECT_EQ(m_backend->CallCount("SetProfilePolicy"), 0);
    }

    void ConnectionFlowTest::FirstStartOffline()
    {
        StartFlowDevice();
        // Set after StartFlowDevice because a newly started device finds the back-end reachable
        // again, whatever the run before had set.
        m_backend->SetOffline(true);
        StartFlow();
        // The first retry is made while still offline and has to bring the same popup back; the
        // second finds the connection and leads to Done.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            PopupView* offline = WaitForPopup();
            ASSERT_NE(offline, nullptr);
            EXPECT_EQ(offline->HeaderLabel()->GetText(), "Offline");
            EXPECT_EQ(offline->BodyLabel()->GetText(),
                      "You need an Internet connection the first time you launch this game. Please connect and retry.");
            EXPECT_EQ(offline->ConfirmButtonLabel()->GetText(), "Retry");
            // The popup has no state of its own: the flow stays in LoggingIn while the player is
            // asked, and a retry logs in from there.
            EXPECT_EQ(m_connection->GetState(), State::LoggingIn);
            EXPECT_FALSE(m_connection->AllowOffline());
            // The connection has to return before the tap, since the tap itself starts the next
            // login.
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
        // An online run first leaves the player's ids and data on the device. Without them the
        // flow would stop at the first-launch popup, as FirstStartOffline shows.
        ASSERT_TRUE(StartAndConnect());
        SaveLevel(3);
        StartFlowDevice();
        m_backend->SetOffline(true);
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        EXPECT_FALSE(m_connection->IsOnline());
        EXPECT_FALSE(m_connection->IsLoggedIn());
        // The qualified name calls ConnectedService's own version, even where a derived class
        // hides or overrides it. It can be true while the flow reports neither online nor logged
        // in.
        EXPECT_TRUE(m_login->ConnectedService::IsConnected()) << "the stored ids stand in for the login";
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(Level(), 3);
        EXPECT_EQ(Credits(), k_startCredits);
        EXPECT_TRUE(Visited(State::LoadingData));
        // Offline, the flow passes over the manifest download and loads what the device has
        // stored.
        EXPECT_FALSE(Visited(State::DownloadingManifests));
    }

    void ConnectionFlowTest::LoginTimeOutWithALateAnswerOfTheReplacedLogin()
    {
        ASSERT_TRUE(StartAndConnect());
        const std::string player = m_login->GetPlayFabID();
        StartFlowDevice();
        const std::string login = "LoginWithCustomID";
        // The first login's request fails 20 s later; the time-out replaces it at 15 s.
        m_backend->SetOffline(true);
        // The timeline in seconds: at 0 the first login sends call 1; at 15 the time-out starts
        // the second login with call 2, whose answer is due at 25; at 20 call 1 fails and the
        // first login sends calls 3 and 4, which fail at once; at 25 the second login succeeds.
        m_backend->SetLatency(login, 20);
        StartFlow();
        // The first request has to be out before the connection and the latency change, or it
        // would get the settings meant for the second login.
        ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount(login) == 1; }));
        m_backend->SetOffline(false);
        m_backend->SetLatency(login, 10);
        ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount(login) == 2; }, 10.0, 0.1f));
        // Counts the logins the flow began, not the requests they send: it is still 2 at the end,
        // after four calls.
        EXPECT_EQ(m_connection->LoginsStarted(), 2);
        // The replaced login tries its other credentials, which fail at once:
        // its NoConnection comes while the newer login waits for its answer.
        m_backend->SetOffline(true);
        m_backend->SetLatency(login, 0);
        ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount(login) == 4; }, 10.0, 0.1f)) << "the replaced login's second pass";
        Step(5);
        // Back online before the newer login's answer is due, because the manifest download that
        // follows needs the back-end.
        m_backend->SetOffline(false);
        // The replaced login has reported its failure by now, so a flow that had acted on it would
        // have left LoggingIn.
        EXPECT_EQ(m_connection->GetState(), State::LoggingIn);
        EXPECT_TRUE(m_log.Contains("Ignored the result of an earlier login"));
        ASSERT_TRUE(StepUntilDone());
        EXPECT_TRUE(m_connection->IsOnline());
        EXPECT_EQ(m_login->GetPlayFabID(), player);
        EXPECT_EQ(m_connection->LoginsStarted(), 2);
        // LoggingIn stands twice because the time-out enters the state again. ShowLegal is entered
        // on later starts too, even though a player who has accepted the terms sees no popup
        // there.
        const std::vector<State> expected{State::InitialisingManifest, State::LoggingIn,      State::LoggingIn,
                                          State::DownloadingManifests, State::VersionChecking, State::LoadingData,
                                          State::InitialisingData,     State::RetrievingData,  State::ShowLegal,
                                          State::Done};
        EXPECT_EQ(States(), expected) << "the late NoConnection neither ended the login nor sent the flow offline";
    }

    void ConnectionFlowTest::WrongGameID()
    {
        // Emptied before the start, because the flow is given the id when it is initialised.
        GameSettings::Instance()->m_gameID.clear();
        StartFlowDevice();
        StartFlow();
        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE(round);
            PopupView* error = WaitForPopup();
            ASSERT_NE(error, nullptr);
            ExpectText(error->HeaderLabel(), "ErrorHeader");
            ExpectText(error->BodyLabel(), "ErrorBody");
            ExpectText(error->ConfirmButtonLabel(), "Retry");
            // The login timer stands still while the popup waits.
            Step(30 * 60);
            // Each retry starts one login and the waiting adds none, so the count equals the
            // round: 1 at the first popup, 2 at the second.
            EXPECT_EQ(m_connection->LoginsStarted(), round);
            Tap(error, "ConfirmButton");
        }
        ASSERT_NE(WaitForPopup(), nullptr) << "every retry asks again";
        EXPECT_EQ(m_connection->GetState(), State::LoggingIn);
        // The login fails on the device before a request is sent, which is why a retry cannot help
        // while the id is empty.
        EXPECT_EQ(m_backend->CallCount("LoginWithCustomID"), 0);
    }

    void ConnectionFlowTest::UpdateSuggestedAndForced()
    {
        ASSERT_TRUE(StartAndConnect()) << "the installed version is the listed one";
        const std::string store = GameSettings::Instance()->GetStoreURL();
        struct Case
        {
            const char* name;
            const char* versions;
            bool forced;
        };
        // The list names the versions that may still run. With 1.0.0 beside the newer 1.1.0 the
        // player may decline; once 1.0.0 is gone from the list, the update is required.
        for (const Case c : {Case{"suggested", R"({"Android": ["1.0.0", "1.1.0"], "LegalTerms": "1"})", false},
                             Case{"forced", R"({"Android": ["1.1.0"], "LegalTerms": "1"})", true}})
        {
            SCOPED_TRACE(c.name);
            StartFlowDevice();
            m_backend->SetTitleData("Versions", c.versions);
            StartFlow();
            PopupView* update = WaitForPopup();
            ASSERT_NE(update, nullptr);
            // The type of the popup tells the cases apart: a question has a cancel button, while
            // the forced update offers nothing but the confirm button.
            auto* question = dynamic_cast<PopupYesNoView*>(update);
            EXPECT_EQ(question != nullptr, !c.forced);
            ExpectText(update->HeaderLabel(), "UpdateHeader");
            ExpectText(update->BodyLabel(), c.forced ? "UpdateForcedBody" : "UpdateBody");
            ExpectText(update->ConfirmButtonLabel(), "UpdateConfirm");
            if (question) ExpectText(question->CancelButtonLabel(), "UpdateCancel");
            EXPECT_EQ(m_connection->GetState(), State::VersionChecking);
            // The list of opened addresses also holds what the case before opened, so the tap is
            // measured against the count just before it.
            const size_t opened = Platform::Application::OpenedURLs().size();
            // Tap returns once the popup has gone, so neither update nor question may be used
            // after it; the next popup has to be fetched anew.
            Tap(update, "ConfirmButton");
            ASSERT_EQ(Platform::Application::OpenedURLs().size(), opened + 1);
            EXPECT_EQ(Platform::Application::OpenedURLs().back(), store);
            // The version is checked again, and asked again.
            update = WaitForPopup();
            ASSERT_NE(update, nullptr);
            if (c.forced)
            {
                EXPECT_EQ(m_connection->GetState(), State::VersionChecking);
                EXPECT_FALSE(Visited(State::LoadingData)) << "no way past an update that is needed";
                // The forced case can never reach Done, so the run is left standing at its popup.
                continue;
            }
            Tap(update, "CancelButton");
            ASSERT_TRUE(StepUntilDone());
        }
    }

    void ConnectionFlowTest::AccountClash()
    {
        struct Case
        {
            const char* device;
            bool takeOther;
        };
        for (const Case c : {Case{"takes-other", true}, Case{"keeps-current", false}})
        {
            SCOPED_TRACE(c.device);
            // A device for each case, so that the account chosen in one case does not decide the
            // login of the other.
            UseDevice(c.device);
            ASSERT_TRUE(StartAndConnect());
            const std::string known = m_login->GetPlayFabID();
            const std::string platformAccount = std::string("platform-") + c.device;
            // Sets up the clash: the device has stored one player, while the platform account
            // leads to another that this device has never used.
            const std::string other = MakePlatformPlayer(platformAccount);
            ASSERT_FALSE(other.empty());
            m_backend->SetGlobalBalance(other, "AP", 40);
            // A key that has nothing to do with the login. It shows later whether taking the other
            // account clears the whole store or just the login's own keys.
            Platform::DeviceStore::SetInt("MusicMuted", 1);

            // The player signs in to the platform, whose account belongs to another player.
            StartFlowDevice();
            SignIn().SignInAs(platformAccount);
            StartFlow();
            auto* clash = dynamic_cast<PopupAccountClashView*>(WaitForPopup());
            ASSERT_NE(clash, nullptr);
            EXPECT_EQ(m_connection->GetState(), State::LoggingIn);
            ExpectText(clash->CurrentAccountHeader(), "AccountClashCurrent");
            ExpectText(clash->OtherAccountHeader(), "AccountClashOther");
            EXPECT_EQ(clash->OtherAccountBody()->GetText(), "AP: 40\nTrophies: 0");
            ExpectText(clash->ConfirmButtonLabel(), "AccountClashChooseButton");
            ExpectText(clash->CancelButtonLabel(), "AccountClashChooseButton");
            // After the long wait the handle can tell whether the popup still exists; the raw
            // pointer could not, and reading through it would be undefined if the popup had gone.
            Platform::Handle<PopupView> handle(clash);
            Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
            // At sixty steps a second this is 30 s, twice the login time-out of 15 s, so a timer
            // that kept running would have started a second login.
            Step(30 * 60);
            ASSERT_TRUE(handle.Get()) << "the back key cannot close the choice";
            EXPECT_EQ(m_connection->LoginsStarted(), 1) << "the login timer stands still while the player chooses";

            if (c.takeOther)
            {
                Tap(clash, "ConfirmButton");
                // Only the restart message is counted here; the game does not restart by itself,
                // so the scenario starts the device again further down.
                ASSERT_TRUE(StepUntil([&] { return m_restarts == 1; }));
                EXPECT_FALSE(Platform::DeviceStore::HasKey("MusicMuted")) << "every key of the device goes";
                EXPECT_FALSE(Platform::DeviceStore::HasKey(LoginService::k_keyUserID));
                EXPECT_FALSE(std::filesystem::exists(Platform::Application::PersistentDataPath() + "/SaveData/DazudodarUvevoro.ServerDataService.json"));
                // The game restarts and takes the platform's account.
                ASSERT_TRUE(StartAndConnect());
                // With the device's ids gone nothing contradicts the platform account any more, so
                // the login takes its player without a clash.
                EXPECT_EQ(m_login->GetPlayFabID(), other);
                continue;
            }
            Tap(clash, "CancelButton");
            ASSERT_TRUE(StepUntilDone());
            EXPECT_EQ(m_login->GetPlayFabID(), known);
            // Linking the platform to the kept account can go on after Done, so the owner of the
            // platform account is read only when no link is pending.
            ASSERT_TRUE(StepUntil([&] { return !m_connection->IsForceLinkPending(); }));
            EXPECT_EQ(m_backend->PlayerIdOf(Platform::BackendCredential::PlatformAccount, platformAccount), known);
            EXPECT_FALSE(m_login->IsSocialLoginHeld());
            EXPECT_EQ(m_restarts, 0);
            // The platform now leads to the kept account: no second clash.
            StartFlowDevice();
            StartFlow();
            ASSERT_TRUE(StepUntilDone());
            EXPECT_EQ(m_login->GetPlayFabID(), known);
            // The login went through the platform and still reached the kept player, which proves
            // the link and not merely the ids on the device.
            EXPECT_EQ(m_login->GetLoginType(), LoginType::Social);
        }
    }

    void ConnectionFlowTest::ForceServerFileRefetchesTheUserFile()
    {
        ASSERT_TRUE(StartAndConnect());
        SaveLevel(2);
        const std::string player = m_login->GetPlayFabID();
        // The stored file changes behind the device's back.
        JsonValue file = ServerUserFile();
        // Guards the pointer chain below, which is followed without null checks. The Progression
        // record is there because SaveLevel waited for its level on the server.
        ASSERT_TRUE(file.IsObject());
        file.TryObject()->Find("Progression")->TryObject()->Set("Level", 9);
        // Until this call just the local copy has changed. From here on the server holds level 9
        // and the device level 2.
        PutServerFile(TitleEntity(), "UserData.json", Json::JsonWrapper::Serialize(file));

        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(Level(), 2) << "the device's copy wins";

        // The flag travels in the player's avatar address, so it outlives the run and is read at
        // the next start.
        m_backend->SetAvatarUrl(player, AdminFlags::k_forceServerFile);
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }));
        EXPECT_EQ(Level(), 9) << "the flag fetches the server's file";
        ASSERT_TRUE(StepUntil([&] { return m_backend->AvatarUrl(player).empty(); })) << "a handled flag is cleared";

        // A later flag of the run that nothing handles stays on the back-end.
        m_backend->SetAvatarUrl(player, AdminFlags::k_resetStarterPack);
        // Runs the flow again on the same device from Done, unlike StartAndConnect, which would
        // begin a new run.
        m_connection->Restart();
        ASSERT_TRUE(StepUntilDone());
        EXPECT_EQ(m_adminFlags->AdminFlag(), AdminFlags::k_resetStarterPack);
        // Time for a mistaken clearing to reach the back-end before the flag is read there.
        Step(120);
        EXPECT_EQ(m_backend->AvatarUrl(player), AdminFlags::k_resetStarterPack);
    }

    void ConnectionFlowTest::AFailedDownloadNeverReplacesTheServerFile()
    {
        // The platform account is what leads device B, which has no stored ids, to the player of
        // the first device.
        SignIn().SignInAs("platform-ann");
        ASSERT_TRUE(StartAndConnect());
        SaveLevel(5);
        const std::string player = m_login->GetPlayFabID();
        // The whole file is kept, not just the level, so a change to any record in it is noticed
        // later.
        const JsonValue stored = ServerUserFile();
        struct Case
        {
            const char* name;
            const char* device;
            bool forceServerFile;
        };
        // Device B has no copy of its own to fall back on. Device A has one, but the flag tells it
        // to fetch the server's file, so both depend on the download that fails.
        for (const Case c : {Case{"a new device", "B", false}, Case{"after ForceServerFile", "A", true}})
        {
            SCOPED_TRACE(c.name);
            UseDevice(c.device);
            SignIn().SignInAs("platform-ann");
            if (c.forceServerFile) m_backend->SetAvatarUrl(player, AdminFlags::k_forceServerFile);
            // The file cannot be read, also at the next start.
            for (int run = 0; run < 2; ++run)
            {
                SCOPED_TRACE(run);
                StartFlowDevice();
                m_backend->InjectError("FileDownload", {503, "unavailable"}, 1000);
                StartFlow();
                ASSERT_TRUE(StepUntilDone());
                ASSERT_EQ(m_login->GetPlayFabID(), player);
                // The flow reaches Done even though the file could not be read; the failure shows
                // in the progress service.
                ASSERT_TRUE(StepUntil([&] { return m_progress->IsReadFailed(); }, 30.0));
                // Deliberate changes on top of a failed read: if they were uploaded, level 1 would
                // replace the stored level 5.
                m_bank->Deposit(OverlayBankIdentifiers::k_currencyCredits, 5);
                m_progress->m_level = 1;
                m_progress->RequestSave();
                Step(30 * 60);
                EXPECT_EQ(ServerUserFile(), stored);
                EXPECT_FALSE(m_userBank->IsRecordRead());
            }
            // Readable again: the player's own progress comes back.
            ASSERT_TRUE(StartAndConnect());
            ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded(); }, 30.0));
            EXPECT_EQ(Level(), 5);
            // Still 250 and not 255 or 260: the deposits made while the record could not be read
            // are not kept.
            EXPECT_EQ(Credits(), k_startCredits);
            EXPECT_EQ(ServerUserFile(), stored);
        }
    }

    void ConnectionFlowTest::AKilledProcessResumesItsUploadAndItsCalls()
    {
        ASSERT_TRUE(StartAndConnect());
        SaveLevel(1);
        const std::string player = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(player, OverlayBankIdentifiers::k_currencyAP, 100);
        // The device takes over a balance that was set on the back-end when it connects, so a new
        // run is needed before it shows 100.
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP) == 100; }));

        // The connection goes while the player plays on.
        m_backend->SetOffline(true);
        m_bank->Deposit(OverlayBankIdentifiers::k_currencyAP, 3);
        m_progress->m_level = 4;
        m_progress->RequestSave();
        // The next run has just the disk to go on, so both files have to be written before the
        // restart: the cache with its mark of a pending upload, and the queue with the one
        // currency call. The array pointer is null until the queue file holds such a list, hence
        // the test before its size.
        ASSERT_TRUE(StepUntil(
            [&] {
                const JsonValue cache = SaveFile("DazudodarUvevoro.ServerDataService.json");
                const JsonValue queue = SaveFile("DazudodarUvevoro.CloudScriptService.json");
                const Json::JsonArray* calls = queue["CloudScripts"].TryArray();
                return cache["UserUpdate"] == JsonValue(true) && cache["UserData"]["Progression"]["Level"] == JsonValue(int64_t{4}) && calls &&
                       calls->size() == 1 && (*calls)[0]["Name"] == JsonValue("alterGlobalCurrency");
            },
            60.0));

        // The process is killed; the next start finds the connection back.
        StartFlowDevice();
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_TRUE(StepUntil(
            [&] {
                return ServerUserFile()["Progression"]["Level"] == JsonValue(int64_t{4}) &&
                       m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP) == 103 && m_scripts->QueuedScripts().empty();
            },
            60.0));
        // Time for a repeated call to show: sent once, the deposit makes 100 + 3 = 103; sent
        // twice, it would make 106.
        Step(10 * 60);
        EXPECT_EQ(m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP), 103);
    }

    void ConnectionFlowTest::AReplayedConversionGrantsItsCreditsOnce()
    {
        using Platform::LocalBackend;
        ASSERT_TRUE(StartAndConnect());
        const std::string player = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(player, OverlayBankIdentifiers::k_currencyAP, 100);
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] {
            return m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP) == 100 && m_progress->IsLoaded() && Credits() == k_startCredits;
        }));

        // A conversion the back-end refuses (the credits do not match the rate) grants nothing.
        std::optional<bool> refused;
        // The conversion accepted further down gives 250 credits for 100 points; at that rate 10
        // points are worth 25, so 999 is refused. The optional tells a refusal from an answer that
        // has not come yet.
        m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, 10, 999, [&](bool success) { refused = success; });
        ASSERT_TRUE(StepUntil([&] { return refused.has_value(); }));
        EXPECT_FALSE(*refused);
        EXPECT_EQ(Credits(), k_startCredits);
        EXPECT_EQ(m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP), 100);

        // The next one reaches the back-end, but its answer is lost and the
        // process ends before it is sent again.
        const std::string function = LocalBackend::FunctionCallName("convertGlobalToLocalCurrency");
        // The refused conversion has been counted under the same name, so the next call is awaited
        // relative to this number.
        const int sent = m_backend->CallCount(function);
        // The back-end still runs the call and just its answer is lost: the points drop to 0
        // there, while the device has no answer and keeps its 250 credits.
        m_backend->LoseReplies(function);
        bool answered = false;
        m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, 100, 250, [&](bool) { answered = true; });
        ASSERT_TRUE(StepUntil([&] { return m_backend->CallCount(function) == sent + 1; }));
        Step(3);
        EXPECT_FALSE(answered);
        EXPECT_EQ(m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP), 0);
        EXPECT_EQ(Credits(), k_startCredits);

        // The next start sends it again; the back-end answers its first answer.
        StartFlowDevice();
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_TRUE(StepUntil([&] { return m_scripts->QueuedScripts().empty() && Credits() == k_startCredits + 250; }, 30.0));
        EXPECT_EQ(m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP), 0);
        EXPECT_EQ(m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP), 0);
        // The granted credits must have reached the server's file before the last restart, so that
        // both copies are put to the test.
        ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["LocalBank"]["C"][0] == JsonValue(int64_t{k_startCredits + 250}); }, 60.0));

        // And never again.
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return m_userBank->IsRecordRead(); }));
        Step(120);
        // A second grant of the same conversion would show 750 instead of 500.
        EXPECT_EQ(Credits(), k_startCredits + 250);
    }

    void ConnectionFlowTest::AKillAtTheMomentTheBackEndAnswersLosesNothingItSaw()
    {
        using Platform::LocalBackend;
        // The back-end counts and delays script functions under these call names, not under the
        // bare function names.
        const std::string convert = LocalBackend::FunctionCallName("convertGlobalToLocalCurrency");
        const std::string alter = LocalBackend::FunctionCallName("alterGlobalCurrency");
        const char* const k_queueFile = "DazudodarUvevoro.CloudScriptService.json";
        struct Case
        {
            const char* name;
            // Starts the change and steps until the moment of the kill.
            std::function<void(ConnectionFlowTest&)> until;
            // What must hold once the next run has settled: the level on the device and the
            // server, the points on the back-end, and the credits on the device and the server.
            int level;
            int points;
            int credits;
        };
        // Each case stops at a different point between a change and its answer. The lambdas get
        // the fixture as a parameter, and being written inside this method they may reach its
        // protected members.
        const Case cases[] = {
            {"the back-end stored an upload whose answer was on the way",
             [](ConnectionFlowTest& t) {
                 // The file is stored when the call is counted, but the answer takes another half
                 // second. A kill in that gap leaves the device unaware of an upload that
                 // succeeded.
                 t.m_backend->SetLatency(Platform::BackendCallName::k_finalizeFileUpload, 0.5);
                 const int finalised = t.m_backend->CallCount(Platform::BackendCallName::k_finalizeFileUpload);
                 t.m_progress->m_level = 7;
                 t.m_progress->RequestSave();
                 ASSERT_TRUE(t.StepUntil([&] { return t.m_backend->CallCount(Platform::BackendCallName::k_finalizeFileUpload) > finalised; }));
                 ASSERT_EQ(t.ServerUserFile()["Progression"]["Level"], JsonValue(int64_t{7}));
             },
             7, 100, k_startCredits},
            {"a call queued while the back-end cannot be reached",
             [k_queueFile](ConnectionFlowTest& t) {
                 t.m_backend->SetOffline(true);
                 t.m_bank->Deposit(OverlayBankIdentifiers::k_currencyAP, 3);
                 // The queue file is saved at once, not at the writer's next round.
                 ASSERT_TRUE(t.StepUntil(
                     [&] {
                         const JsonValue queue = t.SaveFile(k_queueFile);
                         const Json::JsonArray* calls = queue["CloudScripts"].TryArray();
                         // The pointer is null as long as the file has no list of calls, which is
                         // normal before the first save.
                         return calls && calls->size() == 1;
                     },
                     0.25));
                 t.m_backend->SetOffline(false);
             },
             1, 103, k_startCredits},
            {"the back-end ran a call whose answer was on the way",
             [alter](ConnectionFlowTest& t) {
                 t.m_backend->SetLatency(alter, 0.5);
                 t.m_bank->Deposit(OverlayBankIdentifiers::k_currencyAP, 3);
                 // An absolute count works here, because the case begins with a fresh run that has
                 // not sent this call yet. The expected 103 would be 106 if the resent call were
                 // applied twice.
                 ASSERT_TRUE(t.StepUntil([&] { return t.m_backend->CallCount(alter) == 1; }));
             },
             1, 103, k_startCredits},
            {"the back-end ran a conversion whose answer was on the way",
             [convert](ConnectionFlowTest& t) {
                 t.m_backend->SetLatency(convert, 0.5);
                 // No callback is given: the credits have to arrive in the next run, where the
                 // caller no longer exists.
                 t.m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, 100, 250, {});
                 ASSERT_TRUE(t.StepUntil([&] { return t.m_backend->CallCount(convert) == 1; }));
                 // The critical moment: the points are spent on the back-end and the credits are
                 // not yet on the device.
                 ASSERT_EQ(t.m_backend->GlobalBalance(t.m_login->GetPlayFabID(), OverlayBankIdentifiers::k_currencyAP), 0);
             },
             1, 0, k_startCredits + 250},
            {"the conversion's credits were granted in memory",
             [](ConnectionFlowTest& t) {
                 t.m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, 100, 250, {});
                 // Stops as soon as the balance in memory is right, without asking whether the
                 // grant has been saved. Whichever it is, the next run must end at 500, neither
                 // 250 nor 750.
                 ASSERT_TRUE(t.StepUntil([&] { return t.Credits() == k_startCredits + 250; }));
             },
             1, 0, k_startCredits + 250},
            {"the conversion's credits reached the disk",
             [](ConnectionFlowTest& t) {
                 t.m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, 100, 250, {});
                 // Here the grant and the id of its call are on disk, so the next run has to
                 // recognise a repeated answer by that id instead of paying again.
                 ASSERT_TRUE(t.StepUntil([&] {
                     const std::vector<std::string> applied = t.m_userBank->AppliedCalls();
                     return applied.size() == 1 && t.m_userBank->IsAppliedCallOnDisk(applied[0]);
                 }));
             },
             1, 0, k_startCredits + 250},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A player of their own on a device of their own.
            UseDevice(c.name);
            ASSERT_TRUE(StartAndConnect());
            SaveLevel(1);
            const std::string player = m_login->GetPlayFabID();
            m_backend->SetGlobalBalance(player, OverlayBankIdentifiers::k_currencyAP, 100);
            // A fresh run: its first upload goes 1 s after the request.
            ASSERT_TRUE(StartAndConnect());
            // The balance, the progress and the bank record are awaited together, so that the case
            // changes loaded data and its kill hits the intended moment.
            ASSERT_TRUE(StepUntil([&] {
                return m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP) == 100 && m_progress->IsLoaded() && m_userBank->IsRecordRead();
            }));
            c.until(*this);
            // A failed ASSERT inside the lambda ends only the lambda. Without this check the
            // scenario would go on and kill the device at some other moment.
            if (HasFatalFailure()) return;
            // Comes before the device is replaced, so that nothing held only in memory is still
            // written on its way out.
            Kill();

            // The next start carries on from what the disk holds.
            StartFlowDevice();
            StartFlow();
            ASSERT_TRUE(StepUntilDone());
            ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded() && m_userBank->IsRecordRead(); }));
            EXPECT_EQ(Level(), c.level) << "what the back-end stored is on the device";
            // The level is right as soon as the data is loaded, but queued calls and pending
            // uploads need time, so the balances are judged once both have drained.
            ASSERT_TRUE(StepUntil(
                [&] {
                    return m_scripts->QueuedScripts().empty() && !m_data->UserContainer().IsUploadPending() &&
                           m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP) == c.points && Credits() == c.credits;
                },
                30.0))
                << "points " << m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP) << ", credits " << Credits();
            // Time for a second grant or a late upload of older data to appear after everything
            // looked settled.
            Step(5 * 60);
            EXPECT_EQ(Credits(), c.credits) << "granted once";
            EXPECT_EQ(m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP), c.points);
            EXPECT_EQ(ServerUserFile()["Progression"]["Level"], JsonValue(int64_t{c.level})) << "the server's copy never goes back";
            ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["LocalBank"]["C"][0] == JsonValue(int64_t{c.credits}); }, 60.0));
        }
    }

    void ConnectionFlowTest::AWipedDeviceGetsAConversionsCreditsBackFromTheBackEnd()
    {
        ASSERT_TRUE(StartAndConnect());
        SaveLevel(1);
        const std::string player = m_login->GetPlayFabID();
        m_backend->SetGlobalBalance(player, OverlayBankIdentifiers::k_currencyAP, 100);
        ASSERT_TRUE(StartAndConnect());
        // No upload may be waiting or under way, or it could get through before the refusals are
        // set and carry the new credits to the server.
        ASSERT_TRUE(StepUntil([&] {
            return m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP) == 100 && m_progress->IsLoaded() && m_userBank->IsRecordRead() &&
                   !m_data->UserContainer().IsUploadPending() && !m_data->UserUploader().IsBusy();
        }));
        // The credits are granted and saved on the device; no upload carries them before its storage goes.
        m_backend->InjectError(Platform::BackendCallName::k_initiateFileUpload, {Platform::BackendErrorCode::k_serviceUnavailable, "down"}, 1000);
        m_globalBank->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, 100, 250, {});
        // Waiting for the id on disk makes sure that the device had fully recorded the grant, so
        // what is wiped below is a finished conversion and not a half-done one.
        ASSERT_TRUE(StepUntil([&] {
            const std::vector<std::string> applied = m_userBank->AppliedCalls();
            return Credits() == k_startCredits + 250 && applied.size() == 1 && m_userBank->IsAppliedCallOnDisk(applied[0]);
        }));
        Kill();
        // The app's data is cleared; the platform's identifier of the device stays.
        // (The next start's back-end client has no refusals left to give.)
        for (const char* stored : {"persistent", "cache", "device.sqlite"})
            std::filesystem::remove_all(Platform::Application::DataFolder() + "/" + stored);

        ASSERT_TRUE(StartAndConnect());
        EXPECT_EQ(m_login->GetPlayFabID(), player);
        ASSERT_TRUE(StepUntil([&] { return m_progress->IsLoaded() && m_userBank->IsRecordRead(); }));
        // The local files are gone, so this level comes from the server's copy.
        EXPECT_EQ(Level(), 1);
        // The server's file still had 250 credits, as the uploads after the conversion were
        // refused. The other 250 can only come from what the back-end kept about the conversion.
        EXPECT_EQ(Credits(), k_startCredits + 250);
        // The device's own copy settles the grant, which is never given twice.
        m_progress->m_level = 2;
        m_progress->RequestSave();
        // Waits for the upload, so that the next start meets a server file written after the grant
        // was restored.
        ASSERT_TRUE(StepUntil([&] { return ServerUserFile()["Progression"]["Level"] == JsonValue(int64_t{2}); }, 60.0));
        ASSERT_TRUE(StartAndConnect());
        ASSERT_TRUE(StepUntil([&] { return m_userBank->IsRecordRead(); }));
        Step(120);
        EXPECT_EQ(Credits(), k_startCredits + 250);
        EXPECT_EQ(ServerUserFile()["LocalBank"]["C"][0], JsonValue(int64_t{k_startCredits + 250}));
        EXPECT_EQ(m_backend->GlobalBalance(player, OverlayBankIdentifiers::k_currencyAP), 0);
    }

    // A scenario runs only if it has a row here; declaring the method is not enough.
    const Scenario k_scenarios[] = {
        {"FirstStartOnline", &ConnectionFlowTest::FirstStartOnline},
        {"FirstStartOffline", &ConnectionFlowTest::FirstStartOffline},
        {"LaterStartOffline", &ConnectionFlowTest::LaterStartOffline},
        {"LoginTimeOutWithALateAnswerOfTheReplacedLogin", &ConnectionFlowTest::LoginTimeOutWithALateAnswerOfTheReplacedLogin},
        {"WrongGameID", &ConnectionFlowTest::WrongGameID},
        {"UpdateSuggestedAndForced", &ConnectionFlowTest::UpdateSuggestedAndForced},
        {"AccountClash", &ConnectionFlowTest::AccountClash},
        {"ForceServerFileRefetchesTheUserFile", &ConnectionFlowTest::ForceServerFileRefetchesTheUserFile},
        {"AFailedDownloadNeverReplacesTheServerFile", &ConnectionFlowTest::AFailedDownloadNeverReplacesTheServerFile},
        {"AKilledProcessResumesItsUploadAndItsCalls", &ConnectionFlowTest::AKilledProcessResumesItsUploadAndItsCalls},
        {"AReplayedConversionGrantsItsCreditsOnce", &ConnectionFlowTest::AReplayedConversionGrantsItsCreditsOnce},
        {"AKillAtTheMomentTheBackEndAnswersLosesNothingItSaw", &ConnectionFlowTest::AKillAtTheMomentTheBackEndAnswersLosesNothingItSaw},
        {"AWipedDeviceGetsAConversionsCreditsBackFromTheBackEnd", &ConnectionFlowTest::AWipedDeviceGetsAConversionsCreditsBackFromTheBackEnd},
    };

    // Names each test after its row, for example Flow/ConnectionFlowScenario.Runs/WrongGameID,
    // instead of gtest's default running number, so one scenario can be picked by a filter.
    INSTANTIATE_TEST_SUITE_P(Flow, ConnectionFlowScenario, ::testing::ValuesIn(k_scenarios),
                             [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });
}

namespace Testing
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;
    using State = ConnectionService::State;

    TEST_F(ConnectionFlowFixture, AFailingManifestReadIsTriedAgainAfterAGrowingWait)
    {
        // An ordinary run first, so that the terms are accepted and the failing run differs only
        // in its manifest reads.
        ASSERT_TRUE(StartAndConnect());
        StartFlowDevice();
        m_backend->InjectError("GetTitleData", {Platform::BackendErrorCode::k_serviceUnavailable, "unavailable"}, 1000);
        StartFlow();
        const double start = Platform::Time::RealtimeSinceStartup();
        std::vector<double> waits;
        // Each attempt enters DownloadingManifests again, so the number of such entries in the log
        // is the number of reads.
        auto reads = [&] {
            const std::vector<State> states = States();
            return std::count(states.begin(), states.end(), State::DownloadingManifests);
        };
        // The limit of 30 is not on the clock that is measured below, which has to advance by at
        // least 61 s; the steps of 0.25 s carry that clock forward.
        ASSERT_TRUE(StepUntil(
            [&] {
                const double wait = m_connection->ManifestRetryDelay();
                // Notes a delay only when it differs from the last one, as the same value is seen
                // over many steps.
                if (wait > 0 && (waits.empty() || waits.back() != wait)) waits.push_back(wait);
                // Seven reads have six waits between them. The wait doubles from 1 to 16, and the
                // next one would be 32 but is held at 30, so the seventh read comes after the
                // first wait at the maximum.
                return reads() == 7 && wait == ConnectionService::k_manifestRetryDelayMax;
            },
            30.0, 0.25f));
        EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 30}));
        EXPECT_GE(Platform::Time::RealtimeSinceStartup() - start, 1 + 2 + 4 + 8 + 16 + 30) << "each read waited for its turn";

        // A second start of the flow is ignored.
        m_connection->Initialise(GameSettings::Instance()->m_gameID);
        EXPECT_EQ(m_connection->GetState(), State::DownloadingManifests);
        // The ignored call has started no login, and the retries of the manifest have not logged
        // in again either.
        EXPECT_EQ(m_connection->LoginsStarted(), 1);

        // The wait in progress is not cut short: the next read still comes when its delay, by now
        // 30 s, has passed.
        m_backend->ClearInjectedErrors();
        ASSERT_TRUE(StepUntilDone(60.0));
        EXPECT_EQ(m_connection->ManifestRetryDelay(), 0) << "a read that succeeds starts the waits afresh";

        // A restart outside Done and LoadingData clears the flags and leaves the state.
        StartFlowDevice();
        m_backend->InjectError("GetTitleData", {Platform::BackendErrorCode::k_serviceUnavailable, "unavailable"}, 1000);
        StartFlow();
        // A delay above zero shows that a read has failed and the flow is waiting, which is the
        // moment at which the restart is tried.
        ASSERT_TRUE(StepUntil([&] { return m_connection->ManifestRetryDelay() > 0; }));
        m_connection->Restart();
        EXPECT_EQ(m_connection->GetState(), State::DownloadingManifests);
        EXPECT_FALSE(m_connection->IsLoggedIn());
        EXPECT_FALSE(m_connection->IsConnected());
        EXPECT_FALSE(m_connection->IsDone());
    }

    TEST_F(ConnectionFlowFixture, RequestConnectAsksOfflineAndGoesOnOfflineOrTriesAgain)
    {
        // Leaves a known player on the device, without which the offline run below would stop at
        // the first-launch popup.
        ASSERT_TRUE(StartAndConnect());
        StartFlowDevice();
        m_backend->SetOffline(true);
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_FALSE(m_connection->IsOnline());
        int established = 0;
        // Added after the start has reached Done, so that only the connections asked for below are
        // counted.
        m_connection->OnConnectionEstablished.Add([&] { ++established; });

        struct Case
        {
            const char* button;
            bool online;
        };
        // Going on offline has to come first: it leaves the device offline, so the second request
        // asks again. After a successful retry there would be nothing to ask.
        for (const Case c : {Case{"CancelButton", false}, Case{"ConfirmButton", true}})
        {
            SCOPED_TRACE(c.button);
            bool called = false;
            m_connection->RequestConnect([&] { called = true; });
            // The request clears the connected state at once, before the player has answered, and
            // the callback waits until the flow is done again.
            EXPECT_FALSE(m_connection->IsConnected());
            auto* question = dynamic_cast<PopupYesNoView*>(WaitForPopup());
            ASSERT_NE(question, nullptr);
            ExpectText(question->HeaderLabel(), "OfflineHeader");
            ExpectText(question->BodyLabel(), "OfflineBodyRetry");
            ExpectText(question->CancelButtonLabel(), "OfflineCancel");
            ExpectText(question->ConfirmButtonLabel(), "Retry");
            EXPECT_FALSE(called);
            // As the tap itself starts the login, the back-end has to be reachable before it.
            if (c.online) m_backend->SetOffline(false);
            const int before = established;
            Tap(question, c.button);
            ASSERT_TRUE(StepUntilDone());
            EXPECT_TRUE(called);
            EXPECT_EQ(established, before + 1);
            EXPECT_EQ(m_connection->IsOnline(), c.online);
            // Both cases run on one device, so the count goes on: 1 from the start, unchanged by
            // the cancel, and 2 after the retry.
            EXPECT_EQ(m_connection->LoginsStarted(), c.online ? 2 : 1) << "only a retry logs in again";
        }
    }
}

namespace Testing
{
    TEST_F(ConnectionFlowFixture, KeepingTheAccountAfterALoginFromTheProfileLinksThePlatformToIt)
    {
        using namespace DazudodarUvevoro;
        ASSERT_TRUE(StartAndConnect());
        const std::string known = m_login->GetPlayFabID();
        ASSERT_FALSE(MakePlatformPlayer("platform-profile").empty());
        // The profile page connects the platform sign-in and logs in with it.
        SignIn().SignInAs("platform-profile");
        std::optional<LoginAccountResult> login;
        // Called on the login service directly, outside the connection flow, so the clash comes
        // back as a result and no popup opens until it is handed to OnAccountClash below.
        m_login->Login([&](LoginAccountResult result) { login = result; });
        ASSERT_TRUE(StepUntil([&] { return login.has_value(); }));
        ASSERT_EQ(*login, LoginAccountResult::DifferentAccount);

        std::optional<bool> linked;
        // The optional stays empty until the player has chosen and the link has been tried, so
        // "not answered yet" and "failed" stay apart.
        m_connection->OnAccountClash([&](bool success) { linked = success; });
        auto* clash = dynamic_cast<PopupAccountClashView*>(WaitForPopup());
        ASSERT_NE(clash, nullptr);
        Tap(clash, "CancelButton");
        ASSERT_TRUE(StepUntil([&] { return linked.has_value(); }));
        EXPECT_TRUE(*linked);
        EXPECT_TRUE(m_login->IsConnected());
        EXPECT_EQ(m_login->GetPlayFabID(), known);
        // The platform account belonged to the other player until now; keeping the account moved
        // it to this one without a restart or a new start of the flow.
        EXPECT_EQ(m_backend->PlayerIdOf(Platform::BackendCredential::PlatformAccount, "platform-profile"), known);
        EXPECT_FALSE(m_connection->IsPopupLoginError());
        EXPECT_FALSE(m_login->IsSocialLoginHeld());
    }
}
