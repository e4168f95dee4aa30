/*
 * Drives the popup service and its views through scripted queue steps, button presses, the back
 * key and a scene switch, and checks what is shown and reported. The fixture starts the director
 * with the scene, input and popup services and two small ones for sounds and texts. A typical test
 * queues a popup, steps until it is presented, acts on it and steps again until it has gone. A
 * dismissed popup destroys itself, so tests that look afterwards hold a handle.
 */
#include "framework/core/InputService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/IBuildSettings.h"
#include "framework/util/ILocalisedTexts.h"
#include "framework/util/ISoundEffects.h"
#include "platform/core/Application.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UILayer.h"
#include "support/DirectorFixture.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    // Filled by the sounds service and by listeners the tests add, so entries from both stand in
    // the order they happened. SetUp empties it, and a test clears it where it wants to compare
    // just what follows.
    std::vector<std::string> g_log;

    // Records the effects the popups play.
    class Sounds : public Service, public ISoundEffects
    {
    public:
        PLATFORM_TYPE(Sounds, "Tests.Sounds")
        Platform::AudioSource* PlaySFX(const std::string& effectID) override
        {
            g_log.push_back("sfx " + effectID);
            return nullptr;
        }
    };

    // A few texts of the "Framework" category and one of another.
    class Texts : public Service, public ILocalisedTexts
    {
    public:
        PLATFORM_TYPE(Texts, "Tests.Texts")
        std::string GetText(const std::string& category, const std::string& key) override
        {
            if (category != "Framework") return key;
            static const std::map<std::string, std::string> k_texts = {
                {"ConfirmButton", "OK"}, {"CancelButton", "Cancel"}, {"TermsOfServiceButton", "Terms"}, {"TermsAgreeToggle", "I agree"}};
            auto found = k_texts.find(key);
            // A text that is not found comes back as its key, which is how "NoSuchKey" ends up as
            // a popup's body.
            return found == k_texts.end() ? key : found->second;
        }
        std::string GetText(const std::string& key) override { return key == "Question" ? "Open the park?" : GetText("Framework", key); }
    };

    // Build settings with only the address the terms popup opens.
    class Settings : public IBuildSettings
    {
    public:
        const std::string& PrivacyURL() const override { return m_url; }
        std::string m_url = "https://murro.example/privacy";
    };

    class PopupTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            g_log.clear();
            // The ids and sound names are static and tests change them, so they go back to their
            // defaults here as well as in TearDown.
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
            PopupView::RegisterTemplate();
            PopupYesNoView::RegisterTemplate();
            PopupPrivacyNoticeView::RegisterTemplate();
            StartGlobalDirector<SceneService, InputService, PopupService, Sounds, Texts>();
            m_popups = GlobalDirector::Service<PopupService>();
            m_input = GlobalDirector::Service<InputService>();
            ASSERT_NE(m_popups, nullptr);
            // Plain popups without an animation: one frame to present, one to dismiss.
            for (const char* id : {"A", "B", "C", "P", "Q", "T1", "T2", "T3"})
                m_popups->RegisterPopupTemplate(id, [](Platform::GameObject& root) { root.AddComponent<PopupView>(); });
        }

        void TearDown() override
        {
            IBuildSettings::SetCurrent(nullptr);
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            DirectorFixture::TearDown();
        }

        // The popups shown, in drawing order (back to front).
        std::string Shown() const
        {
            std::string shown;
            Platform::Transform* canvas = m_popups->CanvasTransform();
            // Drawing order is the order of the canvas's children. A popup being dismissed stays
            // active until it is destroyed, so it is still listed: after "close A" a script reads
            // "A B", and "B" after a wait. Destroyed children may still be in the list, which is
            // why IsAlive is asked.
            for (auto& child : canvas->Owner().Children())
                if (child->IsAlive() && child->IsActiveSelf()) shown += (shown.empty() ? "" : " ") + child->GetName();
            return shown;
        }

        PopupView* Find(const std::string& id) const
        {
            // Waiting popups are children of the canvas too, so one that is not shown is found as
            // well. Of two with the same id the rearmost is returned. Run calls straight into the
            // result, so a script may close just a popup that exists.
            for (auto& child : m_popups->CanvasTransform()->Owner().Children())
                if (child->IsAlive() && child->GetName() == id) return child->GetComponent<PopupView>();
            return nullptr;
        }

        // One line of a queue script: "queue A", "queue B layerable", "queue A uncoverable", "priority P",
        // "toast T1", "close A" (its own button), "dismiss A" (through the service), "dismiss displayed",
        // "disable", "enable", "wait".
        void Run(const std::string& line)
        {
            std::istringstream words(line);
            std::string op, id, flag;
            // Words that are missing leave their strings empty: "wait" has no id, and "queue A"
            // has no flag and so is not layerable.
            words >> op >> id >> flag;
            if (op == "queue")
            {
                PopupView* view = m_popups->QueuePopup(id, flag == "layerable");
                ASSERT_NE(view, nullptr);
                if (flag == "uncoverable")
                {
                    view->m_coverable = false;
                    // The change counts from the next update; queueing is one.
                    m_popups->SetEnabled(true);
                }
            }
            else if (op == "priority") ASSERT_NE(m_popups->QueuePriorityPopup(id), nullptr);
            else if (op == "toast") ASSERT_NE(m_popups->QueueToastPopup(id), nullptr);
            else if (op == "close") Find(id)->RequestDismiss();
            else if (op == "dismiss" && id == "displayed") m_popups->DismissDisplayedPopups();
            else if (op == "dismiss") m_popups->DismissPopup(Find(id));
            else if (op == "disable") m_popups->SetEnabled(false);
            else if (op == "enable") m_popups->SetEnabled(true);
            else if (op == "wait") Step(5);
            else FAIL() << "unknown step " << line;
        }

        PopupService* m_popups = nullptr;
        InputService* m_input = nullptr;
    };
}

// Each line is a step and the popups expected right after it. No frame passes unless the step is
// "wait", so a line without one shows what the call does at once.
TEST_F(PopupTest, QueueRulesDecideWhatShowsAndInWhichOrder)
{
    struct Line
    {
        const char* step;
        const char* shown; // after the step, back to front
    };
    struct Case
    {
        const char* name;
        std::vector<Line> lines;
    };
    // Two ways out differ in timing. After "close A" the popup keeps its place until a wait, and
    // the next follows then; after "dismiss A" the next is there at once, behind the one still
    // leaving, hence "B A". In the third case C lacks the flag and waits for both A and B, and Q,
    // though layerable, stays behind C in the queue; once A has gone they show together as "C Q".
    const Case cases[] = {
        {"a layerable popup shows over a coverable one; one that is not waits",
         {{"queue A", "A"}, {"queue B layerable", "A B"}, {"queue C", "A B"}, {"close A", "A B"}, {"wait", "B"}, {"close B", "B"},
          {"wait", "C"}}},
        {"nothing shows over a popup that is not coverable",
         {{"queue A uncoverable", "A"}, {"queue B layerable", "A"}, {"close A", "A"}, {"wait", "B"}}},
        {"a popup queued without the layerable flag waits for everything before it",
         {{"queue A", "A"}, {"queue B layerable", "A B"}, {"queue C", "A B"}, {"queue Q layerable", "A B"}, {"close B", "A B"},
          {"wait", "A"}, {"close A", "A"}, {"wait", "C Q"}}},
        {"toasts show one after another",
         {{"toast T1", "T1"}, {"toast T2", "T1"}, {"toast T3", "T1"}, {"close T1", "T1"}, {"wait", "T2"}, {"close T2", "T2"},
          {"wait", "T3"}}},
        {"priority popups draw above normal ones and below toasts",
         {{"toast T1", "T1"}, {"priority P", "P T1"}, {"queue A", "A P T1"}, {"priority Q", "A P T1"}, {"queue B layerable", "A B P T1"},
          {"close P", "A B P T1"}, {"wait", "A B Q T1"}}},
        {"a disabled service queues but shows nothing",
         {{"disable", ""}, {"queue A", ""}, {"toast T1", ""}, {"enable", "A T1"}, {"disable", ""}}},
        {"a popup dismissed through the service gives way at once",
         {{"queue A", "A"}, {"queue B", "A"}, {"wait", "A"}, {"dismiss A", "B A"}, {"wait", "B"}}},
        {"dismissing the displayed popups presents the one that waited",
         {{"queue A uncoverable", "A"}, {"queue B layerable", "A"}, {"wait", "A"}, {"dismiss displayed", "B A"}, {"wait", "B"}}},
        // The toast that stays queued comes first; the dismissed popups play out behind it.
        {"dismissing the displayed popups closes every shown, priority popup and the first toast",
         {{"queue A", "A"}, {"queue B layerable", "A B"}, {"priority P", "A B P"}, {"toast T1", "A B P T1"}, {"toast T2", "A B P T1"},
          {"wait", "A B P T1"}, {"dismiss displayed", "T1 P A B"}, {"wait", "T2"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const Line& line : c.lines)
        {
            Run(line.step);
            EXPECT_EQ(Shown(), line.shown) << "after \"" << line.step << "\"";
        }
        // One case ends with the service disabled; it is switched on first so that the queue can
        // empty.
        m_popups->SetEnabled(true);
        m_popups->DismissDisplayedPopups();
        // Dismissing presents what waited, so one call may not be enough. The limit of 10 rounds
        // ends the loop if a popup does not go, and the ASSERT below then reports it.
        for (int i = 0; i < 10 && (m_popups->HasPopupDisplayed() || m_popups->HasToastDisplayed()); ++i)
        {
            m_popups->DismissDisplayedPopups();
            Step(5);
        }
        Step(5);
        ASSERT_EQ(Shown(), "") << "the next case starts from an empty layer";
    }
}

TEST_F(PopupTest, QueueBookkeepingAndFailures)
{
    EXPECT_FALSE(m_popups->HasPopupDisplayed());
    m_popups->QueuePopup("A");
    // Without the layerable flag B waits behind A, so it is made and queued but not shown.
    PopupView* b = m_popups->QueuePopup("B");
    EXPECT_FALSE(b->IsShown());
    EXPECT_TRUE(m_popups->HasPopupDisplayed()) << "a popup that only waits counts";
    EXPECT_FALSE(m_popups->HasToastDisplayed());
    EXPECT_EQ(b->GetGameObject().GetName(), "B");
    EXPECT_EQ(b->GetGameObject().GetParent()->GetName(), "PopupCanvas");
    auto* layer = b->GetGameObject().GetParent()->GetComponent<Platform::UILayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->SortOrder(), 20);
    // Popups belong to the kept scene and not to the active one, which lets them outlive a switch.
    EXPECT_EQ(b->GetGameObject().GetScene(), Platform::SceneManager::KeptScene());

    m_log.Clear();
    EXPECT_EQ(m_popups->QueuePopup("Missing"), nullptr);
    EXPECT_TRUE(m_log.Contains("Failed to load popup prefab 'Missing'"));
    // This id is known but its template adds no PopupView, so it fails at a later point than
    // "Missing" and with another message.
    m_popups->RegisterPopupTemplate("Bare", [](Platform::GameObject&) {});
    EXPECT_EQ(m_popups->QueuePopup("Bare"), nullptr);
    EXPECT_TRUE(m_log.Contains("Failed to get PopupView component from object 'Bare'"));
    EXPECT_EQ(m_popups->NormalQueue().size(), 2u) << "failures queue nothing";

    // A template registered in code wins over the one registered by path.
    m_popups->RegisterPopupTemplate(PopupService::InfoID, [](Platform::GameObject& root) {
        root.AddComponent<PopupView>();
        root.CreateChild("FromCode");
    });
    PopupView* info = m_popups->QueuePopup(PopupService::InfoID);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->GetGameObject().Find("FromCode"), nullptr);

    // The update popups follow the current ids until the game names its own.
    EXPECT_EQ(PopupService::UpdateForcedID(), "PopupInfo");
    // The forced id is worked out from InfoID at the time of the call and not copied, so renaming
    // the info popup renames it too. The suggested id stands on its own once it has been set.
    PopupService::InfoID = "GameInfo";
    EXPECT_EQ(PopupService::UpdateForcedID(), "GameInfo");
    EXPECT_EQ(PopupService::UpdateSuggestedID(), "PopupYesNo");
    PopupService::SetUpdateSuggestedID("GameUpdateSuggested");
    EXPECT_EQ(PopupService::UpdateSuggestedID(), "GameUpdateSuggested");

    // Removing what is not queued changes nothing.
    m_popups->RemovePopup(nullptr);
    m_popups->DismissPopup(nullptr);
    EXPECT_EQ(m_popups->NormalQueue().size(), 3u);
}

TEST_F(PopupTest, PopupsStayQueuedAndShownAcrossASwitchToAnotherScene)
{
    Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) { Platform::GameObject::Create("ParkGround"); });
    PopupView* shown = m_popups->QueuePopup(PopupIdentifiers::k_popupInfo, true);
    PopupView* waiting = m_popups->QueuePopup("B");
    ASSERT_TRUE(shown && waiting);
    int presented = 0;
    // Counting shows both that the report still comes after the switch and that the sequence is
    // not played anew in the other scene.
    shown->OnPopupPresented.Add([&](PopupView*) { ++presented; });
    // The switch starts while the present sequence plays.
    bool switched = false;
    GlobalDirector::Service<SceneService>()->SwitchToScene("Park", [&] { switched = true; });
    ASSERT_TRUE(StepUntil([&] { return switched; }));
    Step(30);
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), "Park");
    EXPECT_EQ(Find(PopupIdentifiers::k_popupInfo), shown) << "the popup outlives the scene it was queued in";
    EXPECT_EQ(Shown(), PopupIdentifiers::k_popupInfo);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(m_popups->NormalQueue(), (std::vector<PopupView*>{shown, waiting}));

    m_popups->DismissPopup(shown);
    Step(30);
    EXPECT_EQ(Shown(), "B") << "the queue goes on in the new scene";
}

// A pressed button sounds first, then the decision, its outcome and the dismissal are reported in
// this order. Closing by code counts as a confirmation but plays no sound. A popup that was not
// yet shown reports nothing.
TEST_F(PopupTest, YesNoOutcomes)
{
    PopupView::s_sfxConfirmPressed = "ButtonPositive";
    PopupView::s_sfxBackPressed = "ButtonBack";
    enum class Close { ConfirmTap, Cancel, BackKey, ByCode, ThroughService, BeforeShown };
    struct Case
    {
        const char* name;
        Close close;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"confirm button", Close::ConfirmTap, {"sfx ButtonPositive", "decided true", "confirmed", "dismissed"}},
        {"cancel button", Close::Cancel, {"sfx ButtonBack", "decided false", "cancelled", "dismissed"}},
        {"back key", Close::BackKey, {"sfx ButtonBack", "decided false", "cancelled", "dismissed"}},
        {"dismissed by code", Close::ByCode, {"decided true", "confirmed", "dismissed"}},
        {"dismissed through the service", Close::ThroughService, {"decided true", "confirmed", "dismissed"}},
        {"dismissed before it was shown", Close::BeforeShown, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A takes the screen, and the question popup, queued without the layerable flag, waits
        // behind it.
        if (c.close == Close::BeforeShown) m_popups->QueuePopup("A");
        auto* view = m_popups->QueuePopup<PopupYesNoView>(PopupService::QuestionID);
        ASSERT_NE(view, nullptr);
        // The popup is destroyed further down, so the view pointer must not be used after the
        // close; the handle tells whether it is gone.
        Platform::Handle<PopupYesNoView> handle(view);
        view->OnPopupDecided.Add([](bool confirmed) { g_log.push_back(std::string("decided ") + (confirmed ? "true" : "false")); });
        view->OnPopupConfirmed.Add([] { g_log.push_back("confirmed"); });
        view->OnPopupCancelled.Add([] { g_log.push_back("cancelled"); });
        view->OnPopupDismissed.Add([](PopupView*) { g_log.push_back("dismissed"); });
        view->OnPopupPresented.Add([](PopupView*) { g_log.push_back("presented"); });
        Step(30);
        if (c.close != Close::BeforeShown)
        {
            ASSERT_TRUE(view->IsShown());
            EXPECT_EQ(view->ConfirmButtonLabel()->GetText(), "OK");
            EXPECT_EQ(view->CancelButtonLabel()->GetText(), "Cancel");
            // Presenting what is shown neither reports nor sounds again.
            view->RequestPresent();
            Step(30);
            ASSERT_EQ(g_log, std::vector<std::string>{"presented"});
        }
        g_log.clear();
        switch (c.close)
        {
        // A tap goes in through the event system and has to hit the button; Press calls the button
        // directly.
        case Close::ConfirmTap: ASSERT_TRUE(Platform::EventSystem::Tap(view->ConfirmButton()->GetGameObject())); break;
        case Close::Cancel: view->CancelButton()->Press(); break;
        case Close::BackKey: Platform::Input::InjectKeyDown(Platform::KeyCode::Escape); break;
        case Close::ByCode: view->RequestDismiss(); break;
        // Both go through the same call; they differ in whether the popup had been presented by
        // then.
        case Close::ThroughService:
        case Close::BeforeShown: m_popups->DismissPopup(view); break;
        }
        Step(30);
        EXPECT_EQ(g_log, c.expected);
        EXPECT_FALSE(handle) << "the popup destroys itself";
        // In the last case A is still shown and would take the back key itself, so the check is
        // left out there.
        if (c.close != Close::BeforeShown)
        {
            // Nothing is left listening to the back key.
            Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
            Step(30);
            EXPECT_EQ(g_log, c.expected);
        }
        m_popups->DismissDisplayedPopups();
        Step(30);
        g_log.clear();
    }
}

TEST_F(PopupTest, APopupHiddenAndShownAgainHoldsTheBackKeyOnce)
{
    // Added before the popup is shown. The popup takes the key while it holds it, and this
    // listener gets it once the popup lets go, so "scene back" in the log proves the release.
    m_input->AddBackButtonListener([] { g_log.push_back("scene back"); });
    PopupView* a = m_popups->QueuePopup("A");
    Step(5);
    // Presenting again after a hide is a second chance to register for the back key; the popup may
    // hold just one registration afterwards.
    m_popups->SetEnabled(false);
    EXPECT_FALSE(a->IsShown());
    m_popups->SetEnabled(true);
    Step(5);
    ASSERT_TRUE(a->IsShown());

    // One release must free the key: a second registration would still take it.
    a->DisableBackButton();
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step(5);
    EXPECT_EQ(g_log, std::vector<std::string>{"scene back"});
    EXPECT_TRUE(a->IsShown()) << "the back key no longer reaches the popup";

    // Closed, the popup leaves the key to the scene.
    a->EnableBackButton();
    // Takes the popup through hide and show once more, this time with the key held, so that
    // closing it afterwards has to free the key completely.
    m_popups->SetEnabled(false);
    m_popups->SetEnabled(true);
    Step(5);
    a->OnConfirmButtonPressed();
    Step(5);
    EXPECT_EQ(Shown(), "");
    g_log.clear();
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step(5);
    EXPECT_EQ(g_log, std::vector<std::string>{"scene back"});
}

TEST_F(PopupTest, PresentAndDismissPlayTheGraphWithTweens)
{
    // Set for just one call and cleared right after: the sound heard later can then come from the
    // popup's own copy alone.
    PopupView::s_sfxPresent = "Appear";
    auto* view = m_popups->QueuePopup(PopupService::InfoID);
    PopupView::s_sfxPresent.clear();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PresentSFX(), "Appear") << "copied when the popup was made";
    auto* group = view->GetGameObject().GetComponent<Platform::UILayer>();
    // -1 stands for not presented yet; the listener sets 0, which also ends the loop. The opacity
    // is sampled once a frame until then, at most 40 times.
    int presentedAt = -1;
    view->OnPopupPresented.Add([&](PopupView*) { presentedAt = 0; });
    std::vector<float> opacity;
    for (int frame = 0; frame < 40 && presentedAt < 0; ++frame)
    {
        Step();
        opacity.push_back(group->Opacity());
    }
    ASSERT_EQ(presentedAt, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"sfx Appear"});
    EXPECT_GT(opacity.size(), 10u) << "the graph's present state lasts a quarter of a second";
    // More than five samples between 0.05 and 0.95 mean a gradual change; a jump from 0 to 1 would
    // give none.
    EXPECT_GT(std::count_if(opacity.begin(), opacity.end(), [](float o) { return o > 0.05f && o < 0.95f; }), 5);
    EXPECT_FLOAT_EQ(group->Opacity(), 1);
    EXPECT_EQ(view->BodyLabel()->GetText(), "");
    // Goes through the one-argument lookup of the texts service, so an unknown key below shows as
    // itself.
    view->SetLocalisedBodyText("Question");
    EXPECT_EQ(view->BodyLabel()->GetText(), "Open the park?");
    view->SetLocalisedBodyText("NoSuchKey");
    EXPECT_EQ(view->BodyLabel()->GetText(), "NoSuchKey");
    view->SetBodyText("{0} of {1}", 1, 2);
    EXPECT_EQ(view->BodyLabel()->GetText(), "1 of 2");

    Platform::Handle<PopupView> handle(view);
    view->RequestDismiss();
    int frames = 0;
    // Runs until the popup has destroyed itself; the limit of 60 frames keeps the test from
    // hanging if it does not.
    while (handle && frames < 60)
    {
        Step();
        ++frames;
    }
    EXPECT_FALSE(handle);
    EXPECT_GT(frames, 10) << "the dismiss state plays before the popup goes";
}

TEST_F(PopupTest, TermsPopupNeedsTheToggleAndOpensThePrivacyPage)
{
    Settings settings;
    // Must be in place before the terms button is tapped, as the address to open comes from here.
    IBuildSettings::SetCurrent(&settings);
    m_input->AddBackButtonListener([] { g_log.push_back("scene back"); });
    auto* view = m_popups->QueuePopup<PopupPrivacyNoticeView>(PopupIdentifiers::k_popupPrivacyNotice);
    ASSERT_NE(view, nullptr);
    Platform::Handle<PopupView> handle(view);
    Step(30);
    EXPECT_EQ(view->TermsButtonLabel()->GetText(), "Terms");
    EXPECT_EQ(view->AgreeToggleLabel()->GetText(), "I agree") << "the box has its caption";
    // Unticked, the confirm button looks unavailable; ticked, it has its own colours again.
    auto* confirmImage = view->ConfirmButton()->GetComponent<Platform::UI::Image>();
    ASSERT_NE(confirmImage, nullptr);
    // Taken while the toggle is off, so this is the caption's unavailable colour: it has to change
    // when the box is ticked and return when it is cleared.
    const Platform::Color32 captionColour = view->ConfirmButtonLabel()->GetColor();
    EXPECT_EQ(confirmImage->GetColor(), PopupPrivacyNoticeView::k_unavailableColour);
    EXPECT_FALSE(view->ConfirmButton()->Interactable());
    view->AgreeToggle()->SetIsOn(true);
    EXPECT_NE(confirmImage->GetColor(), PopupPrivacyNoticeView::k_unavailableColour);
    EXPECT_NE(view->ConfirmButtonLabel()->GetColor(), captionColour);
    view->AgreeToggle()->SetIsOn(false);
    EXPECT_EQ(confirmImage->GetColor(), PopupPrivacyNoticeView::k_unavailableColour);
    EXPECT_EQ(view->ConfirmButtonLabel()->GetColor(), captionColour);

    // This popup leaves the back key alone, so the listener added above gets it even while the
    // terms are shown.
    Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
    Step(5);
    EXPECT_EQ(g_log, std::vector<std::string>{"scene back"}) << "the back key cannot close the terms";
    view->ConfirmButton()->Press();
    Step(30);
    EXPECT_TRUE(handle) << "confirm does nothing before the toggle is ticked";
    // Ticking and clearing again shows that the last state counts and not whether the box was ever
    // ticked.
    view->AgreeToggle()->SetIsOn(true);
    view->AgreeToggle()->SetIsOn(false);
    view->ConfirmButton()->Press();
    Step(30);
    EXPECT_TRUE(handle) << "nor once it is cleared again";

    ASSERT_TRUE(Platform::EventSystem::Tap(*view->GetGameObject().FindDeep("TermsButton")));
    Step();
    ASSERT_FALSE(Platform::Application::OpenedURLs().empty());
    EXPECT_EQ(Platform::Application::OpenedURLs().back(), "https://murro.example/privacy");
    view->AgreeToggle()->SetIsOn(true);
    view->ConfirmButton()->Press();
    Step(30);
    EXPECT_FALSE(handle);
}

TEST_F(PopupTest, AShownPopupKeepsThePointerFromTheSceneBelow)
{
    Platform::GameObject* scene = Platform::GameObject::Create("SceneCanvas");
    scene->AddComponent<Platform::UILayer>();
    scene->AddComponent<Platform::UI::CanvasScaler>();
    scene->AddComponent<Platform::UI::Raycaster>();
    Platform::GameObject* backdrop = scene->CreateChild("Backdrop");
    backdrop->AddComponent<Platform::UI::RectTransform>()->Stretch();
    backdrop->AddComponent<Platform::UI::Image>();
    int pressed = 0;
    backdrop->AddComponent<Platform::UI::Button>()->OnClick.Add([&] { ++pressed; });

    // The first tap proves that the backdrop does receive a press at this point, so an unchanged
    // count later is the popup's doing.
    Platform::Input::TapAt(540, 100); // below the popup's panel
    Step();
    EXPECT_EQ(pressed, 1);
    PopupView* info = m_popups->QueuePopup(PopupService::InfoID);
    Step(30);
    Platform::Input::TapAt(540, 100);
    Step();
    EXPECT_EQ(pressed, 1) << "the popup's cover takes the press";
    EXPECT_TRUE(info->IsShown());
}
