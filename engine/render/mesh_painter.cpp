/*
 * Paints a triangle mesh on a cairo context, gathering consecutive triangles that share a paint
 * into one path filled in a single call. Fill takes the triangles in index order and keeps a
 * pending run, flat or textured, whose shapes wait in the context's current path. A triangle that
 * does not fit the run flushes it first, so later triangles still land on top of earlier runs.
 * Triangles with differing corner colours are shaded one at a time. Tinted copies of textures are
 * cached for the painter's lifetime.
 */
#include "engine/render/mesh_painter.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/cairo_pixels.h"
#include "engine/ui/texture_2d.h"

namespace Engine::Render {
namespace {

using Point = std::pair<double, double>;

// Twice the signed area of a triangle.
double Cross(const Point& a, const Point& b, const Point& c) {
    // The sign gives the winding and the size the area: (0,0), (2,0), (0,2) gives 4 for an area of
    // 2. Corners on one line give 0.
    return (b.first - a.first) * (c.second - a.second) - (c.first - a.first) * (b.second - a.second);
}

// Triangles smaller than this (in square pixels) cover nothing visible.
constexpr double kMinArea = 1e-9;
// cairo rasterises shapes wrongly once their corners lie some hundred
// thousand pixels out (and its fixed-point coordinates wrap round beyond
// about 8 million), so shapes are cut to a square this far out first: as far
// as an image surface can reach at all.
constexpr double kMaxCoordinate = 32768;
// How far (in texels) a triangle's texture corners may lie from where a run's
// mapping puts them and still join the run.
constexpr double kMappingTolerance = 1e-2;

// The paint shared by the triangles waiting in the current path. The colour is compared for both
// kinds, the matrix and texture only matter for Textured, and the surface is borrowed from the
// painter's cache, so a run does not destroy it.
struct Run {
    enum class Kind { None, Flat, Textured } kind = Kind::None;
    UI::Color color;
    cairo_matrix_t matrix{};  // device pixels to texels
    cairo_surface_t* texture = nullptr;
};

bool SameColor(const UI::Color& a, const UI::Color& b) { return a == b; }

float Channel(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN too gives 0

// With `opaque` set, the alpha of both vertex and tint is ignored, so such a triangle is never
// skipped as transparent.
UI::Color VertexColor(const UI::UIVertex& v, const UI::Color& tint, bool opaque) {
    UI::Color c = UI::Color(v.color) * tint;
    return UI::Color(Channel(c.r), Channel(c.g), Channel(c.b), opaque ? 1.0f : Channel(c.a));
}

bool Finite(const Point& p) { return std::isfinite(p.first) && std::isfinite(p.second); }
bool Addressable(const Point& p) {
    return std::abs(p.first) <= kMaxCoordinate && std::abs(p.second) <= kMaxCoordinate;
}

// The part of a convex polygon on the inner side of one edge of the square
// (axis 0: x, 1: y; side +1: below +kMaxCoordinate, -1: above -kMaxCoordinate).
std::vector<Point> ClipEdge(const std::vector<Point>& in, int axis, double side) {
    // Goes round the polygon edge by edge, keeping inner corners and adding a point wherever an
    // edge crosses the limit. A polygon wholly outside comes back empty.
    std::vector<Point> out;
    auto coord = [axis](const Point& p) { return axis == 0 ? p.first : p.second; };
    auto inside = [&](const Point& p) { return side * coord(p) <= kMaxCoordinate; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            // One end is inside and the other outside, so the divisor is not zero. From x = 0 to x
            // = 65536 with side +1, t is 0.5 and the new corner lies at 32768.
            const double t = (side * kMaxCoordinate - coord(a)) / (coord(b) - coord(a));
            out.push_back({a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t});
        }
    }
    return out;
}

void AddTriangle(cairo_t* cr, const Point& a, const Point& b, const Point& c) {
    // One winding for every triangle, so the non-zero rule fills their union.
    const bool flip = Cross(a, b, c) < 0;
    // Swapping two corners reverses the winding. Left mixed, overlapping triangles of opposite
    // winding would cancel out and leave a hole.
    const Point& second = flip ? c : b;
    const Point& third = flip ? b : c;
    if (Addressable(a) && Addressable(b) && Addressable(c)) {
        cairo_move_to(cr, a.first, a.second);
        cairo_line_to(cr, second.first, second.second);
        cairo_line_to(cr, third.first, third.second);
        cairo_close_path(cr);
        return;
    }
    // Each pass cuts against one side of the square and hands its result to the next. Clipping
    // keeps the order of the corners, so the winding chosen above survives.
    std::vector<Point> polygon = {a, second, third};
    for (int axis = 0; axis < 2; ++axis)
        for (double side : {1.0, -1.0}) polygon = ClipEdge(polygon, axis, side);
    if (polygon.size() < 3) return;
    cairo_move_to(cr, polygon[0].first, polygon[0].second);
    for (std::size_t i = 1; i < polygon.size(); ++i) cairo_line_to(cr, polygon[i].first, polygon[i].second);
    cairo_close_path(cr);
}

}  // namespace

// No reference to the context is taken, so it must stay alive for as long as Fill is called.
MeshPainter::MeshPainter(cairo_t* cr) : _cr(cr) {}

MeshPainter::~MeshPainter() {
    for (auto& [key, cached] : _textures) cairo_surface_destroy(cached.surface);
}

// The surface stays owned by the cache and is destroyed with the painter; callers must not destroy
// it. Each different tint of a texture gets a surface of its own.
cairo_surface_t* MeshPainter::TintedTexture(const std::shared_ptr<const UI::Texture2D>& texture, UI::Color32 tint) {
    // One byte per channel, red highest: (255, 0, 0, 128) packs to 0xFF000080, so different tints
    // cannot share a key.
    std::uint32_t packed = (std::uint32_t{tint.r} << 24) | (std::uint32_t{tint.g} << 16) |
                           (std::uint32_t{tint.b} << 8) | tint.a;
    auto key = std::make_pair(texture.get(), packed);
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.surface;
    cairo_surface_t* surface = CairoPixels::CreateSurface(*texture, tint);
    _textures[key] = CachedTexture{texture, surface};
    return surface;
}

void MeshPainter::Fill(const UI::UIMesh& mesh, const DeviceMapping& map, const UI::Color& tint,
                       const std::shared_ptr<const UI::Texture2D>& texture, bool opaque) {
    if (mesh.indices.size() < 3) return;
    // A texture without pixels counts as none and the mesh is drawn in its vertex colours. The
    // texel clamps further down need a width and height of at least 1.
    const bool textured = texture && texture->width() > 0 && texture->height() > 0;
    const double texW = textured ? texture->width() : 0, texH = textured ? texture->height() : 0;

    // Each vertex is mapped once, however many triangles use it.
    _points.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        _points[i] = {map.X(mesh.vertices[i].position.x), map.Y(mesh.vertices[i].position.y)};

    Run run;
    // Paints the pending path and ends the run. It has to run before the fields of `run` are
    // overwritten, since the waiting triangles still need the old paint.
    auto flush = [&] {
        if (run.kind == Run::Kind::Flat) {
            cairo_set_source_rgba(_cr, run.color.r, run.color.g, run.color.b, run.color.a);
            cairo_fill(_cr);
        } else if (run.kind == Run::Kind::Textured) {
            if (run.texture) {
                cairo_pattern_t* pattern = cairo_pattern_create_for_surface(run.texture);
                // cairo uses a pattern's matrix to go from drawing coordinates to pattern
                // coordinates, which is why the mapping runs from pixels to texels and not the
                // other way.
                cairo_pattern_set_matrix(pattern, &run.matrix);
                cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
                // Beyond the border the edge texels repeat; otherwise the bilinear filter would
                // blend the rim of the image with transparency.
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                cairo_set_source(_cr, pattern);
                cairo_fill(_cr);
                // The context holds its own reference to its source, so this only gives up the one
                // from creation.
                cairo_pattern_destroy(pattern);
            } else {
                // Without a surface nothing is filled, but the path must still be emptied or its
                // triangles would be painted with the next run.
                cairo_new_path(_cr);
            }
        }
        run.kind = Run::Kind::None;
    };

    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::array<std::uint32_t, 3> idx = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (idx[0] >= _points.size() || idx[1] >= _points.size() || idx[2] >= _points.size()) continue;
        const Point& p0 = _points[idx[0]];
        const Point& p1 = _points[idx[1]];
        const Point& p2 = _points[idx[2]];
        if (!Finite(p0) || !Finite(p1) || !Finite(p2)) continue;
        const double area = Cross(p0, p1, p2);
        // The mapping below divides by this area, so slivers have to go before it.
        if (std::abs(area) < kMinArea) continue;

        std::array<UI::Color, 3> colors;
        for (int k = 0; k < 3; ++k) colors[k] = VertexColor(mesh.vertices[idx[k]], tint, opaque);
        if (colors[0].a <= 0 && colors[1].a <= 0 && colors[2].a <= 0) continue;
        bool flat = SameColor(colors[0], colors[1]) && SameColor(colors[0], colors[2]);

        if (textured) {
            std::array<Point, 3> tex;
            for (int k = 0; k < 3; ++k) {
                const auto& uv = mesh.vertices[idx[k]].uv0;
                // Texture v counts upwards and texel rows downwards: with a height of 64, v = 1 is
                // row 0 and v = 0.25 is row 48.
                tex[k] = {uv.x * texW, (1.0 - uv.y) * texH};
            }
            const double texArea = Cross(tex[0], tex[1], tex[2]);
            cairo_matrix_t mapping;
            bool mapped = false;
            // False as well when the area is NaN, so broken texture coordinates take the
            // single-texel path.
            if (std::abs(texArea) >= kMinArea) {
                // The affine map taking the triangle's pixels to its texels.
                const double ax = p1.first - p0.first, ay = p1.second - p0.second;
                const double bx = p2.first - p0.first, by = p2.second - p0.second;
                const double ux = tex[1].first - tex[0].first, uy = tex[1].second - tex[0].second;
                const double vx = tex[2].first - tex[0].first, vy = tex[2].second - tex[0].second;
                // Solves for the matrix that takes edge a to u and edge b to v; `area` is the
                // determinant. Pixels (0,0), (10,0), (0,10) showing texels (0,0), (20,0), (0,20)
                // give xx = 20 * 10 / 100 = 2, yy = 2 and zero for the rest. The offset then
                // places p0 exactly on its own texel.
                const double xx = (ux * by - vx * ay) / area, xy = (vx * ax - ux * bx) / area;
                const double yx = (uy * by - vy * ay) / area, yy = (vy * ax - uy * bx) / area;
                cairo_matrix_init(&mapping, xx, yx, xy, yy, tex[0].first - xx * p0.first - xy * p0.second,
                                  tex[0].second - yx * p0.first - yy * p0.second);
                // A pattern with a matrix cairo cannot invert would stop all drawing on the context.
                cairo_matrix_t inverse = mapping;
                // The inversion works in place, so it is tried on a copy and `mapping` stays
                // intact.
                mapped = cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
            }
            if (!mapped) {
                // The whole triangle shows one texel: draw it in that colour.
                const double cx = (tex[0].first + tex[1].first + tex[2].first) / 3;
                const double cy = (tex[0].second + tex[1].second + tex[2].second) / 3;
                // The clamp comes before the conversion because a double outside int's range
                // cannot be converted. In a texture 64 wide, 3.7 picks texel 3 and 70 picks 63.
                int tx = std::isfinite(cx) ? static_cast<int>(std::clamp(std::floor(cx), 0.0, texW - 1)) : 0;
                int ty = std::isfinite(cy) ? static_cast<int>(std::clamp(std::floor(cy), 0.0, texH - 1)) : 0;
                UI::Color texel(texture->GetPixel(tx, ty));
                for (auto& c : colors) c = c * texel;
                // Checked again because the texel can make differing corners equal, as a black one
                // does when their alphas match. The triangle then goes on to the untextured
                // drawing below.
                flat = SameColor(colors[0], colors[1]) && SameColor(colors[0], colors[2]);
            } else {
                // A textured triangle is tinted by one colour: its corners' mean.
                UI::Color color = flat ? colors[0]
                                       : UI::Color((colors[0].r + colors[1].r + colors[2].r) / 3,
                                                   (colors[0].g + colors[1].g + colors[2].g) / 3,
                                                   (colors[0].b + colors[1].b + colors[2].b) / 3,
                                                   (colors[0].a + colors[1].a + colors[2].a) / 3);
                // Colour alone is not enough to join: the run's matrix must also put all three
                // corners on their texels. Two affine maps that agree at three corners not on one
                // line agree everywhere, so this test covers the whole triangle. The matrix stays
                // that of the run's first triangle, so small differences do not add up from one
                // triangle to the next.
                bool joins = run.kind == Run::Kind::Textured && SameColor(run.color, color);
                if (joins) {
                    for (int k = 0; k < 3 && joins; ++k) {
                        const Point& p = _points[idx[k]];
                        double x = p.first, y = p.second;
                        cairo_matrix_transform_point(&run.matrix, &x, &y);
                        joins = std::abs(x - tex[k].first) <= kMappingTolerance &&
                                std::abs(y - tex[k].second) <= kMappingTolerance;
                    }
                }
                if (!joins) {
                    flush();
                    run.kind = Run::Kind::Textured;
                    run.color = color;
                    run.matrix = mapping;
                    // The run compares unrounded colours, while the cached surface is chosen by
                    // the colour converted to Color32.
                    run.texture = TintedTexture(texture, color.ToColor32());
                }
                AddTriangle(_cr, p0, p1, p2);
                continue;
            }
        }

        if (flat) {
            // Any other pending run, textured or of another colour, is painted before this one
            // starts.
            if (!(run.kind == Run::Kind::Flat && SameColor(run.color, colors[0]))) {
                flush();
                run.kind = Run::Kind::Flat;
                run.color = colors[0];
            }
            AddTriangle(_cr, p0, p1, p2);
            continue;
        }

        // Corners of different colours: shaded between them (a patch cairo
        // could not address is left out).
        if (!Addressable(p0) || !Addressable(p1) || !Addressable(p2)) continue;
        // The path must be empty here, or the pending triangles would be filled with this
        // triangle's shading.
        flush();
        cairo_pattern_t* shade = cairo_pattern_create_mesh();
        cairo_mesh_pattern_begin_patch(shade);
        // The patch's corners are numbered in the order they are given, so corner k takes the
        // colour of vertex k.
        cairo_mesh_pattern_move_to(shade, p0.first, p0.second);
        cairo_mesh_pattern_line_to(shade, p1.first, p1.second);
        cairo_mesh_pattern_line_to(shade, p2.first, p2.second);
        for (unsigned k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgba(shade, k, colors[k].r, colors[k].g, colors[k].b, colors[k].a);
        cairo_mesh_pattern_end_patch(shade);
        cairo_set_source(_cr, shade);
        // The pattern only supplies colour; this path decides which pixels are filled.
        AddTriangle(_cr, p0, p1, p2);
        cairo_fill(_cr);
        cairo_pattern_destroy(shade);
    }
    // The last run is still waiting in the path when the loop ends.
    flush();
}

}  // namespace Engine::Render
