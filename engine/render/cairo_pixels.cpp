/*
 * Converts pixels between straight-alpha RGBA bytes and cairo's premultiplied ARGB32 words. Both
 * CreateSurface overloads go through NewSurface, which allocates a surface and has Premultiply
 * fill it; CopyToSurface runs the same fill on an existing surface. CopyToImage goes the other way
 * and divides the alpha out again. Each direction flushes the surface before touching its memory,
 * and writes to it end by marking it dirty. A round trip can lose precision in translucent pixels,
 * and colour under zero alpha is lost.
 */
#include "engine/render/cairo_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/ui/texture_2d.h"

namespace Engine::Render {
namespace {

// Product of two 0..255 values scaled back to 0..255, rounded to nearest. 255 leaves the other
// factor unchanged; 200 and 128 give (25600 + 127) / 255 = 100.
constexpr std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) { return (a * b + 127) / 255; }

// The word ABGR (bytes R, G, B, A read little-endian) to ARGB: red and blue change places.
constexpr std::uint32_t SwapRedBlue(std::uint32_t v) {
    // For example 0xff332211 becomes 0xff112233; alpha and green stay in place.
    return (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
}

// Assembled with shifts, so the result is the same on either byte order and p needs no alignment.
std::uint32_t LoadWord(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// Straight RGBA rows (top first) into a premultiplied ARGB32 surface of the same size.
void Premultiply(const std::uint8_t* rgba, int width, int height, UI::Color32 tint, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length in bytes, so surface rows are stepped by stride while the
    // source rows are tightly packed.
    const int stride = cairo_image_surface_get_stride(surface);
    const bool plain = tint == UI::Color32(255, 255, 255, 255);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba + static_cast<std::size_t>(y) * width * 4;
        auto* dst = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        // Every pixel as if opaque and untinted (one simple pass the compiler
        // vectorises), then the others again.
        if (plain) {
            for (int x = 0; x < width; ++x) dst[x] = SwapRedBlue(LoadWord(src + static_cast<std::size_t>(x) * 4));
        }
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = src + static_cast<std::size_t>(x) * 4;
            std::uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
            // The first pass has already written this pixel correctly.
            if (plain && a == 255) continue;
            if (!plain) {
                r = Mul255(r, tint.r);
                g = Mul255(g, tint.g);
                b = Mul255(b, tint.b);
                a = Mul255(a, tint.a);
            }
            // Runs after the tint, so the colours are scaled by the tinted alpha that is stored
            // with them.
            if (a != 255) {
                r = Mul255(r, a);
                g = Mul255(g, a);
                b = Mul255(b, a);
            }
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The caller owns the result and releases it with cairo_surface_destroy. Null for an empty size or
// a failed allocation.
cairo_surface_t* NewSurface(const std::uint8_t* rgba, int width, int height, UI::Color32 tint) {
    if (width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface instead of null, and that still has to be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    Premultiply(rgba, width, height, tint, surface);
    return surface;
}

}  // namespace

cairo_surface_t* CairoPixels::CreateSurface(const Image& image) {
    return NewSurface(image.pixels().data(), image.width(), image.height(), UI::Color32(255, 255, 255, 255));
}

cairo_surface_t* CairoPixels::CreateSurface(const UI::Texture2D& texture, UI::Color32 tint) {
    return NewSurface(texture.pixels().data(), texture.width(), texture.height(), tint);
}

bool CairoPixels::CopyToSurface(const Image& image, cairo_surface_t* surface) {
    // Checked before any write, so on false the surface is unchanged.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_width(surface) != image.width() ||
        cairo_image_surface_get_height(surface) != image.height())
        return false;
    Premultiply(image.pixels().data(), image.width(), image.height(), UI::Color32(255, 255, 255, 255), surface);
    return true;
}

void CairoPixels::CopyToImage(cairo_surface_t* surface, Image& image) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // A matching image keeps its storage; otherwise it is replaced.
    if (image.width() != width || image.height() != height) image = Image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* row = image.pixels().data() + static_cast<std::size_t>(y) * width * 4;
        // Every pixel as if opaque (one simple pass the compiler vectorises),
        // then the translucent ones again with their alpha divided out.
        if constexpr (std::endian::native == std::endian::little) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgba = SwapRedBlue(src[x]);
                std::memcpy(row + static_cast<std::size_t>(x) * 4, &rgba, 4);
            }
        }
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = src[x];
            const std::uint32_t a = v >> 24;
            // On a big-endian machine the first pass is compiled out, so opaque pixels are written
            // here too.
            if (a == 255 && std::endian::native == std::endian::little) continue;
            std::uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            // No colour can be recovered from zero alpha, and the division below would be by zero.
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                // Adding a / 2 rounds to nearest: 100 at alpha 128 gives 25564 / 128 = 199. The
                // cap matters when a colour exceeds its alpha, as 200 at alpha 100 would give 510.
                r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
            }
            std::uint8_t* out = row + static_cast<std::size_t>(x) * 4;
            out[0] = static_cast<std::uint8_t>(r);
            out[1] = static_cast<std::uint8_t>(g);
            out[2] = static_cast<std::uint8_t>(b);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
}

}  // namespace Engine::Render
