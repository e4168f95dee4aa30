/*
 * Turns a label's text into a list of styled characters in one pass from left to right.
 * ForceMeshUpdate walks the text, offers what stands between angle brackets first to
 * ParseSpriteTag and then to ApplyTag, and appends a CharacterInfo for a code point, a picture or
 * a line break in the style in force there. The setters here store their value and then run it, so
 * references into m_characters do not survive them. VisibleCharacterCount and GetParsedText read
 * the finished list and parse nothing themselves.
 */
#include "platform/ui/Label.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <optional>
#include <string_view>

namespace Platform::UI
{
    namespace
    {
        // Decodes one code point; malformed bytes come out as U+FFFD, one byte each.
        char32_t NextCodePoint(std::string_view text, size_t& i)
        {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three.
            // Anything else, such as a continuation byte in first place, gives -1.
            int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
            if (extra == 0)
            {
                ++i;
                return c;
            }
            // A sequence cut off by the end of the view counts as malformed, which also keeps
            // text[i + k] below within bounds.
            if (extra < 0 || i + extra >= text.size())
            {
                ++i;
                return 0xFFFD;
            }
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
            // three bytes to follow. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
            char32_t code = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k)
            {
                unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80)
                {
                    // Steps over the lead byte alone, so the byte that broke the sequence is
                    // decoded afresh and an ASCII character there is not lost.
                    ++i;
                    return 0xFFFD;
                }
                code = (code << 6) | (next & 0x3F);
            }
            i += extra + 1;
            return code;
        }

        // The reverse of NextCodePoint: the range chooses one to four bytes, and each byte after
        // the first carries six bits. U+20AC comes out as E2 82 AC.
        void AppendUtf8(std::string& out, char32_t c)
        {
            if (c < 0x80) out += static_cast<char>(c);
            else if (c < 0x800)
            {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            else if (c < 0x10000)
            {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            else
            {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }

        Color32 ToColor32(Color c)
        {
            // The cast truncates, so adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5
            // = 128. Clamping first keeps the result within 0 to 255.
            auto channel = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
            return Color32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
        }

        std::string_view Unquote(std::string_view value)
        {
            // The length check keeps a lone quote character from counting as both the opening and
            // the closing quote.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                return value.substr(1, value.size() - 2);
            return value;
        }

        // The style in force at one point of the text. Colours and sizes are stacks whose last
        // entry applies, so a closing tag brings back the enclosing one. Bold, italic and
        // underline count their open tags: two opened and one closed is still bold. Alpha has no
        // stack; a new value replaces the old and the closing tag clears it.
        struct Style
        {
            std::vector<Color> colors;
            std::vector<float> sizes;
            std::optional<float> alpha;
            int bold = 0, italic = 0, underline = 0;
        };

        struct InlineSprite
        {
            std::string sheet;
            std::string name;
        };

        // <sprite="Sheet" name="Name"/> (also with single quotes or spaces
        // around the equals signs); nullopt for anything else.
        std::optional<InlineSprite> ParseSpriteTag(std::string_view tag)
        {
            if (tag.substr(0, 6) != "sprite") return std::nullopt;
            std::string_view rest = tag.substr(6);
            // The closing slash goes first, otherwise an unquoted name at the end would take it
            // in.
            if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
            InlineSprite sprite;
            // Attributes: an optional value of "sprite" itself, then name=...
            auto readValue = [](std::string_view& text, std::string& out) {
                size_t start = text.find_first_not_of(' ');
                if (start == std::string_view::npos || text[start] != '=') return false;
                text.remove_prefix(start + 1);
                start = text.find_first_not_of(' ');
                if (start == std::string_view::npos) return false;
                text.remove_prefix(start);
                if (text.front() == '"' || text.front() == '\'')
                {
                    // The search starts behind the opening quote and looks for the same character,
                    // so a name in double quotes may hold an apostrophe.
                    size_t end = text.find(text.front(), 1);
                    if (end == std::string_view::npos) return false;
                    out = std::string(text.substr(1, end - 1));
                    text.remove_prefix(end + 1);
                    return true;
                }
                size_t end = text.find(' ');
                out = std::string(text.substr(0, end));
                text.remove_prefix(end == std::string_view::npos ? text.size() : end);
                return true;
            };
            std::string_view trimmed = rest;
            size_t first = trimmed.find_first_not_of(' ');
            // The sheet is optional: without an equals sign here it stays empty and parsing goes
            // on with the attributes.
            if (first != std::string_view::npos && trimmed[first] == '=' && !readValue(trimmed, sprite.sheet)) return std::nullopt;
            // Each round takes one key and its value off the front. A key other than name, or one
            // without a value, rejects the whole tag; of several names the last wins.
            while (true)
            {
                size_t start = trimmed.find_first_not_of(' ');
                if (start == std::string_view::npos) break;
                trimmed.remove_prefix(start);
                size_t equals = trimmed.find_first_of("= ");
                std::string key(trimmed.substr(0, equals));
                trimmed.remove_prefix(equals == std::string_view::npos ? trimmed.size() : equals);
                std::string value;
                if (!readValue(trimmed, value)) return std::nullopt;
                if (key == "name") sprite.name = value;
                else return std::nullopt;
            }
            if (sprite.name.empty()) return std::nullopt;
            return sprite;
        }

        // Applies a tag to the style; false when it is not a tag we know (it is then shown).
        bool ApplyTag(std::string_view tag, Style& style, float baseSize, bool& lineBreak)
        {
            auto is = [&](std::string_view name) { return tag == name; };
            if (is("b")) return ++style.bold, true;
            // A closing tag without an opening one leaves the count at 0, since a negative count
            // would swallow the next opening tag.
            if (is("/b")) return style.bold = style.bold > 0 ? style.bold - 1 : 0, true;
            if (is("i")) return ++style.italic, true;
            if (is("/i")) return style.italic = style.italic > 0 ? style.italic - 1 : 0, true;
            if (is("u")) return ++style.underline, true;
            if (is("/u")) return style.underline = style.underline > 0 ? style.underline - 1 : 0, true;
            if (is("br") || is("br/") || is("br /")) return lineBreak = true, true;
            if (is("/color"))
            {
                if (!style.colors.empty()) style.colors.pop_back();
                return true;
            }
            if (is("/size"))
            {
                if (!style.sizes.empty()) style.sizes.pop_back();
                return true;
            }
            if (is("/alpha")) return style.alpha.reset(), true;
            if (!tag.empty() && tag.front() == '#')
            {
                auto colour = ColorUtility::TryParseHtmlString(tag);
                if (!colour) return false;
                style.colors.push_back(*colour);
                return true;
            }
            size_t eq = tag.find('=');
            if (eq == std::string_view::npos) return false;
            std::string_view name = tag.substr(0, eq);
            std::string_view value = Unquote(tag.substr(eq + 1));
            if (name == "color")
            {
                auto colour = ColorUtility::TryParseHtmlString(value);
                if (!colour) return false;
                style.colors.push_back(*colour);
                return true;
            }
            if (name == "alpha")
            {
                if (value.size() != 3 || value.front() != '#') return false;
                // Borrows the colour parser for two hex digits: #80 becomes #00000080, of which
                // the alpha alone is kept.
                auto colour = ColorUtility::TryParseHtmlString(std::string("#000000") + std::string(value.substr(1)));
                if (!colour) return false;
                style.alpha = colour->a;
                return true;
            }
            if (name == "size")
            {
                std::string number(value);
                bool percent = !number.empty() && number.back() == '%';
                if (percent) number.pop_back();
                // The unit is dropped when something stands before it; px alone stays and fails
                // the number check below.
                if (!number.empty() && number.size() > 2 && number.substr(number.size() - 2) == "px") number.resize(number.size() - 2);
                // A sign means a step from the enclosing size, except in a percentage, which is
                // taken of the base size. With a base of 36, 150% gives 54 and +10 gives 46, while
                // +4 inside a size of 20 gives 24.
                const bool relative = !percent && !number.empty() && (number.front() == '+' || number.front() == '-');
                char* end = nullptr;
                float v = std::strtof(number.c_str(), &end);
                // The whole value must be a number. Empty text needs its own test, because strtof
                // would then stop exactly at the end too.
                if (number.empty() || end != number.c_str() + number.size()) return false;
                const float around = style.sizes.empty() ? baseSize : style.sizes.back();
                const float size = relative ? around + v : (percent ? baseSize * v / 100.0f : v);
                // Written as a negation so that NaN is refused along with zero and negative sizes.
                if (!(size > 0)) return false;
                style.sizes.push_back(size);
                return true;
            }
            return false;
        }

        bool IsBlank(char32_t c)
        {
            return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 || c == 0x200B ||
                   c == 0x3000;
        }
    }

    void Label::SetText(std::string text)
    {
        m_text = std::move(text);
        ForceMeshUpdate();
    }

    void Label::SetColor(Color32 color)
    {
        // Comes before m_color32 is assigned: should it lead to OnColorChanged, the rounded colour
        // stored there is replaced by the exact one.
        Graphic::SetColor(static_cast<Color>(color));
        // Kept exactly as given: the float colour above is only its copy.
        m_color32 = color;
        ForceMeshUpdate();
    }

    void Label::OnColorChanged()
    {
        // The class name is needed because Label's own GetColor hides the base one and would
        // return m_color32 itself.
        m_color32 = ToColor32(Graphic::GetColor());
        ForceMeshUpdate();
    }

    void Label::SetRichText(bool richText)
    {
        m_richText = richText;
        ForceMeshUpdate();
    }

    void Label::SetFontSize(float size)
    {
        m_fontSize = size;
        ForceMeshUpdate();
    }

    // Reads the vertex colours as they are now, so an effect that fades characters out lowers the
    // count. The limit in m_maxVisibleCharacters plays no part.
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

    // Built from the laid-out characters, so a picture appears as U+FFFC and a malformed byte as
    // U+FFFD.
    std::string Label::GetParsedText() const
    {
        std::string out;
        for (const CharacterInfo& c : m_characters) AppendUtf8(out, c.character);
        return out;
    }

    void Label::ForceMeshUpdate()
    {
        m_characters.clear();
        const Color base = static_cast<Color>(m_color32);
        Style style;
        std::string_view text = m_text;
        size_t i = 0;
        // Captures the style by reference, so a tag applied during the scan affects the characters
        // after it and not those already stored.
        auto emit = [&](char32_t c, const InlineSprite* sprite = nullptr) {
            CharacterInfo info;
            if (sprite)
            {
                info.spriteSheet = sprite->sheet;
                info.spriteName = sprite->name;
            }
            info.character = c;
            info.isVisible = !IsBlank(c);
            info.bold = style.bold > 0;
            info.italic = style.italic > 0;
            info.underline = style.underline > 0;
            info.fontSize = style.sizes.empty() ? m_fontSize : style.sizes.back();
            Color32 colour = m_color32;
            if (!style.colors.empty() || style.alpha)
            {
                Color tinted = style.colors.empty() ? base : style.colors.back();
                // An alpha tag replaces the alpha of a colour tag, and the label's own alpha
                // scales the outcome, so fading the label fades tagged text too: 0.5 times 0.5
                // gives 0.25, stored as 64.
                tinted.a = (style.alpha ? *style.alpha : tinted.a) * base.a;
                colour = ToColor32(tinted);
            }
            info.vertexColors.fill(colour);
            m_characters.push_back(info);
        };
        while (i < text.size())
        {
            if (m_richText && text.substr(i).starts_with(k_noParseOpen))
            {
                // Everything up to the closing tag is shown as written.
                const size_t start = i + k_noParseOpen.size();
                // Without a closing tag find returns npos, and the clamp makes the rest of the
                // text literal.
                const size_t end = std::min(text.find(k_noParseClose, start), text.size());
                for (size_t at = start; at < end;) emit(NextCodePoint(text.substr(0, end), at));
                i = std::min(end + k_noParseClose.size(), text.size());
                continue;
            }
            if (m_richText && text[i] == '<')
            {
                size_t close = text.find('>', i + 1);
                if (close != std::string_view::npos)
                {
                    if (auto sprite = ParseSpriteTag(text.substr(i + 1, close - i - 1)))
                    {
                        emit(k_spriteCharacter, &*sprite);
                        i = close + 1;
                        continue;
                    }
                    bool lineBreak = false;
                    // ApplyTag works on a copy, which becomes the current style once the tag is
                    // accepted.
                    Style trial = style;
                    if (ApplyTag(text.substr(i + 1, close - i - 1), trial, m_fontSize, lineBreak))
                    {
                        style = std::move(trial);
                        if (lineBreak) emit('\n');
                        i = close + 1;
                        continue;
                    }
                }
            }
            // Also reached by an opening bracket that starts no known tag. That bracket alone is
            // shown and the scan resumes right behind it, so a valid tag further on, even one
            // ending at the same closing bracket, still takes effect.
            emit(NextCodePoint(text, i));
        }
    }
}
