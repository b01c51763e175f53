/*
 * Renders short 3D labels and judges them by the pixels they leave, with no reference picture to
 * compare. Position, size and orientation come from the box round the inked pixels, and the bounds
 * leave a few pixels of slack for glyph shapes. Objects are created in the global runtime and not
 * held by a Scene, so a test that needs another frame calls Runtime::Reset first and then builds a
 * new Scene with its own camera.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/text_mesh.h"
#include "scene3d_test_scene.h"

using namespace Scene3dTest;
using Engine::Render::TextMesh;
using Engine::UI::TextAnchor;

namespace {

// A 90-degree view on a 200 x 200 screen from the origin: a point (x, y, z)
// lands at pixel (100 + 100 x / z, 100 - 100 y / z). A text of font size 10
// and character size 1 has an em of 1 m: 20 pixels at 5 m.
struct Scene3dTextTest : ::testing::Test {
    Scene scene{200, 200};

    // Returns the component so that a test can still change it before it renders.
    static TextMesh* Label(const std::string& value, Vector3 position,
                           TextAnchor anchor = TextAnchor::MiddleCenter) {
        auto* text = GameObject::Create("Label")->AddComponent<TextMesh>();
        text->text = value;
        text->fontSize = 10;
        text->characterSize = 1;
        text->anchor = anchor;
        text->transform()->localPosition = position;
        return text;
    }
};

TEST_F(Scene3dTextTest, TextStandsAtItsAnchorAtTheSizeItHasOnScreen) {
    // Pure red, so that any green or blue in the frame shows up in the colour check below.
    Label("HH", {0, 0, 5})->color = Color(1, 0, 0, 1);
    Frame frame = scene.Render();
    const Box ink = Find(frame, Inked);
    ASSERT_GT(ink.pixels, 0);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 100, 2);
    EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 100, 2);
    // Box edges are inclusive, hence the + 1. The em is 20 pixels here, so capitals of 0.7 em are
    // about 14 high, inside 12..20.
    const int height = ink.y1 - ink.y0 + 1;
    EXPECT_GE(height, 12);  // capital letters: about 0.7 em
    EXPECT_LE(height, 20);
    // In its colour (edges blended with nothing keep it).
    EXPECT_EQ(Count(frame, [](Color32 p) { return p.a > 0 && (p.g != 0 || p.b != 0 || p.r < 200); }), 0);

    // Twice as far: half the size.
    Engine::Runtime::Reset();
    Scene far(200, 200);
    Label("HH", {0, 0, 10});
    const Box farInk = Find(far.Render(), Inked);
    // A height of 14 at 5 m should become 7 at 10 m; anything from 5 to 9 passes.
    EXPECT_NEAR(farInk.y1 - farInk.y0 + 1, height / 2.0, 2);
}

TEST_F(Scene3dTextTest, AnchorAndOrientationFollowTheObject) {
    struct Case {
        TextAnchor anchor;
        std::function<bool(const Box&)> placed;
    };
    // The anchor point projects to pixel 100 both ways, so each case tells on which side of it the
    // ink must lie, give or take a pixel.
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, [](const Box& b) { return b.x0 >= 99 && b.y0 >= 99; }},
        {TextAnchor::LowerRight, [](const Box& b) { return b.x1 <= 101 && b.y1 <= 101; }},
        {TextAnchor::MiddleLeft, [](const Box& b) { return b.x0 >= 99 && b.y0 < 100 && b.y1 > 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Engine::Runtime::Reset();
        Scene view(200, 200);
        // An L differs from its mirror image and from itself upside down, which an H would not.
        Label("L", {0, 0, 5}, c.anchor);
        const Frame frame = view.Render();
        const Box ink = Find(frame, Inked);
        // With no ink the box keeps its INT_MAX and INT_MIN limits, and the width and height below
        // would overflow.
        ASSERT_GT(ink.pixels, 0);
        EXPECT_TRUE(c.placed(ink)) << ink.x0 << "," << ink.y0 << " .. " << ink.x1 << "," << ink.y1;
        // Read the right way round: the L's stem on the left, its foot at the bottom.
        auto strong = [](Color32 p) { return p.a > 128; };
        const int width = ink.x1 - ink.x0 + 1, height = ink.y1 - ink.y0 + 1;
        // Count excludes its end column and row, while Box includes them. For ink in columns
        // 100..108 this compares 100..102 with 106..108.
        EXPECT_GT(Count(frame, ink.x0, ink.y0, ink.x0 + width / 3, ink.y1 + 1, strong),
                  Count(frame, ink.x1 + 1 - width / 3, ink.y0, ink.x1 + 1, ink.y1 + 1, strong));
        EXPECT_GT(Count(frame, ink.x0, ink.y1 + 1 - height / 4, ink.x1 + 1, ink.y1 + 1, strong),
                  Count(frame, ink.x0, ink.y0, ink.x1 + 1, ink.y0 + height / 4, strong));
    }
}

TEST_F(Scene3dTextTest, HiddenTextsAreNotDrawn) {
    struct Case {
        std::string name;
        std::function<void(TextMesh*)> change;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"Visible", [](TextMesh*) {}, true},
        {"Disabled", [](TextMesh* t) { t->SetEnabled(false); }, false},
        {"Inactive", [](TextMesh* t) { t->gameObject()->SetActive(false); }, false},
        {"Empty", [](TextMesh* t) { t->text.clear(); }, false},
        {"NoCharacterSize", [](TextMesh* t) { t->characterSize = 0; }, false},
        {"NegativeCharacterSize", [](TextMesh* t) { t->characterSize = -1; }, false},
        {"BehindTheCamera",
         [](TextMesh* t) {
             t->transform()->localPosition = {0, 0, -5};
         },
         false},
        // Behind an opaque cube (it covers pixels 80..119 at 2.5 m).
        {"BehindACube",
         [](TextMesh*) {
             Scene::Cube({0, 0, 3}, 1, Color(0, 0, 1, 1));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        Scene view(200, 200);
        TextMesh* text = Label("HH", {0, 0, 5});
        text->color = Color(1, 0, 0, 1);
        c.change(text);
        const Frame frame = view.Render();
        // Only pixels with red count, so the blue cube is not taken for text.
        EXPECT_EQ(Count(frame, [](Color32 p) { return p.a > 0 && p.r > 0; }) > 0, c.drawn);
    }
}

}  // namespace
