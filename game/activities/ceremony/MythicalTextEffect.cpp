/*
 * Animates a label in two independent ways: a looping tween sequence drives its colour, while
 * Update moves a size wave along its characters. Activate splits the text and starts both. Each
 * wave step recomputes m_size, which Rebuild turns into rich text, so m_size must keep one entry
 * per character.
 */
#include "game/activities/ceremony/MythicalTextEffect.h"

#include "framework/util/MathsUtils.h"
#include "framework/util/StringFormat.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        // Rounds to the nearest byte instead of cutting off: 0.922 gives 235.11, plus 0.5, so 235.
        uint8_t Channel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

        std::vector<std::string> SplitCharacters(const std::string& text)
        {
            std::vector<std::string> characters;
            for (size_t i = 0; i < text.size();)
            {
                const unsigned char lead = static_cast<unsigned char>(text[i]);
                // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes. A byte that fits
                // no pattern counts as one character, so the loop still moves on.
                size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
                length = std::min(length, text.size() - i);
                characters.push_back(text.substr(i, length));
                i += length;
            }
            return characters;
        }
    }

    void MythicalTextEffect::Start()
    {
        if (m_autoStart) Activate();
    }

    void MythicalTextEffect::Activate()
    {
        Platform::UI::Label* label = m_textComponent.Get();
        Activate(label ? label->GetText() : std::string());
    }

    void MythicalTextEffect::Activate(const std::string& text)
    {
        m_text = text;
        m_characters = SplitCharacters(text);
        m_size.assign(m_characters.size(), 0.0f);
        // A sequence from an earlier call would otherwise go on writing the same label's colour.
        m_colorSequence.Kill();
        Platform::UI::Label* label = m_textComponent.Get();
        if (label)
        {
            static const Platform::Color k_cycle[] = {{1, 0, 0, 1}, {1, 0.922f, 0.016f, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
            Platform::Handle<Platform::UI::Label> target(label);
            m_colorSequence = Platform::Tweens::CreateSequence();
            for (const Platform::Color& colour : k_cycle)
            {
                m_colorSequence.Append(Platform::Tweens::To<Platform::Color>(
                    [target] {
                        Platform::UI::Label* l = target.Get();
                        return l ? Platform::Color(l->GetColor()) : Platform::Color::White();
                    },
                    [target](Platform::Color c) {
                        if (Platform::UI::Label* l = target.Get()) l->SetColor(Platform::Color32(Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)));
                    },
                    colour, k_colourTime));
            }
            m_colorSequence.SetLoops(-1);
        }
        m_update = true;
    }

    void MythicalTextEffect::Update()
    {
        if (!m_update) return;
        m_sizeTimer -= Platform::Time::DeltaTime();
        if (m_sizeTimer > 0) return;
        m_sizeTimer = k_sizeTime;
        const int length = static_cast<int>(m_characters.size());
        // Leaving here keeps the length out of the Mod calls and the division by half below.
        if (length == 0)
        {
            Rebuild();
            return;
        }
        m_sizeIndex = CoreFramework::MathsUtils::Mod(m_sizeIndex + 1, length);
        const float half = static_cast<float>(length) * 0.5f;
        for (int i = 0; i < length; ++i)
        {
            // Distance to the peak the shorter way round, so the wave runs over the ends. With 10
            // characters and the peak at 1, character 9 is 2 away and gets 3 - 0.6 * 2 = 1.8.
            const int c = std::min(CoreFramework::MathsUtils::Mod(i - m_sizeIndex, length), CoreFramework::MathsUtils::Mod(m_sizeIndex - i, length));
            m_size[static_cast<size_t>(i)] = std::max(0.0f, k_sizeMax - (k_sizeMax / half) * static_cast<float>(c));
        }
        Rebuild();
    }

    void MythicalTextEffect::Rebuild()
    {
        std::string built;
        // The text so far goes back in as {0}, so each pass appends one tagged character.
        for (size_t i = 0; i < m_characters.size(); ++i) built = CoreFramework::StringFormat::Format(k_effectSize, built, m_characters[i], m_size[i]);
        if (Platform::UI::Label* label = m_textComponent.Get())
        {
            label->SetRichText(true);
            label->SetText(built);
        }
    }

    void MythicalTextEffect::OnDestroy() { m_colorSequence.Kill(); }
}
