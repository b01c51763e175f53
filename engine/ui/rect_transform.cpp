/*
 * Works out rectangles from anchors, pivot, anchoredPosition and sizeDelta each time they are
 * asked for, caching nothing. Resolve climbs to the root canvas, then places each level inside its
 * parent on the way down; the public queries convert its result to local, canvas, top-left or
 * screen coordinates.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/ui/canvas.h"

namespace Engine::UI {

Vector2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }

// Moves the minimum corner and keeps the maximum. On one axis with position 10, size 100 and pivot
// 0.5 the offsets are -40 and 60; setting the minimum to -20 gives size 80 and position 20, so the
// maximum stays 60.
void RectTransform::SetOffsetMin(const Vector2& value) {
    Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    float parentSize = 0;
    if (auto* parent = parentRectTransform()) parentSize = parent->rect().size()[i];
    // Anchors already contribute their share of the parent: for size 150 in a parent of 200 with
    // anchors 0.25 and 0.75, that is 100, leaving a sizeDelta of 50.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

// parentRect is relative to the parent's pivot, and the returned rect to this object's own.
// Anchors 0 and 1 in a parent 200 wide with sizeDelta -20 give a width of 180.
RectTransform::Placement RectTransform::PlaceIn(const Rect& parentRect) const {
    Vector2 lo = parentRect.min() + parentRect.size() * anchorMin;
    Vector2 hi = parentRect.min() + parentRect.size() * anchorMax;
    Vector2 size = hi - lo + sizeDelta;
    Vector2 reference = lo + (hi - lo) * pivot;
    Placement p;
    p.pivotInParent = reference + anchoredPosition;
    p.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    return p;
}

RectTransform* RectTransform::parentRectTransform() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? dynamic_cast<RectTransform*>(p->transform()) : nullptr;
}

Canvas* RectTransform::OwnRootCanvas() const {
    if (!gameObject()) return nullptr;
    auto* canvas = gameObject()->GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

RectTransform::Resolved RectTransform::Resolve() const {
    std::vector<const RectTransform*> chain;
    Canvas* canvas = nullptr;
    for (const RectTransform* t = this; t; t = t->parentRectTransform()) {
        chain.push_back(t);
        // A root canvas ends the climb, as its size comes from the canvas and not from its
        // anchors.
        if ((canvas = t->OwnRootCanvas())) break;
    }
    Resolved r;
    r.canvas = canvas;
    const RectTransform* top = chain.back();
    if (canvas) {
        Vector2 size = canvas->size();
        r.rect = Rect(-top->pivot.x * size.x, -top->pivot.y * size.y, size.x, size.y);
        // Puts the canvas's bottom-left corner at (0, 0), whatever its pivot.
        r.origin = top->pivot * size;
    } else {
        // Without a canvas the top is placed in an empty rectangle, so its size is just sizeDelta.
        Placement p = top->PlaceIn(Rect());
        r.rect = p.rect;
        r.origin = p.pivotInParent;
    }
    r.root = Rect(r.origin.x + r.rect.x, r.origin.y + r.rect.y, r.rect.width, r.rect.height);
    // The top is already placed, hence the + 1. Each pivot is relative to its parent's, so the
    // origins add up.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        Placement p = (*it)->PlaceIn(r.rect);
        r.origin += p.pivotInParent;
        r.rect = p.rect;
    }
    return r;
}

Rect RectTransform::rect() const { return Resolve().rect; }

Vector2 RectTransform::CanvasOrigin() const { return Resolve().origin; }

Rect RectTransform::CanvasRect() const {
    Resolved r = Resolve();
    return Rect(r.origin.x + r.rect.x, r.origin.y + r.rect.y, r.rect.width, r.rect.height);
}

Rect RectTransform::RectFromTopLeft() const {
    Resolved r = Resolve();
    float left = r.origin.x + r.rect.x - r.root.x;
    // Flips y: with the root's top at 600 and this one's at 550, the result is 50.
    float top = r.root.yMax() - (r.origin.y + r.rect.yMax());
    return Rect(left, top, r.rect.width, r.rect.height);
}

Rect RectTransform::ScreenRect() const {
    Resolved r = Resolve();
    float s = r.canvas ? r.canvas->scaleFactor() : 1.0f;
    return Rect((r.origin.x + r.rect.x) * s, (r.origin.y + r.rect.y) * s, r.rect.width * s,
                r.rect.height * s);
}

Canvas* RectTransform::rootCanvas() const {
    for (const RectTransform* t = this; t; t = t->parentRectTransform())
        if (Canvas* c = t->OwnRootCanvas()) return c;
    return nullptr;
}

float RectTransform::ScaleFactor() const {
    Canvas* c = rootCanvas();
    return c ? c->scaleFactor() : 1.0f;
}

}  // namespace Engine::UI
