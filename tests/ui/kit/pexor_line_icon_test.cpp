#include "src/ui/kit/pexor_line_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Features::UI {
namespace {

using Engine::UI::RectTransform;

constexpr int kSegmentVertices = 28;   // a quad and two 11-point round caps
constexpr int kSegmentTriangles = 22;
constexpr int kCircle = 32;            // segments of a circle

class LineIconTest : public ::testing::Test {
protected:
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("id '") + c.id + "'");
        const auto& mesh = Make(c.id)->GetMesh();
        EXPECT_EQ(static_cast<int>(mesh.vertices.size()), c.segments * kSegmentVertices);
        EXPECT_EQ(static_cast<int>(mesh.triangleCount()), c.segments * kSegmentTriangles);
    }
}

TEST_F(LineIconTest, PlayIsOneFilledTriangle) {
    const auto& mesh = Make("play")->GetMesh();
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.triangleCount(), 1u);
}

TEST_F(LineIconTest, AliasesDrawExactlyTheirOriginals) {
    const std::pair<const char*, const char*> aliases[] = {
        {"gps", "target"}, {"badge-ar", "ar"}, {"badge-clock", "clock"}};
    for (const auto& [alias, original] : aliases) {
        SCOPED_TRACE(alias);
        const auto& a = Make(alias)->GetMesh();
        const auto& b = Make(original)->GetMesh();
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
        EXPECT_NEAR(std::hypot(p1.x - p0.x, p1.y - p0.y), c.stroke, 1e-4);
        EXPECT_NEAR(mesh.vertices[4].position.x, c.ax, 1e-4);
        EXPECT_NEAR(mesh.vertices[4].position.y, c.ay, 1e-4);
        EXPECT_EQ(mesh.vertices[0].color, PexorUiTheme::Ink.ToColor32());
    }
}

TEST_F(LineIconTest, TooSmallDrawsNothing) {
    EXPECT_TRUE(Make("home", 0.01f, 24)->GetMesh().vertices.empty());
    EXPECT_TRUE(Make("play", 24, 0.005f)->GetMesh().vertices.empty());
    EXPECT_FALSE(Make("play", 0.02f, 24)->GetMesh().vertices.empty());
}

TEST_F(LineIconTest, SegmentsShorterThanTheThresholdAddNothingNotEvenCaps) {
    Engine::UI::VertexHelper vh;
    PexorLineIcon::IconContext ctx;
    ctx.vh = &vh;
    ctx.AddLine({0, 0}, {0.03f, 0}, 1);  // squared length 0.0009
    EXPECT_EQ(vh.currentVertCount(), 0);
    ctx.AddLine({0, 0}, {0.035f, 0}, 1);  // 0.001225
    EXPECT_EQ(vh.currentVertCount(), kSegmentVertices);
}

TEST_F(LineIconTest, ConfigureTakesColourAndTurnsPointerInputOff) {
    auto* icon = Make("check");
    EXPECT_FALSE(icon->raycastTarget);
    icon->Configure("   ", PexorUiTheme::Danger);
    EXPECT_EQ(icon->iconId, "home");
    EXPECT_EQ(icon->GetMesh().vertices.size(), 9u * kSegmentVertices);
    EXPECT_EQ(icon->GetMesh().vertices.front().color, PexorUiTheme::Danger.ToColor32());
}

}  // namespace
}  // namespace Pexor::Features::UI
