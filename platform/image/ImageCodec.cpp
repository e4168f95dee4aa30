#include "platform/image/ImageCodec.h"

#include "platform/image/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <memory>

namespace Platform
{
    namespace
    {
        // Image files larger than this are not pictures the game shows.
        constexpr size_t k_maxFileBytes = 64u * 1024u * 1024u;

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
        std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4), stbi_image_free);
        if (!pixels || width != size->width || height != size->height) return std::nullopt;
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        return Texture(width, height, std::vector<uint8_t>(pixels.get(), pixels.get() + count));
    }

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
}
