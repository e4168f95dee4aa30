#pragma once

#include "app/PlayScript.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    class PopupView;
}

namespace Murro
{
    // A random player for finding faults: between the frames it taps what
    // is on the screen (a control or a world object a tap would reach),
    // drags, presses the back key and waits, from a seed of its own, so
    // that the same seed plays the same way. Each of its moves is a step of
    // a play script, carried out by PlayScript and written to a file as it
    // is made: the run can be played again with --script, also after a crash.
    //
    // It stops with a finding when an "[error]" line is logged, when a step
    // cannot be carried out, when a popup stays open after the back key and
    // every control on it were tried, when the back key (popups answered on
    // the way) does not lead back to the park map, and when the game quits
    // by itself. It never confirms leaving the game.
    class Monkey
    {
    public:
        static constexpr int k_homeEvery = 60;           // moves between trips home
        static constexpr long k_homeFrames = 3600;       // frames a trip home may take
        static constexpr int k_staleMoves = 24;          // moves a popup may stay before it is closed on purpose
        static constexpr int k_closeAttempts = 60;       // moves to close it
        static constexpr size_t k_reportedSteps = 30;    // the last steps a finding shows
        static constexpr long k_settleFrames = 45;       // a new popup's present sequence, before it takes the back key

        enum class Status
        {
            Running, // a frame is to run before the next move
            Failed,
        };

        // `runFile` receives the steps as a play script (created anew).
        Monkey(uint32_t seed, const std::string& runFile);
        ~Monkey();
        Monkey(const Monkey&) = delete;
        Monkey& operator=(const Monkey&) = delete;

        // Plays until the next frame is due.
        Status Advance(const PlayScript::ScreenshotTaker& screenshot);
        // The game asked to quit by itself (not at the end of the frames).
        void OnGameQuit();

        uint32_t Seed() const { return m_seed; }
        const std::string& Finding() const { return m_finding; }
        long Frame() const { return m_frame; }
        // The steps so far, oldest first.
        const std::vector<std::string>& Steps() const { return m_steps; }
        // The finding with the last steps, for standard error.
        std::string Report(const std::string& replayCommand) const;
        // What the run reached: the scenes and popups met, the moves made.
        std::string Summary() const;
        const std::set<std::string>& ScenesSeen() const { return m_scenes; }
        bool ReachedParkMap() const { return m_reachedMap; }
        const std::set<std::string>& PopupsSeen() const { return m_popupsSeen; }

    private:
        struct Target
        {
            std::string name;
            long nth = 0; // 1-based among the active objects of that name
            Platform::GameObject* object = nullptr;
        };
        enum class Mode
        {
            Play,
            Close, // a popup stayed open: answering it on purpose
            Home,  // back to the park map
        };

        Status Fail(std::string finding);
        // The next line to play.
        std::string NextMove();
        std::string PlayMove();
        std::string CloseMove();
        std::string HomeMove();
        std::string Wait(long low, long high);
        std::string TapLine(const Target& target);
        void Observe();
        bool AtParkMap() const;
        // A popup that has just come is still presenting itself.
        bool PopupSettling() const;
        // Controls and world objects a tap would reach, under `within` when given.
        std::vector<Target> Tappable(const Platform::GameObject* within = nullptr) const;
        std::vector<Target> Draggable() const;
        std::vector<CoreFramework::PopupView*> Displayed() const;
        std::string Describe() const;
        long Random(long low, long high);

        uint32_t m_seed;
        std::mt19937 m_random;
        std::ofstream m_run;
        std::vector<std::string> m_steps;
        std::optional<PlayScript> m_step;
        long m_frame = 0;
        long m_moves = 0;
        std::string m_finding;
        Mode m_mode = Mode::Play;
        bool m_reachedMap = false;
        long m_homeStart = 0;
        int m_homeBacks = 0;
        std::string m_homeFrom;
        // The popup being closed on purpose and the moves spent on it.
        const CoreFramework::PopupView* m_closing = nullptr;
        std::string m_closingName;
        int m_closeMoves = 0;
        // Popups on the screen and the move and frame each was first seen
        // at (a popup is known by its address while it shows).
        struct Seen
        {
            long move = 0;
            long frame = 0;
        };
        std::map<const CoreFramework::PopupView*, Seen> m_popupSince;
        // The last move home was the back key, over this popup (or none).
        bool m_homePressedBack = false;
        const CoreFramework::PopupView* m_backedPopup = nullptr;
        std::map<std::string, int> m_taps;
        std::set<std::string> m_scenes;
        std::set<std::string> m_popupsSeen;
        int m_homeTrips = 0;

        int m_sink = 0;
        struct Errors
        {
            std::mutex mutex;
            std::string first;
        };
        std::shared_ptr<Errors> m_errors;
    };
}
