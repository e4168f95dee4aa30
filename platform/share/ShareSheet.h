#pragma once

#include <memory>
#include <string>

namespace Platform
{
    // The phone's share sheet, as the game reaches it: a subject and a text
    // handed over for the player to send through whatever the phone offers.
    // Whether and where the player sends it is the phone's business; the
    // game learns nothing back.
    class ShareSheet
    {
    public:
        virtual ~ShareSheet() = default;

        virtual void Share(const std::string& subject, const std::string& text) = 0;

        // The sheet the program talks to; made on first use (LocalShareSheet).
        static ShareSheet& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<ShareSheet> sheet);
    };
}
