/*
 * Packs a list of small non-negative integers into hexadecimal text and back, with BitUtils
 * translating between values and four-bit masks. Masks run from the lowest values up but text
 * starts with the highest digit, so writing fills the string from its end and reading walks it
 * backwards.
 */
#include "framework/data/HexListInt.h"

#include "framework/data/BitUtils.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"

#include <limits>
#include <string>

namespace CoreFramework
{
    namespace
    {
        constexpr std::string_view k_digits = "0123456789abcdef";

        int32_t HexDigit(char character, const std::string& text)
        {
            if (character >= '0' && character <= '9') return character - '0';
            if (character >= 'a' && character <= 'f') return character - 'a' + 10;
            if (character >= 'A' && character <= 'F') return character - 'A' + 10;
            throw Json::JsonFormatError("The text \"" + text + "\" is not a hexadecimal number");
        }
    }

    Json::JsonValue HexListInt::Serialize() const
    {
        std::vector<int32_t> masks = BitUtils::GetBitData(*this, k_bitSize);
        if (masks.empty()) return {};
        // Each further mask is a digit further to the left.
        std::string text(masks.size(), '0');
        for (size_t k = 0; k < masks.size(); ++k) text[masks.size() - 1 - k] = k_digits[static_cast<size_t>(masks[k])];
        return text;
    }

    void HexListInt::Deserialize(const Json::JsonValue& data)
    {
        if (data.IsNull()) return;
        // An empty text has no digits, so unlike null it empties the list.
        std::string text = Json::JsonWrapper::AsString(data).value_or(std::string());
        std::vector<int32_t> values;
        int64_t shift = 0;
        // For "21", digit 1 at shift 0 gives 0, then digit 2 (bit 1) at shift 4 gives 5.
        for (auto it = text.rbegin(); it != text.rend(); ++it, shift += k_bitSize)
        {
            int32_t digit = HexDigit(*it, text);
            if (digit == 0) continue;
            // Keeps shift + 3, a digit's highest value, within int32_t; zero digits were skipped
            // before this, so leading zeros may run on.
            if (shift > std::numeric_limits<int32_t>::max() - k_bitSize)
                throw Json::JsonRangeError("The hexadecimal text is too long for a set of 32-bit integers");
            for (int32_t value : BitUtils::GetBitIndexes(digit, static_cast<int32_t>(shift))) values.push_back(value);
        }
        assign(values.begin(), values.end());
    }
}
