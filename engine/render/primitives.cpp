/*
 * Builds six simple shapes as triangle meshes and sets up scene objects that use them.
 * CreatePrimitive takes its mesh from SharedMesh, which calls BuildMesh the first time a shape is
 * asked for and keeps the result, and its material from DefaultMaterial, which keeps one too. The
 * shape builders place vertices and leave the corner order of their triangles to AddOutward. Round
 * walls go through AddRingBands as rows of radius and height, listed from top to bottom.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/render/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"

namespace Engine::Render {
namespace {

// Vertex and triangle totals follow from these counts: a sphere has (16 + 1) x (24 + 1) = 425
// vertices and 16 x 24 x 2 - 2 x 24 = 720 triangles, as each pole band has 24 fewer.
constexpr int kSegments = 24;
constexpr int kSphereRings = 16;
constexpr int kHemisphereRings = 8;
constexpr int kPlaneDivisions = 10;
constexpr float kPi = std::numbers::pi_v<float>;

// Adds (a, b, c) so that its face normal points along `outward`.
void AddOutward(Mesh& mesh, int a, int b, int c, const Vector3& outward) {
    const Vector3& pa = mesh.vertices[static_cast<std::size_t>(a)];
    const Vector3& pb = mesh.vertices[static_cast<std::size_t>(b)];
    const Vector3& pc = mesh.vertices[static_cast<std::size_t>(c)];
    // The face normal is (c - a) x (b - a), the product SceneRenderer::DrawMesh also uses to find
    // the visible side, so the two must agree. For the quad's corners 0, 1, 3 it is (1, 1, 0) x
    // (1, 0, 0) = (0, 0, -1), which matches its outward direction, so the order stays. A result of
    // 0 keeps the order too.
    if (glm::dot(glm::cross(pc - pa, pb - pa), outward) < 0) std::swap(b, c);
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

Vector3 Centroid(const Mesh& mesh, int a, int b, int c) {
    return (mesh.vertices[static_cast<std::size_t>(a)] + mesh.vertices[static_cast<std::size_t>(b)] +
            mesh.vertices[static_cast<std::size_t>(c)]) /
           3.0f;
}

// Rows of rings round the y axis, `kSegments` + 1 vertices each (the seam
// doubled for the texture), joined band by band. A row of radius 0 is a pole:
// its band has one triangle per segment. `axisY(p)` is the point of the axis
// that the outward direction of a triangle at p is measured from.
template <typename AxisPoint>
void AddRingBands(Mesh& mesh, const std::vector<std::pair<float, float>>& rows, AxisPoint axisPoint) {
    // Indices start after the vertices already present, so bands can be added to a mesh that has
    // some. At least two rows are needed, because v divides by the row count less one.
    const int first = mesh.vertexCount();
    const int rowCount = static_cast<int>(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        const auto [radius, y] = rows[static_cast<std::size_t>(i)];
        // The last vertex of a row lies where the first does but has u = 1 instead of 0. With one
        // shared vertex the last segment would run the texture back from 23/24 to 0.
        for (int j = 0; j <= kSegments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
            mesh.vertices.emplace_back(radius * std::cos(phi), y, radius * std::sin(phi));
            mesh.uv.emplace_back(static_cast<float>(j) / kSegments,
                                 1.0f - static_cast<float>(i) / static_cast<float>(rowCount - 1));
        }
    }
    auto at = [&](int i, int j) { return first + i * (kSegments + 1) + j; };
    for (int i = 0; i + 1 < rowCount; ++i) {
        // All vertices of a pole row lie on one point, so one triangle of each pair would have no
        // area: a and b coincide at the top, c and d at the bottom. That one is left out.
        const bool topPole = rows[static_cast<std::size_t>(i)].first < 1e-6f;
        const bool bottomPole = rows[static_cast<std::size_t>(i + 1)].first < 1e-6f;
        for (int j = 0; j < kSegments; ++j) {
            const int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j), d = at(i + 1, j + 1);
            auto add = [&](int p, int q, int r) {
                const Vector3 centre = Centroid(mesh, p, q, r);
                AddOutward(mesh, p, q, r, centre - axisPoint(centre));
            };
            if (!topPole) add(a, b, c);
            if (!bottomPole) add(b, d, c);
        }
    }
}

// Each face has four vertices of its own, so normals and texture coordinates are not shared across
// the cube's edges.
std::shared_ptr<Mesh> BuildCube() {
    auto mesh = std::make_shared<Mesh>();
    const std::array<Vector3, 6> normals{Vector3(1, 0, 0),  Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                         Vector3(0, -1, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1)};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // For n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), so corner (-1, -1) lands at (0.5,
        // -0.5, -0.5) with texture coordinates (0, 0).
        const Vector3 v = glm::cross(n, u);
        const int first = mesh->vertexCount();
        const std::array<Vector2, 4> corners{Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)};
        for (const Vector2& c : corners) {
            mesh->vertices.push_back(0.5f * (n + c.x * u + c.y * v));
            mesh->uv.emplace_back((c.x + 1) / 2, (c.y + 1) / 2);
        }
        AddOutward(*mesh, first, first + 1, first + 2, n);
        AddOutward(*mesh, first, first + 2, first + 3, n);
    }
    return mesh;
}

std::shared_ptr<Mesh> BuildSphere() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= kSphereRings; ++i) {
        const float theta = kPi * static_cast<float>(i) / kSphereRings;
        // Theta runs from the top pole to the bottom one; row 8 is the equator with radius 0.5.
        // The pole radii are set to 0 outright because the sine of a rounded pi is not exactly 0,
        // and the pole's vertices must coincide.
        rows.emplace_back(i == 0 || i == kSphereRings ? 0.0f : 0.5f * std::sin(theta), 0.5f * std::cos(theta));
    }
    AddRingBands(*mesh, rows, [](const Vector3&) { return Vector3(0, 0, 0); });
    return mesh;
}

// The two hemispheres have nine rows each. Row 8 is built twice, at y = 0.5 to end the upper one
// and at y = -0.5 to start the lower one, and the band between these two rows is the straight
// wall.
std::shared_ptr<Mesh> BuildCapsule() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= kHemisphereRings; ++i) {
        const float theta = 0.5f * kPi * static_cast<float>(i) / kHemisphereRings;
        rows.emplace_back(i == 0 ? 0.0f : 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta));
    }
    for (int i = kHemisphereRings; i <= 2 * kHemisphereRings; ++i) {
        const float theta = 0.5f * kPi * static_cast<float>(i) / kHemisphereRings;
        rows.emplace_back(i == 2 * kHemisphereRings ? 0.0f : 0.5f * std::sin(theta), -0.5f + 0.5f * std::cos(theta));
    }
    // Outward from the segment of the axis between the two hemisphere centres.
    AddRingBands(*mesh, rows, [](const Vector3& p) { return Vector3(0, std::clamp(p.y, -0.5f, 0.5f), 0); });
    return mesh;
}

// The caps have rim vertices of their own, separate from the wall's, so the sharp edge is not
// smoothed over. The wall gives 2 x 25 vertices and the caps 2 x (1 + 24), 100 in all.
std::shared_ptr<Mesh> BuildCylinder() {
    auto mesh = std::make_shared<Mesh>();
    AddRingBands(*mesh, {{0.5f, 1.0f}, {0.5f, -1.0f}}, [](const Vector3& p) { return Vector3(0, p.y, 0); });
    for (const float y : {1.0f, -1.0f}) {
        const int centre = mesh->vertexCount();
        mesh->vertices.emplace_back(0, y, 0);
        mesh->uv.emplace_back(0.5f, 0.5f);
        for (int j = 0; j < kSegments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
            mesh->vertices.emplace_back(0.5f * std::cos(phi), y, 0.5f * std::sin(phi));
            mesh->uv.emplace_back(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi));
        }
        // A cap's texture is laid flat and has no seam, so the rim is closed by wrapping round:
        // segment 23 joins rim vertex 23 to rim vertex 0.
        for (int j = 0; j < kSegments; ++j)
            AddOutward(*mesh, centre, centre + 1 + j, centre + 1 + (j + 1) % kSegments, Vector3(0, y, 0));
    }
    return mesh;
}

std::shared_ptr<Mesh> BuildPlane() {
    auto mesh = std::make_shared<Mesh>();
    const int n = kPlaneDivisions;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(j) / n, v = static_cast<float>(i) / n;
            mesh->vertices.emplace_back(10.0f * u - 5.0f, 0.0f, 10.0f * v - 5.0f);
            mesh->uv.emplace_back(u, v);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Rows hold n + 1 = 11 vertices. The cell at i = 2, j = 3 has a = 25, b = 26, c = 36
            // and d = 37, split along the diagonal from a to d.
            const int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
            AddOutward(*mesh, a, b, d, Vector3(0, 1, 0));
            AddOutward(*mesh, a, d, c, Vector3(0, 1, 0));
        }
    return mesh;
}

std::shared_ptr<Mesh> BuildQuad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Facing -z, the quad is seen by an unrotated camera in front of it, which looks along +z.
    AddOutward(*mesh, 0, 1, 3, Vector3(0, 0, -1));
    AddOutward(*mesh, 0, 3, 2, Vector3(0, 0, -1));
    return mesh;
}

// Box and sphere keep the size a new collider starts with; the other shapes set theirs to the
// extents of their mesh. A cylinder is approximated by a capsule, so its collider is rounded at
// the ends where the mesh is flat.
void AddCollider(GameObject& object, PrimitiveType type) {
    auto* collider = object.AddComponent<Collider>();
    switch (type) {
        case PrimitiveType::Cube: collider->shape = Collider::Shape::Box; break;
        case PrimitiveType::Sphere: collider->shape = Collider::Shape::Sphere; break;
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            collider->shape = Collider::Shape::Capsule;
            collider->size = Vector3(1, 2, 1);
            break;
        case PrimitiveType::Plane:
            collider->shape = Collider::Shape::Mesh;
            collider->size = Vector3(10, 0, 10);
            break;
        case PrimitiveType::Quad:
            collider->shape = Collider::Shape::Mesh;
            collider->size = Vector3(1, 1, 0);
            break;
    }
}

}  // namespace

const char* PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the enum.
    return "Cube";
}

std::shared_ptr<Mesh> Primitives::BuildMesh(PrimitiveType type) {
    std::shared_ptr<Mesh> mesh;
    switch (type) {
        case PrimitiveType::Sphere: mesh = BuildSphere(); break;
        case PrimitiveType::Capsule: mesh = BuildCapsule(); break;
        case PrimitiveType::Cylinder: mesh = BuildCylinder(); break;
        case PrimitiveType::Cube: mesh = BuildCube(); break;
        case PrimitiveType::Plane: mesh = BuildPlane(); break;
        case PrimitiveType::Quad: mesh = BuildQuad(); break;
    }
    mesh->name = PrimitiveTypeName(type);
    // Normals and bounds are derived from the geometry, so they come after the builder has filled
    // in all vertices and triangles.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Primitives::SharedMesh(PrimitiveType type) {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> meshes;
    // The map holds a reference for the rest of the program, so a shape is built once. A change to
    // the returned mesh shows in every object that uses it; BuildMesh gives one that can be
    // altered freely.
    auto& mesh = meshes[type];
    if (!mesh) mesh = BuildMesh(type);
    return mesh;
}

std::shared_ptr<Material> Primitives::DefaultMaterial() {
    static std::shared_ptr<Material> material;
    // The kept material is returned before the pipeline is asked, so switching the pipeline on or
    // off later does not change its shader.
    if (!Material::IsMissing(material)) return material;
    std::shared_ptr<const Shader> shader;
    if (auto lit = RenderPipeline::LitShaderName()) shader = Shader::Find(*lit);
    if (!shader) shader = Shader::Find("Standard");
    // Nothing is stored on failure, so the next call looks for the shaders again.
    if (!shader) return nullptr;
    material = std::make_shared<Material>(shader);
    material->name = "Default Lit";
    return material;
}

GameObject* Primitives::CreatePrimitive(PrimitiveType type) {
    GameObject* object = GameObject::Create(PrimitiveTypeName(type));
    object->AddComponent<MeshFilter>()->sharedMesh = SharedMesh(type);
    auto* renderer = object->AddComponent<MeshRenderer>();
    // Without a material the renderer's list stays empty, and SceneRenderer draws the mesh in its
    // missing-material colour.
    if (auto material = DefaultMaterial()) renderer->SetSharedMaterial(std::move(material));
    AddCollider(*object, type);
    return object;
}

}  // namespace Engine::Render
