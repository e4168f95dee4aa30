// Scripted play in-process: the steps' text, their timing in frames, and a
// tap that reaches a button through the pointer path.
#include "app/PlayScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PointerEvents.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Murro::PlayScript;

namespace
{
    // Runs scripts against a scene in which a test builds the objects itself. Parse and Play cover
    // the plain cases; tests that must act between an Advance and its frame, or pass an auditor,
    // have loops of their own.
    class PlayScriptTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // The scene's builder adds nothing, so the buttons and fields a script finds are the
            // ones its test made.
            Platform::SceneManager::RegisterScene("Play", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Play");
        }

        PlayScript Parse(const std::string& text)
        {
            PlayScript::Failure failure;
            std::optional<PlayScript> script = PlayScript::Parse(text, failure);
            // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns
            // a value. After a failure the caller gets a default script instead of an empty
            // optional being read.
            EXPECT_TRUE(script) << failure.line << ": " << failure.message;
            return script ? *script : PlayScript();
        }

        // Runs the script as the program does, a frame after each Advance
        // that asks for one; the status that ended it and the frames run.
        std::pair<PlayScript::Status, int> Play(PlayScript& script, int maxFrames = 2000)
        {
            // Counts the frames that were run, not the Advances: a script that ends in its first
            // Advance gives 0, and "wait 2" followed by a failing step gives 2. At the limit the
            // status returned is Running.
            int frames = 0;
            for (; frames < maxFrames; ++frames)
            {
                PlayScript::Status status = script.Advance(m_screenshot);
                if (status != PlayScript::Status::Running) return {status, frames};
                Step();
            }
            return {PlayScript::Status::Running, frames};
        }

        // A button in a layer that takes the pointer; counts its clicks.
        Platform::GameObject* AddButton(const std::string& name)
        {
            // Each call makes a canvas of its own, so destroying a button's parent removes that
            // button with its layer and leaves the others alone.
            Platform::GameObject* root = Platform::GameObject::Create("Canvas");
            root->AddComponent<Platform::UILayer>();
            root->AddComponent<Platform::UI::CanvasScaler>();
            root->AddComponent<Platform::UI::Raycaster>();
            Platform::GameObject* object = root->CreateChild(name);
            object->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({300, 120});
            object->AddComponent<Platform::UI::Image>();
            // All buttons of a test add to the same counter; a test that must tell them apart adds
            // a listener of its own.
            object->AddComponent<Platform::UI::Button>()->OnClick.Add([this] { ++m_clicks; });
            return object;
        }

        std::vector<std::string> m_shots;
        // Stands in for the program's screenshot writer: it notes the path and writes no file. The
        // one name "unwritable.png" fails with an error text, so that a test can follow that text
        // into the script's failure.
        PlayScript::ScreenshotTaker m_screenshot = [this](const std::string& path, std::string& error) {
            if (path == "unwritable.png")
            {
                error = "cannot write unwritable.png";
                return false;
            }
            m_shots.push_back(path);
            return true;
        };
        int m_clicks = 0;
    };

    TEST_F(PlayScriptTest, ReadsStepsAndNamesTheFirstLineThatIsNone)
    {
        struct Case
        {
            const char* name;
            const char* text;
            int line; // 0: the text is a script
            const char* message;
        } cases[] = {
            {"every step",
             "# answers\n\nwait 3\nwait-for Confirm Button|Later 20\ntap Confirm Button  # the yes\ntap-if Later\nback\nkey return\ntype Name Ada L\nscreenshot a "
             "b.png\naudit\nquit\n",
             0, ""},
            {"audit with words", "audit Album\n", 1, "audit takes nothing after it, got 'Album'"},
            {"unknown step", "wait 1\n\n  jump Confirm\n", 3, "unknown step 'jump'"},
            {"wait without a number", "wait\n", 1, "wait needs a number of frames, got ''"},
            {"negative wait", "wait -2\n", 1, "wait needs a number of frames, got '-2'"},
            {"tap without a name", "tap   # nothing\n", 1, "tap needs the name of an object"},
            {"tap-if without a name", "tap-if\n", 1, "tap-if needs the name of an object"},
            {"a tap of the second of a name", "tap Pick Me 2\ntap-if Pick 1000\n", 0, ""},
            {"a tap of no number", "tap Pick 0\n", 1, "tap takes which of the objects as 1 to 1000, got '0'"},
            {"a tap beyond the numbers", "tap-if Pick 1001\n", 1, "tap-if takes which of the objects as 1 to 1000, got '1001'"},
            {"unknown key", "key Tab\n", 1, "key needs one of Escape, Return, Space, Backspace, F1, got 'Tab'"},
            {"quit with words", "quit now\n", 1, "quit takes nothing after it, got 'now'"},
            {"screenshot without a file", "screenshot\n", 1, "screenshot needs a file name"},
            {"type without a text", "type Name\n", 1, "type needs the name of a text field and the text to type"},
            {"a drag", "drag Camera View -300 40\n", 0, ""},
            {"a drag without its move", "drag CameraView 300\n", 1,
             "drag needs the name of an object and a move in whole pixels (-10000 to 10000), got 'CameraView 300'"},
            {"a drag without a name", "drag 10 20\n", 1, "drag needs the name of an object and a move in whole pixels (-10000 to 10000), got '10 20'"},
            {"a drag by a fraction", "drag CameraView 1.5 0\n", 1,
             "drag needs the name of an object and a move in whole pixels (-10000 to 10000), got 'CameraView 1.5 0'"},
            {"a drag off any screen", "drag CameraView 0 10001\n", 1,
             "drag needs the name of an object and a move in whole pixels (-10000 to 10000), got 'CameraView 0 10001'"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            PlayScript::Failure failure;
            std::optional<PlayScript> script = PlayScript::Parse(c.text, failure);
            EXPECT_EQ(script.has_value(), c.line == 0);
            EXPECT_EQ(failure.line, c.line);
            EXPECT_EQ(failure.message, c.message);
        }
        PlayScript::Failure failure;
        EXPECT_FALSE(PlayScript::Load(DataFolder() + "/missing.txt", failure));
        // A file that cannot be read has no line to blame, so the line stays 0.
        EXPECT_EQ(failure.line, 0);
        EXPECT_NE(failure.message.find("cannot read "), std::string::npos);
    }

    TEST_F(PlayScriptTest, WaitsFramesAndForObjectsThenTapsThroughThePointer)
    {
        // The button appears after 30 frames.
        int frame = 0;
        // The long wait after quit would outlast the loop below if quit did not end the script.
        PlayScript script = Parse("wait 5\nwait-for Confirm\ntap Confirm\nscreenshot after.png\nquit\nwait 1000\n");
        PlayScript::Status status = PlayScript::Status::Running;
        std::vector<int> clicksAt;
        for (; frame < 200 && status == PlayScript::Status::Running; ++frame)
        {
            status = script.Advance(m_screenshot);
            if (status != PlayScript::Status::Running) break;
            // Made after this frame's Advance, so the script cannot see the button until the
            // Advance of frame 31.
            if (frame == 30) AddButton("Confirm");
            int before = m_clicks;
            Step();
            if (m_clicks != before) clicksAt.push_back(frame);
        }
        EXPECT_EQ(status, PlayScript::Status::Quit);
        // Found in the Advance before frame 31, tapped then; the click lands
        // in frame 31 and the screenshot is taken after it.
        EXPECT_EQ(clicksAt, std::vector<int>{31});
        // The screenshot and the quit both happen in the Advance of frame 32, as neither lets a
        // frame run. The break leaves before the counter moves on.
        EXPECT_EQ(frame, 32);
        EXPECT_EQ(m_shots, std::vector<std::string>{"after.png"});
        // Quit and done are different ends: here the status is Quit while "wait 1000" is still
        // ahead.
        EXPECT_FALSE(script.IsDone()) << "the steps after quit are left";
    }

    // What a first start asks and a later start does not: the script waits
    // for whichever comes first and taps only what is there.
    TEST_F(PlayScriptTest, WaitsForTheFirstOfSeveralAndTapsOnlyWhatIsThere)
    {
        struct Case
        {
            const char* name;
            bool popupShows;
            int clicks;
            int frames; // run before the script ends
        } cases[] = {
            {"the popup shows", true, 1, 12},
            {"straight on", false, 0, 11},
        };
        // Both objects appear after the Advance of frame 9 and are found in that of frame 10. With
        // the popup, the tap takes frame 10 and the wait frame 11, so Advance 12 finishes. Without
        // it, both tap-if steps pass at once, the wait takes frame 10 and Advance 11 finishes.
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            m_clicks = 0;
            PlayScript script = Parse("wait-for Accept|Done 50\ntap-if Accept\ntap-if Missing\nwait 1\n");
            int frame = 0;
            PlayScript::Status status = PlayScript::Status::Running;
            std::vector<Platform::GameObject*> made;
            for (; frame < 100; ++frame)
            {
                status = script.Advance(m_screenshot);
                if (status != PlayScript::Status::Running) break;
                // One of the two names is made, never both, so the wait-for has to accept either.
                if (frame == 9) made.push_back(c.popupShows ? AddButton("Accept") : Platform::GameObject::Create("Done"));
                Step();
            }
            EXPECT_EQ(status, PlayScript::Status::Finished);
            EXPECT_EQ(m_clicks, c.clicks);
            EXPECT_EQ(frame, c.frames) << "a tap lets a frame run, a tap-if with nothing to tap does not";
            // A button goes with its canvas, while "Done" has no parent and goes by itself. Left
            // in place, they would be found at once by the next case's wait-for and spoil its
            // frame count.
            for (Platform::GameObject* object : made) Platform::GameObject::Destroy(object->GetParent() ? object->GetParent() : object);
            Step();
        }
    }

    // Several objects of one name (a species' adults and babies): a number
    // after the name taps that one of them, in the order of the search.
    TEST_F(PlayScriptTest, ANumberAfterTheNameTapsThatOneOfSeveral)
    {
        int second = 0;
        Platform::GameObject* left = AddButton("Pick");
        // Both are 300 wide and centred 600 apart, so they do not overlap and a press at the
        // centre of one cannot land on the other.
        left->GetComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({-300, 0});
        Platform::GameObject* right = AddButton("Pick");
        right->GetComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({300, 0});
        // An addition to the listener from AddButton: a click on the right button raises both
        // counters, so m_clicks of 3 is two clicks on the left and one on the right.
        right->GetComponent<Platform::UI::Button>()->OnClick.Add([&second] { ++second; });
        PlayScript script = Parse("tap Pick 2\ntap Pick 1\ntap Pick\ntap-if Pick 3\nwait 1\n");
        EXPECT_EQ(Play(script).first, PlayScript::Status::Finished);
        EXPECT_EQ(second, 1) << "the second once";
        EXPECT_EQ(m_clicks, 3) << "the first twice (a tap without a number takes it), a tap-if of a third nothing";

        PlayScript beyond = Parse("tap Pick 3\n");
        // A tap of a number that is not there fails, where the tap-if above passed over it, and
        // the message names the number asked for.
        EXPECT_EQ(Play(beyond).first, PlayScript::Status::Failed);
        EXPECT_EQ(beyond.GetFailure().message, "no active object number 3 named 'Pick' to tap");
    }

    // Checks for each failing step the line, the message and the frames run before it. A tap does
    // not wait for its object: it fails in the Advance that reaches it. A wait-for lets its whole
    // limit pass first, 10 frames in the time-out case.
    TEST_F(PlayScriptTest, StopsAtAStepThatCannotBeCarriedOut)
    {
        struct Case
        {
            const char* name;
            const char* text;
            int line;
            std::string message;
            int frames;
        } cases[] = {
            {"no such object", "wait 2\ntap Missing\n", 2, "no active object named 'Missing' to tap", 2},
            {"an object that covers nothing", "tap Bare\n", 1, "'Bare' covers nothing on the screen to tap", 0},
            {"a tap-if passes over it like a missing one", "tap-if Bare\ntap Missing\n", 2, "no active object named 'Missing' to tap", 0},
            {"a time-out", "# first\nwait-for Missing 10\n", 2, "no active object named 'Missing' within 10 frames", 10},
            {"a screenshot that cannot be written", "screenshot unwritable.png\n", 1, "screenshot: cannot write unwritable.png", 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // An object with no components: it can be found by name but has no area to press,
            // which separates "covers nothing" from "no active object".
            Platform::GameObject* bare = Platform::GameObject::Create("Bare");
            PlayScript script = Parse(c.text);
            auto [status, frames] = Play(script);
            EXPECT_EQ(status, PlayScript::Status::Failed);
            EXPECT_EQ(script.GetFailure().line, c.line);
            EXPECT_EQ(script.GetFailure().message, c.message);
            EXPECT_EQ(frames, c.frames);
            // A further Advance must not go on to the next step or clear the failure.
            EXPECT_EQ(script.Advance(m_screenshot), PlayScript::Status::Failed) << "a failed script stays failed";
            // Made and destroyed once a case, so there is one object of this name at a time.
            Platform::GameObject::Destroy(bare);
            Step();
        }
    }

    // An audit step, and a screenshot step with the audit on, stop the
    // script with every fault found; a sound screen lets it go on.
    TEST_F(PlayScriptTest, AnAuditThatFindsAFaultStopsTheScriptWithEveryFinding)
    {
        // Captured by reference below, so filling this list later changes what the same auditor
        // reports.
        std::vector<std::string> findings;
        int audits = 0;
        // An empty list in the optional means that the audit ran and found nothing.
        const PlayScript::Auditor audit = [&](std::string&) {
            ++audits;
            return std::optional<std::vector<std::string>>(findings);
        };
        // The fixture's Play passes no auditor, so these scripts need their own loop. It also
        // steps once after the Advance that ends the script, which does not matter here as no
        // frames are counted.
        auto play = [&](PlayScript& script) {
            PlayScript::Status status = PlayScript::Status::Running;
            for (int frame = 0; frame < 100 && status == PlayScript::Status::Running; ++frame)
            {
                status = script.Advance(m_screenshot, audit);
                Step();
            }
            return status;
        };
        PlayScript sound = Parse("audit\nscreenshot a.png\nquit\n");
        EXPECT_EQ(play(sound), PlayScript::Status::Quit);
        // The script has an audit step and a screenshot; an audit at both would make this 2.
        EXPECT_EQ(audits, 1) << "the screenshot audits only when asked";

        findings = {"Canvas/OK: a press at its centre reaches Canvas/Banner, which lies on top of it", "Canvas/Title: its text breaks inside a word"};
        PlayScript faulty = Parse("wait 1\naudit\nquit\n");
        EXPECT_EQ(play(faulty), PlayScript::Status::Failed);
        EXPECT_EQ(faulty.GetFailure().line, 2);
        // The count comes first, then the findings in the order the auditor gave them, each on a
        // line of its own indented by two spaces.
        EXPECT_EQ(faulty.GetFailure().message, "the screen audit found 2 faults:\n  " + findings[0] + "\n  " + findings[1]);

        m_shots.clear();
        PlayScript shots = Parse("wait 1\nscreenshot b.png\nquit\n");
        shots.SetAuditAtScreenshots(true);
        EXPECT_EQ(play(shots), PlayScript::Status::Failed);
        EXPECT_EQ(shots.GetFailure().line, 2);
        // A script that fails at its screenshot still leaves the picture, so the faults can be
        // looked at.
        EXPECT_EQ(m_shots, std::vector<std::string>{"b.png"}) << "the picture of the faults is written first";

        PlayScript unaudited = Parse("audit\n");
        // This Advance gets no auditor. An audit step then fails rather than passing unchecked.
        EXPECT_EQ(unaudited.Advance(m_screenshot), PlayScript::Status::Failed);
        EXPECT_EQ(unaudited.GetFailure().message, "audit: no renderer");
    }

    // Where the pointer is at each event a drag sends, and in which frame.
    class DragRecorder : public Platform::Component,
                         public Platform::IPointerDownHandler,
                         public Platform::IDragHandler,
                         public Platform::IEndDragHandler
    {
    public:
        PLATFORM_TYPE(DragRecorder, "Tests.DragRecorder")
        void OnPointerDown(Platform::PointerEventData& e) override { Note("down", e); }
        void OnDrag(Platform::PointerEventData& e) override { Note("drag", e); }
        void OnEndDrag(Platform::PointerEventData& e) override { Note("end", e); }
        void Note(const char* what, const Platform::PointerEventData& e)
        {
            // The position is cut to whole pixels, which gives entries such as "down 540,960" that
            // compare exactly as text.
            events.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                             std::to_string(static_cast<int>(e.position.y)));
        }
        // In the order of arrival, so the first and last entries show where the drag began and
        // ended.
        std::vector<std::string> events;
    };

    TEST_F(PlayScriptTest, ADragPressesTheObjectsCentreMovesOverSixFramesAndLiftsAtTheEnd)
    {
        // A 300 by 120 button in the middle of the 1080 by 1920 screen: its centre is (540, 960).
        Platform::GameObject* target = AddButton("Handle");
        // Sits on the button itself, so the press meets both the recorder and the button's own
        // click handling.
        auto* recorder = target->AddComponent<DragRecorder>();
        // The move is relative to the centre: from (540, 960) by (-300, 60) the drag ends at (240,
        // 1020).
        PlayScript script = Parse("drag Handle -300 60\nwait 1\n");
        auto [status, frames] = Play(script);
        EXPECT_EQ(status, PlayScript::Status::Finished);
        // One press, six moves, one lift and one frame of waiting: 1 + 6 + 1 + 1 = 9.
        EXPECT_EQ(frames, 9) << "the press, six moves and the lift each let a frame run, then the wait";
        ASSERT_FALSE(recorder->events.empty());
        EXPECT_EQ(recorder->events.front(), "down 540,960");
        EXPECT_EQ(recorder->events.back(), "end 240,1020");
        // The press and the lift are noted under other words, so the prefix "drag" counts the
        // moves alone.
        EXPECT_EQ(std::count_if(recorder->events.begin(), recorder->events.end(), [](const std::string& e) { return e.rfind("drag", 0) == 0; }), 6)
            << "each move past the drag threshold is a drag";
        // The lift must not reach the button as a click, or dragging over a control would also
        // press it.
        EXPECT_EQ(m_clicks, 0) << "a drag is no tap";

        PlayScript missing = Parse("drag Nothing 1 1\n");
        EXPECT_EQ(Play(missing).first, PlayScript::Status::Failed);
        EXPECT_EQ(missing.GetFailure().message, "no active object named 'Nothing' to drag");
    }

    // Steps by hand instead of through Play, to look at the input right after each frame. The back
    // step arrives as the Escape key.
    TEST_F(PlayScriptTest, BackAndKeysReachInputInTheNextFrame)
    {
        PlayScript script = Parse("back\nkey F1\n");
        EXPECT_EQ(script.Advance(m_screenshot), PlayScript::Status::Running);
        Step();
        EXPECT_TRUE(Platform::Input::GetKeyDown(Platform::KeyCode::Escape));
        // The key step runs in an Advance of its own: back let a frame run first, so the two keys
        // fall in different frames.
        EXPECT_EQ(script.Advance(m_screenshot), PlayScript::Status::Running);
        Step();
        // A key counts as down for the one frame in which it arrived, so Escape is gone when F1
        // comes.
        EXPECT_FALSE(Platform::Input::GetKeyDown(Platform::KeyCode::Escape));
        EXPECT_TRUE(Platform::Input::GetKeyDown(Platform::KeyCode::F1));
        EXPECT_EQ(script.Advance(m_screenshot), PlayScript::Status::Finished);
        // With no step left, the script is both Finished and done, unlike one ended by quit.
        EXPECT_TRUE(script.IsDone());
    }

    // A keyboard's pace: the focus, one character a frame (a code point, not
    // a byte), then Return, which ends the edit.
    TEST_F(PlayScriptTest, TypesIntoTheNamedFieldOneCharacterAFrameThenEndsTheEdit)
    {
        // Made for its canvas: the text field becomes a sibling of this button and so lies in a
        // layer that takes the pointer.
        Platform::GameObject* object = AddButton("Other");
        Platform::GameObject* fieldObject = object->GetParent()->CreateChild("Name");
        fieldObject->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({300, 120});
        auto* field = fieldObject->AddComponent<Platform::UI::InputField>();
        // The changes are kept one by one, since the final text alone would not show that the
        // characters came singly.
        std::vector<std::string> changes, ends;
        field->OnValueChanged.Add([&](const std::string& text) { changes.push_back(text); });
        field->OnEndEdit.Add([&](const std::string& text) { ends.push_back(text); });

        // The extra space before the text and the one at its end are dropped, while the space
        // inside stays: "Zoë B" is typed. The second step fails on purpose, to check the message
        // for a missing field.
        PlayScript script = Parse("type Name  Zoë B \ntype Missing x\n");
        auto [status, frames] = Play(script);
        EXPECT_EQ(status, PlayScript::Status::Failed);
        EXPECT_EQ(script.GetFailure().message, "no active text field named 'Missing' to type into");
        // 1 + 5 + 1 frames. The ë takes two bytes in UTF-8, so typing by bytes would need one
        // frame more. The failing step runs no frame.
        EXPECT_EQ(frames, 7) << "the focus, five characters, Return";
        EXPECT_EQ(changes, (std::vector<std::string>{"Z", "Zo", "Zoë", "Zoë ", "Zoë B"}));
        // One entry: the edit ends once, with the full text, when Return comes.
        EXPECT_EQ(ends, std::vector<std::string>{"Zoë B"});
        EXPECT_FALSE(field->IsFocused());

        // A field that takes no typing stops the script.
        field->SetInteractable(false);
        PlayScript refused = Parse("type Name x\n");
        EXPECT_EQ(Play(refused).first, PlayScript::Status::Failed);
        EXPECT_EQ(refused.GetFailure().message, "the text field 'Name' takes no typing now");
    }
}
