/*
 * Supplies small value types for positions, boxes, colours and rotations, plus scalar helpers, as
 * header-only code without shared mutable state. Vector2 and Vector3 convert into each other
 * implicitly, while the integer vectors have no conversion to the float ones. BoundsInt and Bounds
 * are built from the three-part vectors, and Rect keeps plain floats. Colour text is assembled in
 * 8-bit steps and handed out as a float Color. The types' equality is memberwise and exact, so
 * results of float arithmetic are better compared with Mathf::Approximately.
 */
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
    struct Vector2
    {
        float x = 0, y = 0;

        constexpr Vector2() = default;
        constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

        static constexpr Vector2 Zero() { return {0, 0}; }
        static constexpr Vector2 One() { return {1, 1}; }
        static constexpr Vector2 Up() { return {0, 1}; }
        static constexpr Vector2 Down() { return {0, -1}; }
        static constexpr Vector2 Left() { return {-1, 0}; }
        static constexpr Vector2 Right() { return {1, 0}; }

        float Magnitude() const { return std::sqrt(x * x + y * y); }
        // Saves the square root when lengths are only compared; the limit must then be squared
        // too, so a reach of 5 is tested against 25.
        constexpr float SqrMagnitude() const { return x * x + y * y; }
        // A length of 1e-5 or less gives (0, 0), which avoids dividing by zero but also drops the
        // direction of tiny vectors. (3, 4) has length 5 and becomes (0.6, 0.8).
        Vector2 Normalized() const
        {
            float m = Magnitude();
            return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
        }
        static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
        static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
        // The factor is not clamped, unlike in Mathf::Lerp: from (0, 0) to (10, 0), a t of 1.5
        // gives (15, 0).
        static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

        constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
        constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
        constexpr Vector2 operator-() const { return {-x, -y}; }
        constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
        constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
        Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
        Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
        constexpr bool operator==(const Vector2&) const = default;
    };

    struct Vector2Int
    {
        int x = 0, y = 0;
        constexpr Vector2Int() = default;
        constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
        constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
        constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
        constexpr bool operator==(const Vector2Int&) const = default;
    };

    // In mixed sums the left operand picks the operator and so the result type: Vector3 + Vector2
    // keeps z, while Vector2 + Vector3 converts the right side and loses it.
    struct Vector3
    {
        float x = 0, y = 0, z = 0;

        constexpr Vector3() = default;
        constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
        constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
        // Drops z without a cast, so a round trip through Vector2 turns (1, 2, 3) into (1, 2, 0).
        constexpr operator Vector2() const { return {x, y}; }

        static constexpr Vector3 Zero() { return {0, 0, 0}; }
        static constexpr Vector3 One() { return {1, 1, 1}; }

        float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
        static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
        static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t)
        {
            return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        }

        constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
        constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
        constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
        constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
        Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
        constexpr bool operator==(const Vector3&) const = default;
    };

    struct Vector3Int
    {
        int x = 0, y = 0, z = 0;
        constexpr Vector3Int() = default;
        constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
        constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
        constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
        constexpr bool operator==(const Vector3Int&) const = default;
    };

    // Whole cells from `position` (included) to `position + size` (excluded).
    struct BoundsInt
    {
        Vector3Int position;
        // Counts cells per axis, so a flat area needs a z size of 1; with 0 on any axis the box
        // holds no cells.
        Vector3Int size;

        constexpr Vector3Int Min() const { return position; }
        // One past the last cell on each axis: position 2 with size 3 gives 5, while the last cell
        // is 4.
        constexpr Vector3Int Max() const { return position + size; }
        constexpr bool Contains(Vector3Int p) const
        {
            return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x < position.x + size.x &&
                   p.y < position.y + size.y && p.z < position.z + size.z;
        }
        // Every cell, z outermost, then y, then x.
        template <class F>
        void ForEachCell(F&& visit) const
        {
            // A box at the origin with size (2, 2, 1) visits (0,0,0), (1,0,0), (0,1,0), (1,1,0).
            // The limits are read again at each loop test, so the visitor must not change the box
            // it is walking.
            for (int z = position.z; z < position.z + size.z; ++z)
                for (int y = position.y; y < position.y + size.y; ++y)
                    for (int x = position.x; x < position.x + size.x; ++x) visit(Vector3Int(x, y, z));
        }
        constexpr bool operator==(const BoundsInt&) const = default;
    };

    // A box by its centre and size.
    struct Bounds
    {
        Vector3 center;
        Vector3 size;

        constexpr Bounds() = default;
        constexpr Bounds(Vector3 centre, Vector3 size_) : center(centre), size(size_) {}
        constexpr Vector3 Extents() const { return size / 2; }
        // The centre lies halfway between Min and Max: centre 5 and size 4 on an axis span 3 to 7.
        // A negative size would swap the two ends.
        constexpr Vector3 Min() const { return center - size / 2; }
        constexpr Vector3 Max() const { return center + size / 2; }
        constexpr bool operator==(const Bounds&) const = default;
    };

    // A colour with float channels in [0, 1].
    struct Color
    {
        // Defaults to opaque black. The range is a convention for callers, as neither the
        // constructor nor Lerp clamps a channel.
        float r = 0, g = 0, b = 0, a = 1;

        constexpr Color() = default;
        constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

        static constexpr Color White() { return {1, 1, 1, 1}; }
        static constexpr Color Black() { return {0, 0, 0, 1}; }
        static constexpr Color Clear() { return {0, 0, 0, 0}; }
        // Alpha is blended like the other channels, each on its own: White to Clear at 0.5 gives
        // 0.5 in all four. A t outside [0, 1] extrapolates and can leave the channel range.
        static constexpr Color Lerp(Color x, Color y, float t)
        {
            return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
        }
        constexpr bool operator==(const Color&) const = default;
    };

    // A colour with 8-bit channels.
    struct Color32
    {
        uint8_t r = 0, g = 0, b = 0, a = 255;

        constexpr Color32() = default;
        constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
        // Dividing by 255 rather than 256 makes 0 and 255 land exactly on 0 and 1; 128 becomes
        // about 0.502.
        constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
        constexpr bool operator==(const Color32&) const = default;
    };

    // A rotation as a quaternion; kept as given, not normalised.
    struct Quaternion
    {
        // The default w of 1 makes a default-constructed value the identity rotation.
        float x = 0, y = 0, z = 0, w = 1;

        constexpr Quaternion() = default;
        constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
        static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
        constexpr bool operator==(const Quaternion&) const = default;
    };

    namespace ColorUtility
    {
        // Reads an HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA"
        // (hexadecimal digits in any letter case) or one of the common colour
        // names ("red", "white", "magenta", ...). Nullopt for anything else.
        inline std::optional<Color> TryParseHtmlString(std::string_view text)
        {
            // Answers the digit's value, such as 11 for 'b' or 'B', or -1 as the mark for a
            // character that is no hexadecimal digit.
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            if (!text.empty() && text[0] == '#')
            {
                std::string_view digits = text.substr(1);
                // Checking every digit first keeps the -1 mark out of the channel sums below. A
                // lone "#" passes this loop with nothing to check and is turned down by its
                // length.
                for (char c : digits)
                    if (hex(c) < 0) return std::nullopt;
                // Alpha starts at 255, so the forms without alpha digits come out opaque.
                int channels[4] = {0, 0, 0, 255};
                if (digits.size() == 3 || digits.size() == 4)
                {
                    // A short digit stands for itself written twice: d * 16 + d is d * 17, so 'f'
                    // gives 255 and '8' gives 136, the same as "88".
                    for (size_t i = 0; i < digits.size(); ++i) channels[i] = hex(digits[i]) * 17;
                }
                else if (digits.size() == 6 || digits.size() == 8)
                {
                    // Each pair is a high and a low digit: "#FF8000" gives 255, 128, 0 and leaves
                    // alpha at 255.
                    for (size_t i = 0; i < digits.size() / 2; ++i) channels[i] = hex(digits[2 * i]) * 16 + hex(digits[2 * i + 1]);
                }
                else
                {
                    return std::nullopt;
                }
                return Color(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f);
            }
            struct Named { std::string_view name; Color32 colour; };
            // Names must be stored in lower case, because the comparison below lowers only the
            // input. Some colours have two names, such as "grey" and "gray".
            static constexpr Named k_names[] = {
                {"red", {255, 0, 0}},         {"cyan", {0, 255, 255}},      {"blue", {0, 0, 255}},
                {"darkblue", {0, 0, 160}},    {"lightblue", {173, 216, 230}}, {"purple", {128, 0, 128}},
                {"yellow", {255, 255, 0}},    {"lime", {0, 255, 0}},        {"fuchsia", {255, 0, 255}},
                {"white", {255, 255, 255}},   {"silver", {192, 192, 192}},  {"grey", {128, 128, 128}},
                {"gray", {128, 128, 128}},    {"black", {0, 0, 0}},         {"orange", {255, 165, 0}},
                {"brown", {165, 42, 42}},     {"maroon", {128, 0, 0}},      {"green", {0, 128, 0}},
                {"olive", {128, 128, 0}},     {"navy", {0, 0, 128}},        {"teal", {0, 128, 128}},
                {"aqua", {0, 255, 255}},      {"magenta", {255, 0, 255}},
            };
            for (const Named& named : k_names)
            {
                // Equal lengths keep the index below inside both texts and rule out partial
                // matches; surrounding spaces are not trimmed, so " red" finds nothing.
                if (named.name.size() != text.size()) continue;
                bool same = true;
                for (size_t i = 0; i < text.size() && same; ++i)
                    same = std::tolower(static_cast<unsigned char>(text[i])) == named.name[i];
                if (same) return static_cast<Color>(named.colour);
            }
            return std::nullopt;
        }
    }

    struct Rect
    {
        float x = 0, y = 0, width = 0, height = 0;

        constexpr Rect() = default;
        constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
        constexpr float XMin() const { return x; }
        constexpr float YMin() const { return y; }
        constexpr float XMax() const { return x + width; }
        constexpr float YMax() const { return y + height; }
        constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
        // The low edges belong to the rectangle and the high edges do not, so two rectangles side
        // by side never both claim a point on their shared edge.
        constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
        // Compares the spans on both axes strictly, so rectangles that merely touch do not
        // overlap: one ending at x = 10 and one starting there give false.
        constexpr bool Overlaps(const Rect& o) const
        {
            return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
        }
        constexpr bool operator==(const Rect&) const = default;
    };

    namespace Mathf
    {
        constexpr float k_pi = 3.14159265358979f;
        // Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
        constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
        constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
        constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
        // The clamped t keeps the result between the ends: from 10 to 20, a t of 1.5 gives 20.
        // LerpUnclamped gives 25.
        constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
        constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
        // Finds how far v lies from a to b, limited to [0, 1]. Equal ends answer 0 instead of
        // dividing by zero, and descending ends work too: a = 10, b = 0, v = 2.5 gives 0.75.
        constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
        // The tolerance is 1e-6 for magnitudes up to 1 and grows with the larger value beyond
        // that, to about 0.001 near 1000, since float spacing widens too.
        inline bool Approximately(float a, float b) { return std::fabs(a - b) < 1e-6f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b))); }
        // std::lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
        // Goes towards negative infinity, so -1.2 gives -2, where a plain cast would give -1.
        inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
        inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
        inline float MoveTowards(float current, float target, float maxDelta)
        {
            // Returning the target itself once it is within reach prevents overshooting: steps of
            // 4 from 0 to 10 give 4, 8, 10. A negative maxDelta moves away from the target.
            if (std::fabs(target - current) <= maxDelta) return target;
            return current + (target > current ? maxDelta : -maxDelta);
        }
    }
}
