/*
 * Converts between screen pixels and canvas units using the scale factor and pivot that the
 * rectangle reports; a null rectangle gives false or (0, 0).
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/ui/rect_transform.h"

namespace Engine::UI {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              Vector2& localPoint) {
    if (!rect || !rect->rootCanvas()) return false;
    float scale = rect->ScaleFactor();
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!(scale > 0)) return false;
    // At scale 2 with the pivot at (100, 50), pixel (300, 200) is canvas point (150, 100) and
    // local point (50, 50).
    localPoint = screenPoint / scale - rect->CanvasOrigin();
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        const Vector2& screenPoint) {
    return rect && rect->ScreenRect().Contains(screenPoint);
}

Vector2 RectTransformUtility::ScreenCenter(const RectTransform* rect) {
    return rect ? rect->ScreenRect().center() : Vector2(0, 0);
}

}  // namespace Engine::UI
