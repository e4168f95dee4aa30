#pragma once

#include "framework/data/JsonValue.h"

#include <optional>
#include <string_view>

namespace CoreFramework::Json
{
    // Reads JSON text into a JsonValue. Use JsonWrapper::Deserialize; this is
    // the layer underneath it.
    //
    // Numbers: a number without a fraction and without an exponent is a
    // 64-bit integer; any other number (3.0, 1e5, 2.5E-3) is a double. An
    // integer beyond the 64-bit range is read as a double; a number beyond the
    // double range makes the text unreadable, one too small for it reads as
    // zero. Objects keep their members in text order; a key given twice keeps
    // its first position and its last value. A leading UTF-8 byte-order mark
    // is skipped.
    //
    // Texts (keys included) come out as valid UTF-8, whatever the input: a
    // byte that does not belong to a well-formed UTF-8 sequence (an encoded
    // surrogate included) and a \u escape of a lone surrogate each read as
    // U+FFFD, the same replacement the writer makes. So a value read writes
    // back as it was read, and what the writer writes reads back as the
    // value it wrote.
    class JsonReader
    {
    public:
        // Deeper nesting than this is refused, so that hostile text cannot
        // exhaust the stack of whoever later walks or destroys the tree.
        static constexpr int k_maxDepth = 256;

        // The value of the text; nullopt when the text is empty, is not one
        // complete JSON value, or nests deeper than k_maxDepth. Never throws
        // for bad input and logs nothing.
        static std::optional<JsonValue> Read(std::string_view text);

    private:
        class Parser;
    };
}
