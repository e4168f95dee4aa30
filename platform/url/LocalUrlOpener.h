#pragma once

#include "platform/url/UrlOpener.h"

#include <string>
#include <vector>

namespace Platform
{
    // The URL opener's stand-in: it records every address it is asked to
    // open, opened or refused, in the log and in the file k_recordFileName
    // of the data folder, one line each, and answers as the phone would.
    class LocalUrlOpener : public UrlOpener
    {
    public:
        static constexpr const char* k_recordFileName = "urls.log";

        struct Request
        {
            std::string url;
            bool opened = false;
        };

        bool Open(const std::string& url) override;

        // --- what was asked, for tests ---
        const std::vector<Request>& Requests() const { return m_requests; }
        // The addresses opened, oldest first.
        std::vector<std::string> Opened() const;

    private:
        std::vector<Request> m_requests;
    };
}
