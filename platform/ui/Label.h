#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::UI
{
    enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    // A UI text label: its text and colour, laid out into characters, each a
    // quad of four vertex colours that effects may change one by one.
    //
    // With rich text on, the tags <b>, <i>, <u>, <color=...> (an HTML colour
    // or a colour name, also written <#rrggbb>), <alpha=#aa>, <size=N>
    // (pixels, N%, or +N and -N pixels from the size around it), <br> and
    // their closing forms style the text and are not shown; an inline
    // picture <sprite="Sheet" name="Name"/> (a sprite of the packaged sheet
    // "Atlases/Sheet") stands in the text as one character the size of the
    // text around it; any other text in angle brackets is shown as it is.
    // Text between <noparse> and </noparse> is shown as written, tags included.
    //
    // The renderer draws the characters with their vertex colours, so
    // per-character effects change those colours and hand them over with
    // UpdateVertexData(); setting the text, colour, size or rich-text flag
    // lays the text out again at once and resets them.
    class Label : public Graphic
    {
    public:
        PLATFORM_TYPE(Label, "Platform.UI.Label")

        static constexpr std::string_view k_noParseOpen = "<noparse>";
        static constexpr std::string_view k_noParseClose = "</noparse>";

        struct CharacterInfo
        {
            char32_t character = 0;
            // White space draws nothing.
            bool isVisible = false;
            std::array<Color32, 4> vertexColors{};
            // The style the rich-text tags around it give.
            bool bold = false;
            bool italic = false;
            bool underline = false;
            float fontSize = 0;
            // An inline picture (the character is U+FFFC): its sheet and name.
            std::string spriteSheet;
            std::string spriteName;
        };

        static constexpr char32_t k_spriteCharacter = 0xFFFC;

        const std::string& GetText() const { return m_text; }
        // Lays the text out again, every character in the label's colour.
        void SetText(std::string text);
        const Color32& GetColor() const { return m_color32; }
        // Also recolours every character.
        void SetColor(Color32 color);

        bool IsRichText() const { return m_richText; }
        void SetRichText(bool richText);
        // The text as shown: tags removed, <br> as a line break (UTF-8).
        std::string GetParsedText() const;

        float FontSize() const { return m_fontSize; }
        void SetFontSize(float size);
        // Automatic sizing: the renderer picks the largest size between the
        // limits at which the text fits the rectangle.
        bool AutoSizing() const { return m_autoSizing; }
        void SetAutoSizing(bool autoSizing) { m_autoSizing = autoSizing; }
        float FontSizeMin() const { return m_fontSizeMin; }
        float FontSizeMax() const { return m_fontSizeMax; }
        void SetFontSizeLimits(float min, float max)
        {
            m_fontSizeMin = min;
            m_fontSizeMax = max;
        }

        TextAlignment Alignment() const { return m_alignment; }
        void SetAlignment(TextAlignment alignment) { m_alignment = alignment; }
        // Wrapping: the text is broken into lines to fit the rectangle's
        // width (BreakLines in TextLines.h); off, only newlines break it.
        bool WordWrapping() const { return m_wordWrapping; }
        void SetWordWrapping(bool wrap) { m_wordWrapping = wrap; }

        // Characters beyond this count are not drawn (typewriter effects).
        int MaxVisibleCharacters() const { return m_maxVisibleCharacters; }
        void SetMaxVisibleCharacters(int count) { m_maxVisibleCharacters = count < 0 ? 0 : count; }
        static constexpr int k_unlimited = INT_MAX;

        // The laid-out characters, in text order.
        const std::vector<CharacterInfo>& Characters() const { return m_characters; }
        std::vector<CharacterInfo>& Characters() { return m_characters; }
        size_t CharacterCount() const { return m_characters.size(); }
        // Visible characters any of whose vertices is not fully transparent.
        size_t VisibleCharacterCount() const;

        // Rebuilds the characters from the text and the colour at once,
        // dropping any per-vertex change.
        void ForceMeshUpdate();
        // Hands changed vertex colours to the renderer.
        void UpdateVertexData() { ++m_vertexDataUpdates; }
        // How often vertex colours were handed over (tests, the renderer).
        int VertexDataUpdates() const { return m_vertexDataUpdates; }

    protected:
        void OnColorChanged() override;

    private:
        std::string m_text;
        Color32 m_color32{255, 255, 255, 255};
        bool m_richText = true;
        float m_fontSize = 36;
        bool m_autoSizing = false;
        float m_fontSizeMin = 18;
        float m_fontSizeMax = 72;
        TextAlignment m_alignment = TextAlignment::Center;
        bool m_wordWrapping = true;
        int m_maxVisibleCharacters = k_unlimited;
        std::vector<CharacterInfo> m_characters;
        int m_vertexDataUpdates = 0;
    };
}
