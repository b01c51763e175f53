/*
 * Turns each entry of a canvas's draw list into cairo calls in screen pixels. Paint builds a
 * mapping and a clip box for the entry, skips it when nothing can show, then draws the outlines
 * and finally the graphic over them. Text goes through its layout's own drawing and other graphics
 * through the mesh painter; the outline pass runs that same content drawing into a group to get a
 * mask. Changes made here to cairo's clip or transform sit between a save and a restore, so they
 * do not leak into the next entry.
 */
#include "engine/render/canvas_painter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine::Render {
namespace {

// Extents in layout units, kept apart from the painter's Box, which holds screen pixels.
struct LayoutBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where a text layout's glyphs can reach, in its own space (canvas units
// from the rectangle's top-left corner, y down): its rectangle and its lines,
// with a line's height of room for ink beyond the logical boxes (overhangs,
// italics, accents). Empty when nothing is shown.
bool TextBox(const UI::TextLayout& layout, LayoutBox& box) {
    const auto& lines = layout.lines();
    if (lines.empty()) return false;
    const auto& extents = layout.settings().extents;
    box = {0, 0, extents.x, extents.y};
    double pad = 0;
    for (const auto& line : lines) {
        box.x0 = std::min<double>(box.x0, line.x);
        box.x1 = std::max<double>(box.x1, line.x + line.width);
        box.y0 = std::min<double>(box.y0, line.top);
        box.y1 = std::max<double>(box.y1, line.top + line.height);
        pad = std::max<double>(pad, line.height);
    }
    box = {box.x0 - pad, box.y0 - pad, box.x1 + pad, box.y1 + pad};
    return true;
}

}  // namespace

bool CanvasPainter::Box::Finite() const {
    return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

// Boxes that do not overlap give an inverted result, which Empty() reports as empty: x ranges
// 0..10 and 20..30 become 20..10.
CanvasPainter::Box CanvasPainter::Box::Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// The context is borrowed: it must outlive the painter, and the caller destroys it.
CanvasPainter::CanvasPainter(cairo_t* cr, int screenWidth, int screenHeight)
    : _cr(cr), _screen{0, 0, static_cast<double>(screenWidth), static_cast<double>(screenHeight)},
      _screenHeight(screenHeight), _meshes(cr) {}

void CanvasPainter::Paint(const UI::Canvas& canvas) {
    // Values cairo cannot use (NaN, infinities) would stop all further drawing
    // on the context, so what carries them is left out.
    const double s = canvas.scaleFactor();
    if (!(s > 0) || !std::isfinite(s)) return;
    for (const auto& item : canvas.DrawList()) {
        UI::Graphic* graphic = item.graphic;
        auto* rt = graphic ? graphic->rectTransform() : nullptr;
        if (!rt) continue;
        const Vector2 origin = rt->CanvasOrigin();
        // The canvas's y runs up and the screen's down, so y is subtracted from the screen height:
        // at scale 2 on a screen 1688 high, an origin of (10, 800) lands at pixel (20, 88).
        const DeviceMapping map{origin.x * s, _screenHeight - origin.y * s, s};
        if (!std::isfinite(map.x0) || !std::isfinite(map.y0)) continue;

        Box visible = _screen;
        if (item.clipped) {
            const UI::Rect& c = item.clipRect;
            // The flip makes yMax the top edge: at scale 2 on a screen 1688 high, a clip from y
            // 100 to 300 covers pixel rows 1088 to 1488.
            const Box clip = {c.xMin() * s, _screenHeight - c.yMax() * s, c.xMax() * s, _screenHeight - c.yMin() * s};
            if (!clip.Finite()) continue;
            visible = visible.Intersect(clip);
            if (visible.Empty()) continue;
        }

        std::vector<const UI::Outline*> outlines;
        double reach = 0;
        for (const auto* outline : graphic->gameObject()->GetComponents<UI::Outline>()) {
            if (!outline->IsActive() || !std::isfinite(outline->effectDistance.x) ||
                !std::isfinite(outline->effectDistance.y))
                continue;
            outlines.push_back(outline);
            // The furthest shift of the active outlines on either axis, in pixels: a distance of
            // (1, -3) at scale 2 gives 6. A graphic just outside the visible box is still drawn
            // when its outline reaches in.
            reach = std::max({reach, std::abs(outline->effectDistance.x) * s, std::abs(outline->effectDistance.y) * s});
        }
        const Box bounds = Bounds(*graphic, map);
        if (bounds.Empty() || bounds.Grown(reach).Intersect(visible).Empty()) continue;

        const UI::Color tint = graphic->tintColor();
        cairo_save(_cr);
        if (item.clipped) {
            // The part on screen: a mask far larger than the screen is no harder to clip by.
            cairo_rectangle(_cr, visible.x0, visible.y0, visible.x1 - visible.x0, visible.y1 - visible.y0);
            cairo_clip(_cr);
        }
        // The extra pixel leaves room for antialiased edges. Cutting the area to the visible box
        // keeps the outline's temporary group no larger than what can be seen.
        const Box outlineArea = bounds.Grown(reach + 1).Intersect(visible);
        for (const auto* outline : outlines) DrawOutline(*graphic, *outline, map, tint, outlineArea);
        DrawContent(*graphic, map, tint, false);
        cairo_restore(_cr);
    }
}

CanvasPainter::Box CanvasPainter::Bounds(UI::Graphic& graphic, const DeviceMapping& map) {
    if (auto* text = dynamic_cast<const UI::Text*>(&graphic)) {
        LayoutBox box;
        if (!TextBox(*text->GetLayout(), box)) return {};
        const UI::Rect r = text->rectTransform()->rect();
        const double left = map.X(r.xMin()), top = map.Y(r.yMax());
        // Layout y already runs down, so it is added to the top edge; only the rectangle's corner
        // needs the flip in map.Y.
        return {left + box.x0 * map.scale, top + box.y0 * map.scale, left + box.x1 * map.scale,
                top + box.y1 * map.scale};
    }
    const UI::UIMesh& mesh = graphic.GetMesh();
    if (mesh.indices.empty() || mesh.vertices.empty()) return {};
    // Starts inside out, so the first vertex sets both corners.
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& v : mesh.vertices) {
        const double x = map.X(v.position.x), y = map.Y(v.position.y);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
    // Antialiased edges reach into the next pixel.
    return box.Grown(1);
}

void CanvasPainter::DrawContent(UI::Graphic& graphic, const DeviceMapping& map, const UI::Color& tint, bool opaque) {
    if (auto* text = dynamic_cast<const UI::Text*>(&graphic)) {
        // The text's own colour is multiplied in here because DrawText expects the final colour,
        // while the mesh painter is given just the tint.
        DrawText(*text, map, text->color * tint, opaque);
        return;
    }
    _meshes.Fill(graphic.GetMesh(), map, tint, graphic.mainTexture(), opaque);
}

void CanvasPainter::DrawText(const UI::Text& text, const DeviceMapping& map, const UI::Color& color, bool opaque) {
    auto layout = text.GetLayout();
    LayoutBox box;
    if (!TextBox(*layout, box)) return;
    // With `opaque` even a fully transparent text leaves its shape, which an outline that ignores
    // the graphic's alpha needs for its mask.
    const double alpha = opaque ? 1.0 : std::min(1.0f, color.a);
    if (alpha <= 0) return;
    const UI::Rect r = text.rectTransform()->rect();
    if (!std::isfinite(map.X(r.xMin())) || !std::isfinite(map.Y(r.yMax()))) return;
    cairo_save(_cr);
    // From here user space is the layout's own space, so the box below is used without mapping.
    cairo_translate(_cr, map.X(r.xMin()), map.Y(r.yMax()));
    cairo_scale(_cr, map.scale, map.scale);
    // Runs with a colour of their own fade with the text as a whole.
    if (alpha < 1 && pango_layout_get_attributes(layout->pangoLayout())) {
        // The clip has to come before the group is pushed, since it bounds the group's size. The
        // text is drawn into the group at full strength and faded once as it is painted back.
        cairo_rectangle(_cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        cairo_clip(_cr);
        cairo_push_group(_cr);
        cairo_set_source_rgb(_cr, color.r, color.g, color.b);
        layout->Draw(_cr);
        cairo_pop_group_to_source(_cr);
        cairo_paint_with_alpha(_cr, alpha);
    } else {
        cairo_set_source_rgba(_cr, color.r, color.g, color.b, alpha);
        layout->Draw(_cr);
    }
    cairo_restore(_cr);
}

void CanvasPainter::DrawOutline(UI::Graphic& graphic, const UI::Outline& outline, const DeviceMapping& map,
                                const UI::Color& tint, const Box& area) {
    if (area.Empty() || outline.effectColor.a <= 0) return;
    cairo_save(_cr);
    cairo_rectangle(_cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(_cr);
    // The graphic's coverage (with its alpha when the outline follows it), used as a mask.
    cairo_push_group(_cr);
    DrawContent(graphic, map, outline.useGraphicAlpha ? tint : UI::Color::White(), !outline.useGraphicAlpha);
    cairo_pattern_t* shape = cairo_pop_group(_cr);
    const UI::Color& c = outline.effectColor;
    cairo_set_source_rgba(_cr, c.r, c.g, c.b, c.a);
    // Distances are in canvas units, hence the scale. The minus follows the flipped y axis, though
    // the four sign pairs below cover the same corners either way.
    const double dx = outline.effectDistance.x * map.scale, dy = -outline.effectDistance.y * map.scale;
    for (auto [sx, sy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        cairo_matrix_t shift;
        // A pattern matrix leads from user space back to the pattern, so the offset is negated:
        // for a shift of 4 to the right, pixel 10 reads the mask at 6. It replaces the matrix the
        // group came with, which relies on user space being the screen's pixels.
        cairo_matrix_init_translate(&shift, -sx * dx, -sy * dy);
        cairo_pattern_set_matrix(shape, &shift);
        cairo_mask(_cr, shape);
    }
    // The popped group belongs to the caller, and masking with it does not take it over.
    cairo_pattern_destroy(shape);
    cairo_restore(_cr);
}

}  // namespace Engine::Render
