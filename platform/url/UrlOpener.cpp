#include "platform/url/UrlOpener.h"

#include "platform/url/LocalUrlOpener.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Platform
{
    namespace
    {
        std::unique_ptr<UrlOpener>& Installed()
        {
            static std::unique_ptr<UrlOpener> opener;
            return opener;
        }
    }

    bool UrlOpener::IsOpenable(const std::string& url)
    {
        static constexpr std::string_view k_scheme = "https://";
        if (url.size() <= k_scheme.size()) return false;
        for (size_t i = 0; i < k_scheme.size(); ++i)
            if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != k_scheme[i]) return false;
        if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) return false;
        const char next = url[k_scheme.size()];
        return next != '/' && next != '?' && next != '#';
    }

    UrlOpener& UrlOpener::Instance()
    {
        std::unique_ptr<UrlOpener>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalUrlOpener>();
        return *installed;
    }

    void UrlOpener::Install(std::unique_ptr<UrlOpener> opener) { Installed() = std::move(opener); }
}
