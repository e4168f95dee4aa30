#pragma once

#include "framework/util/StringFormat.h"
#include "platform/core/Event.h"
#include "platform/engine/Routine.h"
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
    // The counting and the reveal run as routines on the global director,
    // stepped by scaled frame time; the handle they answer stops them
    // (GlobalDirector::CancelRoutine) without their callback. A label
    // destroyed meanwhile ends its routine quietly, also without the callback.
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
        static Platform::RoutineHandle DOCount(Platform::UI::Label* label, int32_t amount, float duration, Platform::Action callback = {});
        static Platform::RoutineHandle DOCount(Platform::UI::Label* label, int32_t from, int32_t to, float duration,
                                               Platform::Action callback = {});
        static Platform::RoutineHandle DOCount(Platform::UI::Label* label, std::string_view format, int32_t amount, float duration,
                                               Platform::Action callback = {});
        // Counts from `from` to `to` over the duration, easing out, showing
        // the pattern filled with TextUtils::GetNumberString of the count; at
        // the end the label shows `to` and the callback runs. The null handle
        // when the label is missing.
        static Platform::RoutineHandle DOCount(Platform::UI::Label* label, std::string_view format, int32_t from, int32_t to,
                                               float duration, Platform::Action callback = {});

        // Fades the characters in one after another over the duration, about
        // ten at a time, then restores the label's colour at full opacity and
        // runs the callback. The null handle when the label is missing.
        static Platform::RoutineHandle DORevealCharacters(Platform::UI::Label* label, float duration, Platform::Action callback = {});

        // The easing of a counting label: fast at first, slowing to the end.
        static float EaseOutQuad(float t) { return t * (2.0f - t); }

    private:
        template <class T>
        static bool IsThere(const T* target)
        {
            return target && target->IsAlive();
        }
    };
}
