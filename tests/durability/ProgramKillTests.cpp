// The program itself killed (SIGKILL) in the middle of the play scripts
// that spend and earn, then started again: whatever the moment, the player
// never holds less than before an exchange nor more than after it.
//
// Each script runs once whole, which says how many frames and how many file
// operations it takes. Then each kill point is a run of its own on a fresh
// data folder: the program kills itself at that frame or right before that
// file operation (Platform::KillSwitch), and a later start without a script
// lets it settle what it finds. The player's holdings are then read from the
// saved files (the balances, the progress record, the services' own files,
// the store's record) and checked against the script's exchanges: every
// balance must be its start plus what the exchanges done so far moved, each
// exchange being done or not as its goods or its record on disk say.
//
// MURRO_PROGRAM_KILLS sets the kill points per script: a number (default 6:
// a third of them frames, the rest file operations, drawn with the seed) or
// "all" (every file operation and a frame every half second). MURRO_DURABILITY_SEED
// repeats a run's draw; MURRO_PROGRAM_KILL_JOBS runs that many programs at
// once (default 4).
#include "ProgramRunner.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using CoreFramework::Json::JsonDictionary;
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;
    using DazudodarUvevoro::OverlayBankIdentifiers;

    int64_t IntegerOf(const JsonValue& value)
    {
        if (const int64_t* number = value.TryLong()) return *number;
        if (const int32_t* number = value.TryInt()) return *number;
        return 0;
    }

    const std::string* TextOf(const JsonValue& value) { return value.TryString(); }

    // What a data folder holds of the player, as the files on disk say.
    class Holdings
    {
    public:
        explicit Holdings(const std::string& data) : m_data(data)
        {
            const JsonValue cache = File("DazudodarUvevoro.ServerDataService.json");
            m_user = cache["UserData"];
        }

        JsonValue File(const std::string& name) const
        {
            std::ifstream in(m_data + "/persistent/SaveData/" + name, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            return in ? JsonWrapper::Deserialize(text.str()) : JsonValue();
        }

        // The given park is the player's, with its balances: a kill before
        // that leaves a new player, whom nothing was given or taken from.
        bool HoldsThePark() const { return m_user["Progression"]["TutoDone"] == JsonValue(true) && m_user["LocalBank"].TryObject(); }

        int64_t Balance(const std::string& currency) const
        {
            const auto& ids = OverlayBankIdentifiers::k_currencies;
            const size_t index = static_cast<size_t>(std::find(ids.begin(), ids.end(), currency) - ids.begin());
            const CoreFramework::Json::JsonArray* balances = m_user["LocalBank"]["C"].TryArray();
            return balances && index < balances->size() ? IntegerOf((*balances)[index]) : 0;
        }

        const JsonValue& Progression() const { return m_user["Progression"]; }

        // A species' counter: enclosed 0, captured 1, released 2, born 3, tokens 4, mythicals 5, babies 6.
        int64_t Species(const char* code, size_t counter) const
        {
            const CoreFramework::Json::JsonArray* counters = Progression()["Animals"][code]["A"].TryArray();
            return counters && counter < counters->size() ? IntegerOf((*counters)[counter]) : 0;
        }

        int64_t Feeds(const char* code) const
        {
            int64_t feeds = 0;
            if (const CoreFramework::Json::JsonArray* counts = Progression()["Animals"][code]["BF"].TryArray())
                for (const JsonValue& count : *counts) feeds += IntegerOf(count);
            return feeds;
        }

        // The day's login reward has been taken: its date is recorded (none in the given parks).
        int DailyRewardTaken() const { return Progression()["LogDate"].TryString() ? 1 : 0; }

        std::string Text(const JsonValue& value) const
        {
            const std::string* text = TextOf(value);
            return text ? *text : std::string();
        }

        // Lines of a record the data folder keeps beside the saves (the store's).
        int Lines(const std::string& name, const std::string& prefix) const
        {
            std::ifstream in(m_data + "/" + name);
            int count = 0;
            for (std::string line; std::getline(in, line);)
                if (line.rfind(prefix, 0) == 0) ++count;
            return count;
        }

    private:
        std::string m_data;
        JsonValue m_user;
    };

    // The checks of one state: each failed one, with the values it saw.
    class Findings
    {
    public:
        void Expect(bool holds, const std::string& what)
        {
            if (!holds) m_failures.push_back(what);
        }
        const std::vector<std::string>& Failures() const { return m_failures; }

    private:
        std::vector<std::string> m_failures;
    };

    std::string Show(const std::string& name, int64_t value) { return name + " " + std::to_string(value); }

    struct Script
    {
        const char* name;
        const char* bank; // --bank, or none
        // The exchanges of the script, checked on a state that holds the park.
        std::function<void(const Holdings&, Findings&)> check;
    };

    const Script k_scripts[] = {
        {"park-buildings", "premium=50",
         [](const Holdings& h, Findings& f) {
             // The day's reward (5), the hive's full pot (20) and the Himalaya's last hour skipped (6), in gems.
             const int daily = h.DailyRewardTaken();
             const JsonValue& hive = h.Progression()["BK"]["H"];
             const int harvested = IntegerOf(hive) == 0 ? 1 : 0;
             const int skipped = h.Text(h.Progression()["Categories"]["HM"]["BD"]) == "2026/06/01-11:30:00" ? 0 : 1;
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             f.Expect(premium == 50 + 5 * daily + 20 * harvested - 6 * skipped,
                      Show("premium", premium) + " with the day's reward " + (daily ? "taken" : "not taken") + ", the hive " +
                          (harvested ? "harvested" : "full") + ", the Himalaya " + (skipped ? "skipped" : "building"));
         }},
        {"enclosure-day", "premium=30,credits=5000,food=200",
         [](const Holdings& h, Findings& f) {
             const int64_t food = h.Balance(OverlayBankIdentifiers::k_currencyFood);
             const int64_t feeds = h.Feeds("GI");
             f.Expect(food == 200 - 2 * feeds, Show("food", food) + " after " + Show("feeds", feeds));
             // The 7 missing samples bought for 4 gems, then the 10 put into the incubator (its egg, or the baby hatched from it).
             const int64_t tokens = h.Species("GI", 4);
             const bool incubating = h.Progression()["Categories"]["SV"]["IM"]["A"].TryString() != nullptr;
             const int incubated = incubating || h.Species("GI", 3) >= 2 ? 1 : 0;
             const int daily = h.DailyRewardTaken();
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             bool consistent = false;
             for (int bought = 0; bought <= 1; ++bought)
                 consistent = consistent || (tokens == 3 + 7 * bought - 10 * incubated && premium == 30 + 5 * daily - 4 * bought);
             f.Expect(consistent, Show("premium", premium) + ", " + Show("samples", tokens) + ", incubated " + std::to_string(incubated) +
                                      ", the day's reward " + std::to_string(daily));
         }},
        {"shop", nullptr,
         [](const Holdings& h, Findings& f) {
             // What the store took money for is granted once it has started again: the booster pack's 100 gems.
             const int paid = h.Lines("store.log", "Approved ");
             // The transactions granted, with the park (or beside it, in older saves).
             JsonValue granted = h.Progression()["IAP"];
             if (!granted.TryArray()) granted = h.File("DazudodarUvevoro.LocalSaveService.json")["IAPGranted"];
             const int64_t grants = granted.TryArray() ? static_cast<int64_t>(granted.TryArray()->size()) : 0;
             f.Expect(grants == paid, Show("packs paid", paid) + ", " + Show("granted", grants));
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             f.Expect(premium == 5 * h.DailyRewardTaken() + 100 * grants, Show("premium", premium) + " with " + Show("packs", grants));
         }},
        {"banner-shop", "premium=30",
         [](const Holdings& h, Findings& f) {
             // The striped flag costs 5 gems; a pole flies only what is owned or free.
             const CoreFramework::Json::JsonArray* owned = h.Progression()["Banners"].TryArray();
             const int bought = owned && std::find(owned->begin(), owned->end(), JsonValue(int64_t{2})) != owned->end() ? 1 : 0;
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             f.Expect(premium == 30 + 5 * h.DailyRewardTaken() - 5 * bought, Show("premium", premium) + " with the flag " + (bought ? "owned" : "not owned"));
             const JsonValue poles = h.File("Murro.BannerService.json");
             if (const JsonDictionary* flying = poles.TryObject())
                 for (const auto& [pole, banner] : *flying)
                     f.Expect(h.Text(banner) != "FlagStripes01" || bought, pole + " flies the striped flag, which is not owned");
         }},
        {"drilling", nullptr,
         [](const Holdings& h, Findings& f) {
             // The free team's 40 samples come all at once, with the currencies drawn beside them (none before).
             int64_t samples = 0;
             for (const char* code : {"FT", "KA", "QU", "GI", "BB", "DM", "DO", "HB", "LB", "MA", "SB", "EL"}) samples += h.Species(code, 4);
             f.Expect(samples == 0 || samples == 40, Show("samples", samples) + " (0 or the team's 40)");
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             const int64_t daily = 5 * h.DailyRewardTaken();
             f.Expect(samples == 0 ? premium == daily : premium >= daily, Show("premium", premium) + " with " + Show("samples", samples));
             for (const char* currency : {OverlayBankIdentifiers::k_currencyCredits, OverlayBankIdentifiers::k_currencyFood})
                 f.Expect(samples > 0 || h.Balance(currency) == 0, Show(currency, h.Balance(currency)) + " before the samples");
         }},
        {"petting", nullptr,
         [](const Holdings& h, Findings& f) {
             // The goat's pets pay 5, 10, 20, 40 and 100 coins; petted out, it rests until the next day.
             // The counters, with the park (or beside it, in older saves).
             JsonValue goat = h.Progression()["PA"]["Goat"];
             if (!goat.TryObject()) goat = h.File("DazudodarUvevoro.LocalSaveService.json")["Petting"]["Goat"];
             const int64_t pets = goat["D"].TryString() ? 5 : IntegerOf(goat["A"]);
             const int64_t paid[] = {0, 5, 15, 35, 75, 175};
             const int64_t credits = h.Balance(OverlayBankIdentifiers::k_currencyCredits);
             f.Expect(pets >= 0 && pets <= 5 && credits == paid[pets], Show("coins", credits) + " after " + Show("pets", pets));
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             f.Expect(premium == 5 * h.DailyRewardTaken(), Show("premium", premium));
         }},
        {"trip-tag-win", "premium=30,credits=5000,food=200",
         [](const Holdings& h, Findings& f) {
             // The trip's 240 coins pay for a giraffe rescued; a trip cut short
             // by the kill is paid back at the next start, once.
             const int64_t credits = h.Balance(OverlayBankIdentifiers::k_currencyCredits);
             const int rescued = h.Species("GI", 0) == 5 ? 1 : 0;
             const int open = h.Progression()["TR"].TryObject() ? 1 : 0;
             f.Expect(credits == 5000 - 240 * (rescued + open) && rescued + open <= 1,
                      Show("coins", credits) + " with the giraffe " + (rescued ? "rescued" : "not rescued") + (open ? " and a trip open" : ""));
             const int64_t premium = h.Balance(OverlayBankIdentifiers::k_currencyPremium);
             f.Expect(premium == 30 + 5 * h.DailyRewardTaken(), Show("premium", premium));
         }},
    };

    std::string Setting(const char* name, const std::string& fallback)
    {
        const char* value = std::getenv(name);
        return value && *value ? value : fallback;
    }

    // The script as it stands, without its pictures (a kill run needs none).
    std::string CopyWithoutPictures(const std::string& name, const std::string& folder)
    {
        std::ifstream in(std::string(MURRO_SOURCE_DIR) + "/scripts/play/" + name);
        const std::string path = folder + "/" + name + ".play";
        std::ofstream out(path);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("screenshot ", 0) != 0) out << line << "\n";
        return path;
    }

    std::vector<std::string> ScriptArgs(const Script& script, const std::string& data, const std::string& play)
    {
        const std::string source = MURRO_SOURCE_DIR;
        std::vector<std::string> args{"--data", data, "--headless", "--fast", "--seed", "1", "--park", source + "/scripts/play/" + script.name + ".park"};
        if (script.bank) args.insert(args.end(), {"--bank", script.bank});
        args.insert(args.end(), {"--script", play});
        return args;
    }

    // A start after the kill, long enough to settle what it finds and write it.
    Testing::ProgramRun LaterStart(const std::string& folder, const std::string& data)
    {
        return Testing::RunProgram(folder, {"--data", data, "--headless", "--fast", "--seed", "1", "--frames", "600"});
    }

    int64_t Number(const std::string& text, const std::string& before, const std::string& after)
    {
        const size_t end = text.rfind(after);
        if (end == std::string::npos) return -1;
        const size_t start = text.rfind(before, end);
        return start == std::string::npos ? -1 : std::atoll(text.substr(start + before.size(), end - start - before.size()).c_str());
    }

    struct KillPoint
    {
        const Script* script;
        std::string variable; // KillSwitch's
        int64_t at;
    };

    struct Outcome
    {
        std::string failure; // empty: none
        bool skipped = false;
    };

    Outcome RunKillPoint(const KillPoint& point, const std::string& root)
    {
        const std::string name = std::string(point.script->name) + "-" + (point.variable == "MURRO_KILL_AT_FRAME" ? "frame-" : "op-") +
                                 std::to_string(point.at);
        const std::string folder = root + "/" + name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string data = folder + "/data";
        const std::string play = CopyWithoutPictures(point.script->name, folder);
        Testing::ProgramRun killed = Testing::RunProgram(folder, ScriptArgs(*point.script, data, play), {point.variable + "=" + std::to_string(point.at)});
        const std::string where = name + " (" + (killed.exitCode == 128 + 9 ? "killed" : "ran to its end") + ")";
        if (killed.exitCode != 128 + 9 && killed.exitCode != 0) return {where + ": exit code " + std::to_string(killed.exitCode) + ": " + killed.err};
        Testing::ProgramRun later = LaterStart(folder, data);
        if (later.exitCode != 0) return {where + ": the later start ended with exit code " + std::to_string(later.exitCode) + ": " + later.err};
        Holdings holdings(data);
        if (!holdings.HoldsThePark()) return {"", true};
        Findings findings;
        point.script->check(holdings, findings);
        std::string failure;
        for (const std::string& found : findings.Failures()) failure += (failure.empty() ? where + ", then started again: " : "; ") + found;
        if (!failure.empty()) failure += " (its folder: " + folder + ")";
        return {failure};
    }

    TEST(ProgramKillTest, NoKillInAnExchangeLosesWhatWasPaidOrGivesWhatWasNot)
    {
        const std::string root = Testing::TestFolder();
        const std::string size = Setting("MURRO_PROGRAM_KILLS", "6");
        const bool all = size == "all";
        const int perScript = all ? 0 : std::max(1, std::atoi(size.c_str()));
        const unsigned seed = static_cast<unsigned>(std::strtoul(Setting("MURRO_DURABILITY_SEED", std::to_string(std::random_device{}())).c_str(), nullptr, 10));
        const int jobs = std::max(1, std::atoi(Setting("MURRO_PROGRAM_KILL_JOBS", "4").c_str()));
        SCOPED_TRACE("seed " + std::to_string(seed) + " (MURRO_DURABILITY_SEED repeats the run)");
        std::mt19937 random(seed);

        // Each script whole: its frames and file operations, and its exchanges as they end.
        std::vector<KillPoint> points;
        for (const Script& script : k_scripts)
        {
            SCOPED_TRACE(script.name);
            const std::string folder = root + "/" + script.name + "-whole";
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string data = folder + "/data";
            Testing::ProgramRun whole = Testing::RunProgram(folder, ScriptArgs(script, data, CopyWithoutPictures(script.name, folder)),
                                                            {"MURRO_KILL_AT_FILE_OPERATION=0"});
            ASSERT_EQ(whole.exitCode, 0) << whole.err;
            const int64_t operations = Number(whole.err, "murro: ", " file operations");
            const int64_t frames = Number(Testing::ReadAll(data + "/murro.log"), "frame ", " [info] murro stopped");
            ASSERT_GT(operations, 0) << whole.err;
            ASSERT_GT(frames, 0);
            ASSERT_EQ(LaterStart(folder, data).exitCode, 0);
            Holdings end(data);
            ASSERT_TRUE(end.HoldsThePark());
            Findings findings;
            script.check(end, findings);
            for (const std::string& found : findings.Failures()) ADD_FAILURE() << "the whole run's end: " << found;

            std::vector<KillPoint> mine;
            if (all)
            {
                for (int64_t op = 1; op <= operations; ++op) mine.push_back({&script, "MURRO_KILL_AT_FILE_OPERATION", op});
                for (int64_t frame = 30; frame < frames; frame += 30) mine.push_back({&script, "MURRO_KILL_AT_FRAME", frame});
            }
            else
            {
                const int framesDrawn = std::max(1, perScript / 3);
                for (int i = 0; i < perScript; ++i)
                {
                    if (i < framesDrawn)
                        mine.push_back({&script, "MURRO_KILL_AT_FRAME", std::uniform_int_distribution<int64_t>(1, frames)(random)});
                    else
                        mine.push_back({&script, "MURRO_KILL_AT_FILE_OPERATION", std::uniform_int_distribution<int64_t>(1, operations)(random)});
                }
            }
            points.insert(points.end(), mine.begin(), mine.end());
        }

        std::atomic<size_t> next{0};
        std::mutex mutex;
        std::vector<std::string> failures;
        int skipped = 0;
        std::vector<std::thread> workers;
        for (int j = 0; j < jobs; ++j)
            workers.emplace_back([&] {
                for (size_t i; (i = next++) < points.size();)
                {
                    Outcome outcome = RunKillPoint(points[i], root);
                    std::lock_guard lock(mutex);
                    if (outcome.skipped) ++skipped;
                    if (!outcome.failure.empty()) failures.push_back(outcome.failure);
                }
            });
        for (std::thread& worker : workers) worker.join();
        std::sort(failures.begin(), failures.end());
        for (const std::string& failure : failures) ADD_FAILURE() << failure;
        std::cout << "[ kills    ] " << points.size() << " kill points, " << skipped << " before the park was stored, " << failures.size()
                  << " failed\n";
    }
}
