#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/color.h"

namespace Engine::UI {

// One vertex of a UI mesh: position in the graphic's local space (canvas
// units, origin at the pivot, y up), colour, texture coordinates (0..1, v up).
struct UIVertex {
    Vector3 position{0, 0, 0};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0{0, 0};
};

// A built mesh: vertices and triangles (three indices each).
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t triangleCount() const { return indices.size() / 3; }
};

// The buffer a graphic fills when its mesh is built.
class VertexHelper {
public:
    void Clear();
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }

    void AddVert(const Vector3& position, Color32 color, const Vector2& uv0);
    void AddVert(const UIVertex& vertex);
    void AddTriangle(int index0, int index1, int index2);
    // Four vertices in order round the quad and the triangles (0, 1, 2), (2, 3, 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4]);

    void PopulateUIVertex(UIVertex& vertex, int index) const;
    void SetUIVertex(const UIVertex& vertex, int index);

    // Copies the buffer into a mesh, leaving out any triangle that names a
    // vertex that does not exist.
    void FillMesh(UIMesh& mesh) const;

    const std::vector<UIVertex>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace Engine::UI
