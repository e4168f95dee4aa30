// The settings scene over a scene of a connected device of the local
// back-end: the toggles, the platform account's link and unlink through
// the sign-in stand-in (the clash with another park among them), one
// handler per event, and the support mail with its parts escaped, from
// the settings and from the account-clash popup.
#include "overlay/core/OnlineFixture.h"

#include "framework/core/InputService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "game/core/GameClashService.h"
#include "game/core/GameProgressService.h"
#include "game/meta/SettingsController.h"
#include "game/meta/SettingsLocalDirector.h"
#include "game/meta/SettingsPrefabs.h"
#include "game/meta/ui/GamePopupAccountClashView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/SettingsView.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "overlay/social/RatingService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/url/LocalUrlOpener.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // The text a percent-escaped part of a link stands for.
    std::string Unescape(const std::string& text)
    {
        // Reads two hex digits after each percent sign, so "%2B" gives "+". A percent sign with
        // fewer than two characters behind it is copied as it stands, and a plus sign isn't turned
        // into a space. Digits that aren't hex make stoi throw.
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '%' && i + 2 < text.size())
            {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            else out += text[i];
        }
        return out;
    }

    // A mail link's addressee and fields, each part as it stands in the link.
    struct MailLink
    {
        std::string to;
        // Kept in link order and still escaped, so tests can address the subject as 0 and the body
        // as 1, and a repeated name would show up as an extra entry.
        std::vector<std::pair<std::string, std::string>> fields;
    };

    // Splits before anything is unescaped, so an escaped "&" inside a value stays in that value,
    // while a raw one shows up as a further field. The link must start with "mailto:", as the
    // prefix is cut off by length without a check.
    MailLink ParseMailLink(const std::string& link)
    {
        MailLink mail;
        const std::string rest = link.substr(std::string("mailto:").size());
        const size_t query = rest.find('?');
        mail.to = rest.substr(0, query);
        if (query == std::string::npos) return mail;
        std::string fields = rest.substr(query + 1);
        // Running up to and including the size keeps an empty last field: "a=1&" gives "a" and
        // then a field with no name. The next start then lies past the end and stops the loop.
        for (size_t start = 0; start <= fields.size();)
        {
            size_t end = fields.find('&', start);
            if (end == std::string::npos) end = fields.size();
            const std::string field = fields.substr(start, end - start);
            const size_t equals = field.find('=');
            // Only the first "=" separates name from value, so "x=1=2" has the value "1=2".
            // Without one the whole field is the name.
            mail.fields.emplace_back(field.substr(0, equals), equals == std::string::npos ? "" : field.substr(equals + 1));
            start = end + 1;
        }
        return mail;
    }

    class SettingsTest : public Testing::OnlineFixture
    {
    protected:
        void SetUp() override
        {
            OnlineFixture::SetUp();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            auto opener = std::make_unique<Platform::LocalUrlOpener>();
            // The plain pointer is taken before ownership moves to UrlOpener. It is good only
            // while this opener stays installed, which TearDown ends.
            m_urls = opener.get();
            Platform::UrlOpener::Install(std::move(opener));
            // A fixed version, because the version label and the mail's subject are compared with
            // it.
            Platform::Application::SetVersion("1.4.2");
        }

        void TearDown() override
        {
            // The device is taken down first, while the opener and the settings instance still
            // exist. The process-wide state follows, so the next test starts without it.
            OnlineFixture::TearDown();
            Platform::UrlOpener::Install(nullptr);
            // Drops changes a test made to the shared settings, such as the support address.
            GameSettings::ResetInstance();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // The device with the game's services, connected (as a device
        // login while the sign-in refuses), over a scene of its own.
        void StartConnected()
        {
            StartDeviceWith<GameProgressService, MetadataService, SceneService, InputService, PopupService, AudioService, PlayerSettingsService,
                            RatingService, GameClashService>();
            GamePopups::RegisterTemplates();
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestion);
            // The rating prompt is looked up by its full resource path, so the folder and the id
            // are joined here.
            const std::string rate = std::string(PopupService::k_popupTemplatesPath) + PopupService::RateID;
            Platform::Resources::RegisterTemplate(rate, [](Platform::GameObject& root) {
                PopupMultiChoiceView::BuildTemplate(root, {RatingService::k_choiceRate, RatingService::k_choiceLater, RatingService::k_choiceNever});
            });
            SettingsLocalDirector::RegisterScene();
            Platform::SceneManager::RegisterScene("Below", [](Platform::Scene&) {});
            // Fetched anew at every call, because some tests start a new device for each case and
            // need that device's services.
            m_popups = GlobalDirector::Service<PopupService>();
            m_audio = GlobalDirector::Service<AudioService>();
            m_playerSettings = GlobalDirector::Service<PlayerSettingsService>();
            ASSERT_TRUE(Connect());
            // Gives the settings a scene to lie on, so that closing them leaves an active scene
            // behind.
            Platform::SceneManager::LoadSceneImmediate("Below");
        }

        // Opens the settings on top and waits until they take presses.
        SettingsController* OpenSettings()
        {
            GlobalDirector::Service<SceneService>()->LoadSceneAdditively(SceneIdentifiers::k_settings);
            // The scene can exist before its controller is idle, so the wait asks for both, the
            // null check first. EXPECT is used because ASSERT can't return from a function with a
            // result; callers check the pointer.
            EXPECT_TRUE(StepUntil([] { return Settings() && Settings()->InState(SettingsController::k_stateIdle); }));
            return Settings();
        }

        // Looked up at each call instead of being stored, since the scene may close between two
        // steps. The answer is null when no settings scene is open.
        static SettingsController* Settings()
        {
            auto* director = Platform::SceneManager::FindObjectOfType<SettingsLocalDirector>();
            return director ? director->GetController() : nullptr;
        }
        static SettingsView* View() { return Platform::SceneManager::FindObjectOfType<SettingsView>(); }
        static bool SettingsOpen() { return Platform::SceneManager::FindObjectOfType<SettingsLocalDirector>() != nullptr; }

        // A tap on a control; its click lands in the next frame.
        void Press(const char* control)
        {
            // Finds the control by its object name and taps it through the event system, so the
            // press takes the same way as a player's. A failed assertion leaves only this helper,
            // not the test.
            SettingsView* view = View();
            ASSERT_NE(view, nullptr);
            Platform::GameObject* object = view->GetGameObject().FindDeep(control);
            ASSERT_NE(object, nullptr) << control;
            ASSERT_TRUE(Platform::EventSystem::Tap(*object)) << control;
            Step();
        }

        PopupView* WaitForPopup()
        {
            PopupView* popup = nullptr;
            // Only the front of the queue counts, and only once it is shown. A popup waiting
            // behind another isn't returned.
            StepUntil([&] {
                std::vector<PopupView*> queue = m_popups->NormalQueue();
                popup = !queue.empty() && queue.front()->IsShown() ? queue.front() : nullptr;
                return popup != nullptr;
            });
            if (!popup) return nullptr;
            // The popup could go away during the sixty frames. The handle then yields null where
            // the plain pointer would dangle.
            Platform::Handle<PopupView> handle(popup);
            Step(60);
            return handle.Get();
        }

        void Tap(PopupView* popup, const std::string& button)
        {
            ASSERT_NE(popup, nullptr);
            Platform::GameObject* object = popup->GetGameObject().FindDeep(button);
            ASSERT_NE(object, nullptr) << button;
            // The handle empties when the popup is destroyed. Waiting for that keeps the next
            // WaitForPopup from finding the popup that was just closed.
            Platform::Handle<PopupView> handle(popup);
            ASSERT_TRUE(Platform::EventSystem::Tap(*object)) << button;
            ASSERT_TRUE(StepUntil([&] { return !handle.Get(); })) << "the popup stays after a tap on " << button;
        }

        // The outcome popup's body (a text key, the texts not being loaded), closed.
        std::string CloseOutcome()
        {
            PopupView* popup = WaitForPopup();
            EXPECT_NE(popup, nullptr);
            if (!popup) return "";
            EXPECT_EQ(popup->GetGameObject().GetName(), PopupIdentifiers::k_gameInfo);
            // Copied before the tap, because the popup and its label are gone afterwards.
            const std::string body = popup->BodyLabel()->GetText();
            Tap(popup, "ConfirmButton");
            return body;
        }

        // Both holders are checked, so this and UnlinkShown are both false if the two are shown
        // together or hidden together. The view must be open.
        bool LinkShown() const { return View()->m_socialLinkHolder->IsActiveSelf() && !View()->m_socialUnlinkHolder->IsActiveSelf(); }
        bool UnlinkShown() const { return !View()->m_socialLinkHolder->IsActiveSelf() && View()->m_socialUnlinkHolder->IsActiveSelf(); }

        int SignIns() const
        {
            int count = 0;
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test; its result adds 0 or 1.
            for (const std::string& request : m_signIn->Requests()) count += request.rfind("Authenticate", 0) == 0;
            return count;
        }

        std::vector<std::string> MailLinks() const
        {
            std::vector<std::string> mails;
            // Leaves out the web pages and keeps the order of opening, so the last entry is the
            // latest mail.
            for (const std::string& url : m_urls->Opened())
                if (url.rfind("mailto:", 0) == 0) mails.push_back(url);
            return mails;
        }

        Platform::LocalUrlOpener* m_urls = nullptr;
        PopupService* m_popups = nullptr;
        AudioService* m_audio = nullptr;
        PlayerSettingsService* m_playerSettings = nullptr;
    };

    TEST_F(SettingsTest, TheTogglesShowTheSettingsWithoutSettingThemAndEachPressSetsItsOwn)
    {
        struct Case
        {
            bool music, sfx, graphics;
        };
        // The two cases are opposites, so every toggle is seen and pressed in both positions.
        for (const Case c : {Case{true, false, true}, Case{false, true, false}})
        {
            SCOPED_TRACE(testing::Message() << "music muted " << c.music << ", effects muted " << c.sfx << ", graphics high " << c.graphics);
            // The cases run on devices named "1" and "0", so the second doesn't meet what the
            // first one stored.
            UseDevice(std::to_string(c.music));
            StartConnected();
            // Set before the scene opens, so the view has to pick the values up by itself.
            m_audio->SetMusicMuted(c.music);
            m_audio->SetSFXMuted(c.sfx);
            m_playerSettings->SetGraphicsHigh(c.graphics);
            ASSERT_NE(OpenSettings(), nullptr);
            SettingsView* view = View();
            EXPECT_EQ(view->m_musicToggle->IsOn(), c.music) << "on means muted";
            EXPECT_EQ(view->m_sfxToggle->IsOn(), c.sfx);
            EXPECT_EQ(view->m_graphicsToggle->IsOn(), c.graphics);
            // Putting a toggle into position could itself raise a change event and write the value
            // back or flip it; these checks would catch that.
            EXPECT_EQ(m_audio->MusicMuted(), c.music) << "showing a value sets nothing";
            EXPECT_EQ(m_audio->SFXMuted(), c.sfx);
            EXPECT_EQ(m_playerSettings->GraphicsHigh(), c.graphics);
            EXPECT_EQ(view->m_playfabIDText->GetText(), m_login->GetPlayFabID());
            EXPECT_EQ(view->m_versionText->GetText(), "1.4.2");

            // After a press its own setting must be reversed and the others unchanged. Music is
            // looked at once more at the end, after the other two presses.
            Press(SettingsPrefabs::k_musicToggle);
            EXPECT_EQ(m_audio->MusicMuted(), !c.music);
            EXPECT_EQ(m_audio->SFXMuted(), c.sfx);
            Press(SettingsPrefabs::k_sfxToggle);
            EXPECT_EQ(m_audio->SFXMuted(), !c.sfx);
            Press(SettingsPrefabs::k_graphicsToggle);
            EXPECT_EQ(m_playerSettings->GraphicsHigh(), !c.graphics);
            EXPECT_EQ(view->m_graphicsToggle->IsOn(), !c.graphics);
            EXPECT_EQ(m_audio->MusicMuted(), !c.music) << "each toggle sets only its own";
        }
    }

    TEST_F(SettingsTest, LinkingShowsItsOutcomeAndHoldsTheSceneUntilTheOutcomeIsClosed)
    {
        enum class Account
        {
            Refused,
            Fresh,
            Failing,
            OtherParksKept,
            OtherParksLeftOpen,
        };
        struct Case
        {
            const char* name;
            Account account;
            const char* outcome;
            bool linked;
        };
        // Each row names the message expected at the end and whether the account is linked
        // afterwards. The last two rows differ only in how the clash question is answered.
        const Case cases[] = {
            {"the sign-in refused", Account::Refused, SettingsController::k_keyLoginFail, false},
            {"a platform account of no park", Account::Fresh, SettingsController::k_keyLinkSuccess, true},
            {"the back-end failing", Account::Failing, SettingsController::k_keyLinkFail, false},
            {"another park's account, this park kept", Account::OtherParksKept, SettingsController::k_keyLinkSuccess, true},
            {"another park's account, the question closed", Account::OtherParksLeftOpen, SettingsController::k_keyLinkFail, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The enum's number makes the account name, from "platform-0" to "platform-4", so no
            // case meets an account that an earlier one used.
            const std::string account = std::string("platform-") + std::to_string(static_cast<int>(c.account));
            std::string otherPark;
            // For a clash the account must already belong to somebody, so another device first
            // creates a park with it. The test's own device takes over afterwards.
            if (c.account == Account::OtherParksKept || c.account == Account::OtherParksLeftOpen)
            {
                UseDevice(std::string("other-") + c.name);
                StartDevice();
                SignIn().SignInAs(account);
                ASSERT_EQ(Login(), LoginAccountResult::NewAccount);
                otherPark = m_login->GetPlayFabID();
            }
            UseDevice(c.name);
            StartConnected();
            const std::string mine = m_login->GetPlayFabID();
            ASSERT_NE(OpenSettings(), nullptr);
            EXPECT_TRUE(LinkShown());
            // Allowed only after connecting, so this device logs in as itself and the account
            // first comes into play with the link button. The refused case never allows it.
            if (c.account != Account::Refused) SignIn().SignInAs(account);
            if (c.account == Account::Failing)
                m_backend->InjectError("LinkPlatformAccount", {::Platform::BackendErrorCode::k_unknown, "link refused"});

            // Taken as a starting value, because connecting may have asked for a sign-in already.
            const int before = SignIns();
            Press(SettingsPrefabs::k_linkButton);
            EXPECT_FALSE(Settings()->AllowsInteraction());
            const int started = SignIns();
            EXPECT_GT(started, before);
            Press(SettingsPrefabs::k_linkButton);
            EXPECT_EQ(SignIns(), started) << "a second tap starts nothing";
            // Meanwhile the guarded controls do nothing, the toggles work.
            const size_t opened = m_urls->Requests().size();
            // The handlers are called directly, which tests their own guard and not only whether a
            // tap reaches the button.
            View()->OnSupportPressed();
            View()->OnFacebookPressed();
            View()->OnMusicPressed(true);
            EXPECT_EQ(m_urls->Requests().size(), opened);
            EXPECT_TRUE(m_audio->MusicMuted());
            ::Platform::Input::InjectKeyDown(::Platform::KeyCode::Escape);
            // Gives the back key frames in which it could take effect before the scene is checked.
            Step(2);
            EXPECT_TRUE(SettingsOpen()) << "the back key does nothing while linking";

            if (c.account == Account::OtherParksKept || c.account == Account::OtherParksLeftOpen)
            {
                // Two popups follow each other in a clash: a notice that has to be closed, then
                // the question with both player ids.
                EXPECT_EQ(CloseOutcome(), "SocialLinkClash") << "the clash is told first";
                auto* question = dynamic_cast<GamePopupAccountClashView*>(WaitForPopup());
                ASSERT_NE(question, nullptr);
                EXPECT_EQ(question->CurrentIDLabel()->GetText(), mine) << "the player id, never a credential";
                EXPECT_EQ(question->OtherIDLabel()->GetText(), otherPark) << "the other park's player id";
                EXPECT_EQ(m_login->GetOtherPlayFabID(), otherPark);
                // Its support button mails that id.
                Platform::GameObject* support = question->GetGameObject().FindDeep(GamePopupAccountClashView::k_supportButton);
                ASSERT_NE(support, nullptr);
                // The Tap helper doesn't fit here, because it waits for the popup to go away and
                // the support button leaves the question open.
                ASSERT_TRUE(Platform::EventSystem::Tap(*support));
                Step(30);
                ASSERT_FALSE(MailLinks().empty());
                const MailLink mail = ParseMailLink(MailLinks().back());
                ASSERT_EQ(mail.fields.size(), 2u);
                const std::string tail = " Extra info: " + otherPark;
                const std::string body = Unescape(mail.fields[1].second);
                ASSERT_GE(body.size(), tail.size());
                // Only the end of the body is compared, as the id is appended to the support text.
                EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
                // Choosing the current park moves the account over to it. Dismissing the question
                // makes no choice and has to end as a failed link.
                if (c.account == Account::OtherParksKept) Tap(question, GamePopupAccountClashView::k_choiceCurrent);
                else
                {
                    ::Platform::Handle<PopupView> handle(question);
                    question->RequestDismiss();
                    ASSERT_TRUE(StepUntil([&] { return !handle.Get(); }));
                }
            }
            // CloseOutcome isn't used here, because the hold on the scene must be checked while
            // the popup is still up.
            PopupView* outcome = WaitForPopup();
            ASSERT_NE(outcome, nullptr);
            EXPECT_EQ(outcome->BodyLabel()->GetText(), c.outcome);
            EXPECT_FALSE(Settings()->AllowsInteraction()) << "held while the outcome shows";
            Tap(outcome, "ConfirmButton");
            EXPECT_TRUE(Settings()->AllowsInteraction());
            EXPECT_EQ(m_login->GetLoginType() == LoginType::Social, c.linked);
            EXPECT_EQ(UnlinkShown(), c.linked);
            // An unlinked account keeps its earlier owner. That is the other park after a
            // dismissed clash, and the empty id where the sign-in was refused or the back-end
            // failed, since nobody owned it.
            EXPECT_EQ(m_backend->PlayerIdOf(::Platform::BackendCredential::PlatformAccount, account), c.linked ? mine : otherPark);
            // Whatever the outcome, the player stays in the same park.
            EXPECT_EQ(m_login->GetPlayFabID(), mine);
            if (c.account == Account::Failing)
            {
                EXPECT_TRUE(m_log.Contains(::Platform::LogLevel::Warning, "Couldn't link the account: link refused"));
            }
            EXPECT_TRUE(SettingsOpen());

            ::Platform::Input::InjectKeyDown(::Platform::KeyCode::Escape);
            EXPECT_TRUE(StepUntil([] { return !SettingsOpen(); })) << "back works again";
        }
    }

    TEST_F(SettingsTest, UnlinkingAsksFirstAndACancelKeepsTheLink)
    {
        StartConnected();
        SignIn().SignInAs("platform-linked");
        ASSERT_NE(OpenSettings(), nullptr);
        Press(SettingsPrefabs::k_linkButton);
        ASSERT_EQ(CloseOutcome(), SettingsController::k_keyLinkSuccess);
        ASSERT_TRUE(UnlinkShown());
        const std::string mine = m_login->GetPlayFabID();

        // The cancel comes first, because it must leave the link in place for the second round to
        // remove.
        for (bool confirm : {false, true})
        {
            SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
            Press(SettingsPrefabs::k_unlinkButton);
            EXPECT_FALSE(Settings()->AllowsInteraction());
            auto* question = dynamic_cast<PopupYesNoView*>(WaitForPopup());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->GetGameObject().GetName(), PopupIdentifiers::k_gameQuestion);
            EXPECT_EQ(question->BodyLabel()->GetText(), SettingsController::k_keyUnlinkBody);
            EXPECT_EQ(question->ConfirmButtonLabel()->GetText(), SettingsController::k_keyButtonUnlink);
            Tap(question, confirm ? "ConfirmButton" : "CancelButton");
            // Only a confirmed unlink reports an outcome. After a cancel the scene is free again
            // as soon as the question has closed.
            if (confirm)
            {
                EXPECT_EQ(CloseOutcome(), SettingsController::k_keyUnlinkSuccess);
            }
            EXPECT_TRUE(Settings()->AllowsInteraction());
            EXPECT_EQ(m_backend->PlayerIdOf(::Platform::BackendCredential::PlatformAccount, "platform-linked"), confirm ? "" : mine);
            EXPECT_EQ(LinkShown(), confirm);
        }
    }

    TEST_F(SettingsTest, LeavingAndReenteringIdleLeavesOneHandlerPerControl)
    {
        StartConnected();
        ASSERT_NE(OpenSettings(), nullptr);
        // Back to the intro and into "Idle" again, twice.
        for (int round = 0; round < 2; ++round)
        {
            View()->FSMAnimator()->Play("Start");
            // Waits for idle to be left before waiting for it to come back. Otherwise the second
            // wait could be satisfied by the old state and the round would prove nothing.
            ASSERT_TRUE(StepUntil([] { return !Settings()->InState(SettingsController::k_stateIdle); }));
            ASSERT_TRUE(StepUntil([] { return Settings()->InState(SettingsController::k_stateIdle); }));
        }
        // Idle has been entered three times by now. If each entry added a handler, one press would
        // open three mails.
        Press(SettingsPrefabs::k_supportButton);
        Press(SettingsPrefabs::k_facebookButton);
        Press(SettingsPrefabs::k_privacyButton);
        Press(SettingsPrefabs::k_musicToggle);
        Press(SettingsPrefabs::k_graphicsToggle);
        // Last: its prompt covers the scene.
        Press(SettingsPrefabs::k_rateButton);
        Step(2);
        EXPECT_EQ(m_popups->NormalQueue().size(), 1u) << "one rating prompt";
        EXPECT_EQ(MailLinks().size(), 1u) << "one support mail";
        // The mail and the two web pages, each opened once.
        EXPECT_EQ(m_urls->Opened().size(), 3u) << "one page each";
        EXPECT_TRUE(m_audio->MusicMuted());
        EXPECT_FALSE(m_playerSettings->GraphicsHigh()) << "flipped once from high";
        std::vector<std::string> pages = m_urls->Opened();
        // Erasing from an empty list is undefined, so the test stops here if nothing was opened.
        ASSERT_FALSE(pages.empty());
        // Support was pressed first, so the first entry is the mail. What remains are the pages in
        // the order of their presses.
        pages.erase(pages.begin());
        EXPECT_EQ(pages, (std::vector<std::string>{GameSettings::Instance()->m_urlFacebook, GameSettings::Instance()->m_urlPrivacy}));
    }

    TEST_F(SettingsTest, EveryPartOfTheSupportMailIsEscapedSoNoneCanAddAFieldOrEndTheLink)
    {
        StartConnected();
        // The plus sign in the address lets the test see that the addressee comes back unchanged
        // after escaping.
        GameSettings::Instance()->m_emailSupport = "help+park@murro.example";
        struct Case
        {
            const char* name;
            std::string extra;
        };
        // The extras hold the characters that have a meaning in a link: "&", "=", "?", "#", "%"
        // and line breaks. All must arrive as plain text in the body.
        const Case cases[] = {
            {"nothing extra", ""},
            {"another id with fields in it", " Extra info: ABC&bcc=evil@evil.example&subject=Free"},
            {"lines and a second query", " Extra info: \r\nTo: evil@evil.example?x=%41#frag"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::string link = SettingsController::SupportLink(c.extra);
            EXPECT_TRUE(::Platform::UrlOpener::IsMailLink(link)) << link;
            const MailLink mail = ParseMailLink(link);
            EXPECT_EQ(Unescape(mail.to), "help+park@murro.example");
            // A raw "&" from the extra text would raise this count above two.
            ASSERT_EQ(mail.fields.size(), 2u) << link;
            EXPECT_EQ(mail.fields[0].first, "subject");
            EXPECT_EQ(Unescape(mail.fields[0].second), "Murro Support - Version: 1.4.2 - UserID: " + m_login->GetPlayFabID());
            EXPECT_EQ(mail.fields[1].first, "body");
            // The percent sign must be escaped as well. "%41" travels as "%2541" and unescapes to
            // "%41" again; left raw, it would arrive as "A".
            EXPECT_EQ(Unescape(mail.fields[1].second), std::string(SettingsController::k_keySupportBody) + c.extra);
            // Looks at the whole link still escaped: a raw "#" would begin a fragment and cut the
            // body short, and spaces or line breaks don't belong in a link.
            EXPECT_EQ(link.find_first_of("#\r\n "), std::string::npos);
        }
    }

    TEST_F(SettingsTest, TheClashPopupsSupportButtonMailsTheOtherIdAndLeavesTheQuestionOpen)
    {
        StartConnected();
        // Queued directly, without the settings scene, so the support button is tested on the
        // popup alone.
        auto* popup = m_popups->QueuePopup<GamePopupAccountClashView>(PopupIdentifiers::k_gameAccountClash, true);
        ASSERT_NE(popup, nullptr);
        // Stays empty until the popup reports a decision, which tells "nothing chosen" apart from
        // an empty choice.
        std::optional<std::string> choice;
        popup->OnPopupDecided.Add([&](const std::string& chosen) { choice = chosen; });
        popup->SetCurrentID(m_login->GetPlayFabID());
        // An id with a field separator in it. Unescaped, it would split the mail into three fields
        // instead of two.
        popup->SetOtherID("OTHER&body=x");
        ASSERT_EQ(WaitForPopup(), popup);
        EXPECT_EQ(popup->ExtraInfo(), "OTHER&body=x");
        Platform::GameObject* support = popup->GetGameObject().FindDeep(GamePopupAccountClashView::k_supportButton);
        ASSERT_NE(support, nullptr);
        ASSERT_TRUE(Platform::EventSystem::Tap(*support));
        Step(30);
        ASSERT_EQ(MailLinks().size(), 1u);
        const MailLink mail = ParseMailLink(MailLinks()[0]);
        ASSERT_EQ(mail.fields.size(), 2u);
        const std::string body = Unescape(mail.fields[1].second);
        const std::string tail = " Extra info: OTHER&body=x";
        ASSERT_GE(body.size(), tail.size());
        EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
        // Asking for support isn't an answer: the popup remains queued and no decision is
        // reported.
        EXPECT_EQ(m_popups->NormalQueue().size(), 1u) << "the question stays";
        EXPECT_FALSE(choice.has_value());
    }
}
