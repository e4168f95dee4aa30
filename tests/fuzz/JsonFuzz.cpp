// libFuzzer target for the JSON reader and writer. Each input is used twice:
//
// - as JSON text: what the reader reads, the writer writes, and that text
//   reads back to the same value and is written the same way again;
// - as a recipe for a value built in code (texts of arbitrary bytes, any
//   64-bit integer, any finite double, nested arrays and objects): what the
//   writer writes always reads back, and one round trip through text is a
//   fixed point. When every text of the value is valid UTF-8 the value reads
//   back unchanged.
//
// A broken promise prints both sides and aborts, which libFuzzer reports as
// a finding and saves as a reproducer.

#include "framework/data/JsonWrapper.h"
#include "framework/util/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace CoreFramework::Json;

namespace
{
    // Values built in code stay well inside the reader's nesting limit: the
    // limit itself is reached from the text side.
    constexpr int k_maxBuildDepth = 24;
    constexpr size_t k_maxBuildItems = 64;

    void Show(const char* label, std::string_view text)
    {
        constexpr size_t k_shown = 2000;
        std::fprintf(stderr, "%s (%zu bytes): ", label, text.size());
        for (size_t i = 0; i < text.size() && i < k_shown; ++i)
        {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 32 && byte < 127 && byte != '\\') std::fputc(byte, stderr);
            else std::fprintf(stderr, "\\x%02x", byte);
        }
        std::fputs(text.size() > k_shown ? "...\n" : "\n", stderr);
    }

    [[noreturn]] void Fail(const char* promise, std::string_view first, std::string_view second)
    {
        std::fprintf(stderr, "JSON round trip broken: %s\n", promise);
        Show("first", first);
        Show("second", second);
        std::abort();
    }

    // Reads the fuzzer's bytes as a recipe; past the end everything is zero,
    // so every recipe ends.
    class Recipe
    {
    public:
        Recipe(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

        bool Done() const { return m_position >= m_size; }

        uint8_t Byte() { return Done() ? 0 : m_data[m_position++]; }

        uint64_t Word()
        {
            uint64_t word = 0;
            for (int i = 0; i < 8; ++i) word = (word << 8) | Byte();
            return word;
        }

        std::string_view Bytes(size_t count)
        {
            count = std::min(count, m_size - std::min(m_position, m_size));
            std::string_view bytes(reinterpret_cast<const char*>(m_data) + m_position, count);
            m_position += count;
            return bytes;
        }

    private:
        const uint8_t* m_data;
        size_t m_size;
        size_t m_position = 0;
    };

    // A text, and whether it is known to be valid UTF-8 (made from code points).
    std::string BuildText(Recipe& recipe, bool& validUtf8)
    {
        const uint8_t head = recipe.Byte();
        const size_t length = head & 0x1F;
        if (head & 0x80)
        {
            validUtf8 = false;
            return std::string(recipe.Bytes(length));
        }
        std::string text;
        for (size_t i = 0; i < length; ++i)
        {
            // Mostly the planes that real texts use, sometimes anything up to U+10FFFF.
            char32_t codePoint = (static_cast<char32_t>(recipe.Byte()) << 8) | recipe.Byte();
            if (codePoint >= 0xF000) codePoint = (codePoint & 0xFFF) * 0x110;
            CoreFramework::AppendUtf8(text, codePoint);
        }
        return text;
    }

    JsonValue BuildValue(Recipe& recipe, int depth, bool& validUtf8)
    {
        const uint8_t kind = recipe.Byte();
        const bool container = depth < k_maxBuildDepth && !recipe.Done();
        switch (kind % 8)
        {
        case 0:
            return JsonValue();
        case 1:
            return JsonValue((kind & 0x10) != 0);
        case 2:
            return JsonValue(static_cast<int64_t>(recipe.Word()));
        case 3:
        {
            const uint64_t bits = recipe.Word();
            double number;
            std::memcpy(&number, &bits, sizeof number);
            // NaN and the infinities are written as texts by design.
            if (!std::isfinite(number)) number = static_cast<double>(static_cast<int64_t>(bits));
            return JsonValue(number);
        }
        case 4:
        case 5:
            return JsonValue(BuildText(recipe, validUtf8));
        case 6:
        {
            if (!container) return JsonValue(JsonArray{});
            JsonArray array;
            const size_t count = recipe.Byte() % k_maxBuildItems;
            for (size_t i = 0; i < count && !recipe.Done(); ++i) array.push_back(BuildValue(recipe, depth + 1, validUtf8));
            return JsonValue(std::move(array));
        }
        default:
        {
            JsonDictionary object = JsonWrapper::CreateJsonDictionary();
            if (!container) return JsonValue(std::move(object));
            const size_t count = recipe.Byte() % k_maxBuildItems;
            for (size_t i = 0; i < count && !recipe.Done(); ++i)
            {
                std::string key = BuildText(recipe, validUtf8);
                object.Set(std::move(key), BuildValue(recipe, depth + 1, validUtf8));
            }
            return JsonValue(std::move(object));
        }
        }
    }

    void CheckTextRoundTrip(std::string_view input)
    {
        const JsonValue read = JsonWrapper::Deserialize(input);
        const std::string written = JsonWrapper::Serialize(read);
        const JsonValue reread = JsonWrapper::Deserialize(written);
        if (!(reread == read)) Fail("what is read and written reads back to the same value", input, written);
        const std::string rewritten = JsonWrapper::Serialize(reread);
        if (rewritten != written) Fail("a value read back is written the same way", written, rewritten);
    }

    void CheckValueRoundTrip(const uint8_t* data, size_t size)
    {
        Recipe recipe(data, size);
        bool validUtf8 = true;
        const JsonValue built = BuildValue(recipe, 0, validUtf8);

        const std::string written = JsonWrapper::Serialize(built);
        const JsonValue read = JsonWrapper::Deserialize(written);
        if (read.IsNull() && !built.IsNull()) Fail("what is written can be read", written, "");
        if (validUtf8 && !(read == built)) Fail("a value of valid texts reads back unchanged", written, JsonWrapper::Serialize(read));

        // Bytes that are not valid UTF-8 may change on the first trip (into
        // U+FFFD, merging keys that become equal), never on a later one.
        const std::string rewritten = JsonWrapper::Serialize(read);
        if (validUtf8 && rewritten != written) Fail("a value read back is written the same way", written, rewritten);
        const JsonValue reread = JsonWrapper::Deserialize(rewritten);
        if (!(reread == read)) Fail("a value read back reads back unchanged", rewritten, JsonWrapper::Serialize(reread));
        if (JsonWrapper::Serialize(reread) != rewritten) Fail("a value read back is written the same way", rewritten, JsonWrapper::Serialize(reread));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckTextRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckValueRoundTrip(data, size);
    return 0;
}
