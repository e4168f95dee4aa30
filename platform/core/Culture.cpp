#include "platform/core/Culture.h"

namespace Platform
{
    const Culture& Culture::English()
    {
        static const Culture english;
        return english;
    }

    const Culture& Culture::Current() { return English(); }
    void Culture::SetCurrent(const Culture&) {}
    bool Culture::SetCurrent(std::string_view) { return false; }
    void Culture::Reset() {}
}
