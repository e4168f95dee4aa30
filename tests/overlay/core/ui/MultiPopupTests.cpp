/*
 * Queues popups with several buttons, panels or texts and checks what they show, what they sound
 * like and what they report on closing. Setup loads the localised texts before it registers the
 * templates, because a text popup shows its first text as soon as it is queued. A shared log takes
 * the sounds and the event calls in one sequence, so the order of press, decision and dismissal
 * can be compared. Tests that close a popup wait for it to open, let it settle, and then follow it
 * through a handle until it is gone.
 */
#include "framework/core/InputService.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ImageDownloadComponent.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/ISoundEffects.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupGameInviteView.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "overlay/core/ui/PopupMultiPanel.h"
#include "overlay/core/ui/PopupMultiText.h"
#include "platform/core/Application.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Shared by the sound service and by event handlers that capture nothing, so entries from both
    // stand in the order in which they happened.
    std::vector<std::string> g_log;

    // Takes the place of a real sound player: it plays nothing and notes the id it was asked for.
    // Popups reach it through the sound effects interface, so it has to be started with the other
    // services.
    class Sounds : public Service, public ISoundEffects
    {
    public:
        PLATFORM_TYPE(Sounds, "Tests.MultiPopupSounds")
        Platform::AudioSource* PlaySFX(const std::string& effectID) override
        {
            g_log.push_back("sfx " + effectID);
            return nullptr;
        }
    };

    // Wraps the texts for the loader, so a key TipOne ends up as {"Text": {"TipOne": "Feed the
    // lions"}}.
    std::string Texts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        Json::JsonDictionary table;
        for (const auto& [key, text] : texts) table.Set(key, text);
        Json::JsonDictionary file;
        file.Set("Text", std::move(table));
        return Json::JsonWrapper::Serialize(file);
    }

    // The popup service over the localised texts, with a multi-choice
    // template ("Choice": buttons "Rate" and "Later" named after their ids,
    // and "NeverButton" whose id the template gives as "never"), a panel
    // popup of three panels and a text popup of two keys.
    class MultiPopupTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            g_log.clear();
            // Popup settings are static, and the panel test changes one of them, the confirm
            // sound. They are reset on both sides of a test so that no value carries over.
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
            Platform::Application::SetSystemLanguage("English");
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
            Publish(LocalisedTextLoader::GetResourceID("Game", "English"),
                    Texts({{"TipOne", "Feed the lions"}, {"TipTwo", "Clean the pond"}, {"RateLater", "Later"}}));
            StartContentServices<MetadataService, LocalisationService, SceneService, InputService, PopupService, Sounds>();
            m_popups = GlobalDirector::Service<PopupService>();
            ASSERT_NE(m_popups, nullptr);
            GlobalDirector::Service<LocalisationService>()->AddCategoryToLoad("Game", nullptr);
            ASSERT_TRUE(StartContent());
            // Without this wait a popup could be queued before its texts are there, and the checks
            // made right after queueing would not find the localised words.
            ASSERT_TRUE(StepUntil([] { return GlobalDirector::Service<LocalisationService>()->IsLoaded(); }));

            m_popups->RegisterPopupTemplate("Choice", [](Platform::GameObject& root) {
                PopupMultiChoiceView* view = PopupMultiChoiceView::BuildTemplate(root, {"Rate", "Later", "NeverButton"});
                view->Buttons()[2]->PresetID("never");
            });
            m_popups->RegisterPopupTemplate("Panels", [](Platform::GameObject& root) {
                PopupView::Frame frame = PopupView::BuildFrame(root, {900, 760});
                auto* view = root.AddComponent<PopupMultiPanel>();
                view->SetPanel(frame.panel);
                view->m_additive = true;
                // The names Page0 to Page2 matter: the helper that reads the visible pages looks
                // them up by name.
                for (int i = 0; i < 3; ++i) view->m_panelList.emplace_back(frame.panel->CreateChild("Page" + std::to_string(i)));
            });
            m_popups->RegisterPopupTemplate("Tips", [](Platform::GameObject& root) {
                PopupView::Frame frame = PopupView::BuildFrame(root, {900, 760});
                auto* view = root.AddComponent<PopupMultiText>();
                view->SetPanel(frame.panel);
                view->SetBodyLabel(frame.body);
                view->PresetTexts({"TipOne", "TipTwo"});
            });
            m_popups->RegisterPopupTemplate("NoTips", [](Platform::GameObject& root) {
                PopupView::Frame frame = PopupView::BuildFrame(root, {900, 760});
                // This template gives no texts, which leaves the list empty for the test to fill
                // by hand.
                root.AddComponent<PopupMultiText>()->SetBodyLabel(frame.body);
            });
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            ContentServicesFixture::TearDown();
        }

        // Steps until the popup is gone (its dismiss sequence plays the popup graph).
        bool Gone(const Platform::Handle<PopupView>& popup)
        {
            // The handle turns false when the popup is destroyed. A plain pointer would not notice
            // and could not be tested after that point.
            return StepUntil([&] { return !popup; }, 5);
        }

        // Gives the pages' own active flags in order, so {true, true, false} means the first two
        // are open.
        static std::vector<bool> Shown(Platform::GameObject& panel)
        {
            std::vector<bool> shown;
            for (int i = 0; i < 3; ++i) shown.push_back(panel.Find("Page" + std::to_string(i))->IsActiveSelf());
            return shown;
        }

        PopupService* m_popups = nullptr;
    };
}

TEST_F(MultiPopupTest, AMultiChoicePopupReportsTheChosenIdAfterItsDismissal)
{
    // The four ways out differ in their traces. A button reports its id, the back key makes the
    // press sound but reports an empty id, and closing by code reports an empty id without a
    // sound.
    enum class Close { TapRate, PressNever, BackKey, ByCode };
    struct Case
    {
        const char* name;
        Close close;
        std::vector<std::string> expected;
    } cases[] = {
        {"a tap on a button named after its id", Close::TapRate, {"sfx ButtonPressed", "decided Rate", "dismissed"}},
        {"a button whose template gave its id", Close::PressNever, {"sfx ButtonPressed", "decided never", "dismissed"}},
        {"the back key", Close::BackKey, {"sfx ButtonPressed", "decided ", "dismissed"}},
        {"dismissed by code", Close::ByCode, {"decided ", "dismissed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* view = m_popups->QueuePopup<PopupMultiChoiceView>("Choice");
        ASSERT_NE(view, nullptr);
        Platform::Handle<PopupView> handle(view);
        // Buttons are addressed by their id. This one takes its words from the key RateLater, the
        // next one takes them literally.
        view->SetLocalisedButtonText("Later", "RateLater");
        view->SetButtonText("Rate", "Rate us");
        EXPECT_EQ(view->Buttons()[0]->GetText()->GetText(), "Rate us");
        EXPECT_EQ(view->Buttons()[1]->GetText()->GetText(), "Later");
        view->OnPopupDecided.Add([](const std::string& id) { g_log.push_back("decided " + id); });
        view->OnPopupDismissed.Add([](PopupView*) { g_log.push_back("dismissed"); });
        ASSERT_TRUE(StepUntil([&] { return view->IsShown() && m_popups->HasPopupDisplayed(); }, 5));
        // These steps let the opening finish before the popup is used. The log is cleared after
        // them, so whatever was noted while it opened stays out of the comparison.
        Step(30);
        g_log.clear();
        switch (c.close)
        {
        case Close::TapRate: ASSERT_TRUE(Platform::EventSystem::Tap(view->Buttons()[0]->GetGameObject())); break;
        case Close::PressNever: view->Buttons()[2]->GetButton()->Press(); break;
        case Close::BackKey: Platform::Input::InjectKeyDown(Platform::KeyCode::Escape); break;
        case Close::ByCode: view->RequestDismiss(); break;
        }
        Step();
        // The buttons are dead for the rest of the popup's life.
        for (const auto& button : view->Buttons()) EXPECT_FALSE(button->GetButton()->IsInteractable());
        // Nothing is decided before the dismiss sequence ends, and a later choice (by code) changes nothing.
        const std::vector<std::string> before = g_log;
        // Calls the choice directly, which a disabled button does not prevent. The first outcome
        // has to stand: after a tap on Rate the log still ends with "decided Rate", and after the
        // back key the id stays empty although Later was selected here.
        view->Buttons()[1]->OnSelected();
        EXPECT_EQ(g_log, before);
        ASSERT_TRUE(Gone(handle));
        EXPECT_EQ(g_log, c.expected);
        g_log.clear();
    }
}

TEST_F(MultiPopupTest, PanelsAddUpOnNextAndTheBackKeyAndCloseAfterTheLast)
{
    // A distinct name shows that the popup plays the configured confirm sound and not a fixed one.
    PopupView::s_sfxConfirmPressed = "Confirm";
    auto* view = m_popups->QueuePopup<PopupMultiPanel>("Panels");
    ASSERT_NE(view, nullptr);
    Platform::Handle<PopupView> handle(view);
    Platform::GameObject& panel = *view->GetGameObject().Find("Panel");
    ASSERT_TRUE(StepUntil([&] { return view->IsShown(); }, 5));
    Step(30);
    EXPECT_EQ(Shown(panel), (std::vector<bool>{true, false, false}));

    // The index is 0 already, so there is nothing to go back to and it must not drop below that.
    view->OnPreviousPanelPressed();
    EXPECT_EQ(view->Index(), 0);
    EXPECT_EQ(Shown(panel), (std::vector<bool>{true, false, false})) << "the first panel stays";
    EXPECT_EQ(g_log, std::vector<std::string>{"sfx Confirm"}) << "and the press still sounds";
    view->OnNextPanelPressed();
    EXPECT_EQ(Shown(panel), (std::vector<bool>{true, true, false}));
    // The key press is injected and takes effect in the next step. It moves the index from 1 to 2,
    // the last panel, which must not close the popup yet.
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_EQ(Shown(panel), (std::vector<bool>{true, true, true})) << "the back key goes on like next";
    EXPECT_TRUE(handle);
    view->ShowPreviousPanel();
    EXPECT_EQ(Shown(panel), (std::vector<bool>{true, true, false}));
    // Stepping back had left the index at 1, so this returns it to 2, the last panel. The press
    // that follows takes it to 3, and passing the end is what closes the popup.
    view->ShowNextPanel();
    view->OnNextPanelPressed();
    EXPECT_EQ(view->Index(), 3) << "one past the last";
    ASSERT_TRUE(Gone(handle));

    // Not additive: one panel at a time.
    view = m_popups->QueuePopup<PopupMultiPanel>("Panels");
    // The template turns additive on, so it is switched off on this copy. Page 1 then stands
    // alone, where additive panels would have kept page 0 open as well.
    view->m_additive = false;
    view->PresetIndex(1);
    view->ShowPanel(1);
    EXPECT_EQ(Shown(*view->GetGameObject().Find("Panel")), (std::vector<bool>{false, true, false}));
}

TEST_F(MultiPopupTest, TextsAreLocalisedShownOneByOneAndTheLastNextCloses)
{
    auto* view = m_popups->QueuePopup<PopupMultiText>("Tips");
    ASSERT_NE(view, nullptr);
    Platform::Handle<PopupView> handle(view);
    // Read before the popup is shown: the first text is in place as soon as it is queued.
    EXPECT_EQ(view->BodyLabel()->GetText(), "Feed the lions");
    ASSERT_TRUE(StepUntil([&] { return view->IsShown(); }, 5));
    Step(30);
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step();
    EXPECT_EQ(view->BodyLabel()->GetText(), "Clean the pond");
    EXPECT_TRUE(handle) << "the back key goes on to the next text";
    // The second text is the last one, so this press has nothing left to show and closes the
    // popup.
    view->OnNextPanelPressed();
    ASSERT_TRUE(Gone(handle));

    // An empty list shows nothing; the first added text shows at once, the next waits.
    view = m_popups->QueuePopup<PopupMultiText>("NoTips");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->BodyLabel()->GetText(), "");
    view->AddPanelText("TipOne");
    // TipOne does have a text in the loaded file, so the bare key on the label proves that it was
    // not looked up.
    EXPECT_EQ(view->BodyLabel()->GetText(), "TipOne") << "added texts are not localised";
    view->AddPanelText("Second");
    EXPECT_EQ(view->BodyLabel()->GetText(), "TipOne");
    view->ShowNextPanel();
    EXPECT_EQ(view->BodyLabel()->GetText(), "Second");
    // With two texts the valid indexes are 0 and 1. One outside that range leaves the label as it
    // was.
    view->ShowPanel(7);
    EXPECT_EQ(view->BodyLabel()->GetText(), "Second");
}

TEST_F(MultiPopupTest, TheInvitationShowsTheOtherGamesIcon)
{
    // The shared setup does not register this template, so it has to happen before the popup is
    // queued.
    PopupGameInviteView::RegisterTemplate();
    auto* view = m_popups->QueuePopup<PopupGameInviteView>(PopupIdentifiers::k_popupGameInvite);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->IconDownloader(), nullptr);
    view->SetGameIcon("Games/Icons/Aquarium.png");
    EXPECT_EQ(view->IconDownloader()->GetPictureID(), "Games/Icons/Aquarium.png");
    // An empty path falls back to the downloader's default id, so the icon of the earlier game
    // does not stay.
    view->SetGameIcon("");
    EXPECT_EQ(view->IconDownloader()->GetPictureID(), ImageDownloadComponent::k_defaultID);
    bool decided = false;
    view->OnPopupDecided.Add([&](bool confirmed) { decided = confirmed; });
    Platform::Handle<PopupView> handle(view);
    ASSERT_TRUE(StepUntil([&] { return view->IsShown(); }, 5));
    Step(30);
    view->ConfirmButton()->Press();
    // The answer is read after the popup has gone, as a decision may be reported at the end of the
    // dismissal. It starts as false, so neither a declined nor a missing report could pass.
    ASSERT_TRUE(Gone(handle));
    EXPECT_TRUE(decided);
}
