/*
 * Sets text on labels and input fields, and animates labels by counting a number or fading
 * characters in. The animations return a tween whose callbacks run later, so these own what they
 * need: a handle to the label, and shared copies of the pattern or progress. Each completion
 * callback puts the label in its final state before it invokes the caller's callback. When the
 * label fails the IsThere check at the start, an empty tween is returned and the callback is not
 * invoked.
 */
#include "framework/util/TextExtension.h"

#include "framework/core/ActionExtension.h"
#include "framework/util/TextUtils.h"
#include "platform/engine/Object.h"

#include <algorithm>
#include <memory>

namespace CoreFramework
{
    using Platform::UI::Label;

    namespace
    {
        // What a reveal walks over, shared by its update and completion calls.
        struct RevealState
        {
            // The last value received from the tween; it can run past the last character.
            int32_t currentIndex = 0;
            int32_t windowStart = 0;
            // The alpha added to a character in each step.
            int32_t gain = 0;
        };

        // Adds the gain to every visible character from the window start up
        // to the current index; the window moves on past each character that
        // becomes opaque, so about `spread` characters fade at once.
        void RevealStep(Label& label, RevealState& state)
        {
            auto& characters = label.Characters();
            const auto count = static_cast<int32_t>(characters.size());
            if (state.windowStart > state.currentIndex) return;
            // Copied because windowStart changes inside the loop, while the range of this step
            // must stay the same.
            const int32_t start = state.windowStart;
            // The limit on count is needed because the tween runs on to count + spread.
            for (int32_t i = start; i <= state.currentIndex && i < count; ++i)
            {
                Label::CharacterInfo& character = characters[static_cast<size_t>(i)];
                if (!character.isVisible) continue;
                bool becameOpaque = false;
                for (Platform::Color32& vertex : character.vertexColors)
                {
                    const uint8_t before = vertex.a;
                    // Added as a wider integer and clamped before it is stored: 250 + 25 stays at
                    // 255, where a byte would wrap to 19.
                    vertex.a = static_cast<uint8_t>(std::clamp<int32_t>(vertex.a + state.gain, 0, 255));
                    // Comparing with the earlier alpha makes a character count once, even if a
                    // later step visits it again.
                    becameOpaque = becameOpaque || (before < 255 && vertex.a == 255);
                }
                if (becameOpaque) ++state.windowStart;
            }
        }
    }

    void TextExtension::SafeText(Label* label, std::string_view text)
    {
        if (IsThere(label)) label->SetText(std::string(text));
    }

    void TextExtension::SafeText(Platform::UI::InputField* inputField, std::string_view text)
    {
        if (IsThere(inputField)) inputField->SetText(std::string(text));
    }

    Platform::Tween TextExtension::DOCount(Label* label, int32_t amount, float duration, Platform::Action callback)
    {
        return DOCount(label, k_defaultTextFormat, 0, amount, duration, std::move(callback));
    }

    Platform::Tween TextExtension::DOCount(Label* label, int32_t from, int32_t to, float duration, Platform::Action callback)
    {
        return DOCount(label, k_defaultTextFormat, from, to, duration, std::move(callback));
    }

    Platform::Tween TextExtension::DOCount(Label* label, std::string_view format, int32_t amount, float duration,
                                           Platform::Action callback)
    {
        return DOCount(label, format, 0, amount, duration, std::move(callback));
    }

    Platform::Tween TextExtension::DOCount(Label* label, std::string_view format, int32_t from, int32_t to, float duration,
                                           Platform::Action callback)
    {
        // The shorter overloads all end here, with 0 as the start or the default format where none
        // is given.
        if (!IsThere(label)) return {};
        Platform::Handle<Label> target(label);
        // The view may point to text that is gone by the time the tween runs, so the callbacks
        // share an owned copy.
        auto pattern = std::make_shared<const std::string>(format);
        auto counter = std::make_shared<int32_t>(from);
        return Platform::Tweens::FromTo<int>(*counter, to, duration,
                                             [target, pattern, counter](int value) {
                                                 *counter = value;
                                                 SafeText(target.Get(), *pattern, TextUtils::GetNumberString(*counter));
                                             })
            .SetTarget(label)
            .OnComplete([target, pattern, to, callback = std::move(callback)] {
                // Writes the exact end value, whatever the last update showed. The callback is
                // still invoked if the label has gone in the meantime.
                SafeText(target.Get(), *pattern, TextUtils::GetNumberString(to));
                ActionExtension::SafeInvoke(callback);
            });
    }

    Platform::Tween TextExtension::DORevealCharacters(Label* label, float duration, Platform::Action callback)
    {
        if (!IsThere(label)) return {};
        // Every character's vertices start transparent.
        const Platform::Color32 original = label->GetColor();
        // Only the alpha is cleared, so the colour itself stays the same while the characters fade
        // in. This must come before the first step, which adds to the alpha it finds.
        Platform::Color32 transparent = original;
        transparent.a = 0;
        label->SetColor(transparent);

        const auto count = static_cast<int32_t>(label->CharacterCount());
        // Short texts use a narrower spread. Three characters give a gain of 85, opaque after
        // three steps; ten or more give 25, opaque after eleven. An empty text has spread 0, and
        // the test below avoids dividing by it.
        const int32_t spread = std::min(count, 10);
        auto state = std::make_shared<RevealState>();
        state->gain = spread > 0 ? 255 / spread : 0;
        Platform::Handle<Label> target(label);
        // Running past the last character by the spread leaves time for the final ones to fade.
        return Platform::Tweens::FromTo<int>(state->currentIndex, count + spread, duration,
                                             [target, state](int value) {
                                                 Label* shown = target.Get();
                                                 // The label can disappear while the tween is still
                                                 // running.
                                                 if (!shown) return;
                                                 RevealStep(*shown, *state);
                                                 shown->UpdateVertexData();
                                                 // Stored after the step, so each update fades up to
                                                 // the index of the one before, and the first works
                                                 // on index 0 alone.
                                                 state->currentIndex = value;
                                             })
            .SetEase(Platform::Ease::Linear)
            .SetTarget(label)
            .OnComplete([target, original, callback = std::move(callback)] {
                if (Label* shown = target.Get())
                {
                    // Finishes characters that the steps left partly transparent. The alpha
                    // becomes 255 whatever it was before the reveal.
                    Platform::Color32 opaque = original;
                    opaque.a = 255;
                    shown->SetColor(opaque);
                }
                ActionExtension::SafeInvoke(callback);
            });
    }
}
