/*
 * Collects injected input on a pending side and publishes it once per frame. The injecting methods
 * append under the mutex; BeginFrame moves everything to the frame side and derives the button
 * state from the pointer actions. The getters read the frame side without locking, so they belong
 * on the thread that calls BeginFrame.
 */
#include "platform/engine/Input.h"

#include <mutex>

namespace Platform
{
    namespace
    {
        struct InputState
        {
            std::mutex mutex; // the window may inject from its own thread
            // As a set, it merges repeated presses of one key before the next frame into one.
            std::set<KeyCode> pending;
            std::set<KeyCode> down;
            std::string pendingText;
            std::string text;
            std::vector<PointerInput> pendingPointer;
            std::vector<PointerInput> pointer;
            // This and the position carry over between frames, while pressed and released are
            // worked out anew in each.
            bool held = false;
            bool pressed = false;
            bool released = false;
            Vector2 position;
        };

        InputState& S()
        {
            static InputState state;
            return state;
        }

        void Queue(PointerInput::Kind kind, Vector2 position)
        {
            std::lock_guard lock(S().mutex);
            S().pendingPointer.push_back({kind, position});
        }
    }

    bool Input::GetKeyDown(KeyCode key) { return S().down.count(key) != 0; }

    const std::string& Input::TypedText() { return S().text; }

    void Input::InjectText(std::string_view characters)
    {
        std::lock_guard lock(S().mutex);
        S().pendingText.append(characters);
    }

    void Input::InjectKeyDown(KeyCode key)
    {
        std::lock_guard lock(S().mutex);
        S().pending.insert(key);
    }

    void Input::InjectPointerDown(Vector2 position) { Queue(PointerInput::Kind::Down, position); }
    void Input::InjectPointerMove(Vector2 position) { Queue(PointerInput::Kind::Move, position); }
    void Input::InjectPointerUp(Vector2 position) { Queue(PointerInput::Kind::Up, position); }

    void Input::TapAt(float x, float y)
    {
        // One lock covers both actions, so an injection from another thread cannot land between
        // the press and the release.
        std::lock_guard lock(S().mutex);
        S().pendingPointer.push_back({PointerInput::Kind::Down, {x, y}});
        S().pendingPointer.push_back({PointerInput::Kind::Up, {x, y}});
    }

    bool Input::GetMouseButton() { return S().held; }
    bool Input::GetMouseButtonDown() { return S().pressed; }
    bool Input::GetMouseButtonUp() { return S().released; }
    Vector2 Input::MousePosition() { return S().position; }
    // The reference stays valid, but BeginFrame replaces the contents.
    const std::vector<PointerInput>& Input::PointerActions() { return S().pointer; }

    void Input::BeginFrame()
    {
        InputState& s = S();
        std::lock_guard lock(s.mutex);
        s.down = std::move(s.pending);
        // A moved-from container has unspecified contents, so it is cleared explicitly before it
        // collects again.
        s.pending.clear();
        s.text = std::move(s.pendingText);
        s.pendingText.clear();
        s.pointer = std::move(s.pendingPointer);
        s.pendingPointer.clear();
        s.pressed = s.released = false;
        // Actions are replayed in order and the last one decides: Down then Up leaves held false
        // with both pressed and released true; Up then Down leaves held true.
        for (const PointerInput& action : s.pointer)
        {
            s.position = action.position;
            if (action.kind == PointerInput::Kind::Down)
            {
                s.held = true;
                s.pressed = true;
            }
            else if (action.kind == PointerInput::Kind::Up)
            {
                s.held = false;
                s.released = true;
            }
        }
    }

    // Also drops input that was injected but not yet published.
    void Input::Reset()
    {
        InputState& s = S();
        std::lock_guard lock(s.mutex);
        s.down.clear();
        s.pending.clear();
        s.text.clear();
        s.pendingText.clear();
        s.pendingPointer.clear();
        s.pointer.clear();
        s.held = s.pressed = s.released = false;
        s.position = {};
    }
}
