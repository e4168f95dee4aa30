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

        // The scheme (lower case) opens the address, case aside, with
        // something after it, and nothing in it is a space or control
        // character (which could end the address or start another).
        bool HasSchemeAndPrintable(const std::string& url, std::string_view scheme)
        {
            if (url.size() <= scheme.size()) return false;
            for (size_t i = 0; i < scheme.size(); ++i)
                if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != scheme[i]) return false;
            return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
        }
    }

    bool UrlOpener::IsOpenable(const std::string& url)
    {
        static constexpr std::string_view k_scheme = "https://";
        if (!HasSchemeAndPrintable(url, k_scheme)) return false;
        const char next = url[k_scheme.size()];
        return next != '/' && next != '?' && next != '#';
    }

    bool UrlOpener::IsMailLink(const std::string& url)
    {
        static constexpr std::string_view k_scheme = "mailto:";
        if (!HasSchemeAndPrintable(url, k_scheme)) return false;
        // One addressee before the fields: a local part, "@", a domain.
        const std::string_view link(url);
        const std::string_view to = link.substr(k_scheme.size(), link.find('?') - k_scheme.size());
        const size_t at = to.find('@');
        return at != std::string_view::npos && at > 0 && at + 1 < to.size() && to.find_first_of("@,", at + 1) == std::string_view::npos &&
               to.find(',') == std::string_view::npos;
    }

    UrlOpener& UrlOpener::Instance()
    {
        std::unique_ptr<UrlOpener>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalUrlOpener>();
        return *installed;
    }

    void UrlOpener::Install(std::unique_ptr<UrlOpener> opener) { Installed() = std::move(opener); }
}
