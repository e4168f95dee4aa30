#include "framework/util/RichText.h"

#include "platform/ui/Label.h"

namespace CoreFramework
{
    std::string RichText::Escape(std::string_view text)
    {
        // Each bracket alone in an unparsed span: nothing the text holds can
        // close the span early or open a tag.
        std::string escaped;
        escaped.reserve(text.size());
        for (char c : text)
        {
            if (c != '<')
            {
                escaped += c;
                continue;
            }
            escaped += Platform::UI::Label::k_noParseOpen;
            escaped += '<';
            escaped += Platform::UI::Label::k_noParseClose;
        }
        return escaped;
    }
}
