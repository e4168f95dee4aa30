#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::UI
{
    // A UI text label: its text and colour, laid out into characters, each
    // a quad of four vertex colours that effects may change one by one.
    // Later UI work adds fonts, sizes, alignment and automatic font sizes;
    // today the layout is one character per code point of the text.
    class Label : public Component
    {
    public:
        PLATFORM_TYPE(Label, "Platform.UI.Label")

        struct CharacterInfo
        {
            char32_t character = 0;
            // White space draws nothing.
            bool isVisible = false;
            std::array<Color32, 4> vertexColors{};
        };

        const std::string& GetText() const { return m_text; }
        // Lays the text out again, every character in the label's colour.
        void SetText(std::string text);
        const Color32& GetColor() const { return m_color; }
        // Also recolours every character.
        void SetColor(Color32 color);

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

    private:
        std::string m_text;
        Color32 m_color{255, 255, 255, 255};
        std::vector<CharacterInfo> m_characters;
        int m_vertexDataUpdates = 0;
    };

    // A text input field: the text the player typed or the game put in.
    class InputField : public Component
    {
    public:
        PLATFORM_TYPE(InputField, "Platform.UI.InputField")

        const std::string& GetText() const { return m_text; }
        void SetText(std::string text) { m_text = std::move(text); }

    private:
        std::string m_text;
    };
}
