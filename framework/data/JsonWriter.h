#pragma once

#include "framework/data/JsonValue.h"

#include <string>
#include <string_view>

namespace CoreFramework::Json
{
    // Writes a JsonValue as compact JSON text. Use JsonWrapper::Serialize;
    // this is the layer underneath it.
    //
    // - No white space between tokens; object members in their stored order.
    // - Strings: \" \\ \b \f \n \r \t as two-character escapes, printable
    //   ASCII (32 to 126) as is, every other character as \u and four
    //   lower-case hexadecimal digits of its UTF-16 code units (so é is
    //   \u00e9 and characters beyond the first plane are surrogate pairs); the
    //   solidus is not escaped. Each byte that does not belong to a
    //   well-formed UTF-8 sequence (encoded surrogates included) is written as
    //   \ufffd, exactly as the reader replaces it, so no lone surrogate is
    //   ever written. The output is therefore always pure ASCII.
    // - Integers (32 and 64 bits) as decimal text.
    // - Doubles and floats in their shortest round-trip form, always with a
    //   decimal point (2.0, 1.5e+20) so that they read back as doubles and
    //   not as integers. NaN and the infinities, which JSON cannot hold, are
    //   written as the strings "NaN", "Infinity" and "-Infinity", which the
    //   typed number readers read back.
    class JsonWriter
    {
    public:
        static std::string Write(const JsonValue& value);
        // Appends the text of the value.
        static void Write(const JsonValue& value, std::string& out);
        // Appends a JSON string literal (with its quotation marks).
        static void WriteString(std::string_view text, std::string& out);
        // The shortest round-trip text of a number, without the decimal point
        // that Write adds ("2", "0.1", "1e+20", "nan", "inf").
        static std::string ShortestText(double value);
        static std::string ShortestText(float value);
    };
}
