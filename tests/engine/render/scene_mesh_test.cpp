/*
 * Checks the geometry behind scene drawing with hand-sized examples: a few vertices, keys or
 * points go in, a method derives normals, bounds, a colour or a width, and the result is compared
 * with a value that can be worked out on paper. The tests share no objects. The line test resets
 * the runtime first, because its renderer sits on a game object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/gradient.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"

namespace Engine::Render {
namespace {

TEST(SceneMesh, NormalsPointOutOfTheCounterClockwiseSideAndAverageOverSharedVertices) {
    Mesh mesh;
    // Two triangles folded along the x axis: one facing up, one facing -z.
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // Corner order decides the side: 0, 1, 2 runs counter-clockwise seen from above with x right
    // and z forward, so it faces +y. Vertices 0 and 1 belong to both triangles, so their normal is
    // (0, 1, -1) / sqrt(2).
    mesh.triangles = {0, 1, 2, 0, 1, 3};
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals.size(), 4u);
    EXPECT_NEAR(mesh.normals[2].y, 1.0f, 1e-6f);  // only the upward triangle
    EXPECT_NEAR(mesh.normals[3].z, -1.0f, 1e-6f); // only the -z triangle
    const float s = 1.0f / std::sqrt(2.0f);
    EXPECT_NEAR(mesh.normals[0].y, s, 1e-6f);  // shared: the mean
    EXPECT_NEAR(mesh.normals[0].z, -s, 1e-6f);
}

TEST(SceneMesh, BadIndicesAreSkippedAndReported) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Index 7 has no vertex among the three, yet the good first triangle must still give its
    // normal.
    mesh.triangles = {0, 1, 2, 0, 7, 1};
    EXPECT_FALSE(mesh.HasValidTriangles());
    mesh.RecalculateNormals();
    EXPECT_NEAR(mesh.normals[0].y, 1.0f, 1e-6f);
    // Two indices do not make a whole triangle.
    mesh.triangles = {0, 2};
    EXPECT_FALSE(mesh.HasValidTriangles());
}

TEST(SceneMesh, BoundsAndSubMeshes) {
    Mesh mesh;
    EXPECT_EQ(mesh.bounds().size(), Vector3(0));
    mesh.vertices = {{-1, 0, 2}, {3, 4, 2}, {0, -2, 5}};
    mesh.triangles = {0, 1, 2, 2, 1, 0};
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().min(), Vector3(-1, -2, 2));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 4, 5));
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_EQ(mesh.GetTriangles(0).size(), 6u);
    // Pairs of first index and index count, into the six indices above.
    mesh.subMeshes = {{0, 3}, {3, 3}, {6, 9}};
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(mesh.GetTriangles(2).empty());  // past the end
    EXPECT_TRUE(mesh.GetTriangles(5).empty());
}

TEST(Gradient, InterpolatesKeysAndHoldsOutsideThem) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.5f), UI::Color::White());
    // The colour keys come latest first, to show that the caller need not sort them. At 0.25 alpha
    // lies halfway between its own keys at 0 and 0.5: 0.2 + 0.8 * 0.5 = 0.6.
    g.SetKeys({{UI::Color(1, 0, 0), 1.0f}, {UI::Color(0, 0, 1), 0.0f}}, {{0.2f, 0.0f}, {1.0f, 0.5f}});
    const UI::Color mid = g.Evaluate(0.25f);
    EXPECT_NEAR(mid.r, 0.25f, 1e-6f);
    EXPECT_NEAR(mid.b, 0.75f, 1e-6f);
    EXPECT_NEAR(mid.a, 0.6f, 1e-6f);
    EXPECT_NEAR(g.Evaluate(0.9f).a, 1.0f, 1e-6f);
    EXPECT_NEAR(g.Evaluate(-1.0f).b, 1.0f, 1e-6f);
}

TEST(LineRenderer, PositionsWidthsAndColours) {
    Runtime::Reset();
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPositionCount(3);
    line->SetPosition(1, {1, 2, 3});
    line->SetPosition(5, {9, 9, 9});  // out of range: nothing
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(2), Vector3(0));
    EXPECT_EQ(line->GetPosition(7), Vector3(0));
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);

    line->startWidth = 1.0f;
    line->endWidth = 0.5f;
    line->widthMultiplier = 0.2f;
    EXPECT_FLOAT_EQ(line->WidthAt(0.0f), 0.2f);
    EXPECT_FLOAT_EQ(line->WidthAt(1.0f), 0.1f);
    // Beyond the end the width stays at 0.5 * 0.2.
    EXPECT_FLOAT_EQ(line->WidthAt(3.0f), 0.1f);
}

}  // namespace
}  // namespace Engine::Render
