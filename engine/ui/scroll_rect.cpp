/*
 * Scrolls by writing the content's anchored position, and derives the normalised position and the
 * scrollbar from where viewport and content lie on the canvas. Drag and wheel input share one
 * path: compute a wanted position, let CalculateOffset correct it, then have
 * SetContentAnchoredPosition store it, update the scrollbar and raise onValueChanged. LateUpdate
 * applies the same correction to content that was resized or moved by other means.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scrollbar.h"

namespace Engine::UI {

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

bool ScrollRect::Bounds(Rect& view, Rect& bounds) const {
    RectTransform* v = ViewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->CanvasRect();
    bounds = c->CanvasRect();
    Vector2 center = bounds.center();
    Vector2 size = bounds.size();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = view.size()[axis] - size[axis];
        if (excess > 0) {
            // Keeps the edge at the pivot in place while the size grows. Content from 60 to 100
            // with pivot 1 in a viewport from 0 to 100 has an excess of 60, so its centre moves
            // from 80 to 50 and it then spans 0 to 100.
            center[axis] -= excess * (c->pivot[axis] - 0.5f);
            size[axis] = view.size()[axis];
        }
    }
    bounds = Rect(center.x - size.x / 2, center.y - size.y / 2, size.x, size.y);
    return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
    Rect view, bounds;
    if (!Bounds(view, bounds)) return 0;
    float hidden = bounds.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the result is just one end or the
    // other.
    if (hidden <= 0.001f) return view.min()[axis] > bounds.min()[axis] + 0.001f ? 1.0f : 0.0f;
    // A viewport from 0 to 100 over content from -50 to 250 hides 200 units, 50 of them below,
    // which gives 0.25.
    return (view.min()[axis] - bounds.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    Rect view, bounds;
    RectTransform* c = content.Get();
    if (!c || !Bounds(view, bounds)) return;
    if (movementType == MovementType::Clamped) value = std::clamp(value, 0.0f, 1.0f);
    float hidden = bounds.size()[axis] - view.size()[axis];
    // NormalizedPosition solved for the content's lower edge. The distance from the present edge
    // to this one is then added to the anchored position.
    float targetMin = view.min()[axis] - value * hidden;
    float anchored = c->anchoredPosition[axis] + targetMin - bounds.min()[axis];
    // Ignores differences that are mere rounding, so setting the current position again raises no
    // event.
    if (std::abs(c->anchoredPosition[axis] - anchored) > 0.01f) {
        c->anchoredPosition[axis] = anchored;
        UpdateScrollbar();
        onValueChanged.Raise(normalizedPosition());
    }
}

float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset(0, 0);
    Rect view, bounds;
    if (movementType == MovementType::Unrestricted || !Bounds(view, bounds)) return offset;
    Vector2 lo = bounds.min() + delta, hi = bounds.max() + delta;
    if (horizontal) {
        // A negative minOffset means a gap at the left, a positive maxOffset one at the right.
        // Bounds has made the content at least as large as the viewport, so both can't hold beyond
        // rounding.
        float minOffset = view.xMin() - lo.x, maxOffset = view.xMax() - hi.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        // If the viewport's top is at 100 and the move would bring the content's top to 80,
        // maxOffset is 20 and the content goes back up by 20.
        float minOffset = view.yMin() - lo.y, maxOffset = view.yMax() - hi.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // An axis that is off keeps its present position, whatever the caller computed for it.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    UpdateScrollbar();
    onValueChanged.Raise(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!IsActive() || !content) return;
    // Measured in the viewport's space, which does not shift as the content is dragged.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), eventData.position,
                                                                  _pointerStartLocal))
        return;
    _contentStartPosition = content->anchoredPosition;
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || !IsActive() || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), eventData.position, local))
        return;
    // Counted from the start of the drag, not from the last event. After a pull of 30 units past
    // an edge, the content stays there until the pointer has come back those 30.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    // The correction works on the content's present bounds, so it needs the movement from where
    // the content is now.
    position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActive() || !content) return;
    Vector2 delta = eventData.scrollDelta;
    delta.y = -delta.y;  // wheel up shows what is above: the content moves down
    if (vertical && !horizontal) {
        // The stronger wheel direction drives the only axis that is on: (3, -1) becomes (0, 3).
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
    position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    Vector2 offset = CalculateOffset(Vector2(0, 0));
    // CalculateOffset ignores gaps up to 0.001, so rounding alone doesn't cause a move and an
    // event in each frame.
    if (offset != Vector2(0, 0)) SetContentAnchoredPosition(content->anchoredPosition + offset);
    UpdateScrollbar();
}

void ScrollRect::UpdateScrollbar() {
    Scrollbar* bar = verticalScrollbar.Get();
    Rect view, bounds;
    if (!bar || !Bounds(view, bounds)) return;
    if (verticalScrollbarVisibility == ScrollbarVisibility::AutoHide) {
        // Bounds raises smaller content to the viewport's height, so content that fits compares as
        // equal; the margin absorbs rounding.
        bool needed = bounds.height > view.height + 0.01f;
        if (bar->gameObject()->activeSelf() != needed) bar->gameObject()->SetActive(needed);
    }
    if (bounds.height > 0) {
        // A gap beyond the content's edge shortens the handle: 100 units of viewport over 400 of
        // content give 0.25, but 0.15 while 40 of them show empty space.
        float outside = CalculateOffset(Vector2(0, 0)).y;
        bar->SetSize((view.height - std::abs(outside)) / bounds.height);
    }
    bar->SetValue(verticalNormalizedPosition());
}

}  // namespace Engine::UI
