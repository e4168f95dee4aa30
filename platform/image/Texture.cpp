/*
 * Holds RGBA pixels in one packed buffer and fills it from image files through ImageCodec.
 * Constructors and LoadImage keep the buffer at width × height × 4 bytes, which lets GetPixel and
 * SetPixel index it after a bounds check alone.
 */
#include "platform/image/Texture.h"

#include "platform/image/ImageCodec.h"

#include <algorithm>

namespace Platform
{
    // The buffer is sized from the clamped members, not the arguments; they are declared before
    // m_pixels and so are set first.
    Texture::Texture(int width, int height)
        : m_width(std::clamp(width, 0, k_maxDecodedSize)), m_height(std::clamp(height, 0, k_maxDecodedSize)),
          m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0)
    {
    }

    Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : Texture(width, height)
    {
        if (rgba.size() == m_pixels.size()) m_pixels = std::move(rgba);
    }

    std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes)
    {
        std::optional<Texture> texture = ImageCodec::Decode(bytes, k_maxDecodedSize, k_maxDecodedSize);
        if (!texture) return nullptr;
        return std::make_shared<Texture>(std::move(*texture));
    }

    bool Texture::LoadImage(std::span<const uint8_t> bytes)
    {
        std::optional<Texture> texture = ImageCodec::Decode(bytes, k_maxDecodedSize, k_maxDecodedSize);
        if (!texture) return false;
        // The texture keeps its name, as size and pixels alone are taken over.
        m_width = texture->m_width;
        m_height = texture->m_height;
        m_pixels = std::move(texture->m_pixels);
        return true;
    }

    Color32 Texture::GetPixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color32(0, 0, 0, 0);
        // In a texture 10 wide, x 3 and y 2 is pixel 23 and starts at byte 92.
        const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        return Color32(p[0], p[1], p[2], p[3]);
    }

    void Texture::SetPixel(int x, int y, Color32 colour)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = colour.a;
    }
}
