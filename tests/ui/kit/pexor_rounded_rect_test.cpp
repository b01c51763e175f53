#include "src/ui/kit/pexor_rounded_rect.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Features::UI {
namespace {

using Engine::UI::RectTransform;

class RoundedRectTest : public ::testing::Test {
protected:
    PexorRoundedRect* Make(float width, float height, float radius) {
        auto* go = Engine::GameObject::Create("Rounded");
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {width, height};
        auto* graphic = go->AddComponent<PexorRoundedRect>();
        graphic->Configure(PexorUiTheme::Primary, radius);
        return graphic;
    }
};

struct MeshCase {
    float width, height, radius;
    int vertices;  // 0 for nothing drawn; 4 for a plain quad; else 1 + 4 * (n + 1)
};

TEST_F(RoundedRectTest, VertexAndTriangleCountsFollowTheCornerSegments) {
    const MeshCase cases[] = {
        {350, 56, 12, 1 + 4 * 8},     // n = 7
        {44, 44, 22, 1 + 4 * 14},     // a circle: n = 13
        {20, 20, 12, 1 + 4 * 7},      // radius limited to 10: n = 6
        {100, 50, 3.5f, 1 + 4 * 6},   // n clamped up to 5
        {100, 100, 30, 1 + 4 * 15},   // n clamped down to 14: the largest mesh
        {300, 40, 20, 1 + 4 * 12},    // a pill: n = 11
        {100, 50, 0, 4},              // no corner: a plain quad
        {100, 0.02f, 12, 4},          // radius limited to 0.01
        {100, 50, -5, 4},             // a negative radius counts as 0
        {0.01f, 50, 12, 0},           // too thin to see
        {50, 0.01f, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " r " << c.radius);
        const auto& mesh = Make(c.width, c.height, c.radius)->GetMesh();
        EXPECT_EQ(static_cast<int>(mesh.vertices.size()), c.vertices);
        // The fan has one triangle per outline point; a quad has two.
        const int triangles = c.vertices == 0 ? 0 : (c.vertices == 4 ? 2 : c.vertices - 1);
        EXPECT_EQ(static_cast<int>(mesh.triangleCount()), triangles);
    }
}

TEST_F(RoundedRectTest, OutlineRunsCounterClockwiseAlongTheEdges) {
    auto* graphic = Make(350, 56, 12);
    const auto& mesh = graphic->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 33u);
    const auto r = graphic->rectTransform()->rect();  // (-175, -28, 350, 56)
    auto at = [&](int i) { return mesh.vertices[static_cast<std::size_t>(i)].position; };

    EXPECT_FLOAT_EQ(at(0).x, 0);
    EXPECT_FLOAT_EQ(at(0).y, 0);
    // Each corner adds 8 points; the straight sides join the end of one arc to
    // the start of the next, exactly on the rectangle's edges.
    const struct { int index; float x, y; } corners[] = {
        {1, r.xMax(), r.yMax() - 12}, {8, r.xMax() - 12, r.yMax()},   // top right
        {9, r.xMin() + 12, r.yMax()}, {16, r.xMin(), r.yMax() - 12},  // top left
        {17, r.xMin(), r.yMin() + 12}, {24, r.xMin() + 12, r.yMin()}, // bottom left
        {25, r.xMax() - 12, r.yMin()}, {32, r.xMax(), r.yMin() + 12}, // bottom right
    };
    for (const auto& c : corners) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(at(c.index).x, c.x, 1e-4);
        EXPECT_NEAR(at(c.index).y, c.y, 1e-4);
    }
    for (const auto& v : mesh.vertices) {
        EXPECT_GE(v.position.x, r.xMin() - 1e-4);
        EXPECT_LE(v.position.x, r.xMax() + 1e-4);
        EXPECT_GE(v.position.y, r.yMin() - 1e-4);
        EXPECT_LE(v.position.y, r.yMax() + 1e-4);
        EXPECT_EQ(v.color, PexorUiTheme::Primary.ToColor32());
    }
    // Every fan triangle, the closing one included, winds counter-clockwise.
    ASSERT_EQ(mesh.indices[mesh.indices.size() - 2], 32u);
    ASSERT_EQ(mesh.indices[mesh.indices.size() - 1], 1u);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        auto a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
             c = mesh.vertices[mesh.indices[t + 2]].position;
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << "triangle " << t / 3;
    }
}

TEST_F(RoundedRectTest, SizeChangeRecomputesTheCorners) {
    auto* graphic = Make(100, 100, 30);
    EXPECT_EQ(graphic->GetMesh().vertices.size(), 61u);
    graphic->rectTransform()->sizeDelta = {100, 20};  // radius now limited to 10: n = 6
    EXPECT_EQ(graphic->GetMesh().vertices.size(), 29u);
}

}  // namespace
}  // namespace Pexor::Features::UI
