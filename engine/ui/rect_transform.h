#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/rect.h"

namespace Engine::UI {

class Canvas;

// The transform of a UI object: a rectangle placed in its parent's rectangle
// by anchors, a pivot, an anchored position and a size delta. Added with
// AddComponent<RectTransform>(), it replaces the object's plain transform.
//
// Units are canvas units (screen pixels divided by the canvas's scale factor),
// y up. The local space of a rectangle has its origin at the pivot. The anchors
// are fractions of the parent's rectangle; the anchored position moves the
// pivot from the reference point between the anchors (chosen by the pivot);
// the size delta is what the rectangle adds to the distance between the anchors.
// Layout uses only these fields: the transform's local position, rotation and
// scale play no part in where a rectangle lies on its canvas.
//
// The root canvas's own rectangle is driven by the canvas: the size of the
// screen in canvas units, its bottom-left corner at the canvas origin.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The lower-left corner relative to the lower-left anchor, and the
    // upper-right corner relative to the upper-right anchor. Setting one keeps
    // the other corner where it is.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);

    // Makes the rectangle `size` long on one axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    // The rectangle on its root canvas: canvas units from the canvas's
    // bottom-left corner, y up.
    Rect CanvasRect() const;
    // The pivot (the local origin) on the root canvas.
    Vector2 CanvasOrigin() const;
    // The rectangle measured from the top-left corner of the root canvas, y
    // down: (x, y) is the rectangle's top-left corner.
    Rect RectFromTopLeft() const;
    // The rectangle in screen pixels from the bottom-left corner, y up.
    Rect ScreenRect() const;

    // The nearest parent's rectangle, or null when the parent has a plain transform.
    RectTransform* parentRectTransform() const;
    // The canvas at the top of this rectangle's canvas hierarchy, or null.
    Canvas* rootCanvas() const;
    // The canvas's scale factor (canvas units to pixels); 1 without a canvas.
    float ScaleFactor() const;

    // Where this rectangle lies in a parent rectangle given in the parent's
    // local space: its own local rectangle and its pivot in that space.
    struct Placement {
        Rect rect;
        Vector2 pivotInParent;
    };
    Placement PlaceIn(const Rect& parentRect) const;

private:
    friend class Canvas;
    bool _sizeSeen = false;  // by the canvas update
    Vector2 _lastSize{0, 0};

    struct Resolved {
        Rect rect;
        Vector2 origin;
        Rect root;  // the top rectangle of the chain, on the canvas
        Canvas* canvas = nullptr;
    };
    Resolved Resolve() const;
    Canvas* OwnRootCanvas() const;
};

}  // namespace Engine::UI
