#include "platform/engine/Input.h"

#include <mutex>

namespace Platform
{
    namespace
    {
        struct InputState
        {
            std::mutex mutex; // key presses may come from a signal-free window thread
            std::set<KeyCode> pending;
            std::set<KeyCode> down;
        };

        InputState& S()
        {
            static InputState state;
            return state;
        }
    }

    bool Input::GetKeyDown(KeyCode key) { return S().down.count(key) != 0; }

    void Input::InjectKeyDown(KeyCode key)
    {
        std::lock_guard lock(S().mutex);
        S().pending.insert(key);
    }

    void Input::BeginFrame()
    {
        std::lock_guard lock(S().mutex);
        S().down = std::move(S().pending);
        S().pending.clear();
    }

    void Input::Reset()
    {
        std::lock_guard lock(S().mutex);
        S().down.clear();
        S().pending.clear();
    }
}
