#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine::UI {

// An 8-bit RGBA colour, the form mesh vertices carry.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const Color32&) const = default;
};

// A colour with float channels, nominally 0..1 (straight, not premultiplied alpha).
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr bool operator==(const Color&) const = default;

    // Each channel clamped to 0..1 and rounded to the nearest byte.
    Color32 ToColor32() const { return Color32(Byte(r), Byte(g), Byte(b), Byte(a)); }

    static constexpr Color White() { return Color(1, 1, 1, 1); }
    static constexpr Color Black() { return Color(0, 0, 0, 1); }
    static constexpr Color Clear() { return Color(0, 0, 0, 0); }

    // Linear interpolation with t clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                     from.a + (to.a - from.a) * t);
    }

private:
    static std::uint8_t Byte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
};

constexpr Color operator*(const Color& x, const Color& y) {
    return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
constexpr Color operator*(const Color& x, float s) { return Color(x.r * s, x.g * s, x.b * s, x.a * s); }

}  // namespace Engine::UI
