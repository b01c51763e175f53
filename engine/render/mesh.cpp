/*
 * Reads sub-mesh ranges and derives normals and bounds from a mesh's plain fields. Nothing here
 * runs by itself when those fields change, so the recalculating methods must be called after an
 * edit.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace Engine::Render {

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMeshes.empty()) return subMesh == 0 ? triangles : std::vector<int>{};
    if (subMesh < 0 || subMesh >= static_cast<int>(subMeshes.size())) return {};
    const SubMesh& s = subMeshes[static_cast<std::size_t>(subMesh)];
    const int size = static_cast<int>(triangles.size());
    // Ranges are cut to the index list: with 12 indices, start 9 and count 6 give indices 9 to 11.
    // A negative count gives an empty range.
    const int start = std::clamp(s.indexStart, 0, size);
    const int end = std::clamp(s.indexStart + s.indexCount, start, size);
    return {triangles.begin() + start, triangles.begin() + end};
}

bool Mesh::HasValidTriangles() const {
    if (triangles.size() % 3 != 0) return false;
    return std::all_of(triangles.begin(), triangles.end(),
                       [&](int i) { return i >= 0 && i < vertexCount(); });
}

Vector3 Mesh::FaceNormal(int firstIndex) const {
    // Both lookups use at(), so a bad index throws std::out_of_range; RecalculateNormals checks
    // the vertex indices before it calls this.
    const Vector3& a = vertices.at(static_cast<std::size_t>(triangles.at(static_cast<std::size_t>(firstIndex))));
    const Vector3& b = vertices.at(static_cast<std::size_t>(triangles.at(static_cast<std::size_t>(firstIndex) + 1)));
    const Vector3& c = vertices.at(static_cast<std::size_t>(triangles.at(static_cast<std::size_t>(firstIndex) + 2)));
    return glm::cross(c - a, b - a);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sum(vertices.size(), Vector3(0, 0, 0));
    const int n = vertexCount();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Left unnormalised, so that a larger triangle weighs more in the sum.
        const Vector3 face = FaceNormal(static_cast<int>(t));
        sum[static_cast<std::size_t>(a)] += face;
        sum[static_cast<std::size_t>(b)] += face;
        sum[static_cast<std::size_t>(c)] += face;
    }
    for (Vector3& v : sum) {
        const float length = glm::length(v);
        // Dividing a zero sum by its length would give NaN.
        v = length > 1e-12f ? v / length : Vector3(0, 0, 0);
    }
    normals = std::move(sum);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        _bounds = Bounds{};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

}  // namespace Engine::Render
