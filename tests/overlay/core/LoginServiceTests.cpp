/*
 * Runs the login service against a local back-end and checks which account a device ends up with.
 * A typical test prepares what the device has stored, starts the device, scripts the platform
 * sign-in, logs in, then compares the result with the service's ids, the stored keys, the
 * back-end's call counts and the log. Stored keys and the back-end database outlive StartDevice,
 * while the services and the back-end client are built anew, so a second StartDevice acts as a
 * restart of the same device. Order matters: keys meant to be read at start are written before
 * StartDevice, and sign-in and game id are changed after it.
 */
#include "overlay/core/OnlineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace DazudodarUvevoro;
using Platform::BackendCredential;
using Platform::DeviceStore;

namespace
{
    class LoginServiceTest : public Testing::OnlineFixture
    {
    protected:
        // Credentials tried, in order, as the back-end counts its logins.
        int CustomLogins() const { return m_backend->CallCount("LoginWithCustomID"); }
        int PlatformLogins() const { return m_backend->CallCount("LoginWithPlatformAccount"); }

        // An account made by another device of the player (custom id), linked
        // to the platform account.
        std::string MakeLinkedAccount(const std::string& customId, const std::string& platformAccount)
        {
            // This client stands for the other device. A later StartDevice installs a new client
            // in its place, but the account stays because both open the same database file.
            Platform::LocalBackend& other = InstallBackend();
            Platform::BackendLoginRequest request;
            request.id = customId;
            request.titleId = k_gameID;
            request.createAccount = true;
            auto login = other.Login(request);
            EXPECT_TRUE(StepUntil([&] { return login->IsDone(); }));
            // The link is made in the session of the login above, so that login has to be finished
            // first.
            auto link = other.Link(BackendCredential::PlatformAccount, other.IssueServerAuthCode(platformAccount), false);
            EXPECT_TRUE(StepUntil([&] { return link->IsDone(); }));
            EXPECT_FALSE(link->IsError()) << link->Error().message;
            // The player id is returned, not the title account id, so callers can compare it with
            // GetPlayFabID and GetOtherPlayFabID.
            return login->Result().playerId;
        }
    };

    TEST_F(LoginServiceTest, CredentialPassesForEachSituation)
    {
        // The first three flags describe the situation before the login under test; the remaining
        // fields are what that login must give. The counts cover that login alone, not the one
        // that prepares a known device.
        struct Case
        {
            const char* name;
            bool noSocial;
            bool signedIn;
            bool accountExists;
            LoginAccountResult result;
            LoginType type;
            int customLogins;
            int platformLogins;
        };
        // Counts add up over both passes. For a new player signed in to the platform, the first
        // pass tries the platform and two custom ids, and the second creates the account by
        // platform at its first try: 2 custom and 2 platform logins. With noSocial the platform
        // count stays 0 even though the player is signed in.
        const Case cases[] = {
            // Social refused, DeviceID and AdvertiserID find nothing, then the
            // second pass creates the account with the advertising identifier.
            {"new device, no platform", false, false, false, LoginAccountResult::NewAccount, LoginType::AdvertiserID, 3, 0},
            {"known device", false, false, true, LoginAccountResult::ExistingAccount, LoginType::DeviceID, 1, 0},
            {"unlinked platform sign-in", true, true, false, LoginAccountResult::NewAccount, LoginType::AdvertiserID, 3, 0},
            // The platform account knows nothing in the first pass, then creates one.
            {"platform sign-in, new player", false, true, false, LoginAccountResult::NewAccount, LoginType::Social, 2, 2},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case gets a data folder of its own, so stored ids and the no-social key of one
            // case can't reach the next. The back-end database is still shared by all cases.
            UseDevice(c.name);
            if (c.accountExists)
            {
                // This run only creates the account. The StartDevice further down brings a new
                // back-end client whose counts start at zero, which is why a known device expects
                // 1 custom login and not 4.
                StartDevice();
                ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
            }
            if (c.noSocial) DeviceStore::SetInt(LoginService::k_keyNoSocial, 1);
            StartDevice();
            // The case name is part of the platform account because the cases share one database,
            // and a common account could be found by a later case.
            if (c.signedIn) SignIn().SignInAs("platform-" + std::string(c.name));
            EXPECT_EQ(Login(), c.result);
            EXPECT_EQ(m_login->GetLoginType(), c.type);
            EXPECT_EQ(DeviceStore::GetInt(LoginService::k_keyLoginType), static_cast<int>(c.type));
            EXPECT_EQ(CustomLogins(), c.customLogins);
            EXPECT_EQ(PlatformLogins(), c.platformLogins);
            EXPECT_TRUE(m_login->IsConnected());
            // The qualified call asks the base class's own check, which can differ from the
            // service's: an offline start on stored ids passes this one and fails the other.
            EXPECT_TRUE(m_login->ConnectedService::IsConnected());
            EXPECT_EQ(DeviceStore::GetString(LoginService::k_keyUserID), m_login->GetPlayFabID());
            EXPECT_EQ(DeviceStore::GetString(LoginService::k_keyTitleAccountID), m_login->GetTitleAccountID());
            EXPECT_FALSE(m_login->GetTitleAccountID().empty());
        }
    }

    TEST_F(LoginServiceTest, AStartReadsTheStoredIdsAndAStoredDeprecatedTypeAsNotSet)
    {
        // Written before StartDevice because the service takes its ids from the store when it
        // starts. No login happens in this test, so the ids need not exist in the back-end.
        DeviceStore::SetString(LoginService::k_keyUserID, "P1");
        DeviceStore::SetString(LoginService::k_keyTitleAccountID, "T1");
        DeviceStore::SetInt(LoginService::k_keyLoginType, static_cast<int>(LoginType::Deprecated));
        StartDevice();
        EXPECT_EQ(m_login->GetPlayFabID(), "P1");
        EXPECT_EQ(m_login->GetTitleAccountID(), "T1");
        EXPECT_EQ(m_login->GetLoginType(), LoginType::NotSet);
        // The two ids go to different containers: the global one is keyed by the player id, the
        // user one by the title account id.
        EXPECT_EQ(m_data->GlobalContainer().m_playerID, std::optional<std::string>("P1"));
        EXPECT_EQ(m_data->UserContainer().m_playerID, std::optional<std::string>("T1"));

        m_login->SetLoggedOffline();
        EXPECT_TRUE(m_login->ConnectedService::IsConnected());
        EXPECT_FALSE(m_login->IsConnected()) << "offline on stored ids is no login";

        m_login->ResetPlayFabID();
        // Only the player id is put back after the reset; the title account id stays missing, so
        // going offline again must not count as connected.
        DeviceStore::SetString(LoginService::k_keyUserID, "P1");
        m_login->SetLoggedOffline();
        EXPECT_FALSE(m_login->ConnectedService::IsConnected()) << "one id alone is not enough";
    }

    TEST_F(LoginServiceTest, PlatformSignInLeadingToAnotherAccountIsAClash)
    {
        // The clash needs two accounts: this one owns platform-1, and the device then makes its
        // own before it ever signs in to the platform.
        const std::string other = MakeLinkedAccount("another-device", "platform-1");
        StartDevice();
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        const std::string mine = m_login->GetPlayFabID();
        const std::string myTitle = m_login->GetTitleAccountID();

        StartDevice();
        SignIn().SignInAs("platform-1");
        // Cleared so that the message checked below can only come from this login.
        m_log.Clear();
        EXPECT_EQ(Login(), LoginAccountResult::DifferentAccount);
        EXPECT_EQ(m_login->GetOtherPlayFabID(), other);
        // The device keeps its own ids in memory and in the store; the platform's account is
        // reported only as the other one, and the service stays unconnected.
        EXPECT_EQ(m_login->GetPlayFabID(), mine);
        EXPECT_EQ(m_login->GetTitleAccountID(), myTitle);
        EXPECT_FALSE(m_login->ConnectedService::IsConnected());
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "DifferentAccount from Social; PlayFabId = " + mine + "; OtherPlayFabID = " + other));
        EXPECT_EQ(DeviceStore::GetString(LoginService::k_keyUserID), mine);
    }

    TEST_F(LoginServiceTest, ARefusedLinkKeepsTheAccountThePlatformSignInLeadsToAsTheOther)
    {
        StartDevice();
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        const std::string mine = m_login->GetPlayFabID();
        m_log.Clear();
        // The handler is called directly, so the claimed id can be made up and no back-end link is
        // needed.
        m_login->OnSocialLinkClaimed("P-OTHER");
        EXPECT_EQ(m_login->GetOtherPlayFabID(), "P-OTHER");
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "DifferentAccount from Social; PlayFabId = " + mine + "; OtherPlayFabID = P-OTHER"));
        // No owner named, or this very account: the clash's other account stays.
        for (const std::string& none : {std::string(), mine})
        {
            m_login->OnSocialLinkClaimed(none);
            EXPECT_EQ(m_login->GetOtherPlayFabID(), "P-OTHER") << none;
        }
        EXPECT_EQ(m_login->GetPlayFabID(), mine) << "the device's account stays";
        EXPECT_TRUE(m_login->IsConnected());
    }

    TEST_F(LoginServiceTest, ALoginByDeviceWhileSignedInLinksThePlatformSilently)
    {
        StartDevice();
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        StartDevice();
        // With the sign-in refused, the login can't go by platform and falls back to the device's
        // own credential, leaving the platform account unlinked.
        SignIn().SetRefused();
        ASSERT_EQ(Login(), LoginAccountResult::ExistingAccount);
        // Signed in to the platform after the login's own attempt: the next login links it.
        SignIn().SignInAs("platform-2");
        SignIn().Authenticate(false);
        Step();
        DeviceStore::SetInt(LoginService::k_keyNoSocial, 1);
        ASSERT_EQ(Login(), LoginAccountResult::ExistingAccount) << "NoSocial: the platform is not tried, nor linked";
        // The link would follow the login's report, so a few frames are given for it to show up
        // before its absence is checked.
        Step(5);
        EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::PlatformAccount, "platform-2"), "");

        DeviceStore::DeleteKey(LoginService::k_keyNoSocial);
        // Refused again so that this login too goes by the device; otherwise the platform would be
        // a login credential and the silent link would not be what is tested.
        SignIn().SetRefused();
        ASSERT_EQ(Login(), LoginAccountResult::ExistingAccount);
        // Login() returns before the link is done. The login type turning to Social marks its
        // completion.
        ASSERT_TRUE(StepUntil([&] { return m_login->GetLoginType() == LoginType::Social; }));
        EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::PlatformAccount, "platform-2"), m_login->GetPlayFabID());
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "Automatically linked account"));
    }

    TEST_F(LoginServiceTest, ANewAccountByAnotherCredentialDropsTheDevicePolicyMark)
    {
        StartDevice();
        // The back-end knows no such player, so the login creates an account whose id differs from
        // the stored one. That change of player must remove the policy mark and log a warning that
        // names both ids.
        DeviceStore::SetString(LoginService::k_keyUserID, "OLDPLAYER");
        DeviceStore::SetString(LoginService::k_keyTitleAccountID, "OLDTITLE");
        DeviceStore::SetInt(LoginService::k_keyPolicySet, 1);
        StartDevice();
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        EXPECT_NE(m_login->GetPlayFabID(), "OLDPLAYER");
        EXPECT_FALSE(DeviceStore::HasKey(LoginService::k_keyPolicySet));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "OLDPLAYER"));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, m_login->GetPlayFabID()));
    }

    // The platform's identifier of the device is its login: damaged, it must
    // neither make a second account nor keep the game offline for good.
    TEST_F(LoginServiceTest, ADamagedDeviceIdentifierStillLogsInAsTheDevicesPlayer)
    {
        const struct
        {
            const char* name;
            // Receives the path of the device-id file and leaves it shortened, empty, missing or
            // filled with 300 unreadable bytes.
            std::function<void(const std::string& file)> damage;
        } cases[] = {
            {"cut", [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "0123ab\n"; }},
            {"emptied", [](const std::string& file) { std::ofstream(file, std::ios::trunc); }},
            {"deleted", [](const std::string& file) { std::filesystem::remove(file); }},
            {"garbage", [](const std::string& file) { std::ofstream(file, std::ios::trunc | std::ios::binary) << std::string(300, '\x01'); }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            UseDevice(c.name);
            StartDevice();
            ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
            const std::string player = m_login->GetPlayFabID();
            // Taken before the damage, to prove later that the identifier really changed and that
            // the old one was not written to the log.
            const std::string identifier = Platform::Application::DeviceUniqueIdentifier();

            c.damage(Platform::Application::DataFolder() + "/device-id");
            // The next run reads the file again.
            Platform::Application::SetDataFolder(Platform::Application::DataFolder());
            StartDevice();
            EXPECT_EQ(Login(), LoginAccountResult::ExistingAccount);
            EXPECT_EQ(m_login->GetPlayFabID(), player);
            // The identifier now in use belongs to no player although the login succeeded, so the
            // account was reached without it and nothing was created under it.
            EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::CustomId, Platform::Application::DeviceUniqueIdentifier()), "") << "no second account";
            EXPECT_NE(Platform::Application::DeviceUniqueIdentifier(), identifier);
            EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "is not the one its player " + player + " last logged in with"));
            EXPECT_FALSE(m_log.Contains(identifier)) << "the identifier is a credential";
        }
    }

    TEST_F(LoginServiceTest, EachLoginReportsOnceToItsOwnCallbackAlsoWhenAnotherReplacedIt)
    {
        StartDevice();
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        StartDevice();
        std::vector<std::string> reports;
        // The first attempt hangs past the flow's 15 s; the second answers at once.
        m_backend->SetLatency("LoginWithCustomID", 20.0);
        m_login->Login([&](LoginAccountResult r) { reports.push_back("first " + std::to_string(static_cast<int>(r))); });
        // 900 frames of 1/60 s make 15 s, short of the 20 s the back-end needs, so the first login
        // is still open when the second begins.
        Step(15 * 60, 1.0f / 60.0f);
        EXPECT_TRUE(reports.empty());
        m_backend->SetLatency("LoginWithCustomID", 0.0);
        m_login->Login([&](LoginAccountResult r) { reports.push_back("second " + std::to_string(static_cast<int>(r))); });
        ASSERT_TRUE(StepUntil([&] { return reports.size() == 2; }, 30.0));
        // The order shows that the second login neither swallows the first one's callback nor
        // reports through it: each label appears once, the quick one first.
        EXPECT_EQ(reports, (std::vector<std::string>{"second 1", "first 1"}));
        // Sixty more frames give a late duplicate report the chance to appear.
        Step(60);
        EXPECT_EQ(reports.size(), 2u);

        m_backend->SetOffline(true);
        std::optional<LoginAccountResult> offline;
        m_login->Login([&](LoginAccountResult r) { offline = r; });
        ASSERT_TRUE(StepUntil([&] { return offline.has_value(); }));
        EXPECT_EQ(*offline, LoginAccountResult::NoConnection);
        EXPECT_EQ(m_login->GetPlayfabState(), PlayfabState::Connecting) << "a failed login leaves the state connecting";
    }

    TEST_F(LoginServiceTest, WithoutAGameIdTheLoginFailsAtOnce)
    {
        StartDevice();
        m_login->SetGameID("");
        std::optional<LoginAccountResult> result;
        m_login->Login([&](LoginAccountResult r) { result = r; });
        // Checked without a single step: the callback has to run inside Login itself, before any
        // request could be answered.
        EXPECT_EQ(result, LoginAccountResult::WrongGameID);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "The Game ID needs to be specified before attempting to login."));

        // A non-empty id passes the service's own check and reaches the back-end, which was opened
        // for k_gameID, so the failure comes back as NoConnection and not as WrongGameID.
        m_login->SetGameID("NotThisGame");
        EXPECT_EQ(Login(), LoginAccountResult::NoConnection) << "the back-end refuses the title id";
    }
}
