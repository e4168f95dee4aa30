// The player's own profile page: the name, the picture, the platform
// sign-in, the inbox, the language and the back key, online, offline and
// with the back-end refusing.
#include "overlay/social/SocialPagesFixture.h"

#include "framework/remote/ProfanityCheckerService.h"
#include "framework/ui/StateComponent.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/LanguagePanel.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "overlay/core/ui/PopupAccountClashView.h"
#include "overlay/social/MessageButtonComponent.h"
#include "overlay/social/ProfileItem.h"
#include "overlay/social/ProfilePageController.h"
#include "overlay/social/ProfilePageView.h"
#include "overlay/social/ProfilePictureItem.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/SocialPages.h"
#include "platform/engine/Resources.h"
#include "platform/device/DeviceStore.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // The tests open the page through OpenProfile, act on its view, and then compare the view, the
    // service on the device and what the back-end holds.
    class ProfilePageTest : public SocialPagesTest
    {
    protected:
        ProfilePageController* OpenProfile() { return Open<ProfilePageController>(PageType::Profile); }
        static ProfilePageView* View(ProfilePageController* page) { return ViewOf<ProfilePageView>(page); }
        static ProfileService* Profiles() { return GlobalDirector::Service<ProfileService>(); }

        // Types a name into the field and ends the edit, as the player does.
        void Rename(ProfilePageView* view, const std::string& name)
        {
            // A failure here ends only this helper, so the tests assert the view themselves before
            // calling it.
            ASSERT_NE(view, nullptr);
            Type(view->DisplayNameField(), name);
        }

        std::string GoogleState(ProfilePageView* view) const { return view->GoogleState()->GetCurrentState(); }
        // The name others see, as the back-end holds it.
        std::string BackEndName() const { return m_backend->TitleDisplayName(m_login->GetPlayFabID(), GameSettings::Instance()->m_gameID); }
        // The picture other players read in the cross-game file.
        std::string BackEndPicture() const
        {
            // No file, no picture member or one that is not text gives an empty string, so a
            // caller can compare without checking first.
            std::optional<Platform::LocalBackend::StoredFile> file = m_backend->FileOf(MasterEntity());
            if (!file) return {};
            const Json::JsonValue data = Json::JsonWrapper::Deserialize(file->content);
            const std::string* picture = data["Profile"]["Picture"].TryString();
            return picture ? *picture : std::string();
        }
    };

    TEST_F(ProfilePageTest, ANameNeedsThreeDecentCharactersAndAStoredOneCarriesThePlayerIdOnTheBackEnd)
    {
        Connect();
        ProfilePageView* view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        // A new player: no name, the placeholder asks for one and the card shows the (unread) id.
        EXPECT_EQ(view->DisplayNameField()->GetText(), "");
        ExpectText(view->PlaceholderField(), "EnterName");
        EXPECT_EQ(view->DisplayNameField()->CharacterLimit(), 20);
        // The word list comes with the downloaded content: a slow machine may open the page before it.
        auto* profanity = CoreFramework::GlobalDirector::FindService<CoreFramework::ProfanityCheckerService>();
        ASSERT_NE(profanity, nullptr);
        // The indecent case needs the word list; with an empty one that name would pass.
        ASSERT_TRUE(StepUntil([&] { return !profanity->GetBlacklist().empty(); }));

        struct Case
        {
            const char* name;
            const char* typed;
            const char* header; // none: no popup
            const char* stored;
        };
        // The cases build on each other: the empty entry expects the Ada stored by the case before
        // it.
        const Case cases[] = {
            {"two characters", "Al", "ChangeNameFailHeader", ""},
            {"not decent", "Moron", "ChangeNameFailHeader", ""},
            {"three characters", "Ada", "ChangeNameSuccessHeader", "Ada"},
            {"nothing typed: the stored name again", "", nullptr, "Ada"},
            {"accented letters count as one each", "Zoë", "ChangeNameSuccessHeader", "Zoë"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Kept for the cases that must not change the name on the back-end.
            const std::string before = BackEndName();
            // Empties the field without raising an edit, so the typed text stands alone and, for
            // the case with nothing typed, the field really is empty when the edit ends.
            view->DisplayNameField()->SetTextWithoutNotify("");
            Rename(view, c.typed);
            // A popup comes for a refusal as well as for a success, and the cover goes only after
            // its button is tapped. Without a popup the cover is expected to go by itself.
            if (c.header)
            {
                PopupView* popup = WaitForPopup();
                ExpectPopup(popup, c.header);
                EXPECT_TRUE(Overlay()->IsLoading()) << "the cover stays until the popup is dismissed";
                Tap(popup, "ConfirmButton");
            }
            EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
            // After a refusal or an empty entry the field returns to the stored name, which may
            // take a few steps.
            EXPECT_TRUE(StepUntil([&] { return view->DisplayNameField()->GetText() == c.stored; })) << view->DisplayNameField()->GetText();
            EXPECT_EQ(Profiles()->GetDisplayName(), c.stored);
            // A refused or empty entry leaves the earlier name. A stored one has the player id
            // appended, so Ada with the id A1 would be AdaA1, while the service gives the plain
            // name.
            EXPECT_EQ(BackEndName(), std::string(c.stored).empty() || !c.header ? before : c.stored + m_login->GetPlayFabID());
        }
        EXPECT_EQ(Platform::DeviceStore::GetString(ProfileService::k_keyDisplayName), "Zoë");
        EXPECT_EQ(view->PlaceholderField()->GetText(), "");
    }

    TEST_F(ProfilePageTest, ANameNotStoredSaysOfflineAndOfflineNothingIsAskedOfTheBackEnd)
    {
        Connect();
        ProfilePageView* view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        // The upload goes on failing until ClearInjectedErrors, so a repeated attempt during the
        // rename fails as well.
        m_backend->InjectError(Platform::BackendCallName::k_initiateFileUpload, {Platform::BackendErrorCode::k_serviceUnavailable, "down"}, 1000);
        Rename(view, "Ada");
        PopupView* popup = WaitForPopup();
        ExpectPopup(popup, "OfflineHeader");
        Tap(popup, "ConfirmButton");
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        EXPECT_EQ(Profiles()->GetDisplayName(), "");
        EXPECT_EQ(view->DisplayNameField()->GetText(), "") << "the stored name shows again";
        m_backend->ClearInjectedErrors();

        // The restart ends the open page, so the view must be fetched again; the old pointer
        // belongs to the device before.
        RestartOffline();
        view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        Rename(view, "Bea");
        // The connection's question is the one popup expected here; staying offline ends the
        // rename with no stored name.
        PlayOffline();
        EXPECT_TRUE(StepUntil([] { return CoverDown(); }));
        EXPECT_TRUE(m_popups->NormalQueue().empty()) << "no popup of the page's own";
        EXPECT_EQ(Profiles()->GetDisplayName(), "");
    }

    TEST_F(ProfilePageTest, ThePictureInUseOnlyClosesThePanelAndAnotherIsStored)
    {
        Connect();
        ProfilePageView* view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        std::vector<std::string> ids;
        // Each item's object is named after its picture id, so the names give the list and its
        // order.
        for (ProfilePictureItem* item : view->PictureItems()) ids.push_back(item->GetGameObject().GetName());
        EXPECT_EQ(ids, (std::vector<std::string>{"ProfilePictures/Default.png", "ProfilePictures/Fox.png", "ProfilePictures/Owl.png",
                                                 "ProfilePictures/Panda.png", "ProfilePictures/Turtle.png", "ProfilePictures/Zebra.png"}));
        // The last item stands for the list: its button can be pressed once its picture is there.
        ASSERT_TRUE(StepUntil([&] { return view->PictureItems().back()->Button()->Interactable(); })) << "once their pictures arrived";

        // The card's picture opens the panel, the change-picture button closes it.
        Press(&view->GetProfileItem()->PictureButton()->GetGameObject());
        EXPECT_TRUE(view->PicturesPanel()->IsActiveSelf());
        Press(&view->ChangePictureButton()->GetGameObject());
        EXPECT_FALSE(view->PicturesPanel()->IsActiveSelf());

        // The picture in use: no cover, nothing sent. Another: stored for others to read.
        const std::string stored = BackEndPicture();
        view->SetPicturePanelVisible(true);
        Press(&view->PictureItems()[0]->GetGameObject());
        EXPECT_FALSE(view->PicturesPanel()->IsActiveSelf());
        EXPECT_FALSE(Overlay()->IsLoading()) << "nothing to wait for";
        // An upload would not show at once, so some steps pass before the back-end's picture is
        // compared.
        Step(30);
        EXPECT_EQ(BackEndPicture(), stored);
        view->SetPicturePanelVisible(true);
        Press(&view->PictureItems()[1]->GetGameObject());
        EXPECT_TRUE(Overlay()->IsLoading());
        // Storing takes steps, so cover and panel are awaited together; after that the service,
        // the back-end and the device all hold the new id.
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && !view->PicturesPanel()->IsActiveSelf(); }));
        EXPECT_EQ(Profiles()->GetProfilePictureID(), "ProfilePictures/Fox.png");
        EXPECT_EQ(BackEndPicture(), "ProfilePictures/Fox.png");
        EXPECT_EQ(Platform::DeviceStore::GetString(ProfileService::k_keyProfilePicID), "ProfilePictures/Fox.png");
        // The card shows the fox now: the picture the fox's item shows.
        auto pixels = [](Platform::UI::Image* image) {
            // Compares pixels and not sprite objects, because two sprites can show the same
            // picture. The result is empty while a sprite or its texture is absent.
            const std::shared_ptr<Platform::Sprite>& sprite = image->GetSprite();
            return sprite && sprite->GetTexture() ? sprite->GetTexture()->Pixels() : std::vector<uint8_t>();
        };
        EXPECT_TRUE(StepUntil([&] { return pixels(view->GetProfileItem()->Picture()) == pixels(view->PictureItems()[1]->Picture()); }));
        // The first item is the picture used before, so the card must differ from it.
        EXPECT_NE(pixels(view->GetProfileItem()->Picture()), pixels(view->PictureItems()[0]->Picture()));
    }

    TEST_F(ProfilePageTest, SigningInLinksThePlatformAccountAClashKeepsThisOneAndSigningOutUnlinks)
    {
        Connect();
        const std::string me = m_login->GetPlayFabID();
        // Another player now owns the account "taken", which is what makes the later sign-in
        // clash.
        ASSERT_FALSE(MakePlatformPlayer("taken").empty());
        ProfilePageView* view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(GoogleState(view), ProfilePageController::k_stateGoogleSignedOut);
        EXPECT_FALSE(view->FacebookButton()->IsActiveSelf());
        EXPECT_EQ(view->FacebookState()->GetCurrentState(), ProfilePageController::k_stateNone);

        struct Case
        {
            const char* name;
            const char* account; // none: the player refuses
            const char* state;
        };
        // The refusal comes first: it leaves the player signed out, so the connect button is still
        // there for the clash.
        const Case cases[] = {
            {"refused", nullptr, ProfilePageController::k_stateGoogleSignedOut},
            {"an account of another player: the clash keeps this one", "taken", ProfilePageController::k_stateGoogleSignedIn},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.account) SignIn().SignInAs(c.account);
            else SignIn().SetRefused();
            Press(view->GoogleState()->GetGameObject().FindDeep("GoogleConnectButton"));
            // A refusal shows no popup and goes straight back to the signed-out state.
            if (c.account)
            {
                auto* clash = dynamic_cast<PopupAccountClashView*>(WaitForPopup());
                ASSERT_NE(clash, nullptr);
                EXPECT_TRUE(Overlay()->IsLoading());
                // Cancel declines the switch to the other player: the id stays the same, yet the
                // account is linked to it and the state becomes signed in.
                Tap(clash, "CancelButton");
            }
            EXPECT_TRUE(StepUntil([&] { return CoverDown() && GoogleState(view) == c.state; })) << GoogleState(view);
        }
        EXPECT_EQ(m_login->GetPlayFabID(), me);
        EXPECT_EQ(m_backend->PlayerIdOf(Platform::BackendCredential::PlatformAccount, "taken"), me) << "the platform account moved here";

        Press(view->GoogleState()->GetGameObject().FindDeep("GoogleLogoutButton"));
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && GoogleState(view) == ProfilePageController::k_stateGoogleSignedOut; }));
        // An empty id means that no player has the account now; it does not go back to its earlier
        // owner.
        EXPECT_EQ(m_backend->PlayerIdOf(Platform::BackendCredential::PlatformAccount, "taken"), "");
        // The device keeps a note of the sign-out too, besides the unlinking on the back-end.
        EXPECT_EQ(Platform::DeviceStore::GetInt(LoginService::k_keyNoSocial), 1);
    }

    TEST_F(ProfilePageTest, TheInboxButtonChecksThenReadsAndSaysHowManyWait)
    {
        Connect();
        const std::string me = m_login->GetPlayFabID();
        // The player's messages alone, without the packaged news.
        m_backend->SetTitleData("Messages", "{}");
        // Sent before the page opens, because the first showing checks without a press.
        m_backend->SendPlayerMessage(me, R"({"Type": "Credit", "Header": "Hello", "Body": "A first message"})");
        ProfilePageView* view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        // Captures view by reference, so after the restart below it reads the button of the new
        // page.
        auto state = [&] { return view->MessageButton()->GetGameObject().GetComponent<StateComponent>()->GetCurrentState(); };
        EXPECT_TRUE(StepUntil([&] { return state() == MessageButtonComponent::k_stateInbox; })) << "checked at the first showing";
        EXPECT_EQ(view->MessageButton()->GetGameObject().FindDeep("MessageAmount")->GetComponent<Platform::UI::Label>()->GetText(), "1");

        Press(view->MessageButton()->GetGameObject().FindDeep("ReadMessagesButton"));
        PopupView* message = WaitForPopup();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->HeaderLabel()->GetText(), "Hello");
        Tap(message, "ConfirmButton");
        // Reading the only message empties the inbox, and the button returns to offering a check.
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && state() == MessageButtonComponent::k_stateCheck; }));

        // The second message is found by a press, where the first came from the page's own check.
        m_backend->SendPlayerMessage(me, R"({"Type": "Credit", "Header": "Again", "Body": "A second message"})");
        Press(view->MessageButton()->GetGameObject().FindDeep("CheckMessagesButton"));
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && state() == MessageButtonComponent::k_stateInbox; }));

        // Offline the check asks to connect and finds nothing.
        RestartOffline();
        view = View(OpenProfile());
        ASSERT_NE(view, nullptr);
        Press(view->MessageButton()->GetGameObject().FindDeep("CheckMessagesButton"));
        PlayOffline();
        EXPECT_TRUE(StepUntil([&] { return CoverDown() && state() == MessageButtonComponent::k_stateCheck; }));
    }

    TEST_F(ProfilePageTest, AFlagChangesTheLanguageBehindTheCoverAndTheBackKeyClosesThePanelsThenTheOverlay)
    {
        Connect();
        ProfilePageController* page = OpenProfile();
        ProfilePageView* view = View(page);
        ASSERT_NE(view, nullptr);
        Platform::GameObject* list = view->GetGameObject().FindDeep("LanguagesPanel");
        Press(view->GetGameObject().FindDeep("LanguageButton"));
        ASSERT_TRUE(list->IsActiveSelf());
        // Flag objects carry the suffix (Clone) in their names, and the sprite on the language
        // button is expected under the same name, so a renamed flag breaks both checks.
        Platform::GameObject* french = list->FindDeep("French(Clone)");
        Press(french);
        // The list closes in the press itself; the language is read only once the cover is down.
        EXPECT_FALSE(list->IsActiveSelf());
        auto* texts = GlobalDirector::Service<LocalisationService>();
        EXPECT_TRUE(StepUntil([&] { return CoverDown(); }));
        EXPECT_EQ(texts->GetLanguage(), SystemLanguage::French);
        EXPECT_EQ(view->GetGameObject().FindDeep("LanguageButton")->GetComponent<Platform::UI::Image>()->GetSprite()->Name(), "French(Clone)");

        // The same language again changes nothing and takes the cover away.
        Press(view->GetGameObject().FindDeep("LanguageButton"));
        Press(list->FindDeep("French(Clone)"));
        EXPECT_TRUE(StepUntil([&] { return CoverDown(); }));

        // Both panels are open at once, so that a single Escape has to close both while the page
        // and the overlay stay.
        view->SetPicturePanelVisible(true);
        view->LanguagesPanel()->SetLanguagesPanelVisible(true);
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        Step(2);
        EXPECT_FALSE(view->PicturesPanel()->IsActiveSelf());
        EXPECT_FALSE(list->IsActiveSelf());
        EXPECT_EQ(Overlay()->GetCurrentPage(), PageType::Profile);
        EXPECT_TRUE(page->IsVisible());

        // With nothing of its own open, the back key leaves the overlay.
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        // Leaving takes some steps, hence the wait; a panel still open would have used up this key
        // press.
        EXPECT_TRUE(StepUntil([] { return !OverlayLocalDirector::IsOverlayShowing(); }));
    }

    // A device of a build without the platform sign-in.
    class ProfilePageWithoutSignInTest : public SocialFixture
    {
    protected:
        void SetUp() override
        {
            SocialFixture::SetUp();
            OverlayLocalDirector::ResetStatics();
            m_withScenes = true;
            // Set here so that it is in place before the test body starts the device.
            m_withSignIn = false;
        }

        void TearDown() override
        {
            OverlayLocalDirector::ResetStatics();
            SocialFixture::TearDown();
        }
    };

    TEST_F(ProfilePageWithoutSignInTest, TheSignInShowsNothing)
    {
        StartSocialDevice();
        // FindService answers null for an absent service, which shows that the device really lacks
        // the sign-in.
        ASSERT_EQ(GlobalDirector::FindService<SocialService>(), nullptr);
        // The base class is SocialFixture and not the one of the page tests, so scenes and pages
        // are registered here, before the overlay is shown.
        Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
        Platform::SceneManager::RegisterScene(SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
        Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
        SocialPages::Register();
        Platform::SceneManager::LoadSceneImmediate("Park");
        LoadCatalogue({{k_gameID, R"({"Name": "Test game"})"}});
        ASSERT_TRUE(ConnectDevice());
        OverlayLocalDirector::ShowOverlay(PageType::Profile);
        ProfilePageView* view = nullptr;
        // Each step looks everything up again, because overlay, page and view may appear one after
        // another. A null view ends the condition before overlay is used, and a view is found only
        // with an overlay.
        ASSERT_TRUE(StepUntil([&] {
            auto* overlay = Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>();
            PageController* page = overlay ? overlay->GetPageController(PageType::Profile) : nullptr;
            view = page && page->IsReady() ? dynamic_cast<ProfilePageView*>(page->GetPageView()) : nullptr;
            return view && !overlay->IsLoading();
        }));
        Step();
        // None is a state of its own: neither button is offered, whereas signed out would show the
        // connect button.
        EXPECT_EQ(view->GoogleState()->GetCurrentState(), ProfilePageController::k_stateNone);
        EXPECT_FALSE(view->GoogleState()->GetGameObject().FindDeep("GoogleConnectButton")->IsActiveSelf());
        EXPECT_FALSE(view->GoogleState()->GetGameObject().FindDeep("GoogleLogoutButton")->IsActiveSelf());
    }
}
