/*
 * Composes a frame on one ARGB32 cairo surface kept between frames: the camera image, the scene,
 * the root canvases, then a copy into the caller's image. The camera step replaces every pixel, so
 * the surface needs no clearing of its own and that step has to come first. A second surface holds
 * the converted camera image until the feed hands out another one. The scene is written straight
 * into the main surface's memory, so cairo is flushed before it and told of the change afterwards.
 */
#include "engine/render/frame_renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/cairo_pixels.h"
#include "engine/render/canvas_painter.h"
#include "engine/render/synthetic_camera_feed.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "engine/xr/camera.h"

namespace Engine::Render {

FrameRenderer::FrameRenderer() : FrameRenderer(std::make_shared<SyntheticCameraFeed>()) {}

FrameRenderer::FrameRenderer(std::shared_ptr<CameraFeed> feed) : cameraFeed(std::move(feed)) {}

FrameRenderer::~FrameRenderer() {
    if (_surface) cairo_surface_destroy(_surface);
    if (_cameraSurface) cairo_surface_destroy(_cameraSurface);
}

Image FrameRenderer::Render() {
    Image image;
    Render(image);
    return image;
}

void FrameRenderer::DrawCamera(int width, int height) {
    std::shared_ptr<const Image> frame = cameraFeed ? cameraFeed->Frame(width, height) : nullptr;
    if (frame && frame->empty()) frame = nullptr;
    // Comparing pointers is enough because an image once handed out does not change. Holding the
    // last one also keeps its address from being reused by a new image.
    if (frame != _cameraFrame) {
        if (_cameraSurface) cairo_surface_destroy(_cameraSurface);
        _cameraSurface = frame ? CairoPixels::CreateSurface(*frame) : nullptr;
        _cameraFrame = frame;
    }
    cairo_t* cr = cairo_create(_surface);
    // SOURCE overwrites colour and alpha alike; with cairo's default operator, transparent black
    // would leave the previous frame showing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!_cameraSurface) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    } else if (frame->width() == width && frame->height() == height) {
        cairo_set_source_surface(cr, _cameraSurface, 0, 0);
    } else {
        // Another size: scaled to cover the screen, centred, like a camera preview.
        const double scale = std::max(static_cast<double>(width) / frame->width(),
                                      static_cast<double>(height) / frame->height());
        // The larger ratio wins, so the excess is cut off evenly: a 400 x 300 image on an 800 x
        // 1200 screen is scaled by 4 to 1600 x 1200 and starts at x = -400.
        cairo_translate(cr, (width - frame->width() * scale) / 2, (height - frame->height() * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, _cameraSurface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        // Repeats the edge pixels, so that filtering at the border does not blend in transparency.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    }
    cairo_paint(cr);
    cairo_destroy(cr);
}

void FrameRenderer::DrawScene(int width, int height) {
    const Camera* camera = Camera::Main();
    if (!camera) {
        _scene.Skip();
        return;
    }
    cairo_surface_flush(_surface);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(_surface));
    _scene.Render(*camera, pixels, width, height, cairo_image_surface_get_stride(_surface));
    cairo_surface_mark_dirty(_surface);
}

void FrameRenderer::Render(Image& target) {
    UI::Canvas::ForceUpdateCanvases();
    const int width = UI::Screen::width();
    const int height = UI::Screen::height();
    if (!_surface || cairo_image_surface_get_width(_surface) != width ||
        cairo_image_surface_get_height(_surface) != height) {
        if (_surface) cairo_surface_destroy(_surface);
        _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    DrawCamera(width, height);
    DrawScene(width, height);

    cairo_t* cr = cairo_create(_surface);
    {
        CanvasPainter painter(cr, width, height);
        for (UI::Canvas* canvas : UI::Canvas::RootCanvasesInDrawOrder()) painter.Paint(*canvas);
    }
    cairo_destroy(cr);
    CairoPixels::CopyToImage(_surface, target);
}

}  // namespace Engine::Render
