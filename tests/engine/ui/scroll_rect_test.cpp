#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scrollbar.h"
#include "ui_test_scene.h"

using namespace UiTest;

namespace {

// A scrolling page: a 390 x 772 viewport with a mask and a drag target,
// content anchored at its top-left corner.
struct ScrollRectTest : ::testing::Test {
    Scene scene;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    void SetUp() override {
        auto* view = Scene::ImageAt(scene.canvasObject, "Scroll", 0, 0, 390, 772);
        view->color = Color::Clear();
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = Scene::Rect(view->gameObject(), "Content", 0, 0, 390, 1200);
        scroll->viewport = view->rectTransform();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->vertical = true;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->scrollSensitivity = 28;
    }

    void DragUp(float units) { scene.events->Drag(scene.At(200, 700), scene.At(200, 700 - units), 20); }
    void DragDown(float units) { scene.events->Drag(scene.At(200, 100), scene.At(200, 100 + units), 20); }
};

TEST_F(ScrollRectTest, DragScrollsAndStopsAtBothEnds) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
    DragUp(300);
    // The move that crosses the drag threshold starts the drag; the rest scrolls.
    EXPECT_NEAR(content->anchoredPosition.y, 300 - 300.0f / 20, 1e-3f);
    DragUp(5000);
    EXPECT_NEAR(content->anchoredPosition.y, 1200 - 772, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
    DragDown(5000);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);  // horizontal scrolling is off
}

TEST_F(ScrollRectTest, NormalisedPositionAndWheelUseTheHiddenLength) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 214, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(-3);  // clamped
    EXPECT_NEAR(content->anchoredPosition.y, 428, 1e-3f);

    scroll->SetVerticalNormalizedPosition(1);
    scene.events->Scroll(scene.At(200, 400), {0, -1});  // wheel towards the user: further down the page
    EXPECT_NEAR(content->anchoredPosition.y, 28, 1e-3f);
    scene.events->Scroll(scene.At(200, 400), {0, 3});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollRectTest, ContentThatShrinksOrFitsIsClampedBack) {
    scroll->SetVerticalNormalizedPosition(0);
    content->sizeDelta.y = 900;  // the page got shorter while scrolled to its end
    Runtime::Step(0.1);
    EXPECT_NEAR(content->anchoredPosition.y, 128, 1e-3f);

    content->sizeDelta.y = 500;  // shorter than the viewport: stays at the top
    Runtime::Step(0.1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    DragUp(300);
    DragDown(300);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollRectTest, ButtonsInTheContentMoveWithItAndDragsDoNotClickThem) {
    int clicks = 0;
    auto* image = Scene::ImageAt(content->gameObject(), "Button", 20, 900, 350, 56);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    button->onClick += [&] { ++clicks; };

    scene.Tap(100, 920);  // below the viewport: masked out
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(0);  // scrolled to the end: the button's top at 900 - 428 = 472
    scene.events->Drag(scene.At(100, 490), scene.At(100, 590), 10);  // a drag that starts on the button
    EXPECT_LT(content->anchoredPosition.y, 428);
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(0);
    scene.Tap(100, 490);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, AutoHidingScrollbarShowsTheVisibleFraction) {
    auto* bar =
        Scene::Rect(scroll->gameObject(), "Bar", 384, 0, 4, 772)->gameObject()->AddComponent<Scrollbar>();
    auto* handle = GameObject::Create("Handle", bar->gameObject())->AddComponent<RectTransform>();
    Scene::Stretch(handle);
    bar->handleRect = handle;
    bar->direction = Scrollbar::Direction::BottomToTop;
    scroll->verticalScrollbar = bar;
    scroll->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHide;

    Runtime::Step(0.1);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_NEAR(bar->size(), 772.0f / 1200, 1e-5f);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_NEAR(handle->anchorMin.y, 1 - 772.0f / 1200, 1e-5f);  // handle at the top
    EXPECT_NEAR(handle->anchorMax.y, 1, 1e-5f);

    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    EXPECT_NEAR(handle->anchorMin.y, 0, 1e-5f);

    content->sizeDelta.y = 772;
    Runtime::Step(0.1);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

}  // namespace
