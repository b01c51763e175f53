#pragma once
#include "engine/core/math.h"

namespace Engine::UI {

class RectTransform;

// Conversions between screen pixels (bottom-left origin, y up) and rectangles.
class RectTransformUtility {
public:
    // The screen point in the rectangle's local space (origin at its pivot,
    // canvas units). False when the rectangle is on no canvas.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint);
    // The centre of the rectangle in screen pixels (where to tap it).
    static Vector2 ScreenCenter(const RectTransform* rect);
};

}  // namespace Engine::UI
