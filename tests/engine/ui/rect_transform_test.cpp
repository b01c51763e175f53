/*
 * Checks the path from screen pixels to canvas units to the rectangles laid out in them.
 * CanvasScaler turns the resolution into a scale factor, the canvas size is the screen divided by
 * it, and each RectTransform derives its rectangle from its parent's by anchors, pivot, position
 * and size. Expected values come in two directions: RectFromTopLeft counts y downwards from the
 * top of the canvas, CanvasRect and ScreenRect upwards from the bottom. Screen is global state, so
 * a test that needs another resolution or safe area sets it after making its Scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/ui_behaviour.h"
#include "ui_test_scene.h"

using namespace UiTest;

namespace {

// Compares with a tolerance because scale factors such as 1080 / 390 have no exact float value.
// The caller chooses the space and the direction of y.
void ExpectRect(const Engine::UI::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

struct ScaleCase {
    Vector2 screen, reference;
    float match;
    float expected;
};

// The expected factor is widthRatio^(1 - match) * heightRatio^match. For 780 x 844 against 390 x
// 844 the ratios are 2 and 1, so a match of 0.25 gives 2^0.75, about 1.68, where a linear blend
// would give 1.75.
TEST(CanvasScalerTest, BlendsWidthAndHeightRatiosLogarithmically) {
    const std::vector<ScaleCase> cases = {
        {{1170, 2532}, {390, 844}, 0.5f, 3.0f},           // the reference aspect: any match
        {{1080, 2400}, {390, 844}, 0.0f, 1080.0f / 390},  // width only
        {{1080, 2400}, {390, 844}, 1.0f, 2400.0f / 844},  // height only
        {{1080, 2400}, {390, 844}, 0.5f, std::sqrt(1080.0f / 390 * 2400.0f / 844)},  // geometric mean
        {{780, 844}, {390, 844}, 0.5f, std::sqrt(2.0f)},
        {{780, 844}, {390, 844}, 0.25f, std::pow(2.0f, 0.75f)},
        {{1080, 2400}, {390, 844}, 7.0f, 2400.0f / 844},  // match clamped to 1
        {{0, 0}, {1, 1}, 0.5f, 1.0f},                     // sizes below 1 count as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaler::MatchWidthOrHeight(c.screen, c.reference, c.match), c.expected, 1e-4f);
    }
}

TEST(CanvasScalerTest, RootCanvasCoversTheScreenInCanvasUnits) {
    Scene scene;
    // A factor of 3 with a canvas of 390 x 844 means the scene starts on a 1170 x 2532 screen.
    EXPECT_NEAR(scene.canvas->scaleFactor(), 3.0f, 1e-5f);
    ExpectRect(scene.canvasObject->GetComponent<RectTransform>()->CanvasRect(), 0, 0, 390, 844);

    Screen::SetResolution(1080, 2400);
    // About 2.806, which makes the canvas roughly 384.9 x 855.2: with a match of one half, neither
    // side keeps its reference length.
    float s = std::sqrt(1080.0f / 390 * 2400.0f / 844);
    EXPECT_NEAR(scene.canvas->scaleFactor(), s, 1e-4f);
    Vector2 size = scene.canvas->size();
    EXPECT_NEAR(size.x, 1080 / s, 1e-3f);
    EXPECT_NEAR(size.y, 2400 / s, 1e-3f);

    scene.scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scene.scaler->scaleFactor = 2;
    // In this mode the reference resolution plays no part: 1080 / 2 = 540.
    EXPECT_FLOAT_EQ(scene.canvas->size().x, 540);
}

TEST(RectTransformTest, PointAnchorsPlaceByPivotAndAnchoredPosition) {
    Scene scene;
    // Top-left placement, as a screen builder does it.
    auto* card = Scene::Rect(scene.canvasObject, "Card", 20, 130, 350, 56);
    ExpectRect(card->RectFromTopLeft(), 20, 130, 350, 56);
    // The card ends 130 + 56 = 186 below the top, so its lower edge is 658 above the bottom of the
    // canvas.
    ExpectRect(card->CanvasRect(), 20, 844 - 186, 350, 56);
    ExpectRect(card->rect(), 0, -56, 350, 56);  // local space: origin at the top-left pivot

    // Bottom-left placement inside it.
    auto* inner = Scene::Rect(card->gameObject(), "Inner", 0, 0, 92, 40);
    // Replaces the top-left anchors and pivot set by Scene::Rect. The anchored position is
    // measured between these points, so it has to be given anew afterwards.
    inner->anchorMin = inner->anchorMax = inner->pivot = {0, 0};
    inner->anchoredPosition = {16, 8};
    // The lower edge is 8 above the card's lower edge at 186, so at 178, and the top is 40 higher,
    // at 138.
    ExpectRect(inner->RectFromTopLeft(), 36, 130 + 56 - 8 - 40, 92, 40);

    // Centred point anchors with a centred pivot.
    auto* mid = GameObject::Create("Mid", scene.canvasObject)->AddComponent<RectTransform>();
    mid->sizeDelta = {100, 50};
    mid->anchoredPosition = {10, -20};
    // Nothing sets the anchors or pivot here, so this also checks that a new RectTransform has
    // them centred. The canvas centre is (195, 422), and since y points up, -20 moves the
    // rectangle down.
    ExpectRect(mid->CanvasRect(), 195 - 50 + 10, 422 - 25 - 20, 100, 50);
    ExpectRect(mid->ScreenRect(), (195 - 50 + 10) * 3, (422 - 25 - 20) * 3, 300, 150);
}

TEST(RectTransformTest, StretchedAnchorsFollowTheParentAndOffsets) {
    Scene scene;
    auto* root = Scene::Rect(scene.canvasObject, "Root", 0, 0, 390, 772);
    auto* fill = GameObject::Create("Fill", root->gameObject())->AddComponent<RectTransform>();
    Scene::Stretch(fill);
    ExpectRect(fill->RectFromTopLeft(), 0, 0, 390, 772);

    // A bottom offset of 72 ends the rectangle 72 above the parent's bottom.
    fill->SetOffsetMin({0, 72});
    ExpectRect(fill->RectFromTopLeft(), 0, 0, 390, 700);
    // Setting one corner leaves the other where it was.
    fill->SetOffsetMax({-10, -5});
    // 772 loses 72 at the bottom and 5 at the top, which leaves 695.
    ExpectRect(fill->RectFromTopLeft(), 0, 5, 380, 695);
    EXPECT_EQ(fill->offsetMin(), Vector2(0, 72));
    EXPECT_EQ(fill->offsetMax(), Vector2(-10, -5));

    // A centred column as tall as its parent: anchors (0.5, 0)..(0.5, 1), size delta (390, 0).
    Screen::SetResolution(1080, 2400);
    float width = scene.canvas->size().x, height = scene.canvas->size().y;
    auto* column = GameObject::Create("Column", scene.canvasObject)->AddComponent<RectTransform>();
    column->anchorMin = {0.5f, 0};
    column->anchorMax = {0.5f, 1};
    // The size delta is added to the span between the anchors: that span is zero across, so 390 is
    // the whole width, and the full height down, so 0 adds nothing.
    column->sizeDelta = {390, 0};
    // The canvas is only about 384.9 wide here, so the column sticks out on both sides and its
    // left edge is near -2.6.
    ExpectRect(column->RectFromTopLeft(), (width - 390) / 2, 0, 390, height);

    // Anchors at fractions of the parent: a bar along the bottom, 72 high.
    auto* bar = GameObject::Create("Bar", column->gameObject())->AddComponent<RectTransform>();
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->SetOffsetMin({0, 0});
    bar->SetOffsetMax({0, 72});
    ExpectRect(bar->RectFromTopLeft(), (width - 390) / 2, height - 72, 390, 72);

    // Both vertical anchors are at 0, so they span no height and the size delta has to supply all
    // 50.
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_NEAR(bar->rect().height, 50, 1e-4f);
}

TEST(RectTransformTest, SafeAreaAnchorsCoverTheSafePartOfTheScreen) {
    Scene scene;
    int changes = 0;
    auto token = Screen::Changed().Subscribe([&] { ++changes; });
    Screen::SetResolution(1080, 2400);
    Screen::SetSafeArea({0, 90, 1080, 2250});
    Screen::SetSafeArea({0, 90, 1080, 2250});  // unchanged: no notice
    // Three calls, two notices: one for the resolution and one for the first safe area.
    EXPECT_EQ(changes, 2);
    Screen::SetSafeArea({-50, 2300, 2000, 500});  // clipped to the screen
    Engine::UI::Rect safe = Screen::safeArea();
    // Across, -50 to 1950 is cut to 0 to 1080. Upwards, 2300 to 2800 is cut to 2300 to 2400, which
    // leaves a height of 100.
    ExpectRect(safe, 0, 2300, 1080, 100);
    // The handler refers to a local variable, so it must be gone before the test returns.
    Screen::Changed().Unsubscribe(token);

    Screen::SetSafeArea({0, 90, 1080, 2250});
    auto* area = GameObject::Create("SafeArea", scene.canvasObject)->AddComponent<RectTransform>();
    safe = Screen::safeArea();
    area->anchorMin = {safe.x / 1080, safe.y / 2400};
    area->anchorMax = {safe.xMax() / 1080, safe.yMax() / 2400};
    // With zero offsets the edges lie exactly on the anchors: 90 / 2400 = 0.0375 and 2340 / 2400 =
    // 0.975.
    area->SetOffsetMin({0, 0});
    area->SetOffsetMax({0, 0});
    EXPECT_NEAR(area->anchorMin.y, 0.0375f, 1e-6f);
    EXPECT_NEAR(area->anchorMax.y, 0.975f, 1e-6f);
    Engine::UI::Rect pixels = area->ScreenRect();
    ExpectRect({pixels.x, pixels.y, pixels.width, pixels.height}, 0, 90, 1080, 2250);
}

// Counts the size notices that reach a component on the rectangle being watched.
class SizeWatcher : public Engine::UI::UIBehaviour {
public:
    int notices = 0;

protected:
    void OnRectTransformDimensionsChange() override { ++notices; }
};

TEST(RectTransformTest, CanvasUpdateTellsOnlyRectanglesWhoseSizeChanged) {
    Scene scene;
    auto* panel = GameObject::Create("Panel", scene.canvasObject)->AddComponent<RectTransform>();
    Scene::Stretch(panel);
    auto* stretched = panel->gameObject()->AddComponent<SizeWatcher>();
    auto* fixed =
        Scene::Rect(panel->gameObject(), "Fixed", 0, 0, 50, 50)->gameObject()->AddComponent<SizeWatcher>();
    Runtime::Step(0.1);  // first sight: nothing to compare with
    Runtime::Step(0.1);
    EXPECT_EQ(stretched->notices, 0);

    Screen::SetResolution(2340, 2532);  // wider: the stretched panel grows, the fixed one does not
    Runtime::Step(0.1);
    // The canvas goes from 390 x 844 to about 551.5 x 596.8. Width and height both change, yet one
    // update sends one notice.
    EXPECT_EQ(stretched->notices, 1);
    EXPECT_EQ(fixed->notices, 0);
    fixed->rectTransform()->sizeDelta = {60, 50};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(fixed->notices, 1);
    // A child's new size is not reported to its parent.
    EXPECT_EQ(stretched->notices, 1);
}

}  // namespace
