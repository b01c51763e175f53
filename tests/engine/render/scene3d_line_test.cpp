#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "scene3d_test_scene.h"

using namespace Scene3dTest;
using Engine::Render::Gradient;
using Engine::Render::LineRenderer;

namespace {

// The AR view: a camera 1.45 m above the ground looking ahead (+z), a
// 90-degree view on a 200 x 200 screen, so the horizon is row 100 and a
// point (x, y, z) lands at pixel (100 + 100 x / z, 100 - 100 (y - 1.45) / z).
struct Scene3dLineTest : ::testing::Test {
    Scene scene{200, 200, {0, 1.45f, 0}};

    static LineRenderer* Line(const std::vector<Vector3>& points, float width, Color color) {
        auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
        line->SetPositions(points);
        line->widthMultiplier = width;
        line->SetSharedMaterial(Scene::Unlit(color));
        return line;
    }
};

TEST_F(Scene3dLineTest, GroundLineLiesBelowTheHorizonWhereItsPointsProject) {
    // Across the view 5 m ahead, on the ground: row 100 + 145 / 5 = 129, from
    // x = -3 (pixel 40) to 3 (160); 0.2 m wide, turned towards the camera, it
    // spans about 0.2 * 100 / 5 = 4 pixels.
    Line({{-3, 0, 5}, {3, 0, 5}}, 0.2f, Color(1, 0, 0, 1));
    // Straight ahead, 1 m to the right, from 4 m to 20 m: it runs from
    // (125, 136) towards the horizon; at 8 m it is at (112.5, 118).
    Line({{1, 0, 4}, {1, 0, 20}}, 0.2f, Color(0, 0, 1, 1));
    const Frame frame = scene.Render();

    EXPECT_EQ(Count(frame, 0, 0, 200, 100, Inked), 0);
    const Box across = Find(frame, Is(kRed));
    EXPECT_NEAR(across.x0, 40, 1);
    EXPECT_NEAR(across.x1, 160, 1);
    EXPECT_NEAR((across.y0 + across.y1) / 2.0, 129, 1);
    // A column of the line's width where nothing crosses it.
    const int column = Count(frame, 70, 0, 71, 200, Is(kRed));
    EXPECT_GE(column, 3);
    EXPECT_LE(column, 5);

    const Box ahead = Find(frame, Is(kBlue));
    EXPECT_NEAR(ahead.y1, 136, 1);
    EXPECT_GE(ahead.y0, 105);  // 20 m away: row 107, still below the horizon
    // Row 118 (8 m): about 2.5 pixels centred on 112.5.
    const int row = Count(frame, 0, 118, 200, 119, Is(kBlue));
    EXPECT_GE(row, 2);
    EXPECT_LE(row, 4);
    EXPECT_EQ(Count(frame, 110, 118, 116, 119, Is(kBlue)), row);
}

TEST_F(Scene3dLineTest, ColourFollowsTheGradientTimesTheMaterialAndBlendsOnce) {
    // The guidance line's fade: alpha 0.15 at the ends, 1 inside; the
    // gradient is taken at the points, 1 m apart, and blended between them.
    std::vector<Vector3> points;
    for (int x = -4; x <= 4; ++x) points.emplace_back(static_cast<float>(x), 0.0f, 5.0f);
    LineRenderer* line = Line(points, 0.3f, Color(1, 1, 0.5f, 1));
    const Color keys(0.5f, 1, 1, 1);
    line->colorGradient.SetKeys({{keys, 0}, {keys, 1}}, {{0.15f, 0}, {1, 0.12f}, {1, 0.88f}, {0.15f, 1}});
    // A second, translucent line that doubles back over itself: it blends
    // once where its parts overlap.
    Line({{-2, 0, 8}, {2, 0, 8}, {-2, 0, 8}}, 0.3f, Color(0, 1, 0, 0.5f));
    const Frame frame = scene.Render();

    const Color32 middle = frame.GetPixel(100, 129);
    EXPECT_TRUE(Near(middle, Color32(128, 255, 128, 255)));  // (0.5, 1, 1) x (1, 1, 0.5), opaque
    // x = -4 lands at pixel 20: close to the start the line is nearly transparent.
    const Color32 start = frame.GetPixel(22, 129);
    EXPECT_GT(start.a, 30);
    EXPECT_LT(start.a, 80);
    EXPECT_EQ(start.g, 255);

    const Color32 doubled = frame.GetPixel(100, 118);  // 8 m: row 100 + 145 / 8
    EXPECT_EQ(doubled.a, 128);
    EXPECT_EQ(doubled.g, 255);
}

TEST_F(Scene3dLineTest, RoundCapsReachPastTheEnds) {
    // A line ending at x = 0, 5 m ahead, 0.4 m wide: a round cap reaches
    // 0.2 m (4 pixels) past its end at pixel 100.
    struct Case {
        int capVertices;
        bool reachesPast;
    };
    for (const Case& c : {Case{0, false}, Case{8, true}}) {
        SCOPED_TRACE(c.capVertices);
        Engine::Runtime::Reset();
        Scene view(200, 200, {0, 1.45f, 0});
        LineRenderer* line = Line({{-3, 0, 5}, {0, 0, 5}}, 0.4f, Color(1, 0, 0, 1));
        line->numCapVertices = c.capVertices;
        const Frame frame = view.Render();
        EXPECT_EQ(Count(frame, 101, 100, 103, 200, Is(kRed)) > 0, c.reachesPast);
        EXPECT_EQ(Count(frame, 105, 100, 200, 200, Inked), 0);
    }
}

TEST_F(Scene3dLineTest, OpaqueObjectsInFrontHideTheLine) {
    Line({{-3, 0, 5}, {3, 0, 5}}, 0.2f, Color(1, 0, 0, 1));
    // A cube 3 m ahead over the line's row 129: its front face, x -0.5..0.5
    // and y -0.05..0.95 at z 2.5, covers pixels 80..119 and rows 120..159.
    Scene::Cube({0, 0.45f, 3}, 1, Color(0, 0, 1, 1));
    const Frame frame = scene.Render();
    EXPECT_EQ(Count(frame, 80, 120, 120, 160, Is(kBlue)), 40 * 40);
    EXPECT_EQ(Count(frame, 80, 0, 120, 200, Is(kRed)), 0);
    EXPECT_GT(Count(frame, 0, 120, 80, 140, Is(kRed)), 0);
    EXPECT_GT(Count(frame, 120, 120, 200, 140, Is(kRed)), 0);
}

TEST_F(Scene3dLineTest, LinesWithTooFewPointsOrOutOfViewDrawNothing) {
    Line({{0, 0, 5}}, 0.2f, Color(1, 0, 0, 1));
    Line({}, 0.2f, Color(1, 0, 0, 1));
    Line({{-3, 0, -5}, {3, 0, -5}}, 0.2f, Color(1, 0, 0, 1));  // behind the camera
    EXPECT_EQ(Count(scene.Render(), Inked), 0);
}

TEST_F(Scene3dLineTest, LineThroughTheNearPlaneShowsOnlyAhead) {
    // From 1.5 m behind the camera to 10 m ahead, as the guidance line may run.
    Line({{0, 0, -1.5f}, {0, 0, 10}}, 0.22f, Color(1, 0, 0, 1));
    const Frame frame = scene.Render();
    EXPECT_EQ(Count(frame, 0, 0, 200, 114, Inked), 0);        // 10 m ahead: row 114.5
    EXPECT_GT(Count(frame, 90, 190, 110, 200, Is(kRed)), 0);  // reaches the bottom edge
    EXPECT_EQ(Count(frame, Inked), Count(frame, Is(kRed)));
    const Box box = Find(frame, Inked);
    EXPECT_GE(box.x0, 80);
    EXPECT_LE(box.x1, 120);
}

}  // namespace
