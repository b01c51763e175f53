#pragma once
#include <memory>

#include "engine/render/device_mapping.h"
#include "engine/render/mesh_painter.h"
#include "engine/ui/color.h"

typedef struct _cairo cairo_t;

namespace Engine::UI {
class Canvas;
class Graphic;
class Outline;
class Text;
}  // namespace Engine::UI

namespace Engine::Render {

// Draws UI canvases, graphic after graphic in the canvas's draw order, on a
// cairo context whose user space is the screen in pixels (origin top-left, y
// down). A canvas unit is the canvas's scale factor in pixels.
//
// Mesh graphics (images, raw images, custom meshes) are filled as
// MeshPainter does, with their texture; texts draw the toolkit's own layout,
// so wrapping, best fit and alignment are what the toolkit measured. Every
// colour is multiplied by the graphic's tint. A graphic below rectangular
// masks is drawn only inside their overlap. An Outline on the graphic's
// object draws the graphic's shape four times in its colour, shifted by
// (±x, ±y) of its distance, under the graphic.
class CanvasPainter {
public:
    CanvasPainter(cairo_t* cr, int screenWidth, int screenHeight);
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    void Paint(const UI::Canvas& canvas);

private:
    struct Box {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return !(x1 > x0 && y1 > y0); }  // NaN too
        bool Finite() const;
        Box Intersect(const Box& o) const;
        Box Grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    };

    // Where a graphic's drawing can reach, in pixels; empty when it draws nothing.
    Box Bounds(UI::Graphic& graphic, const DeviceMapping& map);
    // The graphic itself: its colour times `tint`; with `opaque` its alpha counts as 1.
    void DrawContent(UI::Graphic& graphic, const DeviceMapping& map, const UI::Color& tint, bool opaque);
    void DrawText(const UI::Text& text, const DeviceMapping& map, const UI::Color& color, bool opaque);
    void DrawOutline(UI::Graphic& graphic, const UI::Outline& outline, const DeviceMapping& map,
                     const UI::Color& tint, const Box& area);

    cairo_t* _cr;
    Box _screen;
    double _screenHeight;
    MeshPainter _meshes;
};

}  // namespace Engine::Render
