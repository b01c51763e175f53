/*
 * Expresses value and size as anchors of the handle, so the handle scales with its parent
 * rectangle. The setters clamp, return early when nothing changes, and place the handle before
 * onValueChanged is raised.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace Engine::UI {

void Scrollbar::SetValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == _value) return;
    _value = value;
    UpdateVisuals();
    onValueChanged.Raise(_value);
}

void Scrollbar::SetSize(float size) {
    size = std::clamp(size, 0.0f, 1.0f);
    if (size == _size) return;
    _size = size;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    // The handle travels over the length it doesn't cover: size 0.25 and value 0.5 place it from
    // 0.375 to 0.625.
    float start = (1 - _size) * (reversed ? 1 - _value : _value);
    Vector2 lo(0, 0), hi(1, 1);
    lo[axis] = start;
    hi[axis] = start + _size;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
}

}  // namespace Engine::UI
