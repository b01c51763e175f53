#pragma once
#include <vector>

#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

// Turns pointer input into UI events. One touch pointer: the platform (the
// simulated phone, a test) reports presses, moves and releases in screen
// pixels (bottom-left origin, y up) and each is handled at once.
//
// A press hits the topmost pointer target under it (canvases by sorting
// order, then draw order; see GraphicRaycaster); a graphic without a handler
// still takes the press, so what it covers gets nothing. Events go to the
// nearest handler at or above the hit object (ExecuteEvents). A release on
// the handler that took the press is a click. Moving pixelDragThreshold or
// more from the press begins a drag on the nearest drag handler; when that is
// not the press handler, the press is released there and no click follows
// (a drag on a button in a scroll view scrolls instead of clicking).
//
// Handlers may deactivate or destroy anything, their own object included:
// each step checks that its targets still exist and are active.
class EventSystem : public UIBehaviour {
public:
    int pixelDragThreshold = 10;

    // The first enabled event system, or null.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the old object and selects the new one (null to clear).
    void SetSelectedGameObject(GameObject* selected);

    // Everything under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition) const;

    void PointerDown(const Vector2& screenPosition);
    void PointerMove(const Vector2& screenPosition);
    void PointerUp(const Vector2& screenPosition);
    // A press and release at one point.
    void Tap(const Vector2& screenPosition);
    // A press at `from`, `steps` moves in a straight line to `to`, and a release there.
    void Drag(const Vector2& from, const Vector2& to, int steps = 8);
    // A scroll wheel or two-finger scroll over the point.
    void Scroll(const Vector2& screenPosition, const Vector2& delta);

    bool isPointerDown() const { return _down; }
    const PointerEventData& pointer() const { return _pointer; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hit(const Vector2& screenPosition);
    void UpdateHover(GameObject* entered);
    void CancelPress();

    PointerEventData _pointer;
    bool _down = false;
    Ref<GameObject> _selected;
};

}  // namespace Engine::UI
