/*
 * Builds a one-colour mesh that is marked for rebuilding when Configure is called or the rectangle
 * changes size. OnPopulateMesh limits the radius to what the rectangle can hold, then adds either
 * a plain quad or four corner arcs collected into one outline. That outline is convex, so a fan
 * from the centre covers it without gaps.
 */
#include "src/ui/kit/pexor_rounded_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/rect_transform.h"

namespace Pexor::Features::UI {

using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float kMinVisible = 0.01f;

// Larger corners get more pieces, within 5 to 14: a radius of 8 gives 4.4, so 5; 12 gives 6.6, so
// 7; 30 gives 16.5, held to 14.
int SegmentsPerCorner(float r) { return std::clamp(static_cast<int>(std::ceil(r * 0.55f)), 5, 14); }

}  // namespace

void PexorRoundedRect::Configure(const Engine::UI::Color& fill, float cornerRadius) {
    color = fill;
    radius = std::max(0.0f, cornerRadius);
    SetVerticesDirty();
}

void PexorRoundedRect::OnRectTransformDimensionsChange() {
    MaskableGraphic::OnRectTransformDimensionsChange();
    SetVerticesDirty();
}

void PexorRoundedRect::AddArc(std::vector<Vector2>& points, Vector2 center, float r, float fromDegrees,
                              float toDegrees, int segments) {
    for (int i = 0; i <= segments; ++i) {
        float t = segments > 0 ? std::clamp(static_cast<float>(i) / static_cast<float>(segments), 0.0f, 1.0f) : 0.0f;
        float angle = (fromDegrees + (toDegrees - fromDegrees) * t) * std::numbers::pi_v<float> / 180.0f;
        points.emplace_back(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
    }
}

void PexorRoundedRect::AddQuad(Engine::UI::VertexHelper& vh, const Engine::UI::Rect& rect,
                               Engine::UI::Color32 color) {
    int start = vh.currentVertCount();
    vh.AddVert(Vector3(rect.xMin(), rect.yMin(), 0), color, Vector2(0, 0));
    vh.AddVert(Vector3(rect.xMin(), rect.yMax(), 0), color, Vector2(0, 0));
    vh.AddVert(Vector3(rect.xMax(), rect.yMax(), 0), color, Vector2(0, 0));
    vh.AddVert(Vector3(rect.xMax(), rect.yMin(), 0), color, Vector2(0, 0));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start, start + 2, start + 3);
}

void PexorRoundedRect::OnPopulateMesh(Engine::UI::VertexHelper& vh) {
    vh.Clear();
    auto* rt = rectTransform();
    if (!rt) return;
    const Engine::UI::Rect rect = rt->rect();
    if (rect.width <= kMinVisible || rect.height <= kMinVisible) return;
    const Engine::UI::Color32 c = color.ToColor32();
    // In a 100 x 20 rectangle a radius of 12 becomes 10, so the two arcs at each end meet in a
    // half circle instead of crossing.
    const float r = std::min({radius, rect.width / 2, rect.height / 2});
    if (r <= kMinVisible) {
        AddQuad(vh, rect, c);
        return;
    }
    const int n = SegmentsPerCorner(r);
    const float left = rect.xMin(), right = rect.xMax(), bottom = rect.yMin(), top = rect.yMax();

    std::vector<Vector2> outline;
    outline.reserve(static_cast<std::size_t>(4 * (n + 1)));
    // The arcs run counter-clockwise from the top right, so the step from one arc's end to the
    // next one's start is a straight side.
    AddArc(outline, {right - r, top - r}, r, 0, 90, n);
    AddArc(outline, {left + r, top - r}, r, 90, 180, n);
    AddArc(outline, {left + r, bottom + r}, r, 180, 270, n);
    AddArc(outline, {right - r, bottom + r}, r, 270, 360, n);

    // The centre must go in first: as vertex 0 it makes outline point k vertex k, counted from 1,
    // and the last triangle joins the final point back to vertex 1.
    vh.AddVert(Vector3(rect.center(), 0), c, Vector2(0, 0));
    for (const Vector2& p : outline) vh.AddVert(Vector3(p, 0), c, Vector2(0, 0));
    const int count = static_cast<int>(outline.size());
    for (int k = 1; k < count; ++k) vh.AddTriangle(0, k, k + 1);
    vh.AddTriangle(0, count, 1);
}

}  // namespace Pexor::Features::UI
