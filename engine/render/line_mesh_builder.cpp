/*
 * Turns a line renderer's points into one triangle list: a strip with two vertices per point, then
 * fans for round ends and joints. Build moves the points to world space, measures how far along
 * each one lies, and settles each point's side direction, facing, half width and colour before it
 * emits anything, because strip and discs share those values. Indices are absolute positions in
 * the output, so the strip must come first and each disc starts at the current vertex count.
 */
#include "engine/render/line_mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"

namespace Engine::Render {
namespace {

constexpr float kTiny = 1e-6f;
constexpr float kTau = 6.28318530718f;
// A point where the line turns by less than this (cosine of ~2 degrees) needs no round joint.
constexpr float kStraight = 0.9994f;

// A NaN length fails the first comparison and an infinite one the second, so both give the
// fallback, as does a length of nearly zero.
Vector3 NormalizedOr(const Vector3& v, const Vector3& fallback) {
    const float length = glm::length(v);
    return length > kTiny && std::isfinite(length) ? v / length : fallback;
}

// A unit vector square to `n`.
Vector3 AnyPerpendicular(const Vector3& n) {
    // The cross product of nearly parallel vectors has no usable direction, so an `n` close to the
    // y axis is crossed with x instead.
    const Vector3 axis = std::abs(n.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return NormalizedOr(glm::cross(axis, n), Vector3(1, 0, 0));
}

void AddDisc(LineMesh& out, const Vector3& centre, const Vector3& across, const Vector3& facing, float radius,
             const UI::Color& color, int vertices) {
    // Written as a negation so that a NaN radius is rejected too.
    if (!(radius > 0)) return;
    // One extra vertex gives 8 segments, 5 give 24, and 15 or more stay at 64.
    const int segments = std::clamp(4 * (vertices + 1), 8, 64);
    const Vector3 u = across;
    const Vector3 v = NormalizedOr(glm::cross(facing, u), AnyPerpendicular(u));
    const int first = static_cast<int>(out.positions.size());
    out.positions.push_back(centre);
    out.colors.push_back(color);
    for (int i = 0; i < segments; ++i) {
        const float angle = kTau * static_cast<float>(i) / static_cast<float>(segments);
        out.positions.push_back(centre + (u * std::cos(angle) + v * std::sin(angle)) * radius);
        out.colors.push_back(color);
    }
    // The modulo closes the ring: with 8 segments the last triangle joins ring vertex 7 to ring
    // vertex 0.
    for (int i = 0; i < segments; ++i)
        out.triangles.insert(out.triangles.end(), {first, first + 1 + i, first + 1 + (i + 1) % segments});
}

}  // namespace

void LineMeshBuilder::Build(const LineRenderer& line, const Vector3& viewer, const UI::Color& tint,
                            LineMesh& out) {
    // Cleared before the point count is checked, so a line too short to show leaves an empty mesh,
    // not the previous triangles.
    out.Clear();
    const std::vector<Vector3>& local = line.positions();
    const std::size_t n = local.size();
    if (n < 2) return;

    const Transform* transform = line.transform();
    const Matrix4 toWorld =
        line.useWorldSpace || !transform ? Matrix4(1.0f) : transform->localToWorldMatrix();
    const Vector3 planeNormal =
        transform ? NormalizedOr(transform->forward(), Vector3(0, 0, 1)) : Vector3(0, 0, 1);

    std::vector<Vector3> points(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = Vector3(toWorld * Vector4(local[i], 1.0f));

    std::vector<float> along(n, 0.0f);
    // Points at x = 0, 1 and 4 give distances 0, 1 and 4, hence fractions 0, 0.25 and 1.
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float total = along.back();
    auto fraction = [&](std::size_t i) {
        if (total > kTiny && std::isfinite(total)) return along[i] / total;
        return static_cast<float>(i) / static_cast<float>(n - 1);
    };

    std::vector<Vector3> across(n), facing(n);
    std::vector<float> halfWidth(n);
    std::vector<UI::Color> colors(n);
    std::vector<bool> turns(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        // A zero vector marks a missing neighbour or one at the same place; the tangent and the
        // turn test below rely on that.
        const Vector3 in = i > 0 ? NormalizedOr(points[i] - points[i - 1], Vector3(0)) : Vector3(0);
        const Vector3 outward = i + 1 < n ? NormalizedOr(points[i + 1] - points[i], Vector3(0)) : Vector3(0);
        // At an end one direction is zero and the other decides. Where the line doubles straight
        // back the sum vanishes, and the outward direction is taken.
        const Vector3 tangent = NormalizedOr(in + outward, glm::length(outward) > 0 ? outward : in);
        facing[i] = line.alignment == LineAlignment::View
                        ? NormalizedOr(viewer - points[i], Vector3(0, 0, -1))
                        : planeNormal;
        // A line running straight at the viewer has no cross product with its facing, so some
        // perpendicular stands in.
        across[i] = NormalizedOr(glm::cross(tangent, facing[i]), AnyPerpendicular(facing[i]));
        // The same side as at the previous point, so a line that turns back
        // on itself does not twist its strip.
        if (i > 0 && glm::dot(across[i], across[i - 1]) < 0) across[i] = -across[i];
        const float t = fraction(i);
        // std::max returns its first argument when the second is NaN, so only infinity is left for
        // the next check.
        halfWidth[i] = std::max(0.0f, line.WidthAt(t) * 0.5f);
        if (!std::isfinite(halfWidth[i])) halfWidth[i] = 0;
        colors[i] = line.ColorAt(t) * tint;
        turns[i] = i > 0 && i + 1 < n && glm::length(in) > 0 && glm::length(outward) > 0 &&
                   glm::dot(in, outward) < kStraight;
    }

    for (std::size_t i = 0; i < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, one on each side; the triangle indices below depend
        // on this order.
        out.positions.push_back(points[i] + across[i] * halfWidth[i]);
        out.positions.push_back(points[i] - across[i] * halfWidth[i]);
        out.colors.push_back(colors[i]);
        out.colors.push_back(colors[i]);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int l0 = static_cast<int>(2 * i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // For i = 1 this gives (2, 3, 4) and (3, 5, 4), which wind the same way.
        out.triangles.insert(out.triangles.end(), {l0, r0, l1, r0, r1, l1});
    }

    if (line.numCapVertices > 0) {
        AddDisc(out, points.front(), across.front(), facing.front(), halfWidth.front(), colors.front(),
                line.numCapVertices);
        AddDisc(out, points.back(), across.back(), facing.back(), halfWidth.back(), colors.back(),
                line.numCapVertices);
    }
    if (line.numCornerVertices > 0)
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (turns[i])
                AddDisc(out, points[i], across[i], facing[i], halfWidth[i], colors[i],
                        line.numCornerVertices);
}

}  // namespace Engine::Render
