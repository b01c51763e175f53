#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/color.h"

namespace Engine::UI {

// An RGBA image in memory, 8 bits a channel, straight alpha, rows stored from
// the top row down. Shared between its users (a tile cache and the images
// showing it) through std::shared_ptr.
class Texture2D {
public:
    // The largest width and height LoadImage accepts.
    static constexpr int kMaxSide = 4096;

    Texture2D() = default;
    // Transparent black.
    Texture2D(int width, int height);

    std::string name;

    int width() const { return _width; }
    int height() const { return _height; }
    // width * height * 4 bytes.
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }

    // (x, y) with y counted from the top row; outside the image gives transparent black.
    Color32 GetPixel(int x, int yFromTop) const;
    void SetPixel(int x, int yFromTop, Color32 color);

    // Replaces size and pixels with the PNG image in `png` (any colour type
    // and bit depth, converted to RGBA8). False, leaving the texture as it was,
    // for anything that is not a whole, valid PNG or is larger than kMaxSide
    // on a side.
    bool LoadImage(std::span<const std::uint8_t> png);

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace Engine::UI
