#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Platform
{
    class Texture;

    // Image file bytes to pixels and back. Only PNG and JPEG are read, told
    // apart by their signatures, so no other decoder ever sees outside bytes.
    class ImageCodec
    {
    public:
        enum class Format { Unknown, Png, Jpeg };

        struct Size
        {
            int width = 0;
            int height = 0;
        };

        ImageCodec() = delete;

        static Format DetectFormat(std::span<const uint8_t> bytes);
        // The size a PNG or JPEG declares, read from its header without decoding.
        static std::optional<Size> ReadSize(std::span<const uint8_t> bytes);
        // Decodes into RGBA; nullopt when the bytes are no PNG or JPEG, are
        // broken, or declare a width or height above the limits.
        static std::optional<Texture> Decode(std::span<const uint8_t> bytes, int maxWidth, int maxHeight);

        static std::vector<uint8_t> EncodePng(const Texture& texture);
        // Quality 1 to 100; the alpha channel is dropped.
        static std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality = 90);
    };
}
