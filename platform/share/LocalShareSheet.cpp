#include "platform/share/LocalShareSheet.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <fstream>

namespace Platform
{
    void LocalShareSheet::Share(const std::string& subject, const std::string& text)
    {
        m_shared.push_back({subject, text});
        Log::Info("ShareSheet: " + subject + " - " + text);
        if (!Application::DataFolder().empty())
            std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << "Share\n" << subject << '\n' << text << '\n';
        // The video subsystem runs only while the program shows a window.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
            Log::Warning(std::string("ShareSheet: the clipboard cannot take the text: ") + SDL_GetError());
    }
}
