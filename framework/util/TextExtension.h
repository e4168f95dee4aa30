#pragma once

#include "framework/util/StringFormat.h"
#include "platform/core/Event.h"
#include "platform/engine/Tween.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace CoreFramework
{
    // Null-safe text setting of labels and input fields, a label that counts
    // from one number to another, and a label whose characters fade in one
    // after another.
    //
    // The counting and the reveal are tweens of the engine's tween runner,
    // aimed at the label: TweenUtils::Stop stops them (completing them when
    // asked), and a label destroyed meanwhile ends them quietly, without
    // their callback.
    class TextExtension
    {
    public:
        TextExtension() = delete;

        static constexpr const char* k_defaultTextFormat = "{0}";

        static void SafeText(Platform::UI::Label* label, std::string_view text);
        template <class First, class... Args>
        static void SafeText(Platform::UI::Label* label, std::string_view format, const First& first, const Args&... args)
        {
            if (IsThere(label)) label->SetText(StringFormat::Format(format, first, args...));
        }

        static void SafeText(Platform::UI::InputField* inputField, std::string_view text);
        template <class First, class... Args>
        static void SafeText(Platform::UI::InputField* inputField, std::string_view format, const First& first, const Args&... args)
        {
            if (IsThere(inputField)) inputField->SetText(StringFormat::Format(format, first, args...));
        }

        // Counts from 0 to the amount.
        static Platform::Tween DOCount(Platform::UI::Label* label, int32_t amount, float duration, Platform::Action callback = {});
        static Platform::Tween DOCount(Platform::UI::Label* label, int32_t from, int32_t to, float duration, Platform::Action callback = {});
        static Platform::Tween DOCount(Platform::UI::Label* label, std::string_view format, int32_t amount, float duration,
                                       Platform::Action callback = {});
        // Counts from `from` to `to` over the duration with the tween
        // runner's default easing, showing the pattern filled with
        // TextUtils::GetNumberString of the count; at the end the label shows
        // `to` and the callback runs. The empty tween when the label is missing.
        static Platform::Tween DOCount(Platform::UI::Label* label, std::string_view format, int32_t from, int32_t to, float duration,
                                       Platform::Action callback = {});

        // Fades the characters in one after another over the duration, about
        // ten at a time, then restores the label's colour at full opacity and
        // runs the callback. The empty tween when the label is missing.
        static Platform::Tween DORevealCharacters(Platform::UI::Label* label, float duration, Platform::Action callback = {});

    private:
        template <class T>
        static bool IsThere(const T* target)
        {
            return target && target->IsAlive();
        }
    };
}
