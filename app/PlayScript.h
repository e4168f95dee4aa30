#pragma once

#include "platform/engine/Input.h"

namespace Platform
{
    class GameObject;
}

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Murro
{
    // Scripted play: a plain-text list of steps, one a line, carried out
    // between the frames as a player would (taps go through the same pointer
    // path as a mouse). `#` starts a comment; blank lines are skipped.
    //
    //   wait N              let N frames run
    //   wait-for NAME [N]   until an active object of that name exists (at
    //                       most N frames, 600 by default); NAME|OTHER|...
    //                       waits for the first of several
    //   tap NAME            press and release on the centre of the active
    //                       button or object of that name
    //   tap-if NAME         the same when there is such an object, else
    //                       nothing (a popup that only some runs show)
    //   drag NAME DX DY     press on the centre of the active object of that
    //                       name, move the finger DX pixels right and DY
    //                       pixels up the 1080 by 1920 screen over 6
    //                       frames, and lift it there
    //   back                the back key
    //   key NAME            a key: Escape, Return, Space, Backspace or F1
    //   type NAME TEXT      gives the text field of that name the focus and
    //                       types the rest of the line into it, one character
    //                       a frame as a keyboard would, then Return ends the edit
    //   screenshot FILE     the present frame as a PNG file
    //   audit               examines what the screen shows (ScreenAudit)
    //                       and stops the script on any fault it finds
    //   quit                end the program
    //
    // A step that gives input (tap, a tap-if that tapped, back, key, type,
    // each press, move and lift of a drag) lets one frame run, in which
    // the input takes effect, before the next step. A step that cannot be
    // carried out stops the script with its line number.
    class PlayScript
    {
    public:
        static constexpr long k_defaultTimeOut = 600; // frames
        static constexpr long k_dragMoves = 6;         // frames of a drag's move
        static constexpr long k_maxDragPixels = 10000;
        static constexpr long k_maxTapIndex = 1000;

        struct Failure
        {
            int line = 0; // 0 for the file as a whole
            std::string message;
        };

        enum class Status
        {
            Running,  // a frame is to run before the next step
            Finished, // every step was carried out
            Quit,     // a quit step
            Failed,
        };

        // Writes the present frame to a file; false with the reason.
        using ScreenshotTaker = std::function<bool(const std::string& path, std::string& error)>;
        // Examines the screen: its faults, one a line ("object: fault"),
        // none for a sound screen; nullopt, with the reason, when it cannot.
        using Auditor = std::function<std::optional<std::vector<std::string>>(std::string& error)>;

        // The steps of a script's text; nullopt with the first line that is
        // no step (an unknown step, a missing or ill-formed argument). The
        // text's first line has the number `firstLine` (a piece of a longer script).
        static std::optional<PlayScript> Parse(const std::string& text, Failure& failure, int firstLine = 1);
        static std::optional<PlayScript> Load(const std::string& path, Failure& failure);

        // Carries out the steps that are due before the next frame.
        Status Advance(const ScreenshotTaker& screenshot, const Auditor& audit = nullptr);
        // Every screenshot step audits the screen after its picture, as an audit step does.
        void SetAuditAtScreenshots(bool audit) { m_auditAtScreenshots = audit; }
        const Failure& GetFailure() const { return m_failure; }
        bool IsDone() const { return m_next >= m_steps.size(); }

    private:
        enum class Kind { Wait, WaitFor, Tap, TapIf, Drag, Back, Key, Type, Screenshot, Audit, Quit };

        struct Step
        {
            Kind kind;
            int line;
            std::string argument;
            long frames = 0;
            Platform::KeyCode key = Platform::KeyCode::Escape;
            // What a type step types.
            std::string text;
            Platform::Vector2 drag{}; // pixels, y up
            // Which of the active objects of that name a tap takes (1 = the
            // first found); 0: FindActiveObject's pick.
            long nth = 0;
        };

        static std::string Describe(const Step& step);
        // The first of the step's names ("A|B") with an active object.
        static Platform::GameObject* FindAny(const std::string& names);
        // The object a tap step takes, or null.
        static Platform::GameObject* TapTarget(const Step& step);
        Status Fail(const Step& step, std::string message);
        // False after failing the step when the audit finds a fault.
        bool Audited(const Step& step, const Auditor& audit);

        std::vector<Step> m_steps;
        size_t m_next = 0;
        // Frames spent on the step in progress; nullopt before it began.
        std::optional<long> m_spent;
        // How much of a type step's text has been typed.
        size_t m_typedBytes = 0;
        // Where the drag in progress pressed.
        Platform::Vector2 m_dragFrom;
        Failure m_failure;
        bool m_auditAtScreenshots = false;
    };
}
