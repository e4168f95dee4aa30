#include "BackendFixture.h"

#include "platform/backend/LocalBackend.h"
#include "platform/core/Application.h"
#include "platform/social/PlatformSignIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Platform;

namespace
{
    // Helpers shared by the tests below; the back end itself is made in each test, so no login
    // carries over through these.
    class BackendAccountTest : public Testing::BackendFixture
    {
    protected:
        // Fills in the usual title. The profile and account info flags keep their defaults, which
        // ask for both, so a test that wants neither must turn them off.
        BackendLoginRequest Request(BackendCredential credential, const std::string& id, bool create)
        {
            BackendLoginRequest request;
            request.credential = credential;
            request.id = id;
            request.titleId = k_titleId;
            request.createAccount = create;
            return request;
        }

        // The code the stand-in's next request hands out.
        std::string FreshCode(PlatformSignIn& signIn)
        {
            // False asks for a code without a new prompt, which needs an earlier successful
            // sign-in. As a code serves one request, each login or link that should get past the
            // code check calls this again.
            auto code = Await(signIn.RequestServerAuthCode(false));
            EXPECT_FALSE(code->IsError()) << code->Error().message;
            return code->Result();
        }

        bool IsPlayerId(const std::string& id)
        {
            // Sixteen upper-case hexadecimal digits; a lower-case letter fails as well.
            return id.size() == 16 && id.find_first_not_of("0123456789ABCDEF") == std::string::npos;
        }
    };
}

TEST_F(BackendAccountTest, LoginsFindOrCreateTheAccountAndAnswerWhatTheyAsk)
{
    auto backend = MakeBackend();
    // Creation is off, so an unknown id is an error and must leave no session behind. The friends
    // request then confirms that calls needing a login are refused.
    EXPECT_EQ(ErrorOf(backend->Login(Request(BackendCredential::CustomId, "device-1", false))), BackendErrorCode::k_accountNotFound);
    EXPECT_FALSE(backend->IsLoggedIn());
    EXPECT_EQ(ErrorOf(backend->GetFriendsList()), BackendErrorCode::k_notAuthenticated);

    auto created = Await(backend->Login(Request(BackendCredential::CustomId, "device-1", true)));
    ASSERT_FALSE(created->IsError()) << created->Error().message;
    // This reference points into the result owned by the created operation, which must stay alive
    // because later logins are compared with it.
    const BackendLoginResult& first = created->Result();
    EXPECT_TRUE(IsPlayerId(first.playerId)) << first.playerId;
    EXPECT_TRUE(IsPlayerId(first.entity.id)) << first.entity.id;
    // A player has two ids: one that holds across games, and an entity id for the account within
    // one game.
    EXPECT_NE(first.playerId, first.entity.id);
    EXPECT_EQ(first.entity.type, BackendEntityType::k_titlePlayerAccount);
    EXPECT_TRUE(first.newlyCreated);
    // The minimum date stands for no earlier login. The second login below must report a later
    // one.
    EXPECT_EQ(first.lastLoginTime, DateTime::MinValue());
    ASSERT_TRUE(first.profile && first.accountInfo);
    EXPECT_EQ(first.profile->playerId, first.playerId);
    EXPECT_EQ(first.profile->displayName, "");
    EXPECT_EQ(first.profile->avatarUrl, "");
    EXPECT_EQ(first.accountInfo->customId, "device-1");
    EXPECT_EQ(first.accountInfo->platformAccountId, "");
    EXPECT_TRUE(backend->IsLoggedIn());

    // The same credential again finds the account, also without creation.
    BackendLoginRequest again = Request(BackendCredential::CustomId, "device-1", false);
    // With both parts turned off, the reply must leave them empty, as checked after the login.
    again.withProfile = again.withAccountInfo = false;
    auto second = Await(backend->Login(again));
    ASSERT_FALSE(second->IsError());
    EXPECT_EQ(second->Result().playerId, first.playerId);
    EXPECT_EQ(second->Result().entity, first.entity);
    EXPECT_FALSE(second->Result().newlyCreated);
    EXPECT_GT(second->Result().lastLoginTime, DateTime::MinValue());
    EXPECT_FALSE(second->Result().profile || second->Result().accountInfo);

    // Another game of the same player: one player, a new account in that game.
    BackendLoginRequest otherGame = Request(BackendCredential::CustomId, "device-1", false);
    // Creation stays off here, yet the login succeeds and reports a new account: the flag guards
    // the making of a player, not the first visit of a known player to another game.
    otherGame.titleId = "OtherGame";
    auto other = Await(backend->Login(otherGame));
    EXPECT_EQ(other->Result().playerId, first.playerId);
    EXPECT_NE(other->Result().entity.id, first.entity.id);
    EXPECT_TRUE(other->Result().newlyCreated);

    // The device kinds are credentials of their own.
    EXPECT_EQ(ErrorOf(backend->Login(Request(BackendCredential::AndroidDeviceId, "device-1", false))), BackendErrorCode::k_accountNotFound);

    // Creation is on in both requests, so neither refusal can come from a missing account. An
    // empty title and an empty id are each rejected as bad parameters.
    BackendLoginRequest noTitle = Request(BackendCredential::CustomId, "device-1", true);
    noTitle.titleId = "";
    EXPECT_EQ(ErrorOf(backend->Login(noTitle)), BackendErrorCode::k_invalidParams);
    EXPECT_EQ(ErrorOf(backend->Login(Request(BackendCredential::CustomId, "", true))), BackendErrorCode::k_invalidParams);

    // A failed login keeps the session; Logout drops it.
    EXPECT_TRUE(backend->IsLoggedIn());
    backend->Logout();
    EXPECT_FALSE(backend->IsLoggedIn());
    EXPECT_EQ(ErrorOf(backend->UpdateTitleDisplayName("Ann")), BackendErrorCode::k_notAuthenticated);
}

TEST_F(BackendAccountTest, ABackEndOfOneGameRefusesOtherTitleIds)
{
    LocalBackend::Options options;
    options.folder = DataFolder() + "/LocalBackend";
    options.titleDataResource = options.publisherDataResource = "";
    options.startEndpoint = false;
    // Setting a title in the options ties the back end to that game. The back end of the test
    // above, by contrast, accepts a second title.
    options.titleId = k_titleId;
    LocalBackend backend(options);
    ASSERT_TRUE(backend.Open());
    BackendLoginRequest request = Request(BackendCredential::CustomId, "device-1", true);
    request.titleId = "WrongGame";
    EXPECT_EQ(ErrorOf(backend.Login(request)), BackendErrorCode::k_invalidTitleId);
    // The same request passes once the title matches, so the title alone caused the refusal.
    request.titleId = k_titleId;
    EXPECT_EQ(ErrorOf(backend.Login(request)), 0);
}

TEST_F(BackendAccountTest, LinksAnswerTheClashCodesAndAForcedLinkMovesTheCredential)
{
    auto backend = MakeBackend();
    Player a = LogIn(*backend, "device-a");
    // Links go to the logged-in player, here A. From now on the phone credential leads to A.
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::AndroidDeviceId, "phone", false)), 0);
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::AndroidDeviceId, "phone", false)), 0) << "linking again what is linked here succeeds";
    // An account holds one credential of each kind. Forcing does not replace the account's own
    // link, so the second phone id is refused both times.
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::AndroidDeviceId, "phone-2", false)), BackendErrorCode::k_accountAlreadyLinked);
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::AndroidDeviceId, "phone-2", true)), BackendErrorCode::k_accountAlreadyLinked);

    // Logging in as B on the same back end switches the session, so the links below are attempted
    // for B.
    Player b = LogIn(*backend, "device-b");
    auto claimed = Await(backend->Link(BackendCredential::AndroidDeviceId, "phone", false));
    EXPECT_EQ(claimed->Error().code, BackendErrorCode::k_linkedAccountAlreadyClaimed);
    EXPECT_EQ(claimed->Error().playerId, a.id) << "the clash names the account it leads to";
    // The refused link must have changed nothing, so the phone still leads to A.
    EXPECT_EQ(backend->PlayerIdOf(BackendCredential::AndroidDeviceId, "phone"), a.id);
    // Forcing settles a clash with another account: the phone moves from A to B, and a login with
    // it now reaches B.
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::AndroidDeviceId, "phone", true)), 0);
    EXPECT_EQ(backend->PlayerIdOf(BackendCredential::AndroidDeviceId, "phone"), b.id);
    auto byPhone = Await(backend->Login(Request(BackendCredential::AndroidDeviceId, "phone", false)));
    EXPECT_EQ(byPhone->Result().playerId, b.id);

    // The credential left A, so A has nothing of that kind to unlink; its own device id goes.
    LogIn(*backend, "device-a");
    EXPECT_EQ(ErrorOf(backend->Unlink(BackendCredential::AndroidDeviceId)), BackendErrorCode::k_accountNotLinked);
    // The custom id was what A logged in with. Once it is unlinked, a login with it and without
    // creation finds no account, although the session that unlinked it was A's own.
    EXPECT_EQ(ErrorOf(backend->Unlink(BackendCredential::CustomId)), 0);
    EXPECT_EQ(ErrorOf(backend->Login(Request(BackendCredential::CustomId, "device-a", false))), BackendErrorCode::k_accountNotFound);
}

TEST_F(BackendAccountTest, SignInCodesLogInAndLinkThePlatformAccountOnce)
{
    auto backend = MakeBackend();
    PlatformSignIn signIn;
    // The codes must come from the back end that will redeem them, so the two are joined before
    // the first sign-in.
    signIn.SetIssuer(backend.get());
    signIn.SignInAs("g-100", "Ann");

    auto status = Await(signIn.Authenticate(false));
    ASSERT_EQ(status->Result(), PlatformSignInStatus::Success);
    EXPECT_TRUE(signIn.IsAuthenticated());
    EXPECT_EQ(signIn.UserId(), "g-100");
    EXPECT_EQ(signIn.UserName(), "Ann");
    // Kept as a copy, since the same code is used twice below: once to log in and once to show
    // that it is spent.
    const std::string signInCode = signIn.ServerAuthCode();
    ASSERT_FALSE(signInCode.empty());

    auto created = Await(backend->Login(Request(BackendCredential::PlatformAccount, signInCode, true)));
    ASSERT_FALSE(created->IsError()) << created->Error().message;
    const std::string platformPlayer = created->Result().playerId;
    EXPECT_EQ(created->Result().accountInfo->platformAccountId, "g-100");
    // A code serves one request.
    EXPECT_EQ(ErrorOf(backend->Login(Request(BackendCredential::PlatformAccount, signInCode, true))), BackendErrorCode::k_invalidPlatformCode);
    // A code that was not issued gets the same error as a spent one, even with creation on, so no
    // account is made from it.
    EXPECT_EQ(ErrorOf(backend->Login(Request(BackendCredential::PlatformAccount, "made-up", true))), BackendErrorCode::k_invalidPlatformCode);
    // Creation is off, so success means that the new code led to the account made by the first
    // one.
    auto again = Await(backend->Login(Request(BackendCredential::PlatformAccount, FreshCode(signIn), false)));
    EXPECT_EQ(again->Result().playerId, platformPlayer);

    // A device account meets the platform account of another: the clash, then the forced link.
    Player device = LogIn(*backend, "device-1");
    // The login above made the device account current, while g-100 belongs to the other player.
    // The plain link reports the clash, and the forced one, with a code of its own, moves g-100
    // over.
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::PlatformAccount, FreshCode(signIn), false)), BackendErrorCode::k_linkedAccountAlreadyClaimed);
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::PlatformAccount, FreshCode(signIn), true)), 0);
    auto moved = Await(backend->Login(Request(BackendCredential::PlatformAccount, FreshCode(signIn), false)));
    EXPECT_EQ(moved->Result().playerId, device.id);

    // Another platform user on the device: the account has a platform link
    // already, so a forced link needs the unlink first.
    signIn.SignInAs("g-200");
    // Choosing another user ends the current sign-in, so the test must authenticate again before
    // it can ask for a code of g-200.
    EXPECT_FALSE(signIn.IsAuthenticated());
    ASSERT_EQ(Await(signIn.Authenticate(true))->Result(), PlatformSignInStatus::Success);
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::PlatformAccount, FreshCode(signIn), true)), BackendErrorCode::k_accountAlreadyLinked);
    EXPECT_EQ(ErrorOf(backend->Unlink(BackendCredential::PlatformAccount)), 0);
    EXPECT_EQ(ErrorOf(backend->Link(BackendCredential::PlatformAccount, FreshCode(signIn), true)), 0);
    EXPECT_EQ(backend->PlayerIdOf(BackendCredential::PlatformAccount, "g-200"), device.id);
    // The unlink took g-100 off the device account and nothing has claimed it since, so the lookup
    // answers with an empty id.
    EXPECT_EQ(backend->PlayerIdOf(BackendCredential::PlatformAccount, "g-100"), "");
}

TEST_F(BackendAccountTest, TheSignInStandInAnswersAsScripted)
{
    auto backend = MakeBackend();
    PlatformSignIn signIn;
    signIn.SetIssuer(backend.get());

    // No platform account on the device by default.
    auto refused = Await(signIn.Authenticate(true));
    EXPECT_EQ(refused->Result(), PlatformSignInStatus::Canceled);
    EXPECT_FALSE(signIn.IsAuthenticated());
    EXPECT_EQ(signIn.ServerAuthCode(), "");
    EXPECT_EQ(ErrorOf(signIn.RequestServerAuthCode(false)), BackendErrorCode::k_notAuthenticated);

    signIn.SignInAs("g-1");
    auto first = signIn.Authenticate(false);
    EXPECT_FALSE(first->IsDone()) << "a reply never comes in the frame of the request";
    ASSERT_EQ(Await(first)->Result(), PlatformSignInStatus::Success);

    // A sign-in that is refused later keeps the earlier one, but no fresh prompt succeeds.
    signIn.SetRefused();
    EXPECT_EQ(Await(signIn.Authenticate(true))->Result(), PlatformSignInStatus::Canceled);
    EXPECT_TRUE(signIn.IsAuthenticated());
    // True asks to authenticate again, which the refusal blocks. False uses the sign-in that is
    // still valid, so the next request succeeds.
    EXPECT_EQ(ErrorOf(signIn.RequestServerAuthCode(true)), BackendErrorCode::k_notAuthenticated);
    EXPECT_EQ(ErrorOf(signIn.RequestServerAuthCode(false)), 0);

    signIn.SetNoNetwork();
    // Without a network both calls fail with a connection error of their own kind, although the
    // user is still signed in.
    EXPECT_EQ(Await(signIn.Authenticate(false))->Result(), PlatformSignInStatus::NetworkError);
    EXPECT_EQ(ErrorOf(signIn.RequestServerAuthCode(false)), BackendErrorCode::k_connectionError);

    signIn.SignOut();
    EXPECT_FALSE(signIn.IsAuthenticated());
    EXPECT_EQ(signIn.UserId(), "");
    signIn.ShowLeaderboards();

    // Requests are recorded in call order whether they succeed or fail. Sign-in entries also carry
    // the outcome, while code requests show just how they were asked. Scripting calls such as
    // SetRefused leave no entry, so adding a request to this test means adding a line here.
    const std::vector<std::string> expected = {
        "Authenticate(prompt) -> Canceled", "RequestServerAuthCode(silent)", "Authenticate(silent) -> Success as g-1",
        "Authenticate(prompt) -> Canceled", "RequestServerAuthCode(reauthenticate)", "RequestServerAuthCode(silent)",
        "Authenticate(silent) -> NetworkError", "RequestServerAuthCode(silent)", "SignOut", "ShowLeaderboards"};
    EXPECT_EQ(signIn.Requests(), expected);
    // The same record is also written to a file in the data folder. The search includes the line
    // end, so the entry must stand there complete.
    std::ifstream file(DataFolder() + "/" + PlatformSignIn::k_recordFileName);
    std::stringstream recorded;
    recorded << file.rdbuf();
    EXPECT_NE(recorded.str().find("Authenticate(silent) -> Success as g-1\n"), std::string::npos);
}

TEST_F(BackendAccountTest, TheDefaultSignInIssuesCodesOfTheInstalledBackEnd)
{
    auto owned = MakeBackend();
    // Taken before Install receives ownership, because the moved-from owner can no longer be used
    // to reach the back end.
    LocalBackend* backend = owned.get();
    Backend::Install(std::move(owned));
    // No issuer is set on the shared instance, so the code can be redeemed below only if the
    // sign-in turns to the installed back end by itself.
    PlatformSignIn::Instance().SignInAs("g-7");
    ASSERT_EQ(Await(PlatformSignIn::Instance().Authenticate(false))->Result(), PlatformSignInStatus::Success);
    auto login = Await(backend->Login(Request(BackendCredential::PlatformAccount, PlatformSignIn::Instance().ServerAuthCode(), true)));
    EXPECT_FALSE(login->IsError()) << login->Error().message;
    EXPECT_EQ(backend->PlayerIdOf(BackendCredential::PlatformAccount, "g-7"), login->Result().playerId);
}

TEST_F(BackendAccountTest, ClientsSetTheirDisplayNameButOnlyClearTheAvatarAddress)
{
    auto backend = MakeBackend();
    Player player = LogIn(*backend, "device-1");
    // Names are sent with the player's own id appended, and the reply returns the full text. The
    // length limit checked below applies to the part before the id.
    auto named = Await(backend->UpdateTitleDisplayName("Ann" + player.id));
    EXPECT_EQ(named->Result(), "Ann" + player.id);
    EXPECT_EQ(ErrorOf(backend->UpdateTitleDisplayName("")), BackendErrorCode::k_invalidParams);
    EXPECT_EQ(ErrorOf(backend->UpdateTitleDisplayName("line\nbreak")), BackendErrorCode::k_invalidParams);
    EXPECT_EQ(ErrorOf(backend->UpdateTitleDisplayName(std::string(101, 'x'))), BackendErrorCode::k_invalidParams);
    // Other players see the name: at most 32 characters of valid UTF-8 before the appended player id.
    struct Case
    {
        std::string name;
        bool accepted;
    };
    std::string accents;
    // Each of these characters takes two bytes, so 32 of them are 64 bytes. Accepting them shows
    // that the limit counts characters, and one more x makes 33 and is refused.
    for (int i = 0; i < 32; ++i) accents += "\xC3\xA9";
    // The refused byte strings each break a different rule: 0xFF occurs nowhere in UTF-8, C0 AF is
    // an overlong form, ED A0 80 encodes a surrogate, and E2 82 stops before its third byte. C2 85
    // is well formed but is the control character U+0085.
    const Case cases[] = {
        {std::string(32, 'x'), true},
        {std::string(33, 'x'), false},
        {accents, true},
        {accents + "x", false},
        {"Zo\xC3\xAB", true},
        {"Ann\xFF", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xE2\x82", false},
        {"Ann\xC2\x85", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(backend->UpdateTitleDisplayName(c.name + player.id)), c.accepted ? 0 : BackendErrorCode::k_invalidParams) << c.name;
    // The accepted cases above each replaced the name, so it is set back here for the profile
    // checks after the login.
    ASSERT_EQ(Await(backend->UpdateTitleDisplayName("Ann" + player.id))->Result(), "Ann" + player.id);

    // Admin flags come from the operators only.
    EXPECT_EQ(ErrorOf(backend->UpdateAvatarUrl("ForceServerFile")), BackendErrorCode::k_notAuthorized);
    EXPECT_EQ(backend->AvatarUrl(player.id), "");
    // This direct call on the back end stands for the operators' side and takes a player id
    // instead of using the session. It returns false for an id that has no player.
    EXPECT_TRUE(backend->SetAvatarUrl(player.id, "ForceServerFile"));
    EXPECT_FALSE(backend->SetAvatarUrl("0000000000000000", "ForceServerFile"));

    // Logging in again fetches a fresh profile, which must show the operator's address and the
    // name set earlier. Account info repeats that name.
    auto login = Await(backend->Login(Request(BackendCredential::CustomId, "device-1", false)));
    ASSERT_TRUE(login->Result().profile);
    EXPECT_EQ(login->Result().profile->avatarUrl, "ForceServerFile");
    EXPECT_EQ(login->Result().profile->displayName, "Ann" + player.id);
    EXPECT_EQ(login->Result().accountInfo->titleDisplayName, "Ann" + player.id);

    // An empty address is the one value a client is allowed to send here, and it also clears what
    // the operators had set.
    EXPECT_EQ(ErrorOf(backend->UpdateAvatarUrl("")), 0);
    EXPECT_EQ(backend->AvatarUrl(player.id), "");
}
