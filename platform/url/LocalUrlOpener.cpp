/*
 * Judges an address with the two checks of the base class, remembers it with the verdict, and
 * writes the same line to the log and to the record file. Nothing is launched here; the return
 * value is just the verdict.
 */
#include "platform/url/LocalUrlOpener.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <fstream>

namespace Platform
{
    namespace
    {
        // An address from outside must not start lines of its own in the record.
        std::string Printable(const std::string& url)
        {
            std::string text = url;
            // Compared as unsigned, because bytes from 0x80 up, as in UTF-8 text, could be
            // negative as char and would be replaced too.
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            return text;
        }
    }

    bool LocalUrlOpener::Open(const std::string& url)
    {
        const bool opened = IsOpenable(url) || IsMailLink(url);
        m_requests.push_back({url, opened});
        const std::string line = std::string(opened ? "Open " : "Refused ") + Printable(url);
        if (opened) Log::Info("URL opener: " + line);
        else Log::Warning("URL opener: " + line + " (only https addresses and mail links are opened)");
        // Opened in append mode for each line and closed at once, so earlier lines stay. A file
        // that cannot be opened does not change the answer.
        if (!Application::DataFolder().empty()) std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << line << '\n';
        return opened;
    }

    std::vector<std::string> LocalUrlOpener::Opened() const
    {
        std::vector<std::string> opened;
        for (const Request& request : m_requests)
            if (request.opened) opened.push_back(request.url);
        return opened;
    }
}
