#include "platform/share/LocalShareSheet.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <fstream>

namespace Platform
{
    namespace
    {
        // A text from the game's downloads must not start lines of its own in the record.
        std::string OneLine(const std::string& text)
        {
            std::string line = text;
            for (char& c : line)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
            return line;
        }
    }

    void LocalShareSheet::Share(const std::string& subject, const std::string& text)
    {
        m_shared.push_back({subject, text});
        const std::string line = "Share " + OneLine(subject) + " | " + OneLine(text);
        Log::Info("ShareSheet: " + line);
        if (!Application::DataFolder().empty()) std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << line << '\n';
        // The video subsystem runs only while the program shows a window.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
            Log::Warning(std::string("ShareSheet: the clipboard cannot take the text: ") + SDL_GetError());
    }
}
