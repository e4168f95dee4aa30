#include "framework/util/TextExtension.h"

#include "framework/core/ActionExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/util/TextUtils.h"
#include "platform/core/Time.h"
#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>

namespace CoreFramework
{
    using Platform::UI::Label;

    namespace
    {
        // Routine parameters are copied into the routine's frame; nothing is built inside a co_await.
        Platform::Routine CountRoutine(Platform::Handle<Label> label, std::string format, int32_t from, int32_t to, float duration,
                                       Platform::Action callback)
        {
            int32_t counter = from;
            float elapsed = 0;
            while (elapsed < duration)
            {
                co_await Platform::WaitForNextFrame{};
                if (!label) co_return;
                elapsed += Platform::Time::DeltaTime();
                const float t = std::min(1.0f, elapsed / duration);
                const double eased = static_cast<double>(TextExtension::EaseOutQuad(t));
                counter = static_cast<int32_t>(std::lround(from + (static_cast<double>(to) - from) * eased));
                TextExtension::SafeText(label.Get(), format, TextUtils::GetNumberString(counter));
            }
            if (!label) co_return;
            TextExtension::SafeText(label.Get(), format, TextUtils::GetNumberString(to));
            ActionExtension::SafeInvoke(callback);
        }

        // Adds the gain to every visible character from the window start up
        // to the current index; the window moves on past each character that
        // becomes opaque, so about `spread` characters fade at once.
        void RevealStep(Label& label, int32_t& windowStart, int32_t currentIndex, int32_t gain)
        {
            auto& characters = label.Characters();
            const auto count = static_cast<int32_t>(characters.size());
            if (windowStart > currentIndex) return;
            const int32_t start = windowStart;
            for (int32_t i = start; i <= currentIndex && i < count; ++i)
            {
                Label::CharacterInfo& character = characters[static_cast<size_t>(i)];
                if (!character.isVisible) continue;
                bool becameOpaque = false;
                for (Platform::Color32& vertex : character.vertexColors)
                {
                    const uint8_t before = vertex.a;
                    vertex.a = static_cast<uint8_t>(std::clamp<int32_t>(vertex.a + gain, 0, 255));
                    becameOpaque = becameOpaque || (before < 255 && vertex.a == 255);
                }
                if (becameOpaque) ++windowStart;
            }
        }

        Platform::Routine RevealRoutine(Platform::Handle<Label> label, float duration, Platform::Action callback)
        {
            const Platform::Color32 original = label->GetColor();
            Platform::Color32 transparent = original;
            transparent.a = 0;
            label->SetColor(transparent);

            const auto count = static_cast<int32_t>(label->CharacterCount());
            const int32_t spread = std::min(count, 10);
            const int32_t gain = spread > 0 ? 255 / spread : 0;
            const int32_t target = count + spread;
            int32_t currentIndex = 0;
            int32_t windowStart = 0;
            float elapsed = 0;
            while (elapsed < duration)
            {
                co_await Platform::WaitForNextFrame{};
                if (!label) co_return;
                elapsed += Platform::Time::DeltaTime();
                const float t = std::min(1.0f, elapsed / duration);
                const auto value = static_cast<int32_t>(std::lround(static_cast<double>(target) * t));
                RevealStep(*label.Get(), windowStart, currentIndex, gain);
                label->UpdateVertexData();
                currentIndex = value;
            }
            if (!label) co_return;
            Platform::Color32 opaque = original;
            opaque.a = 255;
            label->SetColor(opaque);
            ActionExtension::SafeInvoke(callback);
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

    Platform::RoutineHandle TextExtension::DOCount(Label* label, int32_t amount, float duration, Platform::Action callback)
    {
        return DOCount(label, k_defaultTextFormat, 0, amount, duration, std::move(callback));
    }

    Platform::RoutineHandle TextExtension::DOCount(Label* label, int32_t from, int32_t to, float duration, Platform::Action callback)
    {
        return DOCount(label, k_defaultTextFormat, from, to, duration, std::move(callback));
    }

    Platform::RoutineHandle TextExtension::DOCount(Label* label, std::string_view format, int32_t amount, float duration,
                                                   Platform::Action callback)
    {
        return DOCount(label, format, 0, amount, duration, std::move(callback));
    }

    Platform::RoutineHandle TextExtension::DOCount(Label* label, std::string_view format, int32_t from, int32_t to, float duration,
                                                   Platform::Action callback)
    {
        if (!IsThere(label)) return {};
        return GlobalDirector::ExecuteRoutine(
            CountRoutine(Platform::Handle<Label>(label), std::string(format), from, to, duration, std::move(callback)));
    }

    Platform::RoutineHandle TextExtension::DORevealCharacters(Label* label, float duration, Platform::Action callback)
    {
        if (!IsThere(label)) return {};
        return GlobalDirector::ExecuteRoutine(RevealRoutine(Platform::Handle<Label>(label), duration, std::move(callback)));
    }
}
