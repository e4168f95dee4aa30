/*
 * Drives the achievement service of a simulated device and follows each logged event into model
 * counts, toasts, the AP balance, analytics, the change callback and two stored records. The
 * per-game record in the user container holds counts by index; the cross-game record in the global
 * container lists unlocked indexes under the game's ID. A device is started, given a catalogue and
 * definitions, connected, and then stepped until the stored progress is applied, because neither
 * record is written before that. Cached records can be checked straight after a call, while
 * anything that involves the back-end needs frames to pass.
 */
#include "overlay/social/SocialFixture.h"

#include "framework/data/JsonWrapper.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/social/ToastAchievement.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    namespace
    {
        // Every event of the game's vocabulary that the cases below need.
        constexpr const char* k_definitions = R"({
            "0": {"Event": "FindMine", "Repetition": 3, "RewardAmount": 5},
            "1": {"Event": "Collect", "ValueInt": 10, "RewardAmount": 10},
            "2": {"Event": "TagMulti", "ValueInt": 3, "Repetition": 5, "RewardAmount": 20},
            "3": {"Event": "Tourist", "NameID": "First", "RewardAmount": 7},
            "4": {"Event": "Tourist", "NameID": "Second", "RewardAmount": 8},
            "5": {"Event": "Raise"},
            "6": {"Event": "FindEmpty", "Repetition": 2, "RewardAmount": 4},
            "7": {"Event": "Turtle", "Show": false, "RewardAmount": 1}
        })";
    }

    class AchievementServiceTest : public SocialFixture
    {
    protected:
        // A device with the definitions and a catalogue of this game, started
        // and connected; true once the stored progress has been applied.
        bool StartOnline(const std::string& definitions = k_definitions)
        {
            StartSocialDevice();
            LoadCatalogue({{k_gameID, "{}"}});
            LoadDefinitions(definitions);
            if (!ConnectDevice()) return false;
            return StepUntil([&] { return m_achievements->IsAchievementsUpdated(); });
        }

        // The per-game record as the store caches it; null when absent.
        const Json::JsonValue* CachedProgress() { return Cached(m_data->UserContainer(), AchievementService::k_keyAchievements); }
        const Json::JsonValue* CachedUnlocked() { return Cached(m_data->GlobalContainer(), k_gameID); }

        // Null both when the container has cached nothing and when the key is absent. The pointer
        // leads into the cached dictionary, so it is read at once and not held across a later
        // write.
        static const Json::JsonValue* Cached(DataContainer& container, const std::string& key)
        {
            const Json::JsonDictionary* data = container.CachedData();
            return data ? data->Find(key) : nullptr;
        }

        // Takes the key straight out of the cached dictionary, so that a record found there
        // afterwards must have been written since. Does nothing while there is no cached data.
        static void Forget(DataContainer& container, const std::string& key)
        {
            if (Json::JsonDictionary* data = container.CachedData()) data->Remove(key);
        }

        std::vector<int> StoredCounts()
        {
            const Json::JsonValue* record = CachedProgress();
            return record ? Json::JsonWrapper::AsList<int>((*record)["I"]) : std::vector<int>{};
        }

        // Unlike the counts, this list holds the indexes themselves: {0, 4} means that 0 and 4 are
        // unlocked. An absent record also reads as an empty list; CachedUnlocked tells the two
        // apart.
        std::vector<int> StoredUnlocked()
        {
            const Json::JsonValue* record = CachedUnlocked();
            return record ? Json::JsonWrapper::AsList<int>((*record)["Achievements"]) : std::vector<int>{};
        }

        // Headers in queue order. A toast without a header label gives "?", so the list keeps one
        // entry per toast and can be cut at a known position.
        std::vector<std::string> ToastHeaders() const
        {
            std::vector<std::string> headers;
            for (PopupView* toast : m_popups->ToastQueue()) headers.push_back(toast->HeaderLabel() ? toast->HeaderLabel()->GetText() : "?");
            return headers;
        }

        // Replaces the player's stored per-game file and makes the next read fetch it.
        void PutUserData(const std::string& json)
        {
            // An upload still to come would put the device's copy back.
            ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending(); }));
            // If the wait above fails, the ASSERT leaves just this helper and the server file
            // stays as it was.
            PutServerFile(TitleEntity(), "UserData.json", json);
            m_data->SetUserCacheDirty();
        }
    };

    // The cases run in order on one device and build on each other: FindMine reaches 2 of 3, then
    // 3 and unlocks, then has no further effect. Adding or moving a case shifts the numbers
    // expected of later cases for the same event, and the totals at the end.
    TEST_F(AchievementServiceTest, EventsCountTowardsTheirAchievementsAndUnlocksAnnounceAndPayOnce)
    {
        ASSERT_TRUE(StartOnline());
        int deposits = 0;
        // Counts calls, not points, so that two rewards paid as one sum can be told from two
        // payments.
        m_bank->AddCurrencyListener(OverlayBankIdentifiers::k_currencyAP, [&](const std::string&, BankService::Balance) { ++deposits; });
        std::vector<std::vector<int>> changed;
        // One inner list for each call: two unlocks by one event have to arrive as {{3, 4}}, not
        // as {{3}, {4}}.
        m_achievements->OnAchievementsChanged.Add([&](const AchievementModels& models) {
            std::vector<int> indexes;
            for (const AchievementModelPtr& model : models) indexes.push_back(model->Data().m_index);
            changed.push_back(indexes);
        });

        struct State
        {
            int index, count, value;
            bool unlocked;
        };
        struct Case
        {
            const char* name;
            std::function<void(AchievementService&)> log;
            std::vector<State> states;
            std::vector<std::string> toasts;
            // The change in the AP balance, and how often the currency listener ran. Tourist gives
            // 7 + 8 = 15 points in 1 deposit.
            int points, deposits;
            std::vector<std::vector<int>> changed;
            bool progressWritten, unlockedWritten;
        };
        const Case cases[] = {
            {"FindMine twice", [](AchievementService& a) { a.LogEvent("FindMine"), a.LogEvent("FindMine"); }, {{0, 2, 0, false}}, {}, 0, 0, {},
             true, false},
            {"FindMine a third time unlocks", [](AchievementService& a) { a.LogEvent("FindMine"); }, {{0, 3, 0, true}}, {"TestGame_0_Name"}, 5, 1,
             {{0}}, true, true},
            {"a fourth FindMine finds no candidate", [](AchievementService& a) { a.LogEvent("FindMine"); }, {{0, 3, 0, true}}, {}, 0, 0, {}, false,
             false},
            {"an event of no achievement", [](AchievementService& a) { a.LogEvent("NoSuchEvent", 3); }, {}, {}, 0, 0, {}, false, false},
            {"Collect 7 against 10 keeps the value", [](AchievementService& a) { a.LogEventWithValue("Collect", 7); }, {{1, 0, 7, false}}, {}, 0, 0,
             {}, true, false},
            {"Collect 12 unlocks once at 10", [](AchievementService& a) { a.LogEventWithValue("Collect", 12); }, {{1, 1, 10, true}},
             {"TestGame_1_Name"}, 10, 1, {{1}}, true, true},
            {"TagMulti below 3 only changes the value", [](AchievementService& a) { a.LogEventWithValue("TagMulti", 2); }, {{2, 0, 2, false}}, {},
             0, 0, {}, true, false},
            {"TagMulti of 3 and more counts a step each",
             [](AchievementService& a) {
                 // 3 and 7 reach the ValueInt of 3 and count a step each, 1 does not, which makes
                 // 2 steps. The value follows the latest event whether it counted or not, so it
                 // ends at 7. Collect differs: its 12 is held at the target of 10.
                 a.LogEventWithValue("TagMulti", 3);
                 a.LogEventWithValue("TagMulti", 1);
                 a.LogEventWithValue("TagMulti", 7);
             },
             {{2, 2, 7, false}}, {}, 0, 0, {}, true, false},
            {"TagMulti unlocks at its fifth step",
             [](AchievementService& a) {
                 for (int i = 0; i < 3; ++i) a.LogEventWithValue("TagMulti", 4);
             },
             {{2, 5, 4, true}}, {"TestGame_2_Name"}, 20, 1, {{2}}, true, true},
            {"two unlocks by one event", [](AchievementService& a) { a.LogEvent("Tourist"); }, {{3, 1, 0, true}, {4, 1, 0, true}}, {"First", "Second"},
             15, 1, {{3, 4}}, true, true},
            {"a reward of 0", [](AchievementService& a) { a.LogEvent("Raise"); }, {{5, 1, 0, true}}, {"TestGame_5_Name"}, 0, 0, {{5}}, true, true},
            {"a hidden achievement counts and pays", [](AchievementService& a) { a.LogEvent("Turtle"); }, {{7, 1, 0, true}}, {"TestGame_7_Name"}, 1, 1,
             {{7}}, true, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // With both records removed, finding one after the events shows that this case wrote
            // it. It also makes the final lists prove that a write covers the whole game: the last
            // case changes index 7 alone, yet the records must hold the earlier indexes too.
            Forget(m_data->UserContainer(), AchievementService::k_keyAchievements);
            Forget(m_data->GlobalContainer(), k_gameID);
            const size_t toastsBefore = m_popups->ToastQueue().size();
            const int pointsBefore = m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP);
            const size_t sourcesBefore = m_analytics->EventsNamed("source").size();
            deposits = 0;
            changed.clear();

            c.log(*m_achievements);

            for (const State& state : c.states)
            {
                AchievementModelPtr model = m_achievements->GetAchievement(state.index);
                ASSERT_NE(model, nullptr) << state.index;
                EXPECT_EQ(model->m_currentRepetitions, state.count) << state.index;
                EXPECT_EQ(model->m_currentValue, state.value) << state.index;
                EXPECT_EQ(model->m_unlocked, state.unlocked) << state.index;
            }
            std::vector<std::string> toasts = ToastHeaders();
            // No frame passes inside the loop, so the toasts of earlier cases are still queued and
            // the new ones stand behind them.
            toasts.erase(toasts.begin(), toasts.begin() + static_cast<long>(toastsBefore));
            EXPECT_EQ(toasts, c.toasts);
            EXPECT_EQ(m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP) - pointsBefore, c.points);
            EXPECT_EQ(deposits, c.deposits);
            // A paid unlock reports one event for each achievement, not for each deposit: Tourist
            // gives 2 events and 1 deposit. Points are tested first because changed can be empty,
            // and because Raise unlocks with a reward of 0 and reports nothing.
            EXPECT_EQ(m_analytics->EventsNamed("source").size() - sourcesBefore, static_cast<size_t>(c.points > 0 ? c.changed[0].size() : 0));
            EXPECT_EQ(changed, c.changed);
            EXPECT_EQ(CachedProgress() != nullptr, c.progressWritten);
            EXPECT_EQ(CachedUnlocked() != nullptr, c.unlockedWritten);
        }
        // Index 6 stays 0 because no case logs FindEmpty. Index 1 has a count of 1, as Collect
        // keeps its progress in the value until it unlocks.
        EXPECT_EQ(StoredCounts(), (std::vector<int>{3, 1, 5, 1, 1, 1, 0, 1}));
        EXPECT_EQ(StoredUnlocked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
        std::vector<int> shown;
        for (const AchievementModelPtr& model : m_achievements->GetAchievements()) shown.push_back(model->Data().m_index);
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    }

    TEST_F(AchievementServiceTest, AToastShowsTheAchievementAndGoesAfterItsTime)
    {
        ASSERT_TRUE(StartOnline());
        m_achievements->LogEvent("Tourist");
        std::vector<PopupView*> toasts = m_popups->ToastQueue();
        ASSERT_EQ(toasts.size(), 2u);
        auto* first = dynamic_cast<ToastAchievement*>(toasts[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->PointsLabel()->GetText(), "+7 AP");
        EXPECT_FALSE(first->IsBackButtonEnabled());
        // The toast is destroyed once its time is over. The handle then turns null, while the
        // plain pointer would lead to a dead object, so the wait asks the handle.
        Platform::Handle<PopupView> handle(first);
        ASSERT_TRUE(StepUntil([&] { return first->IsShown(); }));
        EXPECT_FALSE(toasts[1]->IsShown()) << "one toast at a time";
        ASSERT_TRUE(StepUntil([&] { return !handle.Get(); }, 10.0));
        EXPECT_TRUE(StepUntil([&] { return m_popups->ToastQueue().size() == 1 && m_popups->ToastQueue()[0]->IsShown(); }));
    }

    // Applies two stored records in turn to the same models, so the second case also shows what an
    // earlier refresh leaves behind.
    TEST_F(AchievementServiceTest, StoredProgressIsAppliedWithoutToastPointsOrWriteBack)
    {
        StartSocialDevice();
        LoadCatalogue({{k_gameID, "{}"}, {"OtherGame", "{}"}});
        LoadDefinitions(k_definitions);
        ASSERT_TRUE(ConnectDevice());
        ASSERT_TRUE(StepUntil([&] { return m_achievements->IsAchievementsUpdated(); }));

        // Both lists cover indexes 0 to 7. In the first record the ninth number, 9, has no
        // definition and is dropped, and index 3 goes from a stored 0 to 1 because the cross-game
        // list unlocks it. In the second, index 0 falls from 2 to 1, index 2 is not named and
        // keeps its 4, and the key "x" is passed over.
        struct Case
        {
            const char* name;
            const char* userData;
            std::vector<int> counts;
            std::vector<int> unlocked;
        };
        // Index 6 takes two events: a stored 2 unlocks it, and a lower count
        // later does not lock it again. Index 3 is unlocked in the cross-game list.
        const Case cases[] = {
            {"counts by index", R"({"Achievements": {"I": [2, 0, 4, 0, 0, 0, 2, 0, 9]}})", {2, 0, 4, 1, 0, 0, 2, 0}, {3, 6}},
            {"the older form", R"({"Achievements": {"0": 1, "6": 1, "x": 5}})", {1, 0, 4, 1, 0, 0, 1, 0}, {3, 6}},
        };
        PutServerFile(MasterEntity(), "GlobalData.json", R"({"TestGame": {"Achievements": [3]}, "OtherGame": {"Achievements": [0]}})");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            PutUserData(c.userData);
            // Both containers have to fetch again, as the counts come from one and the cross-game
            // unlocks from the other.
            m_data->SetGlobalCacheDirty();
            const size_t toasts = m_popups->ToastQueue().size();
            bool refreshed = false;
            m_achievements->RefreshAchievements([&] { refreshed = true; });
            ASSERT_TRUE(StepUntil([&] { return refreshed; }));
            // Some more frames give a toast or a write that follows the callback time to show up,
            // since none is expected.
            Step(3);
            std::vector<int> counts, unlocked;
            // This list includes the hidden index 7, which GetAchievements leaves out, so a
            // position in counts equals the index.
            for (const AchievementModelPtr& model : m_achievements->GetAchievementsForGame())
            {
                counts.push_back(model->m_currentRepetitions);
                if (model->m_unlocked) unlocked.push_back(model->Data().m_index);
            }
            EXPECT_EQ(counts, c.counts);
            EXPECT_EQ(unlocked, c.unlocked);
            EXPECT_EQ(m_popups->ToastQueue().size(), toasts);
            EXPECT_EQ(m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP), 0);
            EXPECT_EQ(StoredUnlocked(), (std::vector<int>{3})) << "what a refresh restores is not written back";
        }
        EXPECT_EQ(m_achievements->GetAchievement(0, "OtherGame"), nullptr) << "another game's indexes without definitions are skipped";
    }

    // The stored list runs to the highest index: 0, 1 and 4 give five slots, with zeros at 2 and
    // 3. Raise counts for 1 and 4 together. Without the zeros, the count of index 4 would be read
    // back as that of index 2.
    TEST_F(AchievementServiceTest, AGapInTheIndexesLeavesZeroInItsSlot)
    {
        ASSERT_TRUE(StartOnline(R"({"0": {"Event": "FindMine"}, "1": {"Event": "Raise", "Repetition": 4}, "4": {"Event": "Raise", "Repetition": 4}})"));
        m_achievements->LogEvent("Raise");
        EXPECT_EQ(StoredCounts(), (std::vector<int>{0, 1, 0, 0, 1}));
    }

    // A first start reads the packaged definitions; the download replaces them later.
    TEST_F(AchievementServiceTest, ALaterFileReplacesDefinitionsAndTheirModelsKeepWhatTheyCounted)
    {
        ASSERT_TRUE(StartOnline(R"({"0": {"Event": "FindMine", "Repetition": 3}, "1": {"Event": "Raise", "Repetition": 4}})"));
        m_achievements->LogEvent("FindMine");
        m_achievements->LogEvent("FindMine");
        // Held across the reload to show that the model object stays and just gets new data, so
        // earlier holders see the new definition.
        AchievementModelPtr kept = m_achievements->GetAchievement(0);
        LoadDefinitions(R"({"0": {"Event": "FindEmpty", "Repetition": 5}, "2": {"Event": "Tourist"}})");
        // Index 1 is missing from the new file, yet its model stays; with 0 and the new 2 that
        // makes three.
        ASSERT_EQ(m_achievements->GetAchievementsForGame().size(), 3u);
        EXPECT_EQ(m_achievements->GetAchievement(0), kept);
        EXPECT_EQ(kept->m_currentRepetitions, 2);
        EXPECT_EQ(kept->Data().m_repetition, 5);
        EXPECT_TRUE(m_achievements->GetAchievementsWithEvent("FindMine").empty()) << "the events follow the new definitions";
        m_achievements->LogEvent("FindEmpty");
        EXPECT_EQ(kept->m_currentRepetitions, 3);
        m_achievements->LogEvent("Tourist");
        EXPECT_TRUE(m_achievements->IsAchievementUnlocked(2));
        EXPECT_EQ(StoredCounts(), (std::vector<int>{3, 0, 1}));
    }

    TEST_F(AchievementServiceTest, ClearingLocksTheGameAndWritesEmptyRecords)
    {
        ASSERT_TRUE(StartOnline());
        m_achievements->LogEvent("Tourist");
        m_achievements->LogEvent("FindMine");
        const int points = m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP);
        m_achievements->ClearAchievements();
        EXPECT_EQ(StoredCounts(), std::vector<int>(8, 0));
        EXPECT_EQ(StoredUnlocked(), std::vector<int>{});
        EXPECT_FALSE(m_achievements->IsAchievementUnlocked(3));
        EXPECT_EQ(m_bank->GetBalance(OverlayBankIdentifiers::k_currencyAP), points) << "the points stay";
    }

    // Before the stored progress is applied, nothing may be written from the
    // models; what was counted meanwhile is kept where it is larger.
    TEST_F(AchievementServiceTest, NothingIsWrittenBeforeTheStoredProgressAndCountsMadeMeanwhileAreMerged)
    {
        StartSocialDevice();
        LoadCatalogue({{k_gameID, "{}"}});
        LoadDefinitions(k_definitions);
        ASSERT_TRUE(ConnectDevice());
        ASSERT_TRUE(StepUntil([&] { return m_achievements->IsAchievementsUpdated(); }));
        // Leaves index 6 at 1 of 2 and index 5 unlocked, as the progress that the second start
        // cannot read at first.
        m_achievements->LogEvent("FindEmpty");
        m_achievements->LogEvent("Raise");
        // Both uploads have to be through before the restart, so that the back-end holds this
        // progress for the later merge.
        ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending() && !m_data->GlobalContainer().IsUploadPending(); }));

        // The next start cannot read the stored progress.
        m_data->SaveData();
        FlushSaves();
        StartSocialDevice();
        LoadCatalogue({{k_gameID, "{}"}});
        LoadDefinitions(k_definitions);
        // Marked stale so that the copy saved on the device cannot stand in for the failing read.
        m_data->SetUserCacheDirty();
        m_backend->InjectError(Platform::BackendCallName::k_getFiles, {Platform::BackendErrorCode::k_serviceUnavailable, "down"}, 1000);
        ASSERT_TRUE(ConnectDevice());
        Step(10);
        ASSERT_FALSE(m_achievements->IsAchievementsUpdated());

        const int uploads = Uploads();
        m_achievements->LogEvent("FindMine");
        m_achievements->LogEvent("Tourist");
        Step(90);
        EXPECT_EQ(Uploads(), uploads) << "neither record is written";
        EXPECT_TRUE(m_achievements->IsAchievementUnlocked(3)) << "the unlock itself is not held back";

        // The back-end answers again: the next Done online reads the stored progress.
        m_backend->ClearInjectedErrors();
        m_connection->EnterDone();
        ASSERT_TRUE(StepUntil([&] { return m_achievements->IsAchievementsUpdated(); }));
        // Indexes 0, 3 and 4 were counted while the read failed; 5 and 6 come from the first run.
        // The larger count stands: 0 keeps its 1 against a stored 0, and 6 takes the stored 1 over
        // its own 0.
        EXPECT_EQ(StoredCounts(), (std::vector<int>{1, 0, 0, 1, 1, 1, 1, 0}));
        EXPECT_EQ(StoredUnlocked(), (std::vector<int>{3, 4, 5})) << "the stored unlock and those made meanwhile";
        ASSERT_TRUE(StepUntil([&] { return !m_data->UserContainer().IsUploadPending() && !m_data->GlobalContainer().IsUploadPending(); }));
        EXPECT_EQ(Json::JsonWrapper::AsList<int>(ServerUserFile()["Achievements"]["I"]), StoredCounts());
    }
}
