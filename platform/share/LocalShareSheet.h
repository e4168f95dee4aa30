#pragma once

#include "platform/share/ShareSheet.h"

#include <string>
#include <vector>

namespace Platform
{
    // The share-sheet stand-in: every share is logged and appended to
    // k_recordFileName in the data folder as one line ("Share <subject> |
    // <text>", control characters as blanks), and, while a window is open,
    // its text is put on the desktop's clipboard, where the player can paste it.
    class LocalShareSheet : public ShareSheet
    {
    public:
        static constexpr const char* k_recordFileName = "share-sheet.log";

        struct Shared
        {
            std::string subject;
            std::string text;
        };

        void Share(const std::string& subject, const std::string& text) override;

        // What was shared, oldest first.
        const std::vector<Shared>& SharedItems() const { return m_shared; }

    private:
        std::vector<Shared> m_shared;
    };
}
