#pragma once
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Engine::UI {

class Graphic;

// What the pointer hit: the graphic, its object, its canvas's sorting order
// and its place in the canvas's draw order.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;  // index in the canvas's draw order; higher is on top
    Vector2 screenPosition{0, 0};
    bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of the pointer, handed to every pointer handler. Positions are in
// screen pixels from the bottom-left corner, y up.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};  // since the previous event of this press
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};  // y > 0: scrolled up (away from the user)

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;     // the object under the pointer
    Ref<GameObject> pointerPress;     // the object that handles the press (down or click)
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> pointerDrag;      // the object that handles dragging

    bool eligibleForClick = false;  // cleared when a drag takes the press over
    bool dragging = false;
    int clickCount = 0;
    double clickTime = 0;  // unscaled time of the press
};

}  // namespace Engine::UI
