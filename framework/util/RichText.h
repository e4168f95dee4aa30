#pragma once

#include <string>
#include <string_view>

namespace CoreFramework
{
    // Text for rich-text labels that was not written by the game: other
    // players' names, their messages. Escaped, its angle brackets are shown
    // as written, never taken as style tags, whatever the text holds.
    class RichText
    {
    public:
        static std::string Escape(std::string_view text);
    };
}
