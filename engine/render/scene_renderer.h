#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/line_mesh_builder.h"
#include "engine/render/text_mesh_image_cache.h"
#include "engine/render/triangle_rasterizer.h"
#include "engine/ui/color.h"

namespace Engine {
class Camera;
}

namespace Engine::Render {

class LineRenderer;
class Material;
class Mesh;
class TextMesh;

// Draws the 3D scene as a camera sees it over a frame in cairo's image
// format: the meshes of enabled mesh and skinned-mesh renderers (each
// sub-mesh with its material; skinned meshes in their rest pose), line
// renderers and 3D texts of active objects.
//
// Perspective with the camera's vertical field of view and the frame's
// aspect, clipped at its near and far planes, with a depth buffer. A mesh
// triangle is drawn from the side it faces (Mesh: its corners run
// counter-clockwise), so a closed shape shows its outside and nothing from
// within. A material's main colour fills its surfaces; lit shaders (all but
// the unlit and sprite ones) shade them with a fixed light from above and in
// front of the camera, smoothly between the vertex normals where the mesh
// has them. A missing (or destroyed) material draws magenta; a material
// without a shader draws nothing.
//
// Opaque surfaces come first, nearest first; then, farthest first,
// translucent ones (a material in a queue above 2500 or with a transparent
// "_Surface"), lines and texts, blended by alpha, tested against the depth
// of what is drawn but not hiding one another. A line's colour is its
// gradient times its material's colour; it blends once per pixel where it
// overlaps itself. A text is a quad in the plane of its object's x and y
// axes, its text drawn at about the pixel size it has on screen, in its
// colour, seen from both sides.
class SceneRenderer {
public:
    struct Stats {
        int meshes = 0;  // sub-meshes drawn
        int lines = 0;
        int texts = 0;
        long triangles = 0;  // triangles that reached the pixels
    };

    // `pixels` holds width x height ARGB32 pixels, rows `strideBytes` apart.
    void Render(const Camera& camera, std::uint32_t* pixels, int width, int height, int strideBytes);
    // A frame without the scene (no camera): nothing is drawn, and the
    // images of texts are let go.
    void Skip();

    const Stats& lastFrame() const { return _stats; }

    // The direction towards the light in the camera's space (x right, y up, z forward).
    static Vector3 LightDirection();

private:
    struct Look {
        bool visible = false;
        UI::Color color = UI::Color::White();
        bool lit = false;
        bool translucent = false;
    };
    struct Item;

    static Look LookOf(const std::shared_ptr<Material>& material);
    // What the scene has to draw, in scene order.
    void Collect(std::vector<Item>& items) const;
    void DrawMesh(const Mesh& mesh, int subMesh, const Matrix4& localToWorld, const Look& look);
    void DrawLine(const LineRenderer& line, const Look& look);
    void DrawText(const TextMesh& text);
    TriangleRasterizer::Vertex Project(const Vector3& view) const;

    TriangleRasterizer _raster;
    TextMeshImageCache _texts;
    Matrix4 _worldToView{1.0f};
    Vector3 _cameraPosition{0, 0, 0};
    float _fx = 1, _fy = 1;
    float _near = 0.1f;
    Stats _stats;
    std::vector<Vector3> _viewPositions;
    std::vector<Vector3> _viewNormals;
    LineMesh _lineMesh;
};

}  // namespace Engine::Render
