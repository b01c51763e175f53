#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "engine/ui/color.h"

namespace Engine::Render {

// A rendered frame or a camera image: RGBA, 8 bits a channel, straight (not
// premultiplied) alpha, rows stored from the top row down.
class Image {
public:
    // The largest width and height DecodePng and ReadPng accept.
    static constexpr int kMaxSide = 16384;

    Image() = default;
    // Transparent black; sizes below 0 count as 0.
    Image(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }
    // width * height * 4 bytes.
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    std::vector<std::uint8_t>& pixels() { return _pixels; }

    // (x, y) with y counted from the top row; outside the image gives transparent black.
    UI::Color32 GetPixel(int x, int yFromTop) const;
    // Outside the image: nothing happens.
    void SetPixel(int x, int yFromTop, UI::Color32 color);
    void Fill(UI::Color32 color);

    // The image as a PNG file (8-bit RGBA); empty when the image is empty or
    // encoding fails.
    std::vector<std::uint8_t> EncodePng() const;
    // Writes EncodePng() to `path`; false when there is nothing to write or
    // the file cannot be written.
    bool WritePng(const std::filesystem::path& path) const;

    // The PNG image in `png` (any colour type and bit depth, converted to
    // RGBA8); none for anything that is not a whole, valid PNG or is larger
    // than kMaxSide on a side.
    static std::optional<Image> DecodePng(std::span<const std::uint8_t> png);
    static std::optional<Image> ReadPng(const std::filesystem::path& path);

    bool operator==(const Image&) const = default;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace Engine::Render
