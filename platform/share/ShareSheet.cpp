/*
 * Keeps the one share sheet in a function-local static, filled by Instance when empty.
 */
#include "platform/share/ShareSheet.h"

#include "platform/share/LocalShareSheet.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<ShareSheet>& Installed()
        {
            static std::unique_ptr<ShareSheet> sheet;
            return sheet;
        }
    }

    ShareSheet& ShareSheet::Instance()
    {
        std::unique_ptr<ShareSheet>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalShareSheet>();
        return *installed;
    }

    // Destroys the sheet installed before, so a reference from Instance must not be kept across
    // this call.
    void ShareSheet::Install(std::unique_ptr<ShareSheet> sheet) { Installed() = std::move(sheet); }
}
