/*
 * Turns PNG and JPEG bytes into RGBA textures and back through stb, and streams a PNG into an open
 * file with zlib. Reading passes a chain of gates: the signature is matched, then the declared
 * size is read, and pixels are decoded after both have passed. The streaming writer keeps its zlib
 * stream, row buffers and success flag in one State; the constructor writes signature and header,
 * Write filters and compresses rows, Finish ends the stream. They must run in that order, and a
 * failure clears the flag for good, after which nothing more is written.
 */
#include "platform/image/ImageCodec.h"

#include "platform/image/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <zlib.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Platform
{
    namespace
    {
        // Image files larger than this are not pictures the game shows.
        constexpr size_t k_maxFileBytes = 64u * 1024u * 1024u;

        // The encoder may call this many times with successive pieces, so it appends to the vector
        // behind `context`.
        void AppendBytes(void* context, void* data, int size)
        {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            auto* bytes = static_cast<const uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        }
    }

    ImageCodec::Format ImageCodec::DetectFormat(std::span<const uint8_t> bytes)
    {
        static const uint8_t k_png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (bytes.size() >= sizeof(k_png) && std::memcmp(bytes.data(), k_png, sizeof(k_png)) == 0) return Format::Png;
        if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Format::Jpeg;
        return Format::Unknown;
    }

    std::optional<ImageCodec::Size> ImageCodec::ReadSize(std::span<const uint8_t> bytes)
    {
        // The 64 MiB limit also keeps the casts of bytes.size() to int from overflowing, in Decode
        // too, which comes through here first.
        if (DetectFormat(bytes) == Format::Unknown || bytes.size() > k_maxFileBytes) return std::nullopt;
        int width = 0, height = 0, channels = 0;
        if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) return std::nullopt;
        if (width <= 0 || height <= 0) return std::nullopt;
        return Size{width, height};
    }

    std::optional<Texture> ImageCodec::Decode(std::span<const uint8_t> bytes, int maxWidth, int maxHeight)
    {
        // The declared size is checked before a single pixel is decoded, so a
        // small file cannot ask for a huge allocation.
        std::optional<Size> size = ReadSize(bytes);
        if (!size || size->width > maxWidth || size->height > maxHeight) return std::nullopt;
        int width = 0, height = 0, channels = 0;
        // The 4 asks stb for RGBA whatever the file holds; `channels` reports the file's own count
        // and must not be used to size the buffer.
        std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4), stbi_image_free);
        // The limits above were tested against `size` alone, so a decode that disagrees with the
        // header would get past them.
        if (!pixels || width != size->width || height != size->height) return std::nullopt;
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        return Texture(width, height, std::vector<uint8_t>(pixels.get(), pixels.get() + count));
    }

    // An empty result stands for an empty texture or a failed encoder, whose partial output is
    // thrown away.
    std::vector<uint8_t> ImageCodec::EncodePng(const Texture& texture)
    {
        std::vector<uint8_t> out;
        if (texture.Width() == 0 || texture.Height() == 0) return out;
        if (!stbi_write_png_to_func(&AppendBytes, &out, texture.Width(), texture.Height(), 4, texture.Pixels().data(),
                                    texture.Width() * 4))
            out.clear();
        return out;
    }

    std::vector<uint8_t> ImageCodec::EncodeJpeg(const Texture& texture, int quality)
    {
        std::vector<uint8_t> out;
        if (texture.Width() == 0 || texture.Height() == 0) return out;
        quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
        if (!stbi_write_jpg_to_func(&AppendBytes, &out, texture.Width(), texture.Height(), 4, texture.Pixels().data(), quality))
            out.clear();
        return out;
    }

    // `filtered` and `best` hold one row behind its filter number, hence stride + 1 bytes;
    // `previous` is the unfiltered row above.
    struct PngFileWriter::State
    {
        std::FILE* file = nullptr;
        int width = 0, height = 0, rowsWritten = 0;
        bool ok = true;
        bool finished = false;
        z_stream zip{};
        bool zipOpen = false;
        std::vector<uint8_t> previous, filtered, best, out;

        void Put(const uint8_t* bytes, size_t size)
        {
            if (ok && size > 0 && std::fwrite(bytes, 1, size, file) != size) ok = false;
        }

        void Chunk(const char* type, const uint8_t* data, size_t size)
        {
            const uint8_t length[4] = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                                       static_cast<uint8_t>(size)};
            Put(length, 4);
            Put(reinterpret_cast<const uint8_t*>(type), 4);
            Put(data, size);
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
            // crc32 with a null buffer returns its start value and would lose the type's checksum,
            // which matters for IEND, whose data is null.
            if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
            const uint8_t sum[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8),
                                    static_cast<uint8_t>(crc)};
            Put(sum, 4);
        }

        // Compresses `size` bytes (none, with `flush`, to end the stream) and
        // writes what comes out as image data.
        void Deflate(const uint8_t* bytes, size_t size, int flush)
        {
            zip.next_in = const_cast<Bytef*>(bytes);
            zip.avail_in = static_cast<uInt>(size);
            // A full buffer may mean that more output waits, so the loop runs until room is left.
            // If the output ended exactly at the buffer's end, the extra round makes 0 bytes and
            // writes no chunk; zlib may report Z_BUF_ERROR then, so Z_STREAM_ERROR alone counts as
            // failure.
            do
            {
                zip.next_out = out.data();
                zip.avail_out = static_cast<uInt>(out.size());
                const int result = deflate(&zip, flush);
                if (result == Z_STREAM_ERROR)
                {
                    ok = false;
                    return;
                }
                const size_t made = out.size() - zip.avail_out;
                if (made > 0) Chunk("IDAT", out.data(), made);
            } while (zip.avail_out == 0);
        }
    };

    PngFileWriter::PngFileWriter(std::FILE* file, int width, int height) : m_state(std::make_unique<State>())
    {
        State& s = *m_state;
        s.file = file;
        s.width = width;
        s.height = height;
        s.ok = file && width > 0 && height > 0;
        if (!s.ok) return;
        const size_t stride = static_cast<size_t>(width) * 4;
        // PNG filters take the row above the first one as zeros.
        s.previous.assign(stride, 0);
        s.filtered.resize(stride + 1);
        s.best.resize(stride + 1);
        s.out.resize(64 * 1024);
        s.zipOpen = deflateInit(&s.zip, Z_DEFAULT_COMPRESSION) == Z_OK;
        s.ok = s.zipOpen;
        static const uint8_t k_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        s.Put(k_signature, sizeof(k_signature));
        const uint8_t header[13] = {static_cast<uint8_t>(width >> 24), static_cast<uint8_t>(width >> 16), static_cast<uint8_t>(width >> 8),
                                    static_cast<uint8_t>(width), static_cast<uint8_t>(height >> 24), static_cast<uint8_t>(height >> 16),
                                    static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), 8, 6, 0, 0, 0};
        s.Chunk("IHDR", header, sizeof(header));
    }

    PngFileWriter::~PngFileWriter()
    {
        // deflateEnd belongs to a stream that deflateInit set up, hence the separate flag: `ok`
        // can turn false while the stream is still open.
        if (m_state->zipOpen) deflateEnd(&m_state->zip);
    }

    bool PngFileWriter::Write(const uint8_t* rgba, int rows)
    {
        State& s = *m_state;
        if (!s.ok || s.finished || rows < 0 || s.rowsWritten + rows > s.height) return s.ok = false;
        const size_t stride = static_cast<size_t>(s.width) * 4;
        for (int r = 0; r < rows; ++r, rgba += stride)
        {
            // Each row with the filter that leaves the smallest sum of
            // differences, the usual guess at what compresses best.
            uint64_t bestSum = UINT64_MAX;
            for (uint8_t filter = 0; filter < 5; ++filter)
            {
                // Fetched anew for each filter because the swap below exchanges the buffers.
                // Filter 0 always takes the lead first, so `best` is never left over from the row
                // before.
                uint8_t* f = s.filtered.data();
                f[0] = filter;
                uint64_t sum = 0;
                for (size_t i = 0; i < stride; ++i)
                {
                    // a is the same channel one pixel to the left, b the one above, c the one
                    // above left; neighbours outside the picture count as 0.
                    const int x = rgba[i], a = i >= 4 ? rgba[i - 4] : 0, b = s.previous[i], c = i >= 4 ? s.previous[i - 4] : 0;
                    int predicted = 0;
                    switch (filter)
                    {
                    case 1: predicted = a; break;
                    case 2: predicted = b; break;
                    case 3: predicted = (a + b) / 2; break;
                    case 4:
                    {
                        // Takes the neighbour nearest to a + b - c, ties going to a, then b. With
                        // a 10, b 20 and c 12 the estimate is 18, the distances are 8, 2 and 6,
                        // and b is chosen.
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                        predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                        break;
                    }
                    default: break;
                    }
                    // Differences wrap modulo 256, and a reader adds them back the same way: 5 -
                    // 10 is stored as 251, and 251 + 10 gives 5 again.
                    const uint8_t value = static_cast<uint8_t>(x - predicted);
                    f[i + 1] = value;
                    // Counts the size of the difference as a signed byte: 251 adds 5.
                    sum += value < 128 ? value : 256 - value;
                }
                if (sum < bestSum)
                {
                    bestSum = sum;
                    std::swap(s.filtered, s.best);
                }
            }
            s.Deflate(s.best.data(), s.best.size(), Z_NO_FLUSH);
            std::memcpy(s.previous.data(), rgba, stride);
            ++s.rowsWritten;
        }
        return s.ok;
    }

    bool PngFileWriter::Finish()
    {
        State& s = *m_state;
        if (s.finished) return s.ok;
        s.finished = true;
        if (!s.ok || s.rowsWritten != s.height) return s.ok = false;
        // Z_FINISH brings out what zlib still holds back; IEND has to follow the last IDAT.
        s.Deflate(nullptr, 0, Z_FINISH);
        s.Chunk("IEND", nullptr, 0);
        return s.ok;
    }
}
