#include "platform/ui/Label.h"

namespace Platform::UI
{
    namespace
    {
        // The code points of UTF-8 text; a byte that starts no valid sequence counts as one character.
        std::vector<char32_t> CodePoints(const std::string& text)
        {
            std::vector<char32_t> points;
            points.reserve(text.size());
            for (size_t i = 0; i < text.size();)
            {
                const auto lead = static_cast<unsigned char>(text[i]);
                size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
                if (i + length > text.size()) length = 1;
                char32_t point = length == 1 ? lead : lead & (0x7F >> length);
                for (size_t k = 1; k < length; ++k)
                {
                    const auto next = static_cast<unsigned char>(text[i + k]);
                    if ((next & 0xC0) != 0x80)
                    {
                        length = 1;
                        point = lead;
                        break;
                    }
                    point = (point << 6) | (next & 0x3F);
                }
                points.push_back(point);
                i += length;
            }
            return points;
        }

        bool IsWhiteSpace(char32_t c)
        {
            return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 || c == 0x3000;
        }
    }

    void Label::SetText(std::string text)
    {
        m_text = std::move(text);
        ForceMeshUpdate();
    }

    void Label::SetColor(Color32 color)
    {
        m_color = color;
        ForceMeshUpdate();
    }

    size_t Label::VisibleCharacterCount() const
    {
        size_t count = 0;
        for (const CharacterInfo& info : m_characters)
        {
            if (!info.isVisible) continue;
            for (const Color32& vertex : info.vertexColors)
            {
                if (vertex.a == 0) continue;
                ++count;
                break;
            }
        }
        return count;
    }

    void Label::ForceMeshUpdate()
    {
        m_characters.clear();
        for (char32_t c : CodePoints(m_text))
        {
            CharacterInfo info;
            info.character = c;
            info.isVisible = !IsWhiteSpace(c);
            info.vertexColors.fill(m_color);
            m_characters.push_back(info);
        }
    }
}
