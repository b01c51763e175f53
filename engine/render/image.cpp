/*
 * Stores RGBA pixels as packed bytes, row after row from y = 0, and converts them to and from PNG
 * with libspng. The file functions are thin layers over encoding and decoding in memory. PNG
 * failures come back as an empty vector, false or nullopt. Each codec context is held by a
 * unique_ptr, so the early returns release it.
 */
#include "engine/render/image.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace Engine::Render {
namespace {

using Context = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

}  // namespace

// Negative sides become 0 and give an empty image. The pixel count is computed from the clamped
// members, so the class has to declare them before the pixels; widening before the multiplication
// keeps large sizes from overflowing int.
Image::Image(int width, int height)
    : _width(std::max(0, width)),
      _height(std::max(0, height)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {}

// Outside the image a default Color32 is returned. In an image 10 wide, pixel (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92.
UI::Color32 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return UI::Color32(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, UI::Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Fill(UI::Color32 c) {
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = c.r;
        _pixels[i + 1] = c.g;
        _pixels[i + 2] = c.b;
        _pixels[i + 3] = c.a;
    }
}

std::vector<std::uint8_t> Image::EncodePng() const {
    if (empty()) return {};
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (!ctx) return {};
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // One filter and light compression: frames are written often (a walk's
    // screenshots), and trying every filter on every row costs several times
    // as long for files only a little smaller.
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 3);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(_width);
    ihdr.height = static_cast<std::uint32_t>(_height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return {};
    if (spng_encode_image(ctx.get(), _pixels.data(), _pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        return {};
    std::size_t size = 0;
    int error = 0;
    // The finished buffer passes to the caller and comes from malloc, so it is copied into the
    // vector and released with free.
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &error);
    if (!buffer || error != 0) {
        std::free(buffer);
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::vector<std::uint8_t> png(bytes, bytes + size);
    std::free(buffer);
    return png;
}

bool Image::WritePng(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> png = EncodePng();
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing before the check lets a failure to flush the last bytes count as a failed write.
    out.close();
    return static_cast<bool>(out);
}

std::optional<Image> Image::DecodePng(std::span<const std::uint8_t> png) {
    if (png.empty()) return std::nullopt;
    Context ctx(spng_ctx_new(0), &spng_ctx_free);
    if (!ctx) return std::nullopt;
    // Bounds against hostile input: image size, and memory for text and other ancillary chunks.
    spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx.get(), 1u << 20, 4u << 20);
    if (spng_set_png_buffer(ctx.get(), png.data(), png.size()) != 0) return std::nullopt;
    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
    std::size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return std::nullopt;
    // The pixel array is sized from the header, so the decoder's own size must match it exactly
    // before it writes there.
    if (size != static_cast<std::size_t>(ihdr.width) * ihdr.height * 4) return std::nullopt;
    Image image(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
    // The TRNS flag turns a PNG's separate transparency data into alpha; without it such pixels
    // would come out opaque.
    if (spng_decode_image(ctx.get(), image._pixels.data(), image._pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return std::nullopt;
    return image;
}

std::optional<Image> Image::ReadPng(const std::filesystem::path& path) {
    // Far more than any image of kMaxSide needs once compressed; keeps a stray huge file out of memory.
    constexpr std::uintmax_t kMaxFileBytes = 1ull << 30;
    std::error_code ec;
    std::uintmax_t length = std::filesystem::file_size(path, ec);
    // A missing file sets the error code and ends here. The size is checked before any byte is
    // read.
    if (ec || length > kMaxFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Stream buffer iterators take the bytes raw, without skipping whitespace. The extra
    // parentheses keep the line from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

}  // namespace Engine::Render
