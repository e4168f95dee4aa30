/*
 * Pauses, resumes or ends the game on one batch of window events, and answers whether the caller
 * is to quit.
 */
#include "app/WindowLifecycle.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Murro
{
    bool WindowLifecycle::Apply(const Platform::Window::Events& events)
    {
        Platform::Engine& engine = Platform::Engine::Instance();
        if (events.minimised)
        {
            Platform::Log::Info("Window minimised: the game is paused");
            engine.SetApplicationPaused(true);
        }
        if (events.restored)
        {
            Platform::Log::Info("Window restored: the game resumes");
            engine.SetApplicationPaused(false);
        }
        // The close comes last, so a batch that also holds a restore still ends with the game
        // paused.
        if (!events.closeRequested) return false;
        Platform::Log::Info("Window closed: the game is paused and quits");
        engine.SetApplicationPaused(true);
        return true;
    }
}
