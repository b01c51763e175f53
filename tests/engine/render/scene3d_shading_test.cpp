#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene3d_test_scene.h"

using namespace Scene3dTest;
using Engine::Render::PrimitiveType;

namespace {

int Brightness(Color32 p) { return p.r + p.g + p.b; }

TEST(Scene3dShadingTest, UnlitSurfacesShowTheirColourAndLitOnesAreShadedByFacing) {
    // A white cube turned 45 degrees: two faces show, left and right of pixel 100.
    Scene scene;
    GameObject* cube = Scene::Shape(PrimitiveType::Cube, {0, 0, 4}, 1.5f, Scene::Lit(Color(1, 1, 1, 1)));
    cube->transform()->localRotation = Euler(0, 45, 0);
    // An unlit one beside it keeps its exact colour.
    Scene::Shape(PrimitiveType::Cube, {-3, 0, 6}, 1, Scene::Unlit(Color(0.2f, 0.6f, 1, 1)));
    const Frame frame = scene.Render();

    const Color32 left = frame.GetPixel(95, 50), right = frame.GetPixel(105, 50);
    EXPECT_EQ(left.a, 255);
    EXPECT_EQ(right.a, 255);
    EXPECT_LT(Brightness(left), 3 * 255);
    // The light comes from above and the right of the view.
    EXPECT_GT(Brightness(right), Brightness(left));
    EXPECT_GT(Count(frame, 75, 30, 125, 70, Is(left)), 100);  // flat faces: one shade each
    EXPECT_GT(Count(frame, 75, 30, 125, 70, Is(right)), 100);
    EXPECT_EQ(frame.GetPixel(72, 50), Color32(51, 153, 255, 255));  // x -3.5..-2.5 at z 5.5: pixels 69..76
}

TEST(Scene3dShadingTest, SurfacesAreDrawnFromTheSideTheyFace) {
    struct Case {
        std::string name;
        std::function<void()> make;
        bool drawn;
    };
    const std::vector<Case> cases = {
        // A quad faces -z, towards the camera; turned round it shows its back.
        {"QuadFront",
         [] {
             Scene::Shape(PrimitiveType::Quad, {0, 0, 3}, 1, Scene::Lit(Color(1, 1, 1, 1)));
         },
         true},
        {"QuadBack",
         [] {
             Scene::Shape(PrimitiveType::Quad, {0, 0, 3}, 1, Scene::Lit(Color(1, 1, 1, 1)))
                 ->transform()
                 ->localRotation = Euler(0, 180, 0);
         },
         false},
        // The camera inside a cube or a sphere sees only their backs.
        {"InsideACube",
         [] {
             Scene::Cube({0, 0, 0.5f}, 4, Color(1, 0, 0, 1));
         },
         false},
        {"InsideASphere",
         [] {
             Scene::Shape(PrimitiveType::Sphere, {0.3f, 0, 0}, 3, Scene::Unlit(Color(1, 0, 0, 1)));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        Scene scene;
        c.make();
        EXPECT_EQ(Count(scene.Render(), Inked) > 0, c.drawn);
    }
}

TEST(Scene3dShadingTest, CurvedSurfacesAreShadedSmoothlyTowardsTheLight) {
    // A sphere of 4 m, 6 m ahead, on a 200 x 200 screen: its outline is a
    // disc of radius ~34 pixels at (100, 100).
    Scene scene(200, 200);
    Scene::Shape(PrimitiveType::Sphere, {0, 0, 6}, 4, Scene::Lit(Color(1, 1, 1, 1)));
    const Frame frame = scene.Render();
    int brightest = -1, bx = 0, by = 0;
    for (int y = 66; y < 134; ++y)
        for (int x = 66; x < 134; ++x) {
            const Color32 p = frame.GetPixel(x, y);
            if (p.a == 255 && Brightness(p) > brightest) {
                brightest = Brightness(p);
                bx = x;
                by = y;
            }
        }
    // Brightest above and right of the centre, where the surface faces the light.
    EXPECT_GT(bx, 100);
    EXPECT_LT(by, 100);
    // Neighbouring pixels inside the disc differ only a little.
    int largestStep = 0;
    for (int x = 80; x < 120; ++x)
        largestStep = std::max(largestStep, std::abs(Brightness(frame.GetPixel(x + 1, 100)) -
                                                     Brightness(frame.GetPixel(x, 100))));
    EXPECT_LE(largestStep, 3 * 8);
}

TEST(Scene3dShadingTest, MirroredObjectsShowTheirOutside) {
    // A lit cube turned so that three faces show; mirrored in x (and turned
    // the other way) it is the same shape and must look the same.
    Frame plain, mirrored;
    for (Frame* frame : {&plain, &mirrored}) {
        Engine::Runtime::Reset();
        Scene scene;
        GameObject* cube =
            Scene::Shape(PrimitiveType::Cube, {0, 1.5f, 4}, 1.5f, Scene::Lit(Color(1, 1, 1, 1)));
        cube->transform()->localRotation = Euler(0, 30, 0);
        if (frame == &mirrored) cube->transform()->localScale = {-1.5f, 1.5f, 1.5f};
        *frame = scene.Render();
    }
    EXPECT_GT(Count(plain, Inked), 0);
    EXPECT_EQ(plain, mirrored);
}

}  // namespace
