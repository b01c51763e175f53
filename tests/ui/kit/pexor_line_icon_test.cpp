/*
 * Checks the meshes PexorLineIcon builds from an icon id: how many strokes an id draws, where they
 * run, and how size, colour and blank ids change the result. The fixture's Make creates and
 * configures one icon, and most tests then read its GetMesh. They lean on a fixed layout in which
 * each stroke segment adds its own block of 28 vertices, even where strokes meet, so a vertex
 * count gives a segment count and a segment's ends are found by index. The filled "play" triangle
 * has no such blocks and is tested apart.
 */
#include "src/ui/kit/pexor_line_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Features::UI {
namespace {

using Engine::UI::RectTransform;

// The quad has 4 corners and each cap a centre plus 11 rim points, so 4 + 2 * 12 = 28. The quad
// gives 2 triangles and each cap a fan of 10, so 2 + 2 * 10 = 22.
constexpr int kSegmentVertices = 28;   // a quad and two 11-point round caps
constexpr int kSegmentTriangles = 22;
constexpr int kCircle = 32;            // segments of a circle

class LineIconTest : public ::testing::Test {
protected:
    // The rectangle is sized before the icon is added and configured. The default 24 x 24 makes
    // one grid unit one local unit, which lets a test compare positions with grid points after a
    // mere shift and flip.
    PexorLineIcon* Make(const std::string& id, float width = 24, float height = 24) {
        auto* go = Engine::GameObject::Create("Icon");
        go->AddComponent<RectTransform>()->sizeDelta = {width, height};
        auto* icon = go->AddComponent<PexorLineIcon>();
        icon->Configure(id, PexorUiTheme::Ink);
        return icon;
    }
};

struct IconCase {
    const char* id;
    int segments;
};

TEST_F(LineIconTest, EveryIconHasItsStrokeCount) {
    // Joined strokes are still counted one by one, since each segment carries its own caps.
    // "target" is a circle of 32 segments and 4 lines: 36 * 28 = 1008 vertices and 36 * 22 = 792
    // triangles.
    const IconCase cases[] = {
        {"home", 2 + 7},
        {"route", 2 * kCircle + 4},
        {"ar", 12 + kCircle},
        {"badge-ar", 12 + kCircle},
        {"map", 8 + 2 + 3},
        {"target", kCircle + 4},
        {"gps", kCircle + 4},
        {"settings", kCircle + 8},
        {"trophy", 7 + 3 + 3 + 3},
        {"badge-star", 10},
        {"badge-tower", 5 + 3},
        {"badge-book", 4 + 3},
        {"clock", kCircle + 2},
        {"badge-clock", kCircle + 2},
        {"close", 2},
        {"check", 2},
        {"chev-up", 2},
        {"chev-down", 2},
        {"chev-left", 2},
        {"chev-right", 2},
        {"arrow-right", 1 + 2},
        {"camera", 4 + 3 + kCircle},
        {"refresh", 2 * kCircle},  // no drawing of its own: the default circles
        {"Home", 2 * kCircle},     // ids are case-sensitive
        {"", 9},                   // blank draws "home"
        {"  ", 9},
        {"\u00a0", 9},
    };
    for (const auto& c : cases) {
        // The quotes keep the blank ids visible in a failure message.
        SCOPED_TRACE(std::string("id '") + c.id + "'");
        const auto& mesh = Make(c.id)->GetMesh();
        EXPECT_EQ(static_cast<int>(mesh.vertices.size()), c.segments * kSegmentVertices);
        EXPECT_EQ(static_cast<int>(mesh.triangleCount()), c.segments * kSegmentTriangles);
    }
}

// A 24 x 24 icon is drawn on the grid itself: grid (x, y) lies at local
// (x - 12, 12 - y). Segment k's quad is vertices 28k to 28k + 3; its caps'
// centres, vertices 28k + 4 and 28k + 16, are its two ends.
struct GridPoint {
    float x, y;
};
struct Stroke {
    // Counts segments in drawing order, not shapes. A circle uses up 32, so the second circle of
    // "route" starts at 32 and its lines at 64.
    int index;
    GridPoint from, to;
};

// The point k / 32 of the way round a circle, where its k-th segment ends.
GridPoint OnCircle(GridPoint c, float r, int k) {
    // Grid y points down, so a growing k runs clockwise on screen from the rightmost point. For
    // centre (12, 12) and radius 3, k = 0 gives (15, 12) and k = 1, at 11.25 degrees, about
    // (14.94, 12.59).
    const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / kCircle;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}
// Eight spokes stand 4 / 32 of a turn, or 45 degrees, apart. Spoke(6, 7) is at 315 degrees, near
// (16.24, 7.76), up and to the right of the centre.
GridPoint Spoke(float radius, int k) { return OnCircle({12, 12}, radius, k * 4); }

// Maps the local position back to the grid, so a failure reports numbers that can be compared with
// the tables.
void ExpectAt(const Engine::Vector3& local, GridPoint grid, const char* end) {
    EXPECT_NEAR(local.x + 12, grid.x, 1e-3) << end << " x";
    EXPECT_NEAR(12 - local.y, grid.y, 1e-3) << end << " y";
}

TEST_F(LineIconTest, StrokesRunBetweenTheirGridPoints) {
    struct Case {
        const char* id;
        std::vector<Stroke> strokes;
    };
    // Many of the chosen segments are the first or last of a part, so strokes reordered within an
    // icon fail here even when the total count stays right. Direction counts too: swapping a
    // stroke's two ends fails.
    const std::vector<Case> cases = {
        {"home", {{0, {3.5f, 11.2f}, {12, 4}}, {1, {12, 4}, {20.5f, 11.2f}}, {5, {8.5f, 14.3f}, {15.5f, 14.3f}},
                  {8, {19.5f, 20}, {19.5f, 11}}}},
        {"route", {{0, {8.2f, 6}, OnCircle({6, 6}, 2.2f, 1)}, {32, {20.2f, 18}, OnCircle({18, 18}, 2.2f, 1)},
                   {64, {6, 8.2f}, {6, 11.5f}}, {67, {15, 14.5f}, {18, 17.2f}}}},
        {"ar", {{0, {4, 8}, {4, 6.5f}}, {4, {17.5f, 4}, {20, 6.5f}}, {7, {20, 17.5f}, {17.5f, 20}},
                {11, {4, 17.5f}, {4, 16}}, {12, {15, 12}, OnCircle({12, 12}, 3, 1)}}},
        {"map", {{0, {4, 6}, {9, 4.5f}}, {3, {20, 5}, {20, 18}}, {7, {4, 20}, {4, 6}}, {9, {15, 6.5f}, {15, 20}},
                 {12, {16.5f, 14}, {18, 13}}}},
        {"target", {{0, {15, 12}, OnCircle({12, 12}, 3, 1)}, {32, {12, 3.5f}, {12, 7}}, {35, {17, 12}, {20.5f, 12}}}},
        {"settings", {{0, {14.8f, 12}, OnCircle({12, 12}, 2.8f, 1)}, {32, {18, 12}, {20, 12}},
                      {34, {12, 18}, {12, 20}}, {39, Spoke(6, 7), Spoke(8, 7)}}},
        {"trophy", {{0, {8, 4}, {16, 4}}, {3, {15, 11}, {12, 13}}, {9, {5.5f, 9}, {8.5f, 9}},
                    {12, {18.5f, 9}, {15.5f, 9}}, {15, {10, 18}, {14, 18}}}},
        {"badge-star", {{0, {12, 4}, {14.3f, 9.2f}}, {4, {17, 19}, {12, 16}}, {9, {9.7f, 9.2f}, {12, 4}}}},
        {"badge-tower", {{0, {7, 20}, {8, 8}}, {4, {16, 8}, {17, 20}}, {7, {10, 15}, {14, 15}}}},
        {"badge-book", {{1, {19, 5}, {19, 20}}, {3, {5, 20}, {5, 5}}, {4, {12, 5}, {12, 20}}, {6, {14, 9}, {16, 9}}}},
        {"clock", {{0, {19, 12}, OnCircle({12, 12}, 7, 1)}, {32, {12, 12}, {12, 7.5f}}, {33, {12, 12}, {15.5f, 14}}}},
        {"close", {{0, {6, 6}, {18, 18}}, {1, {18, 6}, {6, 18}}}},
        {"check", {{0, {5, 12.5f}, {10, 17}}, {1, {10, 17}, {19, 7}}}},
        {"chev-up", {{0, {5, 15}, {12, 8}}, {1, {12, 8}, {19, 15}}}},
        {"chev-down", {{0, {5, 9}, {12, 16}}, {1, {12, 16}, {19, 9}}}},
        {"chev-left", {{0, {15, 5}, {8, 12}}, {1, {8, 12}, {15, 19}}}},
        {"chev-right", {{0, {9, 5}, {16, 12}}, {1, {16, 12}, {9, 19}}}},
        {"arrow-right", {{0, {5, 12}, {18, 12}}, {1, {13, 7}, {18, 12}}, {2, {18, 12}, {13, 17}}}},
        {"camera", {{1, {20, 7}, {20, 19}}, {4, {8, 7}, {10, 4.5f}}, {6, {14, 4.5f}, {16, 7}},
                    {7, {15.6f, 13}, OnCircle({12, 13}, 3.6f, 1)}}},
        {"refresh", {{0, {19, 12}, OnCircle({12, 12}, 7, 1)}, {32, {14, 12}, OnCircle({12, 12}, 2, 1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& mesh = Make(c.id)->GetMesh();
        for (const Stroke& stroke : c.strokes) {
            SCOPED_TRACE(testing::Message() << "segment " << stroke.index);
            const std::size_t base = static_cast<std::size_t>(stroke.index) * kSegmentVertices;
            // Vertex base + 16 is the highest one read, so this one check covers both reads below.
            ASSERT_LT(base + 16, mesh.vertices.size());
            ExpectAt(mesh.vertices[base + 4].position, stroke.from, "from");
            ExpectAt(mesh.vertices[base + 16].position, stroke.to, "to");
        }
    }
}

TEST_F(LineIconTest, PlayIsOneFilledTriangle) {
    const auto& mesh = Make("play")->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.triangleCount(), 1u);
    ExpectAt(mesh.vertices[0].position, {8, 5.5f}, "first");
    ExpectAt(mesh.vertices[1].position, {18, 12}, "second");
    ExpectAt(mesh.vertices[2].position, {8, 18.5f}, "third");
}

TEST_F(LineIconTest, AliasesDrawExactlyTheirOriginals) {
    const std::pair<const char*, const char*> aliases[] = {
        {"gps", "target"}, {"badge-ar", "ar"}, {"badge-clock", "clock"}};
    for (const auto& [alias, original] : aliases) {
        SCOPED_TRACE(alias);
        const auto& a = Make(alias)->GetMesh();
        const auto& b = Make(original)->GetMesh();
        // The sizes must agree before the loop indexes b by a's length. Positions are compared
        // exactly, not within a tolerance, because both icons have the same size and should go
        // through the same arithmetic.
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (std::size_t i = 0; i < a.vertices.size(); ++i) ASSERT_EQ(a.vertices[i].position, b.vertices[i].position);
        EXPECT_EQ(a.indices, b.indices);
    }
}

// The first stroke of "close" runs from grid (6, 6); its quad starts with
// a - n, a + n, and the first cap's centre (vertex 4) is a itself.
struct StrokeCase {
    float width, height;
    float stroke;      // local units
    float ax, ay;      // grid (6, 6) in local space, origin at the rectangle's centre
};

TEST_F(LineIconTest, StrokeWidthAndPlacementScaleWithTheSquare) {
    // The scale is the shorter side / 24. For 24 x 20, grid 6 becomes 6 * 20 / 24 = 5 units: x is
    // -12 + 2 + 5 = -5 from the left edge and its margin, and y is 10 - 5 = 5 from the top edge.
    const StrokeCase cases[] = {
        {16, 16, 16 * 1.7f / 24, -8 + 6 * 16 / 24.0f, 8 - 6 * 16 / 24.0f},
        {12, 12, 1, -6 + 3, 6 - 3},        // 0.85 raised to the 1-unit minimum
        {24, 20, 20 * 1.7f / 24, -5, 5},   // a 20 x 20 square with 2-unit side margins
        {20, 30, 20 * 1.7f / 24, -5, 5},   // a 20 x 20 square 5 units below the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto& mesh = Make("close", c.width, c.height)->GetMesh();
        ASSERT_GE(mesh.vertices.size(), 5u);
        const auto p0 = mesh.vertices[0].position, p1 = mesh.vertices[1].position;
        // The two corners are a - n and a + n, so their distance is the full stroke width whatever
        // the stroke's direction.
        EXPECT_NEAR(std::hypot(p1.x - p0.x, p1.y - p0.y), c.stroke, 1e-4);
        EXPECT_NEAR(mesh.vertices[4].position.x, c.ax, 1e-4);
        EXPECT_NEAR(mesh.vertices[4].position.y, c.ay, 1e-4);
        EXPECT_EQ(mesh.vertices[0].color, PexorUiTheme::Ink.ToColor32());
    }
}

TEST_F(LineIconTest, TooSmallDrawsNothing) {
    EXPECT_TRUE(Make("home", 0.01f, 24)->GetMesh().vertices.empty());
    EXPECT_TRUE(Make("play", 24, 0.005f)->GetMesh().vertices.empty());
    // A filled icon is needed here. In a 0.02 square no stroke is longer than the diagonal, about
    // 0.028, and AddLine drops even 0.03, so a stroked icon would come out empty for another
    // reason.
    EXPECT_FALSE(Make("play", 0.02f, 24)->GetMesh().vertices.empty());
}

TEST_F(LineIconTest, SegmentsShorterThanTheThresholdAddNothingNotEvenCaps) {
    Engine::UI::VertexHelper vh;
    PexorLineIcon::IconContext ctx;
    ctx.vh = &vh;
    ctx.AddLine({0, 0}, {0.03f, 0}, 1);  // squared length 0.0009
    EXPECT_EQ(vh.currentVertCount(), 0);
    ctx.AddLine({0, 0}, {0.035f, 0}, 1);  // 0.001225
    // The first call left the helper empty, so these 28 vertices all belong to the second line.
    EXPECT_EQ(vh.currentVertCount(), kSegmentVertices);
}

TEST_F(LineIconTest, ConfigureTakesColourAndTurnsPointerInputOff) {
    auto* icon = Make("check");
    EXPECT_FALSE(icon->raycastTarget);
    // Configures the same icon again. The blank id is stored as "home", not as given, and the mesh
    // follows the latest id and colour.
    icon->Configure("   ", PexorUiTheme::Danger);
    EXPECT_EQ(icon->iconId, "home");
    EXPECT_EQ(icon->GetMesh().vertices.size(), 9u * kSegmentVertices);
    EXPECT_EQ(icon->GetMesh().vertices.front().color, PexorUiTheme::Danger.ToColor32());
}

}  // namespace
}  // namespace Pexor::Features::UI
