/*
 * Keeps an image as rows of RGBA pixels, four bytes each with no padding, and can replace it with
 * a decoded PNG. Pixel access and decoding rely on that same layout, so size and buffer must
 * change together.
 */
#include "engine/ui/texture_2d.h"

#include <spng.h>

#include <algorithm>
#include <memory>

namespace Engine::UI {

Texture2D::Texture2D(int width, int height)
    : _width(std::max(0, width)),
      _height(std::max(0, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    // Widening to size_t comes before the multiplication, so large images do not overflow int. In
    // an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return Color32(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> png) {
    if (png.empty()) return false;
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    if (!ctx) return false;
    // Bounds against hostile input: image size, and memory for text and other ancillary chunks.
    spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx.get(), 1u << 20, 4u << 20);
    if (spng_set_png_buffer(ctx.get(), png.data(), png.size()) != 0) return false;
    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return false;
    std::size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return false;
    // The buffer must match the packed layout exactly, since GetPixel and SetPixel check only the
    // coordinates.
    if (size != static_cast<std::size_t>(ihdr.width) * ihdr.height * 4) return false;
    std::vector<std::uint8_t> pixels(size);
    if (spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return false;
    // Members change only after decoding succeeds, so a failed load keeps the previous image.
    _width = static_cast<int>(ihdr.width);
    _height = static_cast<int>(ihdr.height);
    _pixels = std::move(pixels);
    return true;
}

}  // namespace Engine::UI
