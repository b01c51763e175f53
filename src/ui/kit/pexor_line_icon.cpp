/*
 * Turns an icon id into coloured triangles. A rebuild clears the buffer, fits the largest centred
 * square into the rectangle, fills an IconContext with the buffer, scale, colour and stroke width,
 * and hands it to DrawIcon, which picks the strokes for the id. The grid helpers convert their
 * points with Map and pass them to AddLine and AddTriangle, which work in local units; mixing the
 * two kinds of coordinates would misplace a shape. Configure only stores values and asks for a
 * rebuild.
 */
#include "src/ui/kit/pexor_line_icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/rect_transform.h"
#include "src/catalog/blank_text.h"

namespace Pexor::Features::UI {

using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float kGrid = 24.0f;
constexpr int kCircleSegments = 32;
constexpr int kDiskSegments = 10;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

}  // namespace

void PexorLineIcon::Configure(std::string_view id, const Engine::UI::Color& iconColor) {
    iconId = Data::IsBlankText(id) ? std::string("home") : std::string(id);
    color = iconColor;
    raycastTarget = false;
    // iconId is a plain field, so changing it alone does not redraw the icon; this mark is what
    // brings the new strokes.
    SetVerticesDirty();
}

void PexorLineIcon::OnPopulateMesh(Engine::UI::VertexHelper& vh) {
    vh.Clear();
    auto* rt = rectTransform();
    // With no rectangle, or one of almost no size, the mesh stays empty, since the buffer is
    // already cleared.
    if (!rt) return;
    Engine::UI::Rect r = rt->rect();
    float size = std::min(r.width, r.height);
    if (size <= 0.01f) return;
    IconContext ctx;
    ctx.vh = &vh;
    ctx.rect = r;
    ctx.size = size;
    ctx.color = color.ToColor32();
    // Strokes scale with the icon but do not get thinner than 1 unit: with strokeWidth 1.7 a
    // 48-unit icon gets 3.4, while a 12-unit one would get 0.85 and gets 1.
    ctx.width = std::max(1.0f, size * strokeWidth / kGrid);
    DrawIcon(ctx, iconId);
}

// --- drawing primitives ---------------------------------------------------

Vector2 PexorLineIcon::IconContext::Map(Vector2 p) const {
    // Centres the square and turns y over, since the grid counts down and the rectangle up. In a
    // 100 x 40 rectangle at (0, 0) the size is 40, so grid (0, 0) lands on (30, 40) and the middle
    // (12, 12) on (50, 20).
    float x = rect.x + (rect.width - size) / 2 + p.x * size / kGrid;
    float y = rect.y + rect.height - (rect.height - size) / 2 - p.y * size / kGrid;
    return {x, y};
}

void PexorLineIcon::IconContext::Polyline(std::initializer_list<Vector2> points) const {
    // prev points into the caller's list, which outlives the call. Fewer than two points draw
    // nothing, and a closed shape must repeat its first point at the end.
    const Vector2* prev = nullptr;
    for (const Vector2& p : points) {
        if (prev) Line(*prev, p);
        prev = &p;
    }
}

void PexorLineIcon::IconContext::Line(Vector2 from, Vector2 to) const { AddLine(Map(from), Map(to), width); }

void PexorLineIcon::IconContext::Circle(Vector2 c, float radius) const {
    Vector2 prev(c.x + radius, c.y);
    for (int k = 1; k <= kCircleSegments; ++k) {
        // The last step reaches the full turn and so closes the ring. Each of the 32 chords is a
        // capped stroke of 28 vertices, so one circle takes up to 896.
        float a = static_cast<float>(k) * kTwoPi / kCircleSegments;
        Vector2 next(c.x + std::cos(a) * radius, c.y + std::sin(a) * radius);
        Line(prev, next);
        prev = next;
    }
}

void PexorLineIcon::IconContext::Rect(float x, float y, float w, float h) const {
    Polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
}

void PexorLineIcon::IconContext::Triangle(Vector2 a, Vector2 b, Vector2 c) const {
    AddTriangle(Map(a), Map(b), Map(c));
}

void PexorLineIcon::IconContext::AddLine(Vector2 a, Vector2 b, float lineWidth) const {
    Vector2 delta = b - a;
    float lengthSquared = delta.x * delta.x + delta.y * delta.y;
    // Points that nearly coincide have no usable direction and would lead to a division by about
    // zero; such a stroke is dropped whole, caps included.
    if (lengthSquared < 0.001f) return;
    Vector2 d = delta / std::sqrt(lengthSquared);
    Vector2 n = Vector2(-d.y, d.x) * (lineWidth / 2);
    int start = vh->currentVertCount();
    for (Vector2 v : {a - n, a + n, b + n, b - n}) vh->AddVert(Vector3(v, 0), color, Vector2(0, 0));
    vh->AddTriangle(start, start + 1, start + 2);
    vh->AddTriangle(start, start + 2, start + 3);
    // The disks round the ends and also fill the wedge left open where two strokes of a polyline
    // meet at an angle.
    AddDisk(a, lineWidth / 2);
    AddDisk(b, lineWidth / 2);
}

void PexorLineIcon::IconContext::AddTriangle(Vector2 a, Vector2 b, Vector2 c) const {
    int start = vh->currentVertCount();
    for (Vector2 v : {a, b, c}) vh->AddVert(Vector3(v, 0), color, Vector2(0, 0));
    vh->AddTriangle(start, start + 1, start + 2);
}

void PexorLineIcon::IconContext::AddDisk(Vector2 c, float radius) const {
    int center = vh->currentVertCount();
    vh->AddVert(Vector3(c, 0), color, Vector2(0, 0));
    // Eleven rim points serve ten wedges: the last repeats the first, so the final triangle can
    // use center + 11 without wrapping round.
    for (int k = 0; k <= kDiskSegments; ++k) {
        float a = static_cast<float>(k) * kTwoPi / kDiskSegments;
        vh->AddVert(Vector3(c.x + std::cos(a) * radius, c.y + std::sin(a) * radius, 0), color, Vector2(0, 0));
    }
    for (int k = 0; k < kDiskSegments; ++k) vh->AddTriangle(center, center + 1 + k, center + 2 + k);
}

// --- the icons --------------------------------------------------------------

void PexorLineIcon::DrawTrophy(const IconContext& ctx) {
    ctx.Polyline({{8, 4}, {16, 4}, {16, 8}, {15, 11}, {12, 13}, {9, 11}, {8, 8}, {8, 4}});
    // The two handles mirror each other about x = 12, as 5.5 and 18.5 do; move both sides
    // together.
    ctx.Polyline({{8, 6}, {5.5f, 6}, {5.5f, 9}, {8.5f, 9}});
    ctx.Polyline({{16, 6}, {18.5f, 6}, {18.5f, 9}, {15.5f, 9}});
    ctx.Line({12, 13}, {12, 18});
    ctx.Line({9, 20}, {15, 20});
    ctx.Line({10, 18}, {14, 18});
}

void PexorLineIcon::DrawStar(const IconContext& ctx) {
    // Five tips and five inner corners in turn, with the first tip repeated to close the outline.
    ctx.Polyline({{12, 4},
                  {14.3f, 9.2f},
                  {20, 9.7f},
                  {15.7f, 13.4f},
                  {17, 19},
                  {12, 16},
                  {7, 19},
                  {8.3f, 13.4f},
                  {4, 9.7f},
                  {9.7f, 9.2f},
                  {12, 4}});
}

void PexorLineIcon::DrawIcon(const IconContext& ctx, std::string_view id) {
    if (id == "home") {
        ctx.Polyline({{3.5f, 11.2f}, {12, 4}, {20.5f, 11.2f}});
        ctx.Polyline({{4.5f, 11}, {4.5f, 20}, {8.5f, 20}, {8.5f, 14.3f}, {15.5f, 14.3f}, {15.5f, 20}, {19.5f, 20},
                      {19.5f, 11}});
    } else if (id == "route") {
        ctx.Circle({6, 6}, 2.2f);
        ctx.Circle({18, 18}, 2.2f);
        ctx.Polyline({{6, 8.2f}, {6, 11.5f}, {9, 14.5f}, {15, 14.5f}, {18, 17.2f}});
    } else if (id == "ar" || id == "badge-ar") {
        ctx.Line({4, 8}, {4, 6.5f});
        ctx.Line({4, 6.5f}, {6.5f, 4});
        ctx.Line({6.5f, 4}, {8, 4});
        ctx.Line({16, 4}, {17.5f, 4});
        ctx.Line({17.5f, 4}, {20, 6.5f});
        ctx.Line({20, 6.5f}, {20, 8});
        ctx.Line({20, 16}, {20, 17.5f});
        ctx.Line({20, 17.5f}, {17.5f, 20});
        ctx.Line({17.5f, 20}, {16, 20});
        ctx.Line({8, 20}, {6.5f, 20});
        ctx.Line({6.5f, 20}, {4, 17.5f});
        ctx.Line({4, 17.5f}, {4, 16});
        ctx.Circle({12, 12}, 3);
    } else if (id == "map") {
        ctx.Polyline({{4, 6}, {9, 4.5f}, {15, 6.5f}, {20, 5}, {20, 18}, {15, 20}, {9, 18}, {4, 20}, {4, 6}});
        ctx.Line({9, 4.5f}, {9, 18});
        ctx.Line({15, 6.5f}, {15, 20});
        ctx.Line({6.5f, 13}, {8, 12});
        ctx.Line({10.5f, 11}, {13.5f, 13.5f});
        ctx.Line({16.5f, 14}, {18, 13});
    } else if (id == "target" || id == "gps") {
        ctx.Circle({12, 12}, 3);
        ctx.Line({12, 3.5f}, {12, 7});
        ctx.Line({12, 17}, {12, 20.5f});
        ctx.Line({3.5f, 12}, {7, 12});
        ctx.Line({17, 12}, {20.5f, 12});
    } else if (id == "settings") {
        ctx.Circle({12, 12}, 2.8f);
        for (int k = 0; k < 8; ++k) {
            // Eight spokes 45 degrees apart, from 6 to 8 units off the centre; the one for k = 1
            // runs from about (16.2, 16.2) to (17.7, 17.7).
            float a = static_cast<float>(k) * kTwoPi / 8;
            float c = std::cos(a), s = std::sin(a);
            ctx.Line({12 + 6 * c, 12 + 6 * s}, {12 + 8 * c, 12 + 8 * s});
        }
    } else if (id == "trophy") {
        DrawTrophy(ctx);
    } else if (id == "badge-star") {
        DrawStar(ctx);
    } else if (id == "badge-tower") {
        ctx.Polyline({{7, 20}, {8, 8}, {10, 6}, {14, 6}, {16, 8}, {17, 20}});
        ctx.Line({6, 20}, {18, 20});
        ctx.Line({9, 11}, {15, 11});
        ctx.Line({10, 15}, {14, 15});
    } else if (id == "badge-book") {
        ctx.Rect(5, 5, 14, 15);
        ctx.Line({12, 5}, {12, 20});
        ctx.Line({8, 9}, {10, 9});
        ctx.Line({14, 9}, {16, 9});
    } else if (id == "clock" || id == "badge-clock") {
        ctx.Circle({12, 12}, 7);
        ctx.Line({12, 12}, {12, 7.5f});
        ctx.Line({12, 12}, {15.5f, 14});
    } else if (id == "close") {
        ctx.Line({6, 6}, {18, 18});
        ctx.Line({18, 6}, {6, 18});
    } else if (id == "check") {
        ctx.Polyline({{5, 12.5f}, {10, 17}, {19, 7}});
    } else if (id == "chev-up") {
        ctx.Polyline({{5, 15}, {12, 8}, {19, 15}});
    } else if (id == "chev-down") {
        ctx.Polyline({{5, 9}, {12, 16}, {19, 9}});
    } else if (id == "chev-left") {
        ctx.Polyline({{15, 5}, {8, 12}, {15, 19}});
    } else if (id == "chev-right") {
        ctx.Polyline({{9, 5}, {16, 12}, {9, 19}});
    } else if (id == "arrow-right") {
        ctx.Line({5, 12}, {18, 12});
        ctx.Polyline({{13, 7}, {18, 12}, {13, 17}});
    } else if (id == "camera") {
        ctx.Rect(4, 7, 16, 12);
        ctx.Polyline({{8, 7}, {10, 4.5f}, {14, 4.5f}, {16, 7}});
        ctx.Circle({12, 13}, 3.6f);
    } else if (id == "play") {
        // Filled rather than stroked, so strokeWidth has no effect on this icon.
        ctx.Triangle({8, 5.5f}, {18, 12}, {8, 18.5f});
    } else {
        ctx.Circle({12, 12}, 7);
        ctx.Circle({12, 12}, 2);
    }
}

}  // namespace Pexor::Features::UI
