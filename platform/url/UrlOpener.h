#pragma once

#include <memory>
#include <string>

namespace Platform
{
    // The phone's opener of web addresses (a store page, a web page) and of
    // mail links, as the game reaches it. Only https addresses and "mailto:"
    // links are opened; any other is refused. Main thread only.
    class UrlOpener
    {
    public:
        virtual ~UrlOpener() = default;

        // True when the address was handed to the browser or store.
        virtual bool Open(const std::string& url) = 0;

        // Whether the address is a web address the opener takes: https, nothing but
        // printable characters, and a host.
        static bool IsOpenable(const std::string& url);
        // Whether the address is a mail link the opener takes: "mailto:", an
        // address, nothing but printable characters (anything else escaped).
        static bool IsMailLink(const std::string& url);

        // The opener the program talks to; made on first use (LocalUrlOpener).
        static UrlOpener& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<UrlOpener> opener);
    };
}
