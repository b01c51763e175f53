/*
 * Sends taps and drags through the event system of a small UI scene and checks which object gets
 * them. A press goes to the topmost graphic that accepts pointer input and from there up the
 * hierarchy to the nearest handler; a drag past the threshold passes to the nearest drag handler
 * and cancels the click. Further tests let a click listener rebuild or destroy its own button, and
 * follow the button's tint through its states. Clicks are collected as button names in a list, so
 * order and number are checked together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_test_scene.h"

using namespace UiTest;

namespace {

// A button as the screens build one: an image with the button on the same
// object, and a label child that takes no pointer input.
Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                   std::vector<std::string>* log) {
    auto* image = Scene::ImageAt(parent, name, x, y, w, h);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    auto* label = Scene::Rect(image->gameObject(), "Label", 0, 0, w, h)->gameObject()->AddComponent<Text>();
    label->raycastTarget = false;
    // The name is captured by value because the listener runs long after this call returns. The
    // log is kept as a pointer and must still exist when the button is clicked; with a null log no
    // listener is added.
    if (log) button->onClick += [log, name] { log->push_back(name); };
    return button;
}

// Writes down the pointer calls it receives, in order, and adds up the drag deltas. It has no
// click handler, so a press that a button inside it takes reaches it only once it becomes a drag.
class Recorder : public Engine::UI::UIBehaviour,
                 public IPointerDownHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> calls;
    Vector2 dragged{0, 0};
    void OnPointerDown(PointerEventData&) override { calls.push_back("down"); }
    void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        calls.push_back("drag");
        dragged += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
};

struct EventSystemTest : ::testing::Test {
    Scene scene;
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, ClickOnAChildBubblesToTheNearestButton) {
    auto* button = MakeButton(scene.canvasObject, "Ok", 20, 100, 200, 50, &clicks);
    // A child graphic that does take input: the tap lands on it and bubbles up.
    Scene::ImageAt(button->gameObject(), "Icon", 10, 10, 30, 30);
    // Icon covers 30 to 60 across and 110 to 140 down, so this tap is on its left edge and has to
    // bubble up. The next one, at 150, lands on the button's own image.
    scene.Tap(30, 120);
    scene.Tap(150, 120);
    scene.Tap(300, 120);  // beside the button
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok", "Ok"}));

    auto hits = scene.events->RaycastAll(scene.At(30, 120));
    // Label lies there too but is no raycast target, so only two hits are listed.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "Icon");  // topmost first
    EXPECT_EQ(hits[1].gameObject->name, "Ok");
}

TEST_F(EventSystemTest, WhatIsDrawnOnTopTakesTheTapWithOrWithoutAHandler) {
    MakeButton(scene.canvasObject, "Under", 20, 100, 200, 50, &clicks);
    auto* cover = Scene::ImageAt(scene.canvasObject, "Cover", 0, 90, 100, 70);  // drawn later: on top
    // The cover spans 0 to 100 across and 90 to 160 down, so it hides this part of the button. It
    // has no handler, and the tap still does not fall through to what lies below.
    scene.Tap(50, 120);
    EXPECT_TRUE(clicks.empty());  // the cover swallowed it
    cover->raycastTarget = false;
    scene.Tap(50, 120);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));

    // A canvas with a higher sorting order is above regardless of hierarchy.
    cover->raycastTarget = true;
    // The cover is taken out of the way so that only the overlay can decide the next taps.
    cover->gameObject()->SetActive(false);
    auto* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    overlay->AddComponent<GraphicRaycaster>();
    auto* top = Scene::ImageAt(overlay, "Top", 0, 0, 390, 844);
    // At order 10 the overlay takes the tap and the count stays at 1. At -10 it falls behind the
    // scene's canvas, and the same tap reaches the button.
    scene.Tap(50, 120);
    EXPECT_EQ(clicks.size(), 1u);
    overlay->GetComponent<Canvas>()->sortingOrder = -10;
    scene.Tap(50, 120);
    EXPECT_EQ(clicks.size(), 2u);
    (void)top;
}

TEST_F(EventSystemTest, HiddenDisabledAndNonTargetGraphicsAreNotHit) {
    auto* button = MakeButton(scene.canvasObject, "B", 20, 100, 200, 50, &clicks);
    // Each condition is undone before the next is set, so every tap that fails does so for one
    // reason only. The last tap, with all of them undone, shows that the button still works.
    button->gameObject()->SetActive(false);
    scene.Tap(50, 120);
    button->gameObject()->SetActive(true);
    button->targetGraphic->SetEnabled(false);
    scene.Tap(50, 120);
    button->targetGraphic->SetEnabled(true);
    button->targetGraphic->raycastTarget = false;
    scene.Tap(50, 120);
    EXPECT_TRUE(clicks.empty());
    button->targetGraphic->raycastTarget = true;
    button->SetInteractable(false);
    scene.Tap(50, 120);
    EXPECT_TRUE(clicks.empty());
    button->SetInteractable(true);
    scene.Tap(50, 120);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, MaskedOutPartsOfAGraphicAreNotHit) {
    auto* viewport = Scene::Rect(scene.canvasObject, "Viewport", 0, 100, 390, 200);
    viewport->gameObject()->AddComponent<RectMask2D>();
    // The button spans 280..320 from the top; the viewport ends at 300.
    MakeButton(viewport->gameObject(), "Half", 20, 180, 200, 40, &clicks);
    // This point is on the button but below the mask's end at 300. With the mask disabled further
    // down, the very same point is hit.
    scene.Tap(50, 310);  // outside the mask
    EXPECT_TRUE(clicks.empty());
    scene.Tap(50, 290);  // inside
    EXPECT_EQ(clicks.size(), 1u);
    viewport->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
    scene.Tap(50, 310);
    EXPECT_EQ(clicks.size(), 2u);

    auto items = scene.canvas->DrawList();
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(items.front().clipped);
}

TEST_F(EventSystemTest, DraggingHandsTheGestureToTheNearestDragHandlerAndCancelsTheClick) {
    auto* area = Scene::ImageAt(scene.canvasObject, "Area", 0, 0, 390, 400);
    auto* recorder = area->gameObject()->AddComponent<Recorder>();
    auto* button = MakeButton(area->gameObject(), "Inner", 20, 100, 200, 50, &clicks);

    // A short wobble under the threshold is still a click.
    scene.events->Drag(scene.At(50, 120), scene.At(52, 121), 2);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{});  // the button took the press
    EXPECT_EQ(button->currentSelectionState(), Button::SelectionState::Selected);

    // The pointer leaves the button upwards in four moves: one begin, four drags and one end, and
    // no second click.
    scene.events->Drag(scene.At(50, 120), scene.At(50, 60), 4);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin", "drag", "drag", "drag", "drag", "end"}));
    // Deltas are in screen pixels, three to a canvas unit here, and upwards is positive: 60 units
    // up add up to 180. No part of the movement is lost to the threshold.
    EXPECT_NEAR(recorder->dragged.y, 60 * 3, 1e-3f);

    // Pressing on the handler itself: it hears the press too.
    recorder->calls.clear();
    // The inner button ends at 220 across, so this press lands on the area itself, which explains
    // the "down" that was missing above.
    scene.events->Drag(scene.At(300, 300), scene.At(300, 250), 2);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"down", "begin", "drag", "drag", "end"}));
}

TEST_F(EventSystemTest, ListenerMayRebuildItsOwnButtonAndDestructionWaitsForTheEndOfTheFrame) {
    auto* screen = Scene::Rect(scene.canvasObject, "Screen", 0, 0, 390, 844)->gameObject();
    std::vector<std::string> log;
    // Held in a std::function and captured by reference so that the listener can call it again. It
    // has to outlive the buttons it makes.
    std::function<void()> build = [&] {
        // Empty the screen as a rebuild does: deactivate at once, destroy later.
        for (int i = static_cast<int>(screen->childCount()) - 1; i >= 0; --i) {
            screen->GetChild(static_cast<std::size_t>(i))->SetActive(false);
            // The child stays in the list until the frame ends, so a second rebuild in the same
            // frame meets the old button again and asks for its destruction once more.
            Engine::Destroy(screen->GetChild(static_cast<std::size_t>(i)));
        }
        auto* b = MakeButton(screen, "Rebuild", 20, 100, 200, 50, nullptr);
        b->onClick += [&] {
            log.push_back("first");
            build();
        };
        b->onClick += [&] { log.push_back("second"); };  // still called: the list was copied
    };
    build();
    // A Ref turns false once its object is destroyed, which lets the test tell a button that is
    // only inactive from one that is gone.
    Ref<GameObject> first(screen->GetChild(0));

    scene.Tap(50, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(first);  // still there until the end of the frame
    EXPECT_FALSE(first->activeSelf());
    // The old, inactive button and its replacement are both still children.
    EXPECT_EQ(screen->childCount(), 2u);

    scene.Tap(50, 120);  // the new button answers at once
    // Each tap adds "first" and "second", so the log grows by two: 2, 4, then 6.
    EXPECT_EQ(log.size(), 4u);
    Runtime::Step(0.1);
    EXPECT_FALSE(first);
    EXPECT_EQ(screen->childCount(), 1u);
    scene.Tap(50, 120);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(EventSystemTest, ListenerDestroyingThePressedObjectOutrightLeavesTheSystemSound) {
    auto* button = MakeButton(scene.canvasObject, "Gone", 20, 100, 200, 50, nullptr);
    // The object goes away from within its own click, while the event system is still handling the
    // release.
    button->onClick += [&] { Engine::Destroy(button->gameObject()); };
    scene.Tap(50, 120);
    Runtime::Step(0.1);
    EXPECT_EQ(Runtime::Find("Canvas/Gone"), nullptr);
    scene.Tap(50, 120);  // nothing there any more
    // Neither the destroyed button nor the tap on the empty spot may leave the pointer counted as
    // held.
    EXPECT_FALSE(scene.events->isPointerDown());
}

TEST_F(EventSystemTest, ColourTintFollowsTheButtonState) {
    auto* button = MakeButton(scene.canvasObject, "Tint", 20, 100, 200, 50, &clicks);
    Graphic* g = button->targetGraphic.Get();
    const ColorBlock& c = button->colors;
    EXPECT_EQ(g->tintColor(), c.normalColor);

    // Pressed without a release, so the button stays in its pressed state while the fade is
    // watched.
    scene.events->PointerDown(scene.At(50, 120));
    EXPECT_EQ(button->currentSelectionState(), Button::SelectionState::Pressed);
    Runtime::Step(0.05);  // half the fade
    EXPECT_NEAR(g->tintColor().r, (c.normalColor.r + c.pressedColor.r) / 2, 1e-3f);
    // This takes the fade to 0.15 s, past its length of 0.1 s. The tint must stop exactly on the
    // pressed colour and not overshoot.
    Runtime::Step(0.1);
    EXPECT_EQ(g->tintColor(), c.pressedColor);
    scene.events->PointerUp(scene.At(50, 120));
    Runtime::Step(0.2);
    // After the release the button stays selected, so the tint goes to the selected colour and not
    // back to normal.
    EXPECT_EQ(g->tintColor(), c.selectedColor);

    scene.Tap(300, 500);  // a press elsewhere clears the selection
    Runtime::Step(0.2);
    EXPECT_EQ(button->currentSelectionState(), Button::SelectionState::Normal);
    EXPECT_EQ(g->tintColor(), c.normalColor);

    button->SetInteractable(false);
    Runtime::Step(0.2);
    EXPECT_EQ(g->tintColor(), c.disabledColor);

    // Without a transition the graphic is never tinted; the colour multiplier scales the tints.
    button->SetInteractable(true);
    button->colors.colorMultiplier = 0.5f;
    Runtime::Step(0.2);
    EXPECT_EQ(g->tintColor(), c.normalColor * 0.5f);
    auto* plain = MakeButton(scene.canvasObject, "Plain", 20, 300, 200, 50, &clicks);
    // Set before the press, so the pressed state never gets to tint this graphic and it stays
    // white. The click itself is not affected.
    plain->transition = Button::Transition::None;
    scene.events->PointerDown(scene.At(50, 320));
    Runtime::Step(0.2);
    EXPECT_EQ(plain->targetGraphic->tintColor(), Color::White());
    scene.events->PointerUp(scene.At(50, 320));
    // The tap at (300, 500) and the state changes added nothing: one press and release on each
    // button makes one entry each.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Tint", "Plain"}));
}

}  // namespace
