#include "engine/render/synthetic_camera_feed.h"

#include <cairo.h>

#include <algorithm>

#include "engine/render/cairo_pixels.h"

namespace Engine::Render {
namespace {

// A soft blob: an ellipse fading out from its centre. Places and radii are
// fractions of the frame, so every size shows the same scene.
struct Blob {
    double x, y;    // centre, fractions of width and height
    double rx, ry;  // radii, fractions of the shorter side
    double r, g, b, a;
};

constexpr Blob kBlobs[] = {
    {0.18, 0.16, 0.55, 0.35, 0.98, 0.96, 0.88, 0.60},  // bright sky
    {0.80, 0.34, 0.30, 0.55, 0.56, 0.60, 0.62, 0.55},  // a building's side
    {0.30, 0.46, 0.42, 0.22, 0.86, 0.80, 0.70, 0.50},  // a pale wall
    {0.62, 0.58, 0.26, 0.16, 0.42, 0.52, 0.44, 0.45},  // trees
    {0.15, 0.78, 0.40, 0.22, 0.50, 0.47, 0.43, 0.50},  // pavement in shade
    {0.72, 0.88, 0.55, 0.25, 0.62, 0.58, 0.52, 0.45},  // pavement in light
};

}  // namespace

Image SyntheticCameraFeed::Draw(int width, int height) {
    Image frame(width, height);
    if (frame.empty()) return frame;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const double w = width, h = height, side = std::min(w, h);

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.00, 0.74, 0.82, 0.88);
    cairo_pattern_add_color_stop_rgb(sky, 0.42, 0.80, 0.82, 0.81);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.64, 0.63, 0.60);
    cairo_pattern_add_color_stop_rgb(sky, 1.00, 0.44, 0.42, 0.40);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    for (const Blob& blob : kBlobs) {
        cairo_save(cr);
        cairo_translate(cr, blob.x * w, blob.y * h);
        cairo_scale(cr, blob.rx * side, blob.ry * side);
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, blob.r, blob.g, blob.b, blob.a);
        cairo_pattern_add_color_stop_rgba(glow, 0.5, blob.r, blob.g, blob.b, blob.a * 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, blob.r, blob.g, blob.b, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
    }

    cairo_destroy(cr);
    CairoPixels::CopyToImage(surface, frame);
    cairo_surface_destroy(surface);
    return frame;
}

std::shared_ptr<const Image> SyntheticCameraFeed::Frame(int width, int height) {
    if (!_frame || _frame->width() != width || _frame->height() != height)
        _frame = std::make_shared<const Image>(Draw(width, height));
    return _frame;
}

}  // namespace Engine::Render
