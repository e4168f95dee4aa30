#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

#include <climits>
#include <string>
#include <vector>

namespace Platform::UI
{
    enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    // One laid-out character of a label: its code point, whether it draws
    // anything (spaces and line breaks do not), its style from the rich-text
    // tags around it, and the first of the four vertex colours of its quad
    // in the label's text info.
    struct CharacterInfo
    {
        char32_t character = 0;
        bool isVisible = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        float fontSize = 0;
        Color32 color;
        int vertexIndex = 0;
    };

    struct TextInfo
    {
        int characterCount = 0;
        std::vector<CharacterInfo> characterInfo;
        // Four per character, bottom-left, top-left, top-right, bottom-right.
        std::vector<Color32> vertexColors;
    };

    // A text label. With rich text on, the tags <b>, <i>, <u>, <color=...>
    // (an HTML colour or a colour name, also written <#rrggbb>), <alpha=#aa>,
    // <size=N> (pixels, or N%), <br> and their closing forms style the text
    // and are not shown; any other text in angle brackets is shown as it is.
    //
    // The renderer draws the characters of TextInfo() with its vertex colours,
    // so per-character effects change those colours and push them with
    // UpdateVertexData(); any change of text, colour or size lays the text out
    // again (at once with ForceMeshUpdate()) and resets them.
    class Label : public Graphic
    {
    public:
        PLATFORM_TYPE(Label, "Platform.UI.Label")

        const std::string& GetText() const { return m_text; }
        void SetText(const std::string& text);
        bool IsRichText() const { return m_richText; }
        void SetRichText(bool richText);
        // The text as shown: tags removed, <br> as a line break (UTF-8).
        std::string GetParsedText();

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
        bool WordWrapping() const { return m_wordWrapping; }
        void SetWordWrapping(bool wrap) { m_wordWrapping = wrap; }

        // Characters beyond this count are not drawn (typewriter effects).
        int MaxVisibleCharacters() const { return m_maxVisibleCharacters; }
        void SetMaxVisibleCharacters(int count) { m_maxVisibleCharacters = count < 0 ? 0 : count; }

        void SetColor(Color color) override;

        // The laid-out characters, laid out first when something changed.
        TextInfo& GetTextInfo();
        void ForceMeshUpdate();
        // Marks the edited vertex colours as the ones to draw.
        void UpdateVertexData() { ++m_vertexVersion; }
        // Grows with every push of vertex colours and every new layout (the
        // renderer's cue to redraw the text).
        unsigned VertexVersion() const { return m_vertexVersion; }

        static constexpr int k_unlimited = INT_MAX;

    private:
        void Layout();

        std::string m_text;
        bool m_richText = true;
        float m_fontSize = 36;
        bool m_autoSizing = false;
        float m_fontSizeMin = 18;
        float m_fontSizeMax = 72;
        TextAlignment m_alignment = TextAlignment::Center;
        bool m_wordWrapping = true;
        int m_maxVisibleCharacters = k_unlimited;
        TextInfo m_info;
        bool m_dirty = true;
        unsigned m_vertexVersion = 0;
    };
}
