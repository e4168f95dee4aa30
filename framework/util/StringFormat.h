#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace CoreFramework
{
    // Composite formatting: "{0}", "{1}" and so on replaced by the arguments
    // in their ordinary text form. Safe for texts that come from outside
    // (localisation files, downloads): it never throws and never reads past
    // its arguments. A placeholder that is ill-formed or whose index has no
    // argument is left in the text as it stands; "{{" and "}}" give "{" and "}".
    //
    // Placeholder: {index[,alignment][:format]}
    // - alignment: a minimum width, padded with spaces on the left, or on the
    //   right when negative ("{0,-8}").
    // - format, for numbers: "N"/"n" grouped with n decimals (default 2),
    //   "F"/"f" fixed with n decimals (default 2), "D"/"d" integers with at
    //   least n digits, "X"/"x" integers in hexadecimal, and custom patterns
    //   of "0", "#", "." and "," such as "0.0", "0.00", "00" or "#,##0" (in a
    //   pattern "," asks for grouping and "." marks the decimals); text
    //   before the first and after the last "0" or "#" of a pattern is
    //   written as it stands ("0.00/m" turns 30 into "30.00/m"). Halves
    //   round away from zero. A format that does not apply to the argument
    //   gives the argument's ordinary text. Formatted numbers are written
    //   with the current culture's group separator and decimal mark
    //   (Platform::Culture: "1,234.50" in English, "1.234,50" in German).
    //
    // Ordinary text, the same in every culture: integers in decimal, floats
    // and doubles in their shortest round-trip form (0.5, 2, 1e+20), booleans
    // as True and False, texts as they are, and any type with a ToString()
    // member through it.
    class StringFormat
    {
    public:
        StringFormat() = delete;

        // One argument, held in the form the formatter needs.
        class Arg
        {
        public:
            Arg(bool value) : m_value(value) {}
            template <std::integral T>
                requires(!std::same_as<T, bool> && !std::same_as<T, char>)
            Arg(T value) : m_value(Widen(value))
            {
            }
            Arg(char value) : m_value(std::string(1, value)) {}
            Arg(float value) : m_value(static_cast<double>(value)), m_isFloat(true) {}
            Arg(double value) : m_value(value) {}
            Arg(const char* text) : m_value(std::string(text ? text : "")) {}
            Arg(std::string_view text) : m_value(std::string(text)) {}
            Arg(const std::string& text) : m_value(text) {}
            template <class T>
                requires requires(const T& item) {
                    { item.ToString() } -> std::convertible_to<std::string>;
                }
            Arg(const T& item) : m_value(std::string(item.ToString()))
            {
            }

            // Its ordinary text form.
            std::string ToString() const;
            // Its text in a format ("N0", "0.00"); the ordinary text when the
            // format does not apply.
            std::string ToString(std::string_view format) const;

        private:
            template <std::integral T>
            static auto Widen(T value)
            {
                if constexpr (std::is_signed_v<T>) return static_cast<int64_t>(value);
                else return static_cast<uint64_t>(value);
            }

            std::variant<bool, int64_t, uint64_t, double, std::string> m_value;
            bool m_isFloat = false;
        };

        template <class... Args>
        static std::string Format(std::string_view format, const Args&... args)
        {
            const std::array<Arg, sizeof...(Args)> list{Arg(args)...};
            return FormatList(format, std::span<const Arg>(list.data(), list.size()));
        }

        static std::string FormatList(std::string_view format, std::span<const Arg> args);
    };
}
