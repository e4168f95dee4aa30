/*
 * Checks how signing in to the platform, the player's stored consent and the back-end's account
 * links stay in step. Each fixture test prepares a device, starts it, chooses the platform user
 * and then logs in, links or unlinks, comparing the service's answer with the device store and the
 * back-end's records. The calls answer through callbacks, so results are held in an empty optional
 * and the test steps until it is filled, which keeps "no answer yet" apart from "refused". The
 * last test uses the generic service alone, without a device.
 */
#include "overlay/core/OnlineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DazudodarUvevoro;
using Platform::BackendCredential;
using Platform::DeviceStore;

namespace
{
    class SocialServiceTest : public Testing::OnlineFixture
    {
    protected:
        // rfind with position 0 matches only at the start, so this counts requests that begin with
        // the name, whatever follows it. The total covers the whole run, so callers compare it
        // with an earlier count.
        int CodeRequests() const
        {
            const auto& requests = m_signIn->Requests();
            return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                                  [](const std::string& r) { return r.rfind("RequestServerAuthCode", 0) == 0; }));
        }

        // If no callback comes, the expectation fails and the result counts as false, so the
        // caller can go on without reading an empty optional.
        bool ForceLink()
        {
            std::optional<bool> result;
            m_social->ForceLinkAccount([&](bool ok) { result = ok; });
            EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
            return result.value_or(false);
        }
    };

    TEST_F(SocialServiceTest, TheAuthorisationFollowsTheStoredKeyAndEverySignIn)
    {
        struct Case
        {
            std::optional<int> stored;
            bool authorised;
        };
        // A missing key means the same as a stored 0: not authorised.
        for (const Case c : {Case{std::nullopt, false}, Case{1, true}, Case{0, false}})
        {
            SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
            // Each case gets a device of its own, so no key is left over from the case before. The
            // key is written after the switch, to land in that device's store, and before the
            // start, so that the service finds it.
            UseDevice(c.stored ? std::to_string(*c.stored) : "absent");
            if (c.stored) DeviceStore::SetInt(SocialService::k_authorised, *c.stored);
            StartDevice();
            EXPECT_EQ(m_social->AuthorisedByPlayer(), c.authorised);
            EXPECT_TRUE(m_social->IsPermissionRequested());
            EXPECT_EQ(m_social->GetServiceName(), "Google");
        }
        std::optional<bool> signedIn;
        m_social->Login(false, [&](bool ok) { signedIn = ok; });
        ASSERT_TRUE(StepUntil([&] { return signedIn.has_value(); }));
        EXPECT_FALSE(*signedIn) << "the stand-in refuses by default";
        // The default of -1 tells a 0 that was written by the refused sign-in from a key that was
        // never stored.
        EXPECT_EQ(DeviceStore::GetInt(SocialService::k_authorised, -1), 0);
        SignIn().SignInAs("platform-1", "Ann");
        // Emptied again, as the wait below would otherwise end at once on the first answer.
        signedIn.reset();
        m_social->Login(true, [&](bool ok) { signedIn = ok; });
        ASSERT_TRUE(StepUntil([&] { return signedIn.has_value(); }));
        EXPECT_TRUE(*signedIn);
        EXPECT_EQ(DeviceStore::GetInt(SocialService::k_authorised), 1);
        EXPECT_EQ(m_social->GetUserName(), "Ann");
        m_social->Logout();
        EXPECT_FALSE(m_social->IsAuthenticated());
        EXPECT_FALSE(m_social->AuthorisedByPlayer());
    }

    TEST_F(SocialServiceTest, OnlyTheFirstBackEndRequestOfARunUsesTheSignInCode)
    {
        StartDevice();
        SignIn().SignInAs("platform-1");
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        EXPECT_EQ(m_login->GetLoginType(), LoginType::Social);
        const int afterLogin = CodeRequests();
        // The silent first pass found no account: that used the sign-in's code.
        EXPECT_EQ(afterLogin, 1);
        std::optional<bool> linked;
        m_social->LinkAccount([&] { linked = true; }, [&](const std::optional<Platform::BackendError>&) { linked = false; });
        ASSERT_TRUE(StepUntil([&] { return linked.has_value(); }));
        EXPECT_TRUE(*linked) << "linking what is linked already succeeds";
        // The code from the sign-in is spent by now, so linking has to ask for a fresh one: one
        // request more than after the login.
        EXPECT_EQ(CodeRequests(), afterLogin + 1);
    }

    TEST_F(SocialServiceTest, AForcedLinkTakesThePlatformAccountOverAndUnlinksAnOlderOneFirst)
    {
        // The platform account belongs to another player.
        StartDevice();
        SignIn().SignInAs("platform-new");
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        const std::string owner = m_login->GetPlayFabID();

        // This device's player has an older platform account.
        UseDevice("B");
        // A second device gives a second player, so the back-end now holds two accounts, each with
        // its own platform user.
        StartDevice();
        SignIn().SignInAs("platform-old");
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        const std::string mine = m_login->GetPlayFabID();
        ASSERT_NE(mine, owner);

        // The player switches the platform user on the device and signs in.
        SignIn().SignInAs("platform-new");
        std::optional<bool> signedIn;
        m_social->Login(false, [&](bool ok) { signedIn = ok; });
        ASSERT_TRUE(StepUntil([&] { return signedIn.has_value(); }));
        m_backend->InjectError("UnlinkPlatformAccount", {Platform::BackendErrorCode::k_unknown, "unlink refused"});
        EXPECT_FALSE(ForceLink());
        // The single link call is the first attempt, turned down because the account belongs to
        // the other player. The retry depends on the unlink and so is never sent.
        EXPECT_EQ(m_backend->CallCount("LinkPlatformAccount"), 1) << "no second link after a failed unlink";
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "UnlinkGoogleAccount failed - "));

        // The refusal was used up, so the same call now goes through: the older platform account
        // is released, then the new one is moved from its former owner to this player.
        EXPECT_TRUE(ForceLink());
        EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::PlatformAccount, "platform-new"), mine);
        EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::PlatformAccount, "platform-old"), "");

        // A back-end that keeps answering "linked elsewhere" gets one unlink and one retry, not a loop.
        const int unlinks = m_backend->CallCount("UnlinkPlatformAccount");
        const int links = m_backend->CallCount("LinkPlatformAccount");
        // Three refusals are ready but only two may be used: the first attempt and the one retry
        // after the unlink. A loop would show up as higher counts.
        m_backend->InjectError("LinkPlatformAccount", {Platform::BackendErrorCode::k_accountAlreadyLinked, "still linked"}, 3);
        EXPECT_FALSE(ForceLink());
        EXPECT_EQ(m_backend->CallCount("UnlinkPlatformAccount"), unlinks + 1);
        EXPECT_EQ(m_backend->CallCount("LinkPlatformAccount"), links + 2);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "LinkGoogleAccount failed - still linked"));
    }

    TEST_F(SocialServiceTest, UnlinkingRemembersThatThePlayerLeftThePlatformSignIn)
    {
        StartDevice();
        SignIn().SignInAs("platform-1");
        ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
        std::optional<bool> unlinked;
        m_social->UnlinkAccount([&](bool ok) { unlinked = ok; });
        ASSERT_TRUE(StepUntil([&] { return unlinked.has_value(); }));
        EXPECT_TRUE(*unlinked);
        // Kept in the device store, so the choice outlasts the session, while the login type and
        // the platform sign-in are cleared at once.
        EXPECT_EQ(DeviceStore::GetInt(LoginService::k_keyNoSocial), 1);
        EXPECT_EQ(m_login->GetLoginType(), LoginType::NotSet);
        EXPECT_FALSE(m_social->IsAuthenticated());
        EXPECT_EQ(m_backend->PlayerIdOf(BackendCredential::PlatformAccount, "platform-1"), "");
    }

    TEST(SocialServiceBaseTest, TheGenericServiceHasNoBackEndLoginNorLinks)
    {
        SocialService base;
        // A callback without an error adds 1 and one with an error adds 10, so the sum of 2 means
        // two calls that both came without one; a single real error would make it 11.
        int errors = 0;
        std::vector<bool> results;
        base.LoginToPlayfab({}, true, [](const Platform::BackendLoginResult&) { FAIL(); },
                            [&](const std::optional<Platform::BackendError>& error) { errors += error ? 10 : 1; });
        base.LinkAccount([] { FAIL(); }, [&](const std::optional<Platform::BackendError>& error) { errors += error ? 10 : 1; });
        base.ForceLinkAccount([&](bool ok) { results.push_back(ok); });
        EXPECT_EQ(errors, 2) << "at once, without a back-end error";
        EXPECT_EQ(results, (std::vector<bool>{false}));
        EXPECT_EQ(base.GetServiceName(), "");
        EXPECT_EQ(base.GetBaseType(), Platform::TypeOf<SocialService>());
    }
}
