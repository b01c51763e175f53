/*
 * Checks the built-in shapes in two ways. One parameterized suite runs over a table of expected
 * figures: its first test creates a whole game object and compares mesh, collider and material
 * with the table, its second builds the bare mesh and examines the triangles one by one for facing
 * and gaps. Two plain tests then cover what is shared between objects: the mesh of a shape, and
 * the default material, which is replaced once destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/render/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace Engine::Render {
namespace {

// The expected figures for one shape. A shape that is not closed has border edges and skips the
// check for holes.
struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    int vertices;
    int triangles;
    Vector3 size;  // of the bounds
    bool closed;
    Collider::Shape collider;
};

// Vertices are counted per face, not per corner: the cube has 6 * 4 = 24 for its 8 corners, and 6
// * 2 = 12 triangles. A change in how finely a round shape is divided has to be entered here too.
const PrimitiveCase kCases[] = {
    {PrimitiveType::Cube, "Cube", 24, 12, {1, 1, 1}, true, Collider::Shape::Box},
    {PrimitiveType::Sphere, "Sphere", 425, 720, {1, 1, 1}, true, Collider::Shape::Sphere},
    {PrimitiveType::Capsule, "Capsule", 450, 768, {1, 2, 1}, true, Collider::Shape::Capsule},
    {PrimitiveType::Cylinder, "Cylinder", 100, 96, {1, 2, 1}, true, Collider::Shape::Capsule},
    {PrimitiveType::Plane, "Plane", 121, 200, {10, 0, 10}, false, Collider::Shape::Mesh},
    {PrimitiveType::Quad, "Quad", 4, 2, {1, 1, 0}, false, Collider::Shape::Mesh},
};

class PrimitiveShapes : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveShapes, HaveTheirCountsSizeAndCollider) {
    const PrimitiveCase& c = GetParam();
    GameObject* object = Primitives::CreatePrimitive(c.type);
    EXPECT_EQ(object->name, c.name);
    const auto* filter = object->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const Mesh& mesh = *filter->sharedMesh;
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
    EXPECT_TRUE(mesh.HasValidTriangles());
    EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
    const Vector3 size = mesh.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // The facing test below measures outward from the origin, so it needs the shapes centred
    // there.
    EXPECT_NEAR(glm::length(mesh.bounds().center), 0.0f, 1e-4f);

    ASSERT_NE(object->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(object->GetComponent<Collider>()->shape, c.collider);
    const auto* renderer = object->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The same material object, not an equal copy.
    EXPECT_EQ(renderer->sharedMaterial(), Primitives::DefaultMaterial());
}

// Every triangle's front faces away from the shape's inside (its axis for the
// round shapes, up for the plane, -z for the quad), has an area, and (for
// closed shapes) every edge is shared by exactly two triangles running it in
// opposite directions, so the surface has no holes and one consistent side.
TEST_P(PrimitiveShapes, FacesPointOutwardAndClosedShapesAreWatertight) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = Primitives::BuildMesh(c.type);
    // Counts directed edges by the positions of their ends, not by vertex index, since
    // neighbouring faces can have separate vertices at one place. Vectors have no order of their
    // own, hence the comparison by six coordinates.
    std::map<std::pair<Vector3, Vector3>, int, bool (*)(const std::pair<Vector3, Vector3>&,
                                                         const std::pair<Vector3, Vector3>&)>
        edges([](const auto& a, const auto& b) {
            auto key = [](const std::pair<Vector3, Vector3>& e) {
                return std::make_tuple(e.first.x, e.first.y, e.first.z, e.second.x, e.second.y, e.second.z);
            };
            return key(a) < key(b);
        });
    // Corners computed along different paths may differ in the last bits; rounding to 1e-4 lets
    // them meet as one map key.
    auto rounded = [](Vector3 v) { return glm::round(v * 1e4f) / 1e4f; };
    for (int t = 0; t < mesh->triangleCount(); ++t) {
        // FaceNormal takes the place of the triangle's first index, so triangle 2 starts at 6.
        const Vector3 face = mesh->FaceNormal(3 * t);
        ASSERT_GT(glm::length(face), 1e-8f) << "triangle " << t << " has no area";
        Vector3 centre(0);
        for (int k = 0; k < 3; ++k) centre += mesh->vertices[static_cast<std::size_t>(mesh->triangles[3 * t + k])];
        centre /= 3.0f;
        // For the cube and the sphere the direction from the origin to the triangle's centre
        // already points outward.
        Vector3 outward = centre;
        // Measures from the nearest point of the axis between y -0.5 and 0.5: a centre at y 0.8
        // gives 0.3, one at 0.2 gives 0. Flat caps at y 1 or -1 keep their full height, so that
        // they count as facing up or down.
        if (c.type == PrimitiveType::Cylinder || c.type == PrimitiveType::Capsule)
            outward.y = std::abs(centre.y) > 0.999f ? centre.y : centre.y - std::clamp(centre.y, -0.5f, 0.5f);
        // The side of a cylinder faces straight out from the axis at any height, unlike the
        // rounded ends of a capsule.
        if (c.type == PrimitiveType::Cylinder && std::abs(centre.y) < 0.999f) outward.y = 0;
        if (c.type == PrimitiveType::Plane) outward = Vector3(0, 1, 0);
        if (c.type == PrimitiveType::Quad) outward = Vector3(0, 0, -1);
        EXPECT_GT(glm::dot(face, outward), 0.0f) << c.name << " triangle " << t;
        for (int k = 0; k < 3; ++k) {
            const Vector3 a = rounded(mesh->vertices[static_cast<std::size_t>(mesh->triangles[3 * t + k])]);
            const Vector3 b = rounded(mesh->vertices[static_cast<std::size_t>(mesh->triangles[3 * t + (k + 1) % 3])]);
            // Neighbours with the same winding run their common edge in opposite directions, as
            // (a, b) and (b, a). A flipped triangle would bring one of these to 2.
            ++edges[{a, b}];
        }
    }
    if (!c.closed) return;
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << c.name << ": an edge is used twice in one direction";
        const auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end() && reverse->second == 1) << c.name << ": an open edge";
    }
}

// The shape names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Because the mesh is shared, changing it through one object's filter changes the others of that
// shape; BuildMesh gives a mesh that can be altered alone.
TEST(Primitives, ShareOneMeshPerShapeAndBuildFreshOnesOnRequest) {
    GameObject* a = Primitives::CreatePrimitive(PrimitiveType::Sphere);
    GameObject* b = Primitives::CreatePrimitive(PrimitiveType::Sphere);
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh, b->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_NE(Primitives::BuildMesh(PrimitiveType::Sphere), Primitives::SharedMesh(PrimitiveType::Sphere));
}

TEST(Primitives, DefaultMaterialIsMadeAgainAfterItWasDestroyed) {
    auto first = Primitives::DefaultMaterial();
    ASSERT_NE(first, nullptr);
    first->Destroy();
    auto second = Primitives::DefaultMaterial();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // A new pointer alone would not prove that the material can be used.
    EXPECT_FALSE(second->IsDestroyed());
}

}  // namespace
}  // namespace Engine::Render
