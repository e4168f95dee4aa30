#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform
{
    // An image in memory: width × height pixels of 8-bit RGBA, rows from the
    // top of the picture down (as image files store them).
    class Texture
    {
    public:
        // The largest width and height that decoding accepts; an image that
        // declares more is refused before any pixel is decoded.
        static constexpr int k_maxDecodedSize = 4096;

        Texture() = default;
        // Transparent black pixels; sizes below 0 count as 0, above the limit as the limit.
        Texture(int width, int height);
        // Takes the RGBA bytes (width × height × 4, rows top first); transparent
        // black when their number does not fit the size.
        Texture(int width, int height, std::vector<uint8_t> rgba);

        // A new texture of PNG or JPEG bytes; null when they are no such image,
        // are broken, or declare a side larger than k_maxDecodedSize.
        static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes);
        // Replaces size and pixels with the decoded image; false, and the
        // texture unchanged, under the same conditions as Decode.
        bool LoadImage(std::span<const uint8_t> bytes);

        int Width() const { return m_width; }
        int Height() const { return m_height; }
        const std::vector<uint8_t>& Pixels() const { return m_pixels; }
        // The pixel at column x of row y (row 0 at the top); transparent black outside.
        Color32 GetPixel(int x, int y) const;
        void SetPixel(int x, int y, Color32 colour);

        const std::string& Name() const { return m_name; }
        void SetName(std::string name) { m_name = std::move(name); }

    private:
        int m_width = 0;
        int m_height = 0;
        std::vector<uint8_t> m_pixels;
        std::string m_name;
    };
}
