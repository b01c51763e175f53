#pragma once
#include <cstdint>

#include "engine/render/image.h"
#include "engine/ui/color.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Engine::UI {
class Texture2D;
}

namespace Engine::Render {

// Moves pixels between straight-alpha RGBA images and cairo's image surfaces
// (32-bit native-endian ARGB, premultiplied alpha). Integer arithmetic with
// rounding, so the same pixels give the same result everywhere.
class CairoPixels {
public:
    // A new ARGB32 surface holding `image`, or `texture` with every channel
    // multiplied by `tint`. The caller destroys it. Null for an empty source.
    static cairo_surface_t* CreateSurface(const Image& image);
    static cairo_surface_t* CreateSurface(const UI::Texture2D& texture, UI::Color32 tint);

    // Writes `image` into an ARGB32 surface of the same size; false when the
    // sizes or the format differ.
    static bool CopyToSurface(const Image& image, cairo_surface_t* surface);
    // The surface's pixels as straight-alpha RGBA; `image` is resized to it.
    static void CopyToImage(cairo_surface_t* surface, Image& image);
};

}  // namespace Engine::Render
