#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace Engine::Render {

// Triangle geometry in an object's local space. Shared between the objects
// that show it through std::shared_ptr; the data are plain fields so code
// that builds a mesh fills them and then recalculates what derives from them.
//
// A triangle (a, b, c) faces the side from which its corners run
// counter-clockwise; its normal is normalize(cross(c - a, b - a)) and points
// out of that side. Mesh builders list outward faces that way.
class Mesh {
public:
    // A range of `triangles`, drawn with the renderer's material of the same index.
    struct SubMesh {
        int indexStart = 0;
        int indexCount = 0;
        bool operator==(const SubMesh&) const = default;
    };

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // one per vertex once calculated
    std::vector<Vector2> uv;       // one per vertex, or none
    std::vector<int> triangles;    // vertex indices, three per triangle
    // Empty: one sub-mesh holding every triangle.
    std::vector<SubMesh> subMeshes;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    // The indices of one sub-mesh; empty for an index out of range.
    std::vector<int> GetTriangles(int subMesh) const;

    // Whether the index list is whole triangles of existing vertices.
    bool HasValidTriangles() const;

    const Bounds& bounds() const { return _bounds; }

    // Each vertex's normal: the area-weighted mean of the normals of the
    // triangles that use it; (0, 0, 0) for a vertex no triangle with an area
    // uses. Triangles with an index out of range are skipped.
    void RecalculateNormals();
    // The smallest box round every vertex; an empty box at the origin without vertices.
    void RecalculateBounds();

    // The normal of the triangle starting at triangles[firstIndex], unnormalised
    // (its length is twice the triangle's area).
    Vector3 FaceNormal(int firstIndex) const;

private:
    Bounds _bounds;
};

}  // namespace Engine::Render
