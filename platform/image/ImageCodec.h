#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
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

    // A PNG (8-bit RGBA) written into an open file a band of rows at a time,
    // so that a picture need never be whole in memory: a screenshot goes
    // from the renderer's picture to its file through one band.
    class PngFileWriter
    {
    public:
        PngFileWriter(std::FILE* file, int width, int height);
        ~PngFileWriter();
        PngFileWriter(const PngFileWriter&) = delete;
        PngFileWriter& operator=(const PngFileWriter&) = delete;

        // The next `rows` rows, top first, each width × 4 bytes.
        bool Write(const uint8_t* rgba, int rows);
        // After the last row: false when the file could not be written or
        // the rows were not as many as the height.
        bool Finish();

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };
}
