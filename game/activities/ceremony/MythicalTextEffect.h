#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>
#include <vector>

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // The rainbow title of mythical ceremonies: the label's colour cycles
    // red, yellow, green, cyan, magenta, white forever, and a size wave runs
    // along the text, its peak 3 units larger and moving one character on
    // every 0.045 s, falling linearly to nothing half the text away.
    class MythicalTextEffect : public Platform::Component
    {
    public:
        PLATFORM_TYPE(MythicalTextEffect, "Murro.MythicalTextEffect")

        static constexpr const char* k_effectSize = "{0}<size=+{2}>{1}</size>";
        static constexpr float k_sizeMax = 3.0f;
        static constexpr float k_sizeTime = 0.045f;
        static constexpr float k_colourTime = 1.0f;

        // Animates the label's current text.
        void Activate();
        void Activate(const std::string& text);

        // The size increase of each character (code point) now.
        const std::vector<float>& Sizes() const { return m_size; }

        // What the template sets.
        Platform::Handle<Platform::UI::Label> m_textComponent;
        bool m_autoStart = false;

    protected:
        void Start() override;
        void Update() override;
        void OnDestroy() override;

    private:
        void Rebuild();

        // The text split into its characters (UTF-8 code points).
        std::vector<std::string> m_characters;
        std::string m_text;
        bool m_update = false;
        int m_sizeIndex = 0;
        std::vector<float> m_size;
        float m_sizeTimer = 0;
        Platform::Sequence m_colorSequence;
    };
}
