/*
 * Runs the version check, the terms check and the legal popups against a scripted backend and
 * compares their answers with tables of expected results. The two version tests connect once and
 * then, for each row, replace the title data record, drop the cached copy and ask again. Answers
 * arrive through callbacks, so the check helpers step the engine until one has come and hand it
 * back as a plain return value. The other two tests follow the legal service into its popups and
 * read the outcome from the device store.
 */
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/ConnectionFlowFixture.h"
#include "overlay/core/GameSettings.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <optional>

namespace Testing
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    class VersionAndTermsTest : public ConnectionFlowFixture
    {
    protected:
        // The title data's version record as the next read finds it.
        void SetVersions(const std::string& record)
        {
            // Changing the backend alone is not enough: until the cache is marked dirty, the next
            // check may be answered from the title data read before.
            m_backend->SetTitleData(VersionControlService::k_keyVersions, record);
            m_data->SetTitleCacheDirty();
        }

        VersionCheckResult CheckVersion()
        {
            // The empty optional means "not answered yet", which no result value could express. If
            // the wait fails, the expectation reports it and NoVersionFound is returned just to
            // let the test go on.
            std::optional<VersionCheckResult> result;
            m_versions->CheckVersion([&](VersionCheckResult r) { result = r; });
            EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
            return result.value_or(VersionCheckResult::NoVersionFound);
        }

        int CheckLegalVersion()
        {
            std::optional<int> result;
            m_versions->CheckLegalVersion([&](int r) { result = r; });
            EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
            // No case expects -100, so a callback that did not come cannot pass for a terms
            // version.
            return result.value_or(-100);
        }
    };

    TEST_F(VersionAndTermsTest, TheListHoldsEveryVersionStillAllowed)
    {
        Platform::Application::SetVersion("1.5.0");
        ASSERT_TRUE(StartAndConnect());
        struct Case
        {
            const char* name;
            const char* record;
            VersionCheckResult expected;
        };
        const Case cases[] = {
            {"no entry for the platform", R"({"iOS": ["2.0.0"]})", VersionCheckResult::NoUpdateAvailable},
            {"listed and the newest", R"({"Android": ["1.4.0", "1.5.0"]})", VersionCheckResult::NoUpdateAvailable},
            {"listed, a newer one exists", R"({"Android": ["1.5.0", "1.6.0"]})", VersionCheckResult::UpdateSuggested},
            {"only a newer one", R"({"Android": ["1.6.0"]})", VersionCheckResult::UpdateNeeded},
            {"only an older one", R"({"Android": ["1.4.0"]})", VersionCheckResult::NoUpdateAvailable},
            {"a missing part counts below 0", R"({"Android": ["1.5", "1.5.0.1"]})", VersionCheckResult::UpdateNeeded},
            {"an entry that is no version allows nothing", R"({"Android": ["1.5.0", 2, "2.x"]})", VersionCheckResult::NoUpdateAvailable},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            SetVersions(c.record);
            EXPECT_EQ(CheckVersion(), c.expected);
        }
        // The cache has to be dirtied again here, or the check could answer from the last good
        // record and not meet the injected error.
        m_backend->InjectError("GetTitleData", {Platform::BackendErrorCode::k_serviceUnavailable, "unavailable"}, 1000);
        m_data->SetTitleCacheDirty();
        EXPECT_EQ(CheckVersion(), VersionCheckResult::NoVersionFound) << "a read error";
    }

    TEST_F(VersionAndTermsTest, TheTermsVersionIsATextHoldingAWholeNumber)
    {
        ASSERT_TRUE(StartAndConnect());
        struct Case
        {
            const char* name;
            const char* record;
            int expected;
            bool warned;
        };
        // A missing entry quietly gives 1, while an entry of the wrong kind gives 0 and a warning,
        // so the two can be told apart.
        const Case cases[] = {
            {"missing", R"({"Android": ["1.0.0"]})", 1, false},
            {"a text", R"({"LegalTerms": "3"})", 3, false},
            {"a number, not a text", R"({"LegalTerms": 3})", 0, true},
            {"a text that is no number", R"({"LegalTerms": "three"})", 0, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            SetVersions(c.record);
            // Without this, the warning of the third row would also satisfy the fourth.
            m_log.Clear();
            EXPECT_EQ(CheckLegalVersion(), c.expected);
            EXPECT_EQ(m_log.Contains(Platform::LogLevel::Warning, "LegalTerms"), c.warned);
        }
        m_backend->InjectError("GetTitleData", {Platform::BackendErrorCode::k_serviceUnavailable, "unavailable"}, 1000);
        m_data->SetTitleCacheDirty();
        EXPECT_EQ(CheckLegalVersion(), VersionControlService::k_defaultTermsVersion) << "a read error";
    }

    TEST_F(VersionAndTermsTest, RaisedTermsAreAskedAgainWithTheUpdateTexts)
    {
        ASSERT_TRUE(StartAndConnect());
        // The first connection leaves version 1 agreed on the device. The 2 in the record below
        // counts as raised against this value.
        ASSERT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyCurrentTermsAgreed, -1), 1);

        StartFlowDevice();
        m_backend->SetTitleData(VersionControlService::k_keyVersions, R"({"Android": ["1.0.0"], "LegalTerms": "2"})");
        StartFlow();
        // The cast gives null both when no popup came and when it is of another kind, so it is
        // checked before the labels are read.
        auto* terms = dynamic_cast<PopupPrivacyNoticeView*>(WaitForPopup());
        ASSERT_NE(terms, nullptr);
        ExpectText(terms->HeaderLabel(), "TermsHeaderUpdate");
        ExpectText(terms->BodyLabel(), "TermsBodyUpdate");
        ExpectText(terms->ConfirmButtonLabel(), "AcceptTermsButton");
        AcceptTerms(terms);
        ASSERT_TRUE(StepUntilDone());
        EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyCurrentTermsAgreed, -1), 2);
    }

    TEST_F(VersionAndTermsTest, ConsentToPersonalisedAdsIsAskedOnceAndOnlyWithAds)
    {
        ASSERT_TRUE(StartAndConnect());
        GameSettings::Instance()->m_adsEnabled = false;
        int updates = 0;
        // This counter runs through the whole test. The two button answers bring it to 2; the call
        // without ads and the repeated calls must not add to it.
        m_legal->OnPrivacyUpdated.Add([&] { ++updates; });
        int answered = 0;
        m_legal->CheckAdOptIn([&] { ++answered; });
        EXPECT_EQ(answered, 1) << "without ads nothing is asked";
        EXPECT_FALSE(Platform::DeviceStore::HasKey(LegalService::k_keyAdOptIn));

        GameSettings::Instance()->m_adsEnabled = true;
        struct Case
        {
            const char* button;
            int stored;
        };
        for (const Case c : {Case{"CancelButton", 0}, Case{"ConfirmButton", 1}})
        {
            SCOPED_TRACE(c.button);
            // A missing key means the question is still open. A stored 0 is already an answer, so
            // without the deletion the second case would not be asked.
            Platform::DeviceStore::DeleteKey(LegalService::k_keyAdOptIn);
            answered = 0;
            m_legal->CheckAdOptIn([&] { ++answered; });
            auto* question = dynamic_cast<PopupYesNoView*>(WaitForPopup());
            ASSERT_NE(question, nullptr);
            ExpectText(question->HeaderLabel(), "OptInHeader");
            ExpectText(question->ConfirmButtonLabel(), "OptInButton");
            ExpectText(question->CancelButtonLabel(), "OptOutButton");
            EXPECT_FALSE(question->IsBackButtonEnabled());
            Tap(question, c.button);
            EXPECT_EQ(answered, 1);
            EXPECT_EQ(Platform::DeviceStore::GetInt(LegalService::k_keyAdOptIn, -1), c.stored);
            EXPECT_EQ(m_legal->PersonalisedAdsEnabled(), c.stored == 1);
            // With an answer stored, the callback runs inside the call, with no popup and no step,
            // and takes the count from 1 to 2.
            m_legal->CheckAdOptIn([&] { ++answered; });
            EXPECT_EQ(answered, 2) << "answered once, never asked again";
        }
        EXPECT_EQ(updates, 2);
    }
}
