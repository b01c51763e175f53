/*
 * Collects vertices and triangle indices in two parallel buffers and copies them out as a mesh.
 * Indices go in unchecked, so triangles may be added before their vertices; FillMesh checks them
 * against the final vertex count. Clear empties both buffers together, since old indices would
 * otherwise point at new vertices.
 */
#include "engine/ui/vertex_helper.h"

namespace Engine::UI {

void VertexHelper::Clear() {
    _vertices.clear();
    _indices.clear();
}

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector2& uv0) {
    _vertices.push_back(UIVertex{position, color, uv0});
}

void VertexHelper::AddVert(const UIVertex& vertex) { _vertices.push_back(vertex); }

void VertexHelper::AddTriangle(int index0, int index1, int index2) {
    _indices.push_back(index0);
    _indices.push_back(index1);
    _indices.push_back(index2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    // The count is taken before the vertices go in, so it is the index of the first: with 8
    // vertices present the triangles are (8, 9, 10) and (10, 11, 8).
    int start = currentVertCount();
    for (const auto& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
    if (index >= 0 && index < currentVertCount()) vertex = _vertices[static_cast<std::size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
    if (index >= 0 && index < currentVertCount()) _vertices[static_cast<std::size_t>(index)] = vertex;
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
    mesh.vertices = _vertices;
    mesh.indices.clear();
    mesh.indices.reserve(_indices.size());
    const int count = currentVertCount();
    // Comparing t + 2 drops an incomplete last triangle: of 7 indices, the seventh is ignored.
    for (std::size_t t = 0; t + 2 < _indices.size(); t += 3) {
        int a = _indices[t], b = _indices[t + 1], c = _indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        mesh.indices.push_back(static_cast<std::uint32_t>(a));
        mesh.indices.push_back(static_cast<std::uint32_t>(b));
        mesh.indices.push_back(static_cast<std::uint32_t>(c));
    }
}

}  // namespace Engine::UI
