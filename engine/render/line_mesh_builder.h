#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/color.h"

namespace Engine::Render {

class LineRenderer;

// The triangles a line renderer shows, in world space, with a colour per corner.
struct LineMesh {
    std::vector<Vector3> positions;
    std::vector<UI::Color> colors;
    std::vector<int> triangles;

    void Clear() {
        positions.clear();
        colors.clear();
        triangles.clear();
    }
};

// Builds a line renderer's strip: through every point, across the line, a
// span of the line's width there; the span lies square to the line and to
// the direction towards the viewer (View alignment: the strip is turned
// towards the camera) or in the plane of the object's local x and y axes
// (TransformZ). At a point inside the line the span is square to the mean
// of the directions in and out. The fraction t of a point is its distance
// along the line over the whole length (its index over the last index for a
// line of no length); width and colour come from t, the colour times `tint`.
// With cap vertices, each end gets a round cap; with corner vertices, each
// turn a round joint: discs of the line's width there, facing the same way
// as the strip. A line of fewer than two points shows nothing.
class LineMeshBuilder {
public:
    static void Build(const LineRenderer& line, const Vector3& viewer, const UI::Color& tint, LineMesh& out);

    LineMeshBuilder() = delete;
};

}  // namespace Engine::Render
