#pragma once
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

class Scrollbar;

// A scroll view: the content rectangle moves (by its anchored position)
// inside the viewport as the pointer drags it or a scroll wheel turns over
// it, along the axes that are on. Clamped movement never shows space beyond
// the content's edges: content smaller than the viewport stays put at the
// side its pivot names. The view does not coast after a drag.
//
// Normalised positions run from 0 (bottom, left) to 1 (top, right).
class ScrollRect : public UIBehaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 1;  // canvas units per unit of wheel movement
    Ref<Scrollbar> verticalScrollbar;
    // AutoHide: the scrollbar's object is active only while the content is
    // taller than the viewport.
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    Event<Vector2> onValueChanged;  // the normalised position, after every move

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }

    bool isDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void Awake() override { RequireRectTransform(); }
    void OnDisable() override { _dragging = false; }
    // Clamps content that changed size or place, and updates the scrollbar.
    void LateUpdate() override;

private:
    RectTransform* ViewRect() const;
    // Viewport and content on the canvas; content smaller than the viewport
    // counts as viewport-sized, grown away from its pivot.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    // How far content moved by `delta` must go back to stay clamped.
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbar();

    bool _dragging = false;
    Vector2 _pointerStartLocal{0, 0};
    Vector2 _contentStartPosition{0, 0};
};

}  // namespace Engine::UI
