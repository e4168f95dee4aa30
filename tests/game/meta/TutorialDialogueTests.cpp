// The tutorial's dialogue as a player pages through it (speakers, who
// talks, the reveal, taps and the back key), and the scene objects that
// follow the tutorial's state.
#include "game/support/TutorialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "game/meta/TutorialComponent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/engine/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Dialogue() builds a popup from JSON panels and hands it over once it is at the front. The
    // tests then tap it, inject keys or step frames, and the static readers report what the label,
    // portraits and animators hold. A missing label, speaker or image reads as a plain value (""
    // or false), so the expectation fails with a message.
    class TutorialDialogueTest : public Testing::TutorialFixture
    {
    protected:
        // The panels below name these two ids in BodyID, so the expected bodies are fixed here and
        // do not depend on the packaged localisation.
        void SetUp() override
        {
            TutorialFixture::SetUp();
            GameTexts({{"Hello", "Hello, keeper!"}, {"Bye", "See you soon."}});
        }

        // A dialogue of these script panels, once it shows.
        TutorialPopup* Dialogue(const std::vector<std::string>& panels)
        {
            // The popup is queued before it has panels; they are added before Front() is asked
            // for, so the first page is in place when the dialogue shows.
            auto* popup = m_popups->QueuePopup<TutorialPopup>(TutorialPopup::k_popupID, true);
            if (!popup) return nullptr;
            for (const std::string& json : panels)
            {
                // A fresh panel for each script: a key the JSON leaves out keeps the panel's
                // default and cannot inherit the previous panel's value.
                TutorialPanelData panel;
                panel.Deserialize(Json::JsonWrapper::Deserialize(json));
                popup->AddPanel(panel);
            }
            // Another popup at the front gives null, which the caller's ASSERT_NE catches before
            // anything is read from the dialogue.
            return m_answers->Front() == popup ? popup : nullptr;
        }

        static std::string Body(const TutorialPopup& popup)
        {
            // A popup without a label reads as empty text, the same answer as a label with no
            // words.
            const Platform::UI::Label* label = popup.BodyLabel();
            return label ? label->GetText() : std::string();
        }

        // The flag read is that of the image's own object, not the speaker's; a null speaker or
        // image counts as not shown.
        static bool Shown(const PopupSpeaker* speaker) { return speaker && speaker->Image() && speaker->Image()->GetGameObject().IsActiveSelf(); }

        // The animator is looked up on the speaker's object, not on the portrait image. A null
        // speaker passes through as null, which Mood() reports in words.
        static Platform::Animator* Animator(const PopupSpeaker* speaker)
        {
            return speaker ? speaker->GetGameObject().GetComponent<Platform::Animator>() : nullptr;
        }

        // "Active", "Quiet" or "" by the trigger last fired on the portrait.
        static std::string Mood(const PopupSpeaker* speaker)
        {
            const Platform::Animator* animator = Animator(speaker);
            // A word of its own, so a missing animator cannot pass for "", which means that no
            // trigger is set.
            if (!animator) return "no animator";
            const bool active = animator->IsTriggerSet(PopupSpeaker::k_triggerActive), quiet = animator->IsTriggerSet(PopupSpeaker::k_triggerQuiet);
            // Equal flags give "both" or ""; otherwise the one that is set is named. "both" shows
            // up a trigger left over from an earlier panel, which would be hidden if the active
            // flag alone were read.
            return active == quiet ? (active ? "both" : "") : (active ? "Active" : "Quiet");
        }

        // True once the popup has left the queue or, still in it, has begun to dismiss. The search
        // comes first: a popup no longer queued is only compared by address, and IsDismissing() is
        // called just on one that was found.
        bool Closing(TutorialPopup* popup) const
        {
            std::vector<PopupView*> queue = m_popups->NormalQueue();
            return std::find(queue.begin(), queue.end(), popup) == queue.end() || popup->IsDismissing();
        }
    };

    // Every row is read twice: as the dialogue opens, for text and portraits, and again after its
    // triggers are cleared, for who talks. Talk() ends the row so that the next dialogue can reach
    // the front.
    TEST_F(TutorialDialogueTest, APanelShowsItsTextItsSpeakersAndWhoTalks)
    {
        struct Case
        {
            const char* name;
            const char* panel;
            // An empty string, here or in right, means that side's portrait is hidden; otherwise
            // it is the speaker id expected there.
            const char* left;
            const char* right;
            // What the popup reports, which can differ from the script's word: "Shout" comes out
            // as "SpeakLeft".
            const char* state;
            bool rightTalks;
        };
        const Case cases[] = {
            {"only a text: the keeper talks alone", R"({"BodyID": "Hello"})", "Keeper", "", "SpeakLeft", false},
            {"the right speaker talks", R"({"BodyID": "Hello", "SpeakerRight": "Mayor", "SpeakState": "SpeakRight"})", "Keeper", "Mayor",
             "SpeakRight", true},
            {"any other state is the left's", R"({"BodyID": "Hello", "SpeakerLeft": "Farmer", "SpeakerRight": "Mayor", "SpeakState": "Shout"})",
             "Farmer", "Mayor", "SpeakLeft", false},
            {"no left speaker", R"({"BodyID": "Hello", "SpeakerLeft": "", "SpeakerRight": "MayorHappy", "SpeakState": "SpeakRight"})", "",
             "MayorHappy", "SpeakRight", true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TutorialPopup* popup = Dialogue({c.panel, R"({"BodyID": "Bye"})"});
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(Body(*popup), "Hello, keeper!");
            EXPECT_EQ(Shown(popup->SpeakerLeft()), *c.left != '\0');
            EXPECT_EQ(Shown(popup->SpeakerRight()), *c.right != '\0');
            // Ids are compared only on sides that show a portrait; nothing is claimed about the id
            // a hidden speaker holds.
            if (*c.left) { EXPECT_EQ(popup->SpeakerLeft()->SpeakerID(), c.left); }
            if (*c.right) { EXPECT_EQ(popup->SpeakerRight()->SpeakerID(), c.right); }
            if (*c.left) { EXPECT_NE(popup->SpeakerLeft()->Image()->GetSprite(), nullptr) << "the portrait"; }
            // Who talks, fired afresh for the panel.
            for (PopupSpeaker* speaker : {popup->SpeakerLeft(), popup->SpeakerRight()})
            {
                // Both triggers are cleared so that whatever is set afterwards came from
                // ShowPanel(0) and not from the opening.
                Animator(speaker)->ResetTrigger(PopupSpeaker::k_triggerActive);
                Animator(speaker)->ResetTrigger(PopupSpeaker::k_triggerQuiet);
            }
            popup->ShowPanel(0);
            EXPECT_EQ(popup->SpeakState(), c.state);
            // One side is active and the other quiet even when a portrait is hidden: in the first
            // row the right side has no speaker, yet its animator must still be "Quiet".
            EXPECT_EQ(Mood(popup->SpeakerLeft()), c.rightTalks ? "Quiet" : "Active");
            EXPECT_EQ(Mood(popup->SpeakerRight()), c.rightTalks ? "Active" : "Quiet");
            ASSERT_TRUE(m_answers->Talk());
        }
    }

    // The load counters tell a kept portrait from a reloaded one. Both panels leave the left side
    // at its default, so its count must stand still, while the right side goes from Mayor to
    // Farmer and gains exactly one.
    TEST_F(TutorialDialogueTest, ASpeakerWhoStaysIsNotReloadedAndATextSetByCodeStays)
    {
        TutorialPopup* popup = m_popups->QueuePopup<TutorialPopup>(TutorialPopup::k_popupID, true);
        ASSERT_NE(popup, nullptr);
        TutorialPanelData byCode;
        byCode.m_rightID = "Mayor";
        // Not one of the registered texts, so finding it on the label shows that the panel's own
        // words are used without a BodyID.
        byCode.m_bodyText = "Written by the game";
        popup->AddPanel(byCode);
        TutorialPanelData scripted;
        scripted.Deserialize(Json::JsonWrapper::Deserialize(R"({"BodyID": "Bye", "SpeakerRight": "Farmer"})"));
        popup->AddPanel(scripted);
        ASSERT_EQ(m_answers->Front(), popup);
        EXPECT_EQ(Body(*popup), "Written by the game");
        // Taken once the first panel is up, so the loads of the opening stay out of the
        // comparison.
        const int leftLoads = popup->SpeakerLeft()->Loads(), rightLoads = popup->SpeakerRight()->Loads();
        // Two calls end on page 1 either way. If the first text is still appearing, one call
        // completes it and the next turns the page; if it had already ended, the first turns the
        // page and the second merely completes the new text.
        popup->ShowNextPanel();
        popup->ShowNextPanel();
        ASSERT_EQ(popup->PanelIndex(), 1u);
        EXPECT_EQ(Body(*popup), "See you soon.");
        EXPECT_EQ(popup->SpeakerLeft()->Loads(), leftLoads) << "the keeper stays";
        EXPECT_EQ(popup->SpeakerRight()->Loads(), rightLoads + 1) << "the farmer replaces the mayor";
        EXPECT_EQ(popup->SpeakerRight()->SpeakerID(), "Farmer");
        ASSERT_TRUE(m_answers->Talk());
    }

    TEST_F(TutorialDialogueTest, ATapCompletesTheTextThenTurnsThePageAndTheLastClosesTheDialogue)
    {
        struct Input
        {
            const char* input; // "tap", "back" or "wait" (the reveal ends)
            // The state expected after the input: {"tap", 1, true, true} means page 1 is up, its
            // text is still appearing and the dialogue is open. With open false, page and
            // revealing are not checked.
            size_t page;
            bool revealing;
            bool open;
        };
        struct Case
        {
            const char* name;
            std::vector<Input> steps;
        };
        // In "taps" the first tap completes page 0, the second turns to page 1, the wait lets its
        // text end, and so the last tap closes. When the wait comes first, page 0 is already whole
        // and a single tap turns it.
        const Case cases[] = {
            {"taps", {{"tap", 0, false, true}, {"tap", 1, true, true}, {"wait", 1, false, true}, {"tap", 1, false, false}}},
            {"the back key", {{"back", 0, false, true}, {"back", 1, true, true}, {"back", 1, false, true}, {"back", 1, false, false}}},
            {"a page read whole takes one tap", {{"wait", 0, false, true}, {"tap", 1, true, true}, {"tap", 1, false, true}, {"tap", 1, false, false}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TutorialPopup* popup = Dialogue({R"({"BodyID": "Hello"})", R"({"BodyID": "Bye"})"});
            ASSERT_NE(popup, nullptr);
            // The first page again, as fresh: its reveal may have ended during the entrance.
            popup->ShowPanel(0);
            EXPECT_TRUE(popup->IsRevealing()) << "the text appears";
            for (const Input& step : c.steps)
            {
                SCOPED_TRACE(step.input);
                // A string, so that == below compares characters; two const char pointers would
                // compare addresses.
                const std::string input = step.input;
                if (input == "tap") popup->OnNextPanelPressed();
                else if (input == "back") Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
                else { EXPECT_TRUE(StepUntil([popup] { return !popup->IsRevealing(); }, 3.0)); }
                // Gives an injected key frames in which to be handled, yet is short enough that a
                // page just turned is still revealing, as the rows expect.
                Step(2);
                // A closing popup can be gone after later frames, so its page and text are not
                // read any more.
                if (!step.open)
                {
                    EXPECT_TRUE(Closing(popup));
                    break;
                }
                ASSERT_FALSE(Closing(popup));
                EXPECT_EQ(popup->PanelIndex(), step.page);
                EXPECT_EQ(popup->IsRevealing(), step.revealing);
                EXPECT_EQ(Body(*popup), step.page == 0 ? "Hello, keeper!" : "See you soon.");
            }
            // The queue must empty before the next row, whose dialogue would otherwise wait behind
            // the one still closing.
            EXPECT_TRUE(StepUntil([this] { return m_popups->NormalQueue().empty(); }, 3.0));
        }
    }

    // With no text to reveal, no tap is spent on completing one: the first already closes the
    // dialogue.
    TEST_F(TutorialDialogueTest, ADialogueWithoutPanelsShowsNoTextAndTheFirstTapClosesIt)
    {
        TutorialPopup* popup = Dialogue({});
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Body(*popup), "");
        EXPECT_FALSE(popup->IsRevealing());
        popup->OnNextPanelPressed();
        Step(2);
        EXPECT_TRUE(Closing(popup));
    }

    // A "Panels" list, even an empty one, is enough for a popup, which calls back and marks the id
    // as it closes. Anything else calls back before the call returns and leaves the id unmarked.
    TEST_F(TutorialDialogueTest, AScriptWithAnEmptyPanelListClosesOnItsFirstTapAndOneWithoutPanelsShowsNothing)
    {
        struct Case
        {
            const char* name;
            const char* script;
            bool queued;
        };
        const Case cases[] = {
            {"an empty list", R"({"Panels": []})", true},
            {"no list", R"({"Pages": [{"BodyID": "Hello"}]})", false},
            {"not an object", R"([{"BodyID": "Hello"}])", false},
            {"not JSON", "Panels: Hello", false},
        };
        const std::filesystem::path folder = Testing::TestFolder("-scripts");
        std::filesystem::create_directories(folder / "Metadata" / "Tutorial");
        const std::string packaged = Platform::Application::ResourcesFolder();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Opening truncates what the previous row wrote, and the temporary stream closes at
            // the end of the statement, so the script is complete on disk before it is read.
            std::ofstream(folder / "Metadata" / "Tutorial" / "Tutorial_Test.json") << c.script;
            // All rows share one id, and the first marks it on closing; without this reset the
            // later rows would find it already encountered.
            m_encounters->Deserialize(Json::JsonValue(Json::JsonWrapper::CreateJsonDictionary()));
            int calls = 0;
            // The folder is swapped for the one call that reads the script; whatever loads later
            // comes from the packaged resources again.
            Platform::Application::SetResourcesFolder(folder.string());
            TutorialPopup* popup = m_tutorial->DisplayTutorialPopup("Tutorial_Test", [&] { ++calls; });
            Platform::Application::SetResourcesFolder(packaged);
            EXPECT_EQ(popup != nullptr, c.queued);
            if (!popup)
            {
                EXPECT_EQ(calls, 1) << "at once";
                EXPECT_FALSE(m_tutorial->IsEncountered("Tutorial_Test"));
                continue;
            }
            ASSERT_EQ(m_answers->Front(), popup);
            EXPECT_EQ(calls, 0);
            popup->OnNextPanelPressed();
            EXPECT_TRUE(StepUntil([this] { return m_popups->NormalQueue().empty(); }, 3.0));
            EXPECT_EQ(calls, 1);
            EXPECT_TRUE(m_tutorial->IsEncountered("Tutorial_Test")) << "marked when it closed";
        }
    }

    TEST_F(TutorialDialogueTest, ASceneObjectFollowsTheTutorialsFlagAndItsIdsOnceTheCountsAreLoaded)
    {
        struct Case
        {
            const char* name;
            bool tutorialOver;
            std::vector<std::string> seen;
            std::string showID, hideID;
            bool hideIfDone = true, showIfDone = false, hideIfNotDone = false;
            bool active;
            // Then this id is recorded.
            std::string recorded;
            bool activeAfter;
        };
        // With the tutorial over, showIfDone beats hideIfDone: the third row sets both and stays
        // active. During it, an unseen show id or a seen hide id hides the object. The eighth row
        // has both ids seen and starts hidden, yet recording "X" again shows it: a record acts on
        // the id just recorded and does not weigh the hide id.
        const Case cases[] = {
            {"defaults, during the tutorial", false, {}, "", "", true, false, false, true, "", true},
            {"defaults, after it", true, {}, "", "", true, false, false, false, "", false},
            {"shown after it, whatever else", true, {}, "X", "Y", true, true, true, true, "Y", true},
            {"hidden during it", false, {}, "", "", true, false, true, false, "", false},
            {"a show id not yet seen, then recorded", false, {}, "X", "", true, false, false, false, "X", true},
            {"a show id seen", false, {"X"}, "X", "", true, false, false, true, "Z", true},
            {"a hide id not yet seen, then recorded", false, {}, "", "Y", true, false, false, true, "Y", false},
            {"a show id seen and a hide id too", false, {"X", "Y"}, "X", "Y", true, false, false, false, "X", true},
            {"decided by the flag: later ids change nothing", true, {}, "X", "", true, false, false, false, "X", false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Both branches write the flag because progress outlives a row; a row during the
            // tutorial has to undo one that ended it.
            if (c.tutorialOver) m_progress->SetTutorialCompleted();
            else m_progress->ResetTutorial();
            // The counts load after the scene has started.
            m_encounters->Clear();
            Platform::GameObject* object = Platform::GameObject::Create("Sign");
            auto* component = object->AddComponent<TutorialComponent>();
            component->m_showID = c.showID;
            component->m_hideID = c.hideID;
            component->m_hideIfTutorialDone = c.hideIfDone;
            component->m_showIfTutorialDone = c.showIfDone;
            component->m_hideIfTutorialNotDone = c.hideIfNotDone;
            // One frame lets the component start while no counts are loaded, so that the load
            // below reaches an object already in the scene.
            Step();
            EXPECT_TRUE(object->IsActiveSelf()) << "nothing decided before the counts";
            Json::JsonValue counts(Json::JsonWrapper::CreateJsonDictionary());
            // A count of 1 is enough for an id to be seen; ids left out are not yet seen.
            for (const std::string& id : c.seen) counts.TryObject()->Set(id, 1);
            m_encounters->Deserialize(counts);
            // No frame runs between the load or the record and its check, so the object has to
            // change within the call itself.
            EXPECT_EQ(object->IsActiveSelf(), c.active);
            if (!c.recorded.empty()) m_encounters->SetEncountered(c.recorded);
            EXPECT_EQ(object->IsActiveSelf(), c.activeAfter) << "after " << c.recorded;
            // The step lets the destruction take effect. The records after it use the ids the rows
            // listen for, so a handler left behind by the component would be run.
            Platform::GameObject::Destroy(object);
            Step();
            // Gone, it hears nothing more.
            m_encounters->SetEncountered("X");
            m_encounters->SetEncountered("Y");
        }
    }
}
