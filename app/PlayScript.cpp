/*
 * Turns the text of a play script into a list of steps and carries them out between frames, by
 * looking up active objects and injecting taps, pointer moves, keys and text. Parsing checks the
 * form of the lines and gives up at the first bad one; whether an object exists is found out only
 * when its step runs. Advance is called before each frame and works through the steps until one
 * needs a frame, the script ends or a step fails. Between calls, m_next holds the place in the
 * list and m_spent the frames used by the current step.
 */
#include "app/PlayScript.h"

#include "platform/core/Log.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InputField.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace Murro
{
    namespace
    {
        // Small enough for a 32-bit long, so a step's frame count can climb to its limit without
        // overflowing.
        constexpr long k_maxFrames = 1'000'000'000;

        // The result is a view into the caller's text, so it must not outlive it. Stripping the
        // carriage return as well lets scripts with Windows line ends parse the same.
        std::string_view Trim(std::string_view text)
        {
            size_t begin = text.find_first_not_of(" \t\r");
            if (begin == std::string_view::npos) return {};
            size_t end = text.find_last_not_of(" \t\r");
            return text.substr(begin, end - begin + 1);
        }

        // The whole text must be the number: "12" gives 12, while "12a", "+5", "-1", an empty text
        // and a value above k_maxFrames give nullopt. Callers that split off a last word rely on
        // this to tell a number from a part of a name.
        std::optional<long> Frames(std::string_view text)
        {
            long value = 0;
            const char* end = text.data() + text.size();
            auto [at, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || at != end || value < 0 || value > k_maxFrames) return std::nullopt;
            return value;
        }

        // Whole pixels, with a sign when negative.
        std::optional<long> Pixels(std::string_view text)
        {
            long value = 0;
            const char* end = text.data() + text.size();
            auto [at, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || at != end || value < -PlayScript::k_maxDragPixels || value > PlayScript::k_maxDragPixels)
                return std::nullopt;
            return value;
        }

        // Case does not matter, because the name is lowered before the comparison; names in the
        // table must therefore be lower case. An empty or unknown name gives nullopt.
        std::optional<Platform::KeyCode> Key(std::string_view name)
        {
            struct Named
            {
                std::string_view name;
                Platform::KeyCode key;
            };
            static constexpr Named k_keys[] = {{"escape", Platform::KeyCode::Escape},
                                               {"return", Platform::KeyCode::Return},
                                               {"space", Platform::KeyCode::Space},
                                               {"backspace", Platform::KeyCode::Backspace},
                                               {"f1", Platform::KeyCode::F1}};
            std::string lower(name);
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, which bytes above 127 become where char is signed.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const Named& named : k_keys)
                if (named.name == lower) return named.key;
            return std::nullopt;
        }
    }

    std::optional<PlayScript> PlayScript::Parse(const std::string& text, Failure& failure, int firstLine)
    {
        PlayScript script;
        std::istringstream lines(text);
        std::string raw;
        // The number goes up for blank and comment lines too, so a failure names the line as an
        // editor shows it.
        for (int number = firstLine; std::getline(lines, raw); ++number)
        {
            std::string_view line = raw;
            // The cut is made at the first '#' wherever it stands, with no way to quote it, so
            // neither a name nor a typed text can contain one.
            if (size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
            line = Trim(line);
            if (line.empty()) continue;
            size_t space = line.find_first_of(" \t");
            std::string_view word = line.substr(0, space);
            std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
            // Records the failure and yields nullopt, so that a branch can report and leave in one
            // statement. The steps parsed so far are dropped with the local script.
            auto bad = [&](std::string message) {
                failure = {number, std::move(message)};
                return std::nullopt;
            };
            // Quit is only a starting value, as each branch below sets its own kind or returns.
            // The argument starts as everything after the word; branches that split a number or a
            // text off replace it. It is copied into a string because the views point into `raw`,
            // which the next line overwrites.
            Step step{Kind::Quit, number, std::string(rest), 0, Platform::KeyCode::Escape, {}};
            if (word == "wait")
            {
                std::optional<long> frames = Frames(rest);
                if (!frames) return bad("wait needs a number of frames, got '" + std::string(rest) + "'");
                step.kind = Kind::Wait;
                step.frames = *frames;
            }
            else if (word == "wait-for")
            {
                if (rest.empty()) return bad("wait-for needs the name of an object");
                step.kind = Kind::WaitFor;
                step.frames = k_defaultTimeOut;
                // A last word of digits is the time-out; names may have spaces.
                size_t last = rest.find_last_of(" \t");
                // "wait-for Play Button 120" waits for "Play Button" for up to 120 frames. A
                // single word is a name even when it is all digits, and a name that ends in a
                // separate number needs a time-out after it: "wait-for Level 3 600".
                if (last != std::string_view::npos)
                {
                    if (std::optional<long> frames = Frames(rest.substr(last + 1)))
                    {
                        step.frames = *frames;
                        step.argument = std::string(Trim(rest.substr(0, last)));
                    }
                }
            }
            else if (word == "tap" || word == "tap-if")
            {
                if (rest.empty()) return bad(std::string(word) + " needs the name of an object");
                step.kind = word == "tap" ? Kind::Tap : Kind::TapIf;
                // A last word of digits picks one of several of that name; names may have spaces.
                size_t last = rest.find_last_of(" \t");
                if (last != std::string_view::npos)
                {
                    if (std::optional<long> nth = Frames(rest.substr(last + 1)))
                    {
                        // Only a last word that reads as a number gets here, so "tap Slot 0" is an
                        // error and not a tap on an object called "Slot 0". To tap an object named
                        // "Level 3", write "tap Level 3 1".
                        if (*nth < 1 || *nth > k_maxTapIndex)
                            return bad(std::string(word) + " takes which of the objects as 1 to " + std::to_string(k_maxTapIndex) + ", got '" +
                                       std::string(rest.substr(last + 1)) + "'");
                        step.nth = *nth;
                        step.argument = std::string(Trim(rest.substr(0, last)));
                    }
                }
            }
            else if (word == "drag")
            {
                // The last two words are the move; the name before them may have spaces.
                const std::string usage = "drag needs the name of an object and a move in whole pixels (-" + std::to_string(k_maxDragPixels) +
                                          " to " + std::to_string(k_maxDragPixels) + "), got '" + std::string(rest) + "'";
                // The line is split from its end: "drag Map View 120 -40" first gives -40 as dy,
                // then the rest "Map View 120" gives 120 as dx and leaves "Map View" as the name.
                size_t second = rest.find_last_of(" \t");
                if (second == std::string_view::npos) return bad(usage);
                std::string_view head = Trim(rest.substr(0, second));
                size_t first = head.find_last_of(" \t");
                if (first == std::string_view::npos) return bad(usage);
                std::optional<long> dx = Pixels(head.substr(first + 1)), dy = Pixels(rest.substr(second + 1));
                std::string_view name = Trim(head.substr(0, first));
                if (!dx || !dy || name.empty()) return bad(usage);
                step.kind = Kind::Drag;
                step.argument = std::string(name);
                step.drag = {static_cast<float>(*dx), static_cast<float>(*dy)};
            }
            else if (word == "back" || word == "quit" || word == "audit")
            {
                if (!rest.empty()) return bad(std::string(word) + " takes nothing after it, got '" + std::string(rest) + "'");
                step.kind = word == "back" ? Kind::Back : word == "audit" ? Kind::Audit : Kind::Quit;
            }
            else if (word == "key")
            {
                std::optional<Platform::KeyCode> key = Key(rest);
                if (!key) return bad("key needs one of Escape, Return, Space, Backspace, F1, got '" + std::string(rest) + "'");
                step.kind = Kind::Key;
                step.key = *key;
            }
            else if (word == "type")
            {
                // The field's name ends at the first blank, so unlike in the other steps it cannot
                // contain spaces: "type Name Hello there" types "Hello there" into "Name". Blanks
                // around the text are trimmed, so it cannot begin or end with one.
                size_t gap = rest.find_first_of(" \t");
                if (rest.empty() || gap == std::string_view::npos) return bad("type needs the name of a text field and the text to type");
                step.kind = Kind::Type;
                step.argument = std::string(rest.substr(0, gap));
                step.text = std::string(Trim(rest.substr(gap)));
            }
            else if (word == "screenshot")
            {
                if (rest.empty()) return bad("screenshot needs a file name");
                step.kind = Kind::Screenshot;
            }
            else
            {
                return bad("unknown step '" + std::string(word) + "'");
            }
            script.m_steps.push_back(std::move(step));
        }
        return script;
    }

    std::optional<PlayScript> PlayScript::Load(const std::string& path, Failure& failure)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            failure = {0, "cannot read " + path + ": " + std::strerror(errno)};
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return Parse(text.str(), failure);
    }

    // Gives the step's text for the log, rebuilt from the parsed fields. A tap's index is shown
    // only when one was given, and a wait-for is shown without its time-out.
    std::string PlayScript::Describe(const Step& step)
    {
        switch (step.kind)
        {
        case Kind::Wait: return "wait " + std::to_string(step.frames);
        case Kind::WaitFor: return "wait-for " + step.argument;
        case Kind::Tap: return "tap " + step.argument + (step.nth ? " " + std::to_string(step.nth) : "");
        case Kind::TapIf: return "tap-if " + step.argument + (step.nth ? " " + std::to_string(step.nth) : "");
        case Kind::Drag:
            return "drag " + step.argument + " " + std::to_string(static_cast<long>(step.drag.x)) + " " + std::to_string(static_cast<long>(step.drag.y));
        case Kind::Back: return "back";
        case Kind::Key: return "key " + step.argument;
        case Kind::Type: return "type " + step.argument + " " + step.text;
        case Kind::Screenshot: return "screenshot " + step.argument;
        case Kind::Audit: return "audit";
        case Kind::Quit: return "quit";
        }
        return "?";
    }

    // The order of the names decides, not which object appeared first: with "A|B" and both active,
    // A is returned. Blanks around a name are trimmed and empty names skipped, so "A | B" and
    // "A||B" search for the same two.
    Platform::GameObject* PlayScript::FindAny(const std::string& names)
    {
        std::string_view rest = names;
        while (true)
        {
            size_t bar = rest.find('|');
            std::string_view name = Trim(rest.substr(0, bar));
            if (!name.empty())
                if (Platform::GameObject* found = Platform::EventSystem::FindActiveObject(std::string(name))) return found;
            if (bar == std::string_view::npos) return nullptr;
            rest = rest.substr(bar + 1);
        }
    }

    // The lookup is made when the step runs, so the index counts the objects active at that
    // moment. With three found, index 3 takes the last one and index 4 gives null.
    Platform::GameObject* PlayScript::TapTarget(const Step& step)
    {
        if (step.nth == 0) return Platform::EventSystem::FindActiveObject(step.argument);
        std::vector<Platform::GameObject*> found = Platform::EventSystem::FindActiveObjects(step.argument);
        return step.nth <= static_cast<long>(found.size()) ? found[static_cast<size_t>(step.nth - 1)] : nullptr;
    }

    // Moving m_next to the end makes IsDone true after a failure as well, so a caller must look at
    // the status or the failure to tell it from a finished script.
    PlayScript::Status PlayScript::Fail(const Step& step, std::string message)
    {
        m_failure = {step.line, std::move(message)};
        m_next = m_steps.size();
        return Status::Failed;
    }

    // On false the failure has already been stored through Fail, so the caller only has to return
    // Failed. An audit that could not be made fails the step just as found faults do.
    bool PlayScript::Audited(const Step& step, const Auditor& audit)
    {
        // This text stays in place when no auditor was passed, since nothing is then called that
        // could replace it.
        std::string error = "no renderer";
        std::optional<std::vector<std::string>> findings = audit ? audit(error) : std::nullopt;
        if (!findings)
        {
            Fail(step, "audit: " + error);
            return false;
        }
        if (findings->empty()) return true;
        std::string message = "the screen audit found " + std::to_string(findings->size()) + (findings->size() == 1 ? " fault:" : " faults:");
        for (const std::string& finding : *findings) message += "\n  " + finding;
        Fail(step, message);
        return false;
    }

    PlayScript::Status PlayScript::Advance(const ScreenshotTaker& screenshot, const Auditor& audit)
    {
        // A failed script stays failed: later calls return the same status without touching the
        // steps, and the stored message is kept.
        if (m_failure.line) return Status::Failed;
        // Steps that need no frame leave the switch with a break and the loop goes on, so one call
        // can find an object, take a screenshot and tap. A step that needs a frame returns from
        // inside the switch.
        while (m_next < m_steps.size())
        {
            const Step& step = m_steps[m_next];
            // An empty m_spent marks a step that has not begun, which keeps the log to one line a
            // step however many frames the step takes.
            const bool starting = !m_spent;
            if (starting)
            {
                m_spent = 0;
                Platform::Log::Info("Script line " + std::to_string(step.line) + ": " + Describe(step));
            }
            // Both must change together, or the next step would inherit this one's frame count and
            // start in the middle. The steps themselves are not altered, so `step` remains valid
            // after the call.
            auto done = [&] {
                ++m_next;
                m_spent.reset();
            };
            switch (step.kind)
            {
            case Kind::Wait:
                // "wait 2" returns Running twice and is finished on the third call, which goes
                // straight on to the next step. "wait 0" costs no frame.
                if (*m_spent < step.frames)
                {
                    ++*m_spent;
                    return Status::Running;
                }
                done();
                break;
            case Kind::WaitFor:
                // The search comes before the time-out check, so an object already there costs no
                // frame and one that appears in the last allowed frame still counts. With a limit
                // of 2, the search is made three times, and "wait-for NAME 0" looks once.
                if (Platform::GameObject* found = FindAny(step.argument))
                {
                    if (step.argument.find('|') != std::string::npos) Platform::Log::Info("Script line " + std::to_string(step.line) + ": found " + found->GetName());
                    done();
                    break;
                }
                if (*m_spent >= step.frames)
                    return Fail(step, "no active object named '" + step.argument + "' within " + std::to_string(step.frames) + " frames");
                ++*m_spent;
                return Status::Running;
            case Kind::Tap:
            {
                Platform::GameObject* target = TapTarget(step);
                if (!target)
                    return Fail(step, step.nth ? "no active object number " + std::to_string(step.nth) + " named '" + step.argument + "' to tap"
                                               : "no active object named '" + step.argument + "' to tap");
                if (!Platform::EventSystem::Tap(*target)) return Fail(step, "'" + step.argument + "' covers nothing on the screen to tap");
                done();
                return Status::Running;
            }
            case Kind::TapIf:
            {
                Platform::GameObject* target = TapTarget(step);
                // The step counts as carried out whether or not there is something to tap, so it
                // is closed before the outcome is known. Only a tap that was made asks for a
                // frame; otherwise the next step follows in the same call.
                done();
                if (!target) break;
                // One that has walked off the screen or under another is passed over like a missing one.
                if (!Platform::EventSystem::Tap(*target))
                {
                    Platform::Log::Info("Script line " + std::to_string(step.line) + ": '" + step.argument + "' covers nothing on the screen, not tapped");
                    break;
                }
                return Status::Running;
            }
            case Kind::Drag:
            {
                // Frame by frame: the press, the moves, the lift.
                if (*m_spent == 0)
                {
                    Platform::GameObject* target = Platform::EventSystem::FindActiveObject(step.argument);
                    if (!target) return Fail(step, "no active object named '" + step.argument + "' to drag");
                    std::optional<Platform::Rect> rect = Platform::EventSystem::ScreenRectOf(*target);
                    if (!rect || rect->width <= 0 || rect->height <= 0)
                        return Fail(step, "'" + step.argument + "' covers nothing on the screen to drag");
                    m_dragFrom = rect->Center();
                    Platform::Input::InjectPointerDown(m_dragFrom);
                }
                else if (*m_spent <= k_dragMoves)
                {
                    // With 6 moves and a drag of 60 pixels to the right, the pointer is at 10, 20
                    // and so on up to 60 in frames 1 to 6, then is lifted at 60 in the next. Press
                    // and lift included, the step takes 8 frames.
                    const float share = static_cast<float>(*m_spent) / static_cast<float>(k_dragMoves);
                    Platform::Input::InjectPointerMove(m_dragFrom + step.drag * share);
                }
                else
                {
                    Platform::Input::InjectPointerUp(m_dragFrom + step.drag);
                    done();
                    return Status::Running;
                }
                ++*m_spent;
                return Status::Running;
            }
            case Kind::Back:
                Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
                done();
                return Status::Running;
            case Kind::Key:
                Platform::Input::InjectKeyDown(step.key);
                done();
                return Status::Running;
            case Kind::Type:
            {
                // Frame 0 gives the focus; each later frame types one character
                // (a code point of UTF-8); the frame after the last ends the edit.
                const size_t typed = static_cast<size_t>(*m_spent);
                if (typed == 0)
                {
                    Platform::GameObject* target = Platform::EventSystem::FindActiveObject(step.argument);
                    auto* field = target ? target->GetComponent<Platform::UI::InputField>() : nullptr;
                    if (!field) return Fail(step, "no active text field named '" + step.argument + "' to type into");
                    if (!field->IsInteractable()) return Fail(step, "the text field '" + step.argument + "' takes no typing now");
                    field->ActivateInputField();
                    m_typedBytes = 0;
                    ++*m_spent;
                    return Status::Running;
                }
                // "ab" takes four frames: the focus, 'a', 'b' and the Return. Progress is kept in
                // bytes, because a character can be longer than one byte and the frame count would
                // not tell where the next begins.
                if (m_typedBytes < step.text.size())
                {
                    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the end moves past
                    // them and a character is never sent in pieces. For "é", the bytes C3 A9, it
                    // goes from 1 to 2 and both are injected together.
                    size_t end = m_typedBytes + 1;
                    while (end < step.text.size() && (static_cast<unsigned char>(step.text[end]) & 0xC0) == 0x80) ++end;
                    Platform::Input::InjectText(std::string_view(step.text).substr(m_typedBytes, end - m_typedBytes));
                    m_typedBytes = end;
                    ++*m_spent;
                    return Status::Running;
                }
                Platform::Input::InjectKeyDown(Platform::KeyCode::Return);
                done();
                return Status::Running;
            }
            case Kind::Audit:
                // An audit without faults needs no frame, so the next step runs on the same screen
                // that was examined.
                if (!Audited(step, audit)) return Status::Failed;
                done();
                break;
            case Kind::Screenshot:
            {
                std::string error = "no renderer";
                // A missing taker fails the step with the preset text; otherwise the taker may put
                // its own reason into `error`.
                if (!screenshot || !screenshot(step.argument, error)) return Fail(step, "screenshot: " + error);
                // After the picture, which shows what the audit finds.
                if (m_auditAtScreenshots && !Audited(step, audit)) return Status::Failed;
                done();
                break;
            }
            // The step is closed before returning, so another call to Advance would carry on with
            // whatever follows the quit.
            case Kind::Quit: done(); return Status::Quit;
            }
        }
        // Reached when no steps are left, at once for an empty script, and again on each further
        // call.
        return Status::Finished;
    }
}
