#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "scene3d_test_scene.h"

using namespace Scene3dTest;

namespace {

// One triangle of the given corners, drawn red. It is seen from the side
// from which its corners run counter-clockwise.
GameObject* Triangle(Vector3 a, Vector3 b, Vector3 c) {
    GameObject* object = GameObject::Create("Triangle");
    auto mesh = std::make_shared<Engine::Render::Mesh>();
    mesh->vertices = {a, b, c};
    mesh->triangles = {0, 1, 2};
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    object->AddComponent<Engine::Render::MeshFilter>()->sharedMesh = mesh;
    object->AddComponent<Engine::Render::MeshRenderer>()->SetSharedMaterial(Scene::Unlit(Color(1, 0, 0, 1)));
    return object;
}

struct CubeCase {
    std::string name;
    Vector3 position;
    float scale;
    Box expected;  // every pixel the cube covers
    Box front;     // a part that only its front face covers, all of it
};

// A 200 x 100 screen with a 90-degree vertical field of view: a point
// (x, y, z) lands at pixel (100 + 50 x / z, 50 - 50 y / z).
TEST(Scene3dProjectionTest, CubeCoversTheProjectedRegion) {
    const std::vector<CubeCase> cases = {
        // Front face at z 2.5, x and y within +-0.5: pixels 90..109 and 40..59;
        // the sides are edge-on.
        {"Centred", {0, 0, 3}, 1, {90, 40, 109, 59, 400}, {90, 40, 109, 59, 400}},
        // Size 2 from x 1 to 3, y 0 to 2, z 4 to 6: the front face spans
        // x 112.5..137.5 and y 25..50; the face at x = 1, seen from the left,
        // reaches back to x 108.3 (z = 6), and the bottom face is edge-on.
        {"RightAndUp", {2, 1, 5}, 2, {108, 25, 136, 49, -1}, {113, 25, 136, 49, 24 * 25}},
    };
    for (const CubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        Scene scene;
        Scene::Cube(c.position, c.scale, Color(1, 0, 0, 1));
        const Frame frame = scene.Render();
        ASSERT_EQ(frame.width(), 200);
        ASSERT_EQ(frame.height(), 100);
        Box inked = Find(frame, Inked);
        if (c.expected.pixels < 0) inked.pixels = -1;
        EXPECT_EQ(inked, c.expected);
        EXPECT_EQ(Count(frame, c.front.x0, c.front.y0, c.front.x1 + 1, c.front.y1 + 1, Is(kRed)),
                  c.front.pixels);
        EXPECT_EQ(Count(frame, Inked), Count(frame, Is(kRed)));  // unlit: one flat colour, no fringe
    }
}

TEST(Scene3dProjectionTest, FieldOfViewAndCameraPoseSetTheView) {
    // The same cube 3 m ahead, seen through a 60-degree lens: the front face
    // at z 2.5 spans +-0.5 * (1 / tan 30) / 2.5 = +-0.3464 of the half height.
    {
        Scene scene(200, 100, {0, 0, 0}, 60);
        Scene::Cube({0, 0, 3}, 1, Color(1, 0, 0, 1));
        const Box box = Find(scene.Render(), Inked);
        EXPECT_EQ(box, (Box{83, 33, 116, 66, 34 * 34}));
    }
    // A camera turned 90 degrees to the right (towards +x) and moved: the
    // cube at x = 13 is straight ahead of it, the one at z = 3 out of view.
    Engine::Runtime::Reset();
    Scene scene(200, 100, {10, 0, 0});
    scene.cameraObject->transform()->localRotation = Euler(0, 90, 0);
    Scene::Cube({13, 0, 0}, 1, Color(0, 0, 1, 1));
    Scene::Cube({10, 0, 3}, 1, Color(1, 0, 0, 1));
    const Frame frame = scene.Render();
    EXPECT_EQ(Find(frame, Inked), (Box{90, 40, 109, 59, 400}));
    EXPECT_EQ(Count(frame, Is(kBlue)), 400);
}

TEST(Scene3dProjectionTest, NearerSurfacesHideFartherOnesWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near cube made first" : "far cube made first");
        Engine::Runtime::Reset();
        Scene scene;
        // Red: front face x 90..110 at z 2.5. Blue, twice as far and four times
        // as large: front face at z 4, x from 75 to 125, y 25..75.
        auto makeNear = [] { Scene::Cube({0, 0, 3}, 1, Color(1, 0, 0, 1)); };
        auto makeFar = [] { Scene::Cube({0, 0, 6}, 4, Color(0, 0, 1, 1)); };
        if (nearFirst) {
            makeNear();
            makeFar();
        } else {
            makeFar();
            makeNear();
        }
        const Frame frame = scene.Render();
        EXPECT_EQ(Count(frame, Is(kRed)), 400);
        EXPECT_EQ(Count(frame, 90, 40, 110, 60, Is(kRed)), 400);
        EXPECT_EQ(Count(frame, Is(kBlue)), 50 * 50 - 400);
    }
    // Surfaces that cut through each other: each shows where it is the nearer.
    Engine::Runtime::Reset();
    Scene scene;
    // A red triangle leaning back to the right (z 2 at x = -1, z 6 at x = 1)
    // through a blue wall at z 4.
    Triangle({-1, -1, 2}, {1, 0, 6}, {-1, 1, 2});
    Scene::Shape(Engine::Render::PrimitiveType::Quad, {0, 0, 4}, 4, Scene::Unlit(Color(0, 0, 1, 1)));
    const Frame frame = scene.Render();
    // x = 0 is where the triangle meets the wall: at pixel 100.
    EXPECT_GT(Count(frame, 80, 0, 99, 100, Is(kRed)), 0);
    EXPECT_EQ(Count(frame, 101, 0, 200, 100, Is(kRed)), 0);
    EXPECT_EQ(frame.GetPixel(105, 50), kBlue);
}

TEST(Scene3dProjectionTest, WhatLiesBehindTheCameraIsNotDrawn) {
    Scene scene;
    Scene::Cube({0, 0, -3}, 1, Color(1, 0, 0, 1));
    Scene::Cube({2, 1, -5}, 2, Color(1, 0, 0, 1));
    Scene::Cube({0, 0, 0.02f}, 0.02f, Color(1, 0, 0, 1));  // closer than the near plane
    Scene::Cube({0, 0, 150}, 10, Color(1, 0, 0, 1));       // beyond the far plane
    EXPECT_EQ(Count(scene.Render(), Inked), 0);
}

TEST(Scene3dProjectionTest, TriangleThroughTheNearPlaneIsClipped) {
    // A ground triangle 1 m below the camera, from 10 m behind it to 10 m
    // ahead: only its part ahead shows, below the horizon, as wide at depth
    // z as 0.6 (10 - z) on each side, which is 6 (row - 50) - 30 pixels
    // at a pixel row's centre.
    Scene scene;
    Triangle({-12, -1, -10}, {12, -1, -10}, {0, -1, 10});
    const Frame frame = scene.Render();
    // The tip at z = 10 lies on row 55; nothing above it.
    EXPECT_EQ(Count(frame, 0, 0, 200, 55, Inked), 0);
    // Row 60: 33 pixels each side of the centre.
    EXPECT_EQ(Count(frame, 0, 60, 200, 61, Is(kRed)), 66);
    EXPECT_EQ(Count(frame, 67, 60, 133, 61, Is(kRed)), 66);
    // From row 72 down the triangle is wider than the view.
    EXPECT_EQ(Count(frame, 0, 72, 200, 100, Is(kRed)), 200 * 28);
    EXPECT_EQ(Count(frame, 0, 71, 200, 72, Is(kRed)), 198);
    EXPECT_EQ(Count(frame, Inked), Count(frame, Is(kRed)));
}

TEST(Scene3dProjectionTest, SharedEdgesCoverEachPixelOnce) {
    // Two translucent triangles forming a square: where they meet, no pixel
    // is blended twice and none is left out.
    Scene scene;
    auto material = Scene::Unlit(Color(1, 0, 0, 0.5f));
    material->SetFloat("_Surface", 1);
    for (auto corners : {std::vector<Vector3>{{-1, -1, 4}, {1, -1, 4}, {1, 1, 4}},
                         std::vector<Vector3>{{-1, -1, 4}, {1, 1, 4}, {-1, 1, 4}}}) {
        GameObject* half = Triangle(corners[0], corners[1], corners[2]);
        half->GetComponent<Engine::Render::MeshRenderer>()->SetSharedMaterial(material);
    }
    const Frame frame = scene.Render();
    // x 87.5..112.5, y 37.5..62.5: 25 x 25 pixel centres, all of one alpha.
    EXPECT_EQ(Count(frame, Inked), 25 * 25);
    EXPECT_EQ(Count(frame, [](Color32 p) { return p.a == 128 && p.r == 255; }), 25 * 25);
}

}  // namespace
