// The onboarding's steps as the scenes call them: one table of every step
// against the tutorial's flag, the step already seen, the quests saved and
// the scripts missing; the new baby's food; the villain's lines; and the
// packaged scripts, portraits, popups and texts the steps need.
#include "game/support/TutorialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/ui/ParticleReward.h"
#include "platform/core/Application.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

using namespace Murro;
using namespace CoreFramework;
using Ids = Murro::TutorialIdentifiers;

namespace
{
    // What a step's callback reported, in order ("true", "false", "done").
    using Calls = std::vector<std::string>;

    // The steps report through Flag() and Done() into a Calls list, so that which answer came, how
    // often, and whether before or after the popup closed, are compared as plain words. Progress,
    // encounter counts and quests last from one row to the next, so each test resets by hand the
    // ones its rows depend on.
    class TutorialStepsTest : public Testing::TutorialFixture
    {
    protected:
        void SetUp() override
        {
            TutorialFixture::SetUp();
            // The wording the step table checks: "{0} tries" asked with 3 must read "3 tries", and
            // the key ending in 2 belongs to a tracking end with two tracks.
            GameTexts({{"TutorialTracking", "{0} tries"}, {"TutorialTrackingEnd2", "two tracks"}});
        }

        // The callback holds the list by reference, so the list must outlive the popup that will
        // call it. The step table dismisses the popup before the state's list goes out of scope.
        static std::function<void(bool)> Flag(Calls& calls)
        {
            return [&calls](bool shown) { calls.push_back(shown ? "true" : "false"); };
        }
        static std::function<void()> Done(Calls& calls)
        {
            return [&calls] { calls.push_back("done"); };
        }
        // Analytics events are counted under the id in lower case. The cast to unsigned char is
        // needed because tolower is undefined for negative char values.
        static std::string Lower(std::string text)
        {
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        }
    };

    enum class Reply
    {
        Flag, // callback(bool)
        Done, // callback()
        None, // no callback
    };

    enum class Logged
    {
        WhenDue, // the analytics event when the step's gate let it through
        Always,
        Never,
    };

    enum class Marks
    {
        WhenClosed, // the id is seen once the step's popup has closed
        AtOnce,     // the id is seen right after the call, shown or not
        Quest,      // the quest's place is saved once its popup has closed
        Nothing,
    };

    // The states a step is asked in, in the order of a row's outcomes.
    enum State
    {
        Running,
        RunningSeen,
        Over,
        OverSeen,
        QuestsSaved,
        ScriptsMissing,
        // Being last, it equals the number of states. The values index both k_stateNames and a
        // row's outcomes, so another state needs a name there and one more letter in every row, in
        // the same position.
        k_states
    };
    constexpr const char* k_stateNames[] = {"running", "running, seen", "over", "over, seen", "running, every quest saved",
                                            "running, no scripts packaged"};

    // Each row runs in all six states. The flag, counts, quests and folder are set up first, the
    // step is asked, and the queue and analytics are checked; then the popup is closed and the
    // callback and the records are checked again.
    TEST_F(TutorialStepsTest, EveryStepShowsRecordsAndAnswersByItsGate)
    {
        using Ask = std::function<PopupView*(TutorialService&, Calls&)>;
        struct Case
        {
            const char* name;
            // The same id presets the count in the seen states, names the analytics event in lower
            // case, and is the encounter or quest looked up afterwards.
            const char* id;
            // Rows whose step hands back no popup return nullptr here, and answersPopup stays
            // false so that the value is not checked.
            Ask ask;
            // The popup it queues when it shows.
            const char* popup;
            Reply reply;
            // Per state: 'S' shown (the callback when it closes), 'N' nothing
            // shown (the callback at once, false), 'T' nothing shown but the
            // callback at once as if it had been (true).
            const char* outcomes;
            Logged logged;
            Marks marks;
            // The body the popup shows, when the step sets it.
            const char* body = "";
            // The step answers the popup it queued.
            bool answersPopup = false;
        };
        // Rows with this popup need a packaged script, so with the scripts missing their outcome
        // is 'T'. Rows with a popup of their own do without one and still give 'S'.
        const char* dialogue = TutorialPopup::k_popupID;
        // Reading "SNNNST": shown while running, refused once seen or once the tutorial is over,
        // shown with the quests saved, and answered as if shown when the script is missing. In
        // "SSSSNS" neither the flag nor the count matters; only the saved quest closes the gate.
        // "SSSSSS" has no gate at all.
        const Case cases[] = {
            {"ShowGameStarted", Ids::k_gameStarted, [](TutorialService& t, Calls& c) { t.ShowGameStarted(Flag(c)); return nullptr; }, dialogue,
             Reply::Flag, "SNNNST", Logged::WhenDue, Marks::WhenClosed},
            {"ShowDropping", Ids::k_dropping, [](TutorialService& t, Calls& c) { t.ShowDropping(Done(c)); return nullptr; }, dialogue, Reply::Done,
             "SSSSST", Logged::Never, Marks::WhenClosed},
            {"ShowCleaned", Ids::k_cleaned, [](TutorialService& t, Calls& c) { t.ShowCleaned(Flag(c)); return nullptr; }, dialogue, Reply::Flag,
             "SNNNST", Logged::WhenDue, Marks::WhenClosed},
            {"ShowCategoryBank", Ids::k_bank, [](TutorialService& t, Calls& c) { t.ShowCategoryBank(Done(c)); return nullptr; }, dialogue,
             Reply::Done, "SSSSST", Logged::Never, Marks::WhenClosed},
            {"ShowCategoryBanked", Ids::k_banked, [](TutorialService& t, Calls& c) { t.ShowCategoryBanked(Flag(c)); return nullptr; }, dialogue,
             Reply::Flag, "SNNNST", Logged::WhenDue, Marks::AtOnce},
            {"ShowFieldTrip", Ids::k_fieldTrip, [](TutorialService& t, Calls&) { t.ShowFieldTrip(); return nullptr; }, dialogue, Reply::None,
             "SNNNST", Logged::WhenDue, Marks::WhenClosed},
            {"ShowTracking", Ids::k_tracking, [](TutorialService& t, Calls& c) { t.ShowTracking(3, Done(c)); return nullptr; }, Ids::k_tracking,
             Reply::Done, "SNNNSS", Logged::WhenDue, Marks::WhenClosed, "3 tries"},
            {"ForceTracking", Ids::k_tracking, [](TutorialService& t, Calls& c) { t.ForceTracking(2, Done(c)); return nullptr; }, Ids::k_tracking,
             Reply::Done, "SSSSSS", Logged::Never, Marks::Nothing, "2 tries"},
            {"ShowTrackingEnd", Ids::k_trackingEnd, [](TutorialService& t, Calls& c) { t.ShowTrackingEnd(2, Flag(c)); return nullptr; },
             Ids::k_trackingEnd, Reply::Flag, "SNNNSS", Logged::WhenDue, Marks::WhenClosed, "two tracks"},
            {"ForceTrackingEnd", Ids::k_trackingEnd, [](TutorialService& t, Calls&) { t.ForceTrackingEnd(); return nullptr; }, Ids::k_trackingEnd,
             Reply::None, "SSSSSS", Logged::Always, Marks::Nothing},
            {"ShowTrackingFail", Ids::k_trackingFail, [](TutorialService& t, Calls& c) { t.ShowTrackingFail(Done(c)); return nullptr; },
             Ids::k_trackingFail, Reply::Done, "SSSSSS", Logged::Never, Marks::Nothing},
            {"ShowTagging", Ids::k_tagging, [](TutorialService& t, Calls&) { t.ShowTagging(); return nullptr; }, dialogue, Reply::None, "SSSSST",
             Logged::Always, Marks::AtOnce},
            {"ShowTaggingFailed", Ids::k_taggingFailed, [](TutorialService& t, Calls& c) { t.ShowTaggingFailed(Flag(c)); return nullptr; },
             dialogue, Reply::Flag, "SNNNST", Logged::WhenDue, Marks::WhenClosed},
            {"ShowCounting", Ids::k_counting, [](TutorialService& t, Calls&) { t.ShowCounting(); return nullptr; }, dialogue, Reply::None, "SSSSST",
             Logged::Always, Marks::AtOnce},
            {"ShowProtecting", Ids::k_protecting, [](TutorialService& t, Calls& c) { t.ShowProtecting(Done(c)); return nullptr; }, dialogue,
             Reply::Done, "SSSSST", Logged::Always, Marks::AtOnce},
            {"ShowNewAnimal", Ids::k_newAnimal, [](TutorialService& t, Calls&) -> PopupView* { return t.ShowNewAnimal(); }, dialogue, Reply::None,
             "SNNNST", Logged::WhenDue, Marks::WhenClosed, "", true},
            {"ShowBreeding", Ids::k_breeding, [](TutorialService& t, Calls& c) { t.ShowBreeding(Flag(c)); return nullptr; }, dialogue, Reply::Flag,
             "SNNNST", Logged::WhenDue, Marks::WhenClosed},
            {"ShowNewBaby", Ids::k_newBaby, [](TutorialService& t, Calls&) -> PopupView* { return t.ShowNewBaby(); }, dialogue, Reply::None,
             "SNNNST", Logged::WhenDue, Marks::WhenClosed, "", true},
            // Its gate is the flag alone: the step's count does not close it.
            {"ShowBabyFed", Ids::k_tutorialEnd, [](TutorialService& t, Calls&) { t.ShowBabyFed(); return nullptr; }, Ids::k_tutorialEnd, Reply::None,
             "SSNNSS", Logged::Never, Marks::WhenClosed},
            {"ShowFullPen", Ids::k_fullPen, [](TutorialService& t, Calls&) { t.ShowFullPen(); return nullptr; }, dialogue, Reply::None, "SSSSST",
             Logged::Never, Marks::AtOnce},
            {"ShowCollection", Ids::k_collection, [](TutorialService& t, Calls& c) { t.ShowCollection(Done(c)); return nullptr; }, Ids::k_collection,
             Reply::Done, "SSSSNS", Logged::WhenDue, Marks::Quest},
            {"ShowDnaEnclosure", Ids::k_dnaEnclosure, [](TutorialService& t, Calls&) { t.ShowDnaEnclosure(); return nullptr; }, Ids::k_dnaEnclosure,
             Reply::None, "SSSSNS", Logged::WhenDue, Marks::Quest},
            {"ShowDnaIncubator", Ids::k_dnaIncubator, [](TutorialService& t, Calls&) { t.ShowDnaIncubator(); return nullptr; }, Ids::k_dnaIncubator,
             Reply::None, "SSSSNS", Logged::WhenDue, Marks::Quest},
            {"ShowDnaDrilling", Ids::k_dnaDrilling, [](TutorialService& t, Calls& c) { t.ShowDnaDrilling(Done(c)); return nullptr; },
             Ids::k_dnaDrilling, Reply::Done, "SSSSNS", Logged::WhenDue, Marks::Quest},
            {"ShowStory", Ids::k_storyReached40, [](TutorialService& t, Calls& c) -> PopupView* { return t.ShowStory(Ids::k_storyReached40, Done(c)); },
             dialogue, Reply::Done, "SSSSST", Logged::Never, Marks::WhenClosed, "", true},
            // The first daily reward is not introduced: the step has no script and calls back at once.
            {"ShowDailyReward", Ids::k_dailyReward, [](TutorialService& t, Calls& c) { t.ShowDailyReward(Done(c)); return nullptr; }, dialogue,
             Reply::Done, "TNNNTT", Logged::WhenDue, Marks::WhenClosed},
        };

        // The test writes nothing into this folder, so a script looked up there is not found. The
        // packaged path is kept because the setting belongs to the whole application.
        const std::filesystem::path empty = Testing::TestFolder("-no-scripts");
        const std::string packaged = Platform::Application::ResourcesFolder();
        for (const Case& c : cases)
            for (int state = 0; state < k_states; ++state)
            {
                SCOPED_TRACE(std::string(c.name) + ", " + k_stateNames[state]);
                const char outcome = c.outcomes[state];
                // Both branches write the flag, since progress is shared by all rows and states:
                // without the reset, the state with the quests saved would inherit the finished
                // tutorial from "over, seen".
                if (state == Over || state == OverSeen) m_progress->SetTutorialCompleted();
                else m_progress->ResetTutorial();
                // A popup closed in the previous state may have marked its id. The empty
                // dictionary wipes every count, and the seen states then put back only this row's.
                m_encounters->Deserialize(Json::JsonValue(Json::JsonWrapper::CreateJsonDictionary()));
                if (state == RunningSeen || state == OverSeen) m_encounters->SetEncountered(c.id);
                m_progress->m_questsDone.clear();
                // Quests are saved by their place in k_tutorialQuests, so pushing 0 up to the size
                // minus one marks them all, whichever quest the row asks about.
                if (state == QuestsSaved)
                    for (int32_t quest = 0; quest < static_cast<int32_t>(Ids::k_tutorialQuests.size()); ++quest) m_progress->m_questsDone.push_back(quest);
                if (state == ScriptsMissing) Platform::Application::SetResourcesFolder(empty.string());
                // Events add up over the whole run, and ShowTracking and ForceTracking even share
                // an id, so only the difference across the one call is compared.
                const int32_t eventsBefore = EventCount(Lower(c.id));

                Calls calls;
                PopupView* answered = c.ask(*m_tutorial, calls);
                // Restored before the popup is shown or dismissed, so that only the step's own
                // lookup meets the folder without scripts. In the other states this sets the path
                // it already had.
                Platform::Application::SetResourcesFolder(packaged);

                const bool shown = outcome == 'S';
                // An empty string stands for an empty queue.
                EXPECT_EQ(Queued(), shown ? c.popup : "");
                if (c.answersPopup) { EXPECT_EQ(answered != nullptr, shown) << "the popup it answers"; }
                // 'T' counts as due: the gate let the step through and only the script was
                // lacking. So ShowCleaned logs one event on 'S' and on 'T', and none on 'N'.
                const bool due = outcome != 'N';
                const int32_t logged = c.logged == Logged::Always || (c.logged == Logged::WhenDue && due) ? 1 : 0;
                EXPECT_EQ(EventCount(Lower(c.id)) - eventsBefore, logged) << "analytics";
                // In the seen states the id is marked from the start, so the checks compare with
                // this value and not with false: ShowDropping shows again although it was already
                // seen.
                const bool seenBefore = state == RunningSeen || state == OverSeen;
                // Holds for refused steps too: ShowCategoryBanked shows nothing once the tutorial
                // is over, yet its id is marked.
                if (c.marks == Marks::AtOnce) { EXPECT_TRUE(m_tutorial->IsEncountered(c.id)) << "marked at once"; }
                if (c.marks == Marks::WhenClosed && shown) { EXPECT_EQ(m_tutorial->IsEncountered(c.id), seenBefore) << "not before it closes"; }
                if (shown)
                {
                    EXPECT_TRUE(calls.empty()) << "no answer before it closes";
                    if (*c.body)
                    {
                        // The body is read from the popup at the front because the rows that set
                        // one answer nullptr.
                        PopupView* front = m_answers->Front();
                        const Platform::UI::Label* label = front ? front->BodyLabel() : nullptr;
                        ASSERT_NE(label, nullptr);
                        EXPECT_EQ(label->GetText(), c.body);
                    }
                    // Closing is what runs the callback and saves the id or the quest, so the
                    // checks below describe the state after it. A popup that cannot be closed
                    // would block the queue for all later states, hence the assertion.
                    ASSERT_TRUE(m_answers->Dismiss());
                }
                // The whole list is compared, so a second call fails as well as a wrong one. 'S'
                // and 'T' both answer "true".
                if (c.reply == Reply::Flag) { EXPECT_EQ(calls, Calls{outcome == 'N' ? "false" : "true"}); }
                // A plain callback runs exactly once in every state, even on 'N', so a caller that
                // waits for it can go on.
                if (c.reply == Reply::Done) { EXPECT_EQ(calls, Calls{"done"}); }
                if (c.reply == Reply::None) { EXPECT_TRUE(calls.empty()); }
                // A step marked on closing stays unseen after 'T', so it can still show once its
                // script is there. Quest steps leave the count as it was before the call.
                const bool marked = c.marks == Marks::AtOnce || seenBefore || (c.marks == Marks::WhenClosed && shown);
                EXPECT_EQ(m_tutorial->IsEncountered(c.id), marked) << "seen afterwards";
                // The saved quest is the record of these steps; it holds from the start in the
                // state that saves them all, and otherwise only after the popup has closed.
                if (c.marks == Marks::Quest) { EXPECT_EQ(m_tutorial->IsQuestDone(c.id), state == QuestsSaved || shown) << "the quest saved"; }
                EXPECT_EQ(Queued(), "") << "nothing else waits";
                // Expectations do not stop the loop, so anything a failed one left waiting is
                // answered here and cannot disturb the next state.
                AnswerAll();
            }
    }

    // Follows one payment through three figures: the balance grows as the dialogue closes, the
    // same amount is held as pending, and the virtual balance, which leaves the pending part out,
    // catches up when the particles land.
    TEST_F(TutorialStepsTest, TheNewBabysFoodIsBankedWhenItsDialogueClosesAndShownWhenItLands)
    {
        // The food's particles are scene objects, so a scene is open before any dialogue closes.
        OpenPanelScene();
        struct Case
        {
            const char* name;
            bool tutorialOver;
            int32_t paid;
        };
        // The order matters: nothing here sets the tutorial running again, so the row that ends it
        // comes last.
        const Case cases[] = {{"during the tutorial", false, TutorialService::k_newBabyAmount}, {"after it", true, 0}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            if (c.tutorialOver) m_progress->SetTutorialCompleted();
            // Without this the second row could be refused because the first had marked the step;
            // cleared, only the flag can refuse it.
            m_encounters->Deserialize(Json::JsonValue(Json::JsonWrapper::CreateJsonDictionary()));
            const int32_t before = m_bank->GetBalance("food");
            Platform::Handle<PopupView> dialogue(m_tutorial->ShowNewBaby());
            // A row that pays is also one that shows. After the tutorial there is no dialogue, and
            // the row ends once the balance is found unchanged.
            EXPECT_EQ(dialogue.Get() != nullptr, c.paid > 0);
            EXPECT_EQ(m_bank->GetBalance("food"), before) << "nothing before it closes";
            if (!dialogue.Get()) continue;
            ASSERT_TRUE(m_answers->Talk());

            // A game closed during the flight keeps the food.
            EXPECT_EQ(m_bank->GetBalance("food") - before, c.paid);
            // If 10 food were held and 5 paid, the balance would now be 15, the pending part 5 and
            // the virtual balance still 10; after the landing they would be 15, 0 and 15.
            EXPECT_EQ(m_bank->GetPendingBalance("food"), c.paid) << "the counter waits for the particles";
            EXPECT_EQ(m_bank->GetVirtualBalance("food"), before);
            EXPECT_FALSE(Platform::SceneManager::FindObjectsOfType<ParticleReward>().empty()) << "the food flies";
            ASSERT_TRUE(StepUntil([this] { return m_bank->GetPendingBalance("food") == 0; }, 5.0)) << "landed";
            // The landing settles the pending part and must not pay again, which would make the
            // difference twice the amount.
            EXPECT_EQ(m_bank->GetBalance("food") - before, c.paid) << "once";
            EXPECT_EQ(m_bank->GetVirtualBalance("food"), m_bank->GetBalance("food"));
        }
    }

    TEST_F(TutorialStepsTest, AVillainsLineMayFollowANewAnimalOnlyAfterTheTutorial)
    {
        // A line that came half the time would stay away ten times running in only 1 of 1024 runs,
        // so ten calls make a missing gate show.
        for (int call = 0; call < 10; ++call) EXPECT_EQ(m_tutorial->ShowVillainNewAnimal(), nullptr) << "during the tutorial";
        EXPECT_EQ(Queued(), "");

        m_progress->SetTutorialCompleted();
        int shown = 0;
        for (int call = 0; call < 40; ++call)
        {
            TutorialPopup* line = m_tutorial->ShowVillainNewAnimal();
            if (!line)
            {
                // A null answer also means that nothing was queued, so no line appears that the
                // caller does not know of.
                EXPECT_EQ(Queued(), "");
                continue;
            }
            ++shown;
            ASSERT_FALSE(line->Panels().empty());
            EXPECT_EQ(line->Panels().front().m_rightID, "Villain");
            // rfind from position 0 is a prefix test: it gives 0 when the id begins with these
            // words and npos otherwise, so each variant of the line passes whatever its ending.
            EXPECT_EQ(line->Panels().front().m_bodyID.rfind("VillainNewAnimal", 0), 0u) << line->Panels().front().m_bodyID;
            // The line is closed before the next call, or the check for an empty queue would find
            // it still waiting.
            ASSERT_TRUE(m_answers->Talk());
        }
        // The choice is by chance, so only the extremes are ruled out. At one in two, forty calls
        // all alike would happen about twice in 2^40 runs.
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, 40) << "one in two";
    }

    // Checks the packaged data and not the steps' behaviour: from each id to its script, from
    // there to its panels, and from each panel to its text and portraits, so a broken link is
    // named by the id that needs it.
    TEST_F(TutorialStepsTest, EveryScriptIsPackagedWithPanelsWhoseTextsAndSpeakersExistAndEveryStepPopupHasATemplate)
    {
        // The ids whose dialogue comes from a script. Steps with a popup of their own are covered
        // by the templates further down, and the daily reward is in neither list.
        std::vector<std::string> scripts = {Ids::k_gameStarted, Ids::k_dropping,   Ids::k_cleaned,        Ids::k_bank,          Ids::k_banked,
                                            Ids::k_fieldTrip,   Ids::k_tagging,    Ids::k_taggingFailed,  Ids::k_counting,      Ids::k_protecting,
                                            Ids::k_newAnimal,   Ids::k_breeding,   Ids::k_newBaby,        Ids::k_fullPen,       Ids::k_storyReached40,
                                            Ids::k_storyRanking1, Ids::k_storyRanking2, Ids::k_storyPettingZoo, Ids::k_storyPettingZooWelcome};
        // emplace_back because a string is built from a string_view only explicitly; push_back
        // would not compile.
        for (std::string_view villain : Ids::k_storyVillainNewAnimal) scripts.emplace_back(villain);
        // A missing file becomes an empty object, so it fails the check for "Text" below with a
        // plain message.
        const Json::JsonValue english = Json::JsonWrapper::Deserialize(Platform::Resources::LoadText("Cache/Localisation/English/Game").value_or("{}"));
        const Json::JsonValue texts = Json::JsonWrapper::GetValue(english, "Text");
        ASSERT_TRUE(texts.IsObject());
        // Only a string counts as a text; an absent key and a value of another kind are both
        // refused.
        auto hasText = [&texts](const std::string& key) { return Json::JsonWrapper::GetValue(texts, key).TryString() != nullptr; };
        for (const std::string& id : scripts)
        {
            SCOPED_TRACE(id);
            const Json::JsonValue script =
                Json::JsonWrapper::Deserialize(Platform::Resources::LoadText(std::string("Metadata/Tutorial/") + id).value_or("{}"));
            const Json::JsonValue panels = Json::JsonWrapper::GetValue(script, TutorialService::k_keyPanels);
            // Without a list there are no panels to read, so this ends the whole test. Missing
            // texts and portraits are mere expectations, so one run can name several.
            ASSERT_TRUE(panels.IsArray()) << "a script with Panels";
            std::vector<TutorialPanelData> read = Json::JsonWrapper::AsListOfSerializables<TutorialPanelData>(panels);
            EXPECT_FALSE(read.empty());
            for (const TutorialPanelData& panel : read)
            {
                // A packaged panel has to name an existing text; words set by code are no
                // substitute here.
                EXPECT_TRUE(hasText(panel.m_bodyID)) << panel.m_bodyID;
                // An empty id is a side without a speaker, so there is no picture to look for.
                for (const std::string& speaker : {panel.m_leftID, panel.m_rightID})
                    if (!speaker.empty()) { EXPECT_TRUE(Platform::Resources::LoadTexture("Images/Speakers/PopUp" + speaker)) << speaker; }
            }
        }
        // Looked up by name, whether or not a script above uses them.
        for (const char* speaker : {"Keeper", "Mayor", "MayorHappy", "Farmer", "FarmerHappy"})
            EXPECT_TRUE(Platform::Resources::LoadTexture(std::string("Images/Speakers/PopUp") + speaker)) << speaker;

        // The last entry is the one template that all the scripted dialogues share; the others
        // each belong to a step.
        for (const char* popup : {Ids::k_tracking, Ids::k_trackingEnd, Ids::k_trackingFail, Ids::k_tutorialEnd, Ids::k_collection,
                                  Ids::k_dnaEnclosure, Ids::k_dnaIncubator, Ids::k_dnaDrilling, TutorialPopup::k_popupID})
            EXPECT_TRUE(Platform::Resources::HasTemplate(std::string(PopupService::k_popupTemplatesPath) + popup)) << popup;
        // The key ends in the number of tracks, so each result from 0 to 3 needs its own text: two
        // tracks read TutorialTrackingEnd2.
        for (int tracks = 0; tracks <= 3; ++tracks) EXPECT_TRUE(hasText("TutorialTrackingEnd" + std::to_string(tracks))) << tracks;
        EXPECT_TRUE(hasText("TutorialTracking"));
    }
}
